/*
 * Looks users up by name or uid through one template, which retries with a larger buffer while the
 * entry does not fit.
 */
#include "redirector/users.h"

#include <pwd.h>

#include <vector>

namespace redirector {
namespace {

constexpr size_t kFirstBufferSize = 1024;
constexpr size_t kLargestBufferSize = size_t{1} << 20;

// `query` is getpwnam_r or getpwuid_r.
template <typename Key>
Result<User> LookupUser(int (*query)(Key, passwd*, char*, size_t, passwd**), Key key) {
  // Doubles from 1024 bytes up to 1048576. An ERANGE at that size is reported like other errors,
  // so the loop ends.
  for (std::vector<char> buffer(kFirstBufferSize);; buffer.resize(buffer.size() * 2)) {
    passwd entry{};
    passwd* found = nullptr;
    const int code = query(key, &entry, buffer.data(), buffer.size(), &found);
    if (code == ERANGE && buffer.size() < kLargestBufferSize) continue;
    if (code != 0) return FailCall("look up user", fmt::format("{}", key), code);
    // Success without an entry is how these calls say that there is no such user.
    if (found == nullptr) return Fail("unknown user {}", key);
    // `pw_name` points into `buffer`, so the name is copied before that goes.
    return User{.name = entry.pw_name, .uid = entry.pw_uid};
  }
}

}  // namespace

Result<User> LookupUserByName(const std::string& name) {
  return LookupUser(::getpwnam_r, name.c_str());
}

Result<User> LookupUserById(uid_t uid) { return LookupUser(::getpwuid_r, uid); }

}  // namespace redirector
