#pragma once

#include <string_view>
#include <vector>

#include "redirector/mounts/volumes.h"

namespace redirector::mounts {

// The volumes in the text of Linux's /proc/self/mounts. A mount of type "fuse.NAME" gets the type
// NAME, and its user_id option as its owner. The table names no owner for other mounts, which only
// root can make, so they get "0". Lines with too few fields are passed over.
std::vector<Volume> ParseMountTable(std::string_view table);

}  // namespace redirector::mounts
