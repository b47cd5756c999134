#pragma once

#include <sys/types.h>

#include "redirector/error.h"

namespace redirector {

// The two users between whom the process switches. When root started the program, the two are the
// same and no switch is made.
class Identity {
 public:
  // Looks root and the user of the real uid up. The message of a failure is ready to be printed.
  [[nodiscard]] static Result<Identity> Find();

  uid_t user() const { return user_; }

  // These switch the whole process, and are for start-up. Each sets the real uid too, so between
  // the two the invoking user cannot stop or kill the process. Root remains the saved user.
  [[nodiscard]] Result<void> BecomeRoot() const;
  [[nodiscard]] Result<void> BecomeUser() const;

  // These are for a thread that needs root's rights while others serve. See SetThreadEffectiveUid.
  [[nodiscard]] Result<void> ThreadBecomeRoot() const;
  [[nodiscard]] Result<void> ThreadBecomeUser() const;

 private:
  Identity(uid_t user, uid_t root) : user_(user), root_(root) {}

  uid_t user_;
  uid_t root_;
};

// Makes the real user the effective one too. The rights of a set-uid start stay with the saved uid,
// for Identity::BecomeRoot. Call it before anything is looked up, opened or resolved, and before
// any thread is started.
[[nodiscard]] Result<void> ActAsRealUser();

}  // namespace redirector
