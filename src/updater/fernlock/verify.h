#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/log.h"
#include "base/stream.h"
#include "fernlock/keys.h"

// Whether a release is signed by an accepted signer. A signature names its own key, so that it
// verifies proves nothing by itself: all trust rests on the set of accepted keys.
namespace updater::fernlock {

// Ed25519 public keys, each as 64 lowercase hexadecimal digits.
using KidSet = std::set<std::string, std::less<>>;

// Succeeds only if the armored, detached `signature` is over exactly the content of the file, by
// one of `valid_kids`. The file is read once, in constant memory.
[[nodiscard]] Result<void> VerifyDetachedFileAtPath(const std::filesystem::path& path,
                                                    std::string_view signature,
                                                    const KidSet& valid_kids, base::Log& log);

// The same for the rest of `message`.
[[nodiscard]] Result<void> VerifyDetached(base::Reader& message, std::string_view signature,
                                          const KidSet& valid_kids, base::Log& log);

using SignerCheck = std::function<Result<void>(const ::fernlock::BasePublicKey& signer)>;

// The same with any check of the signer, which is asked only once the signature has verified.
[[nodiscard]] Result<void> VerifyDetachedCheckSender(base::Reader& message,
                                                     std::string_view signature,
                                                     const SignerCheck& check_sender);

}  // namespace updater::fernlock
