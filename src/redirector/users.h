#pragma once

#include <sys/types.h>

#include <string>

#include "redirector/error.h"

namespace redirector {

// An entry of the user database.
struct User {
  std::string name;
  uid_t uid = 0;
};

// These fail if there is no such user. Any thread may call them.
[[nodiscard]] Result<User> LookupUserByName(const std::string& name);
[[nodiscard]] Result<User> LookupUserById(uid_t uid);

}  // namespace redirector
