#pragma once

#include <cstdint>
#include <string_view>

namespace fernlock {

// A header may hold any other number too.
enum MessageType : int64_t {
  MessageTypeEncryption = 0,
  MessageTypeAttachedSignature = 1,
  MessageTypeDetachedSignature = 2,
  MessageTypeSigncryption = 3,
};

// The phrase for `type` in messages.
constexpr std::string_view String(MessageType type) {
  switch (type) {
    case MessageTypeEncryption:
      return "an encrypted message";
    case MessageTypeAttachedSignature:
      return "an attached signature";
    case MessageTypeDetachedSignature:
      return "a detached signature";
    case MessageTypeSigncryption:
      return "a signed and encrypted message";
  }
  return "an unknown message type";
}

}  // namespace fernlock
