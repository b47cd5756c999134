/*
 * Sets the effective uid of the whole process, all threads included.
 */
#include <unistd.h>

#include "redirector/thread_uid.h"

namespace redirector {

int SetThreadEffectiveUid(uid_t uid) { return ::seteuid(uid); }

}  // namespace redirector
