/*
 * Defines the errors that callers can tell apart. Failures with nothing to add are constants,
 * which code can compare with ==, as the punctuated reader does with ErrPunctuated. Those that
 * carry details are structs, whose Message builds the text from their fields.
 */
#pragma once

#include <string>

#include "base/error.h"
#include "fernlock/message_type.h"

namespace fernlock {

// Armor.
inline constexpr base::ErrorValue ErrPunctuated{"found punctuation in stream"};
// Also given when the punctuation comes right after the last byte that the limit allows, since the
// reader stops before looking at it.
inline constexpr base::ErrorValue ErrOverflow{"buffer was overflowed before we found punctuation"};
inline constexpr base::ErrorValue ErrTrailingGarbage{"trailing garbage found at end of message"};

// `message` holds just the detail, as Message adds the prefix: a two-word frame reads "Error in
// framing: wrong number of words (2)".
struct ErrBadFrame {
  std::string message;

  std::string Message() const { return fmt::format("Error in framing: {}", message); }
};

// Signatures.
inline constexpr base::ErrorValue ErrNoSenderKey{"no sender key found for message"};
inline constexpr base::ErrorValue ErrFailedToReadHeaderBytes{"failed to read header bytes"};
// Covers a signature of the wrong length as well as one that does not match, so callers cannot
// tell which it was.
inline constexpr base::ErrorValue ErrBadSignature{"invalid signature"};

// `received` comes from the header and may be a number outside the enum, which String renders as
// "an unknown message type".
struct ErrWrongMessageType {
  MessageType wanted;
  MessageType received;

  std::string Message() const {
    return fmt::format("Wrong fernlock message type: wanted {}, but got {} instead", String(wanted),
                       String(received));
  }
};

struct ErrInvalidParameter {
  std::string message;

  std::string Message() const { return fmt::format("Invalid parameter: {}", message); }
};

// The encryption side of the format, of which only the box keys are in this library.
inline constexpr base::ErrorValue ErrDecryptionFailed{"decryption failed"};
inline constexpr base::ErrorValue ErrNoDecryptionKey{"no decryption key found for message"};
inline constexpr base::ErrorValue ErrPacketOverflow{
    "no more than 2^32 packets in a message are supported"};
inline constexpr base::ErrorValue ErrInsufficientRandomness{"could not collect enough randomness"};
inline constexpr base::ErrorValue ErrBadEphemeralKey{"bad ephermal key in header"};
inline constexpr base::ErrorValue ErrBadReceivers{"bad receivers argument"};
inline constexpr base::ErrorValue ErrBadSenderKeySecretbox{"sender secretbox failed to open"};
inline constexpr base::ErrorValue ErrBadSymmetricKey{"bad symmetric key; must be 32 bytes"};
inline constexpr base::ErrorValue ErrBadBoxKey{"bad box key; must be 32 bytes"};
inline constexpr base::ErrorValue ErrBadLookup{"bad key lookup"};
inline constexpr base::ErrorValue ErrWrongNumberOfKeys{"wrong number of resolved keys"};
inline constexpr base::ErrorValue ErrUnexpectedEmptyBlock{"unexpected empty block"};

}  // namespace fernlock
