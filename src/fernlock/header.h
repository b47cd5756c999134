#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

#include "base/error.h"
#include "codec/reflect/field.h"
#include "codec/reflect/slice.h"
#include "fernlock/message_type.h"

namespace fernlock {

// Of the format.
struct Version {
  int64_t Major = 0;
  int64_t Minor = 0;

  std::string String() const { return fmt::format("{}.{}", Major, Minor); }

  static constexpr auto CodecFields() {
    return std::tuple(codec::RecordOptions(",toarray"),
                      codec::Field<&Version::Major>("Major", "major"),
                      codec::Field<&Version::Minor>("Minor", "minor"));
  }
};

constexpr std::array<Version, 2> KnownVersions() { return {{{1, 0}, {2, 0}}}; }

struct ErrBadVersion {
  Version received;

  std::string Message() const { return fmt::format("Unsupported version ({})", received.String()); }
};

using VersionValidator = std::function<Result<void>(const Version&)>;

// Accepts every minor version of a known major one.
[[nodiscard]] Result<void> CheckKnownMajorVersion(const Version& version);

// The first packet of a signature.
struct SignatureHeader {
  std::string FormatName;  // Never compared: existing signatures may hold any text.
  fernlock::Version Version;
  MessageType Type = MessageTypeEncryption;
  codec::Bytes SenderPublic;
  codec::Bytes Nonce;  // Only makes each signature's header differ.

  // Checks the version, and that it is a signature of the `expected` type.
  [[nodiscard]] Result<void> validate(const VersionValidator& validator,
                                      MessageType expected) const;

  static constexpr auto CodecFields() {
    return std::tuple(codec::RecordOptions(",toarray"),
                      codec::Field<&SignatureHeader::FormatName>("FormatName", "format_name"),
                      codec::Field<&SignatureHeader::Version>("Version", "vers"),
                      codec::Field<&SignatureHeader::Type>("Type", "type"),
                      codec::Field<&SignatureHeader::SenderPublic>("SenderPublic", "sender_public"),
                      codec::Field<&SignatureHeader::Nonce>("Nonce", "nonce"));
  }
};

}  // namespace fernlock
