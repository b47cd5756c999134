#include "redirector/identity.h"

#include <unistd.h>

#include <cstdint>
#include <limits>

#include "redirector/thread_uid.h"
#include "redirector/users.h"

namespace redirector {
namespace {

// Among the larger values is the one that the set-uid calls take for "leave it as it is".
Result<uid_t> CheckedUid(const User& user) {
  if (user.uid > uid_t{std::numeric_limits<int32_t>::max()}) {
    return Fail("ERROR: can't convert {}'s UID {}: value out of range", user.name, user.uid);
  }
  return user.uid;
}

Result<void> Outcome(int returned) {
  if (returned != 0) return Fail("{}", std::generic_category().message(errno));
  return {};
}

}  // namespace

Result<Identity> Identity::Find() {
  const Result<User> root = LookupUserByName("root");
  if (!root) return Fail("ERROR: can't find root user: {}\n", root.error().message());
  const Result<uid_t> root_uid = CheckedUid(*root);
  if (!root_uid) return std::unexpected(root_uid.error());

  const Result<User> user = LookupUserById(::getuid());
  if (!user) return Fail("ERROR: can't get the current user: {}", user.error().message());
  const Result<uid_t> user_uid = CheckedUid(*user);
  if (!user_uid) return std::unexpected(user_uid.error());

  return Identity(*user_uid, *root_uid);
}

Result<void> Identity::BecomeRoot() const {
  if (user_ == root_) return {};
  // Only root may make root the real user.
  if (Result<void> effective = Outcome(::seteuid(root_)); !effective) return effective;
  return Outcome(::setreuid(root_, root_));
}

Result<void> Identity::BecomeUser() const {
  if (user_ == root_) return {};
  // setreuid(user, user) would overwrite the saved uid too, and with it the right to unmount.
  if (Result<void> real = Outcome(::setreuid(user_, root_)); !real) return real;
  return Outcome(::seteuid(user_));
}

Result<void> Identity::ThreadBecomeRoot() const {
  if (user_ == root_) return {};
  return Outcome(SetThreadEffectiveUid(root_));
}

Result<void> Identity::ThreadBecomeUser() const {
  if (user_ == root_) return {};
  return Outcome(SetThreadEffectiveUid(user_));
}

Result<void> ActAsRealUser() { return Outcome(::seteuid(::getuid())); }

}  // namespace redirector
