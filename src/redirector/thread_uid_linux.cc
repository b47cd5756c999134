#include <sys/syscall.h>
#include <unistd.h>

#include "redirector/thread_uid.h"

namespace redirector {

static_assert(sizeof(long) == 8, "on 32-bit systems SYS_setresuid may take uids of only 16 bits");

// The C library's seteuid has every thread repeat the call in a signal handler. It waits for ever
// for one that is cancelled in that handler, and libfuse cancels its workers upon an unmount.
int SetThreadEffectiveUid(uid_t uid) {
  constexpr auto kUnchanged = static_cast<uid_t>(-1);
  return static_cast<int>(::syscall(SYS_setresuid, kUnchanged, uid, kUnchanged));
}

}  // namespace redirector
