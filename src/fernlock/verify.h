#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/error.h"
#include "base/stream.h"
#include "fernlock/header.h"
#include "fernlock/keys.h"

// Detached signatures. Inside its armor, one is two MessagePack byte strings: an encoded
// SignatureHeader, and an Ed25519 signature by the header's key over
//
//   context || 0x00 || SHA-512(SHA-512(encoded header) || message)
//
// Whatever follows them is ignored. Any thread may call.
namespace fernlock {

struct Verified {
  std::unique_ptr<SigningPublicKey> signer;  // Whether to trust it is for the caller to decide.
  std::string brand;                         // From the frames, which are not signed.
};

// Verifies an armored signature over the rest of `message`, which is read once, in constant memory,
// and only if the signature is well-formed.
[[nodiscard]] Result<Verified> Dearmor62VerifyDetachedReader(const VersionValidator& validator,
                                                             base::Reader& message,
                                                             std::string_view signature,
                                                             const SigKeyring& keyring);

// The same without armor. Returns the signer.
[[nodiscard]] Result<std::unique_ptr<SigningPublicKey>> VerifyDetachedReader(
    const VersionValidator& validator, base::Reader& message, base::ByteView signature,
    const SigKeyring& keyring);

}  // namespace fernlock
