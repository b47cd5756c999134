#pragma once

#include "redirector/descriptor.h"
#include "redirector/error.h"
#include "redirector/root.h"

namespace redirector {

// Answers the kernel's requests on `connection` from `file_system`, on several threads at once.
// Returns when the connection ends and the requests in flight are done; a request is never
// cancelled. Fails if serving cannot begin, or if the connection fails. The connection stays the
// caller's, and open. Needs no special rights, prints nothing and never unmounts.
[[nodiscard]] Result<void> Serve(const Descriptor& connection, root& file_system);

}  // namespace redirector
