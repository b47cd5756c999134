#pragma once

#include "redirector/descriptor.h"
#include "redirector/root.h"

namespace redirector {

// Answers the kernel's requests on `connection` from `file_system`, on several threads at once.
// Returns when the connection ends or fails and the requests in flight are done; a request is never
// cancelled. Needs no special rights, prints nothing and never unmounts.
void Serve(Descriptor connection, root& file_system);

}  // namespace redirector
