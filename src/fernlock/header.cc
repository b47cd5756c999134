/*
 * Decides whether a signature header can be used: its version first, then its type. The caller
 * supplies the version rule, for which CheckKnownMajorVersion is one choice.
 */
#include "fernlock/header.h"

#include <utility>

#include "fernlock/errors.h"

namespace fernlock {

Result<void> CheckKnownMajorVersion(const Version& version) {
  for (const Version& known : KnownVersions()) {
    if (version.Major == known.Major) return {};
  }
  return Fail(ErrBadVersion{version});
}

Result<void> SignatureHeader::validate(const VersionValidator& validator,
                                       MessageType expected) const {
  RETURN_IF_ERROR(validator(Version));
  if (Type != expected) return Fail(ErrWrongMessageType{.wanted = expected, .received = Type});
  // Reached only when the types agree, so this catches a caller that expects, say, an encrypted
  // message and was given one.
  if (expected != MessageTypeAttachedSignature && expected != MessageTypeDetachedSignature) {
    return Fail(
        ErrInvalidParameter{fmt::format("signature header must be MessageTypeAttachedSignature or "
                                        "MessageTypeDetachedSignature, not {}",
                                        std::to_underlying(expected))});
  }
  return {};
}

}  // namespace fernlock
