#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "fernlock/message_type.h"

namespace fernlock {

// Checks that the two frames of an armored text announce a message of this type, and returns their
// brand word, which may be empty. Fails with ErrBadFrame.
[[nodiscard]] Result<std::string> CheckArmor62(std::string_view header, std::string_view footer,
                                               MessageType type);

}  // namespace fernlock
