/*
 * Checks a detached signature in two stages: the library verifies it over the message and yields
 * the signer's key, then a check decides whether that signer is accepted. The three entry points
 * are layers, from a path to a reader to a reader with a check of the caller's choice, and each
 * calls the next. No state is kept between calls.
 */
#include "updater/fernlock/verify.h"

#include "base/open_file.h"
#include "fernlock/basic/keyring.h"
#include "fernlock/verify.h"

namespace updater::fernlock {

namespace library = ::fernlock;

namespace {

// The lookup is by exact text, so valid_kids must hold the keys in the form that base::Hex writes.
// The signer is logged before the lookup, which leaves a refused one in the log as well.
Result<void> checkSender(const library::BasePublicKey& key, const KidSet& valid_kids,
                         base::Log& log) {
  const std::string kid = base::Hex(key.ToKID());
  if (kid.empty()) return Fail("No KID for key");
  log.Infof("Signed by {}", kid);
  if (!valid_kids.contains(kid)) return Fail("Unknown signer KID: {}", kid);
  log.Debugf("Valid KID: {}", kid);
  return {};
}

}  // namespace

Result<void> VerifyDetachedFileAtPath(const std::filesystem::path& path, std::string_view signature,
                                      const KidSet& valid_kids, base::Log& log) {
  // A file that cannot be opened is reported without the prefix below, which covers errors from
  // reading onwards.
  ASSIGN_OR_RETURN(base::OpenFile file, base::OpenFile::Open(path));
  const Result<void> verified = VerifyDetached(file, signature, valid_kids, log);
  if (!verified) return Fail("Error verifying signature: {}", verified.error());
  return {};
}

Result<void> VerifyDetached(base::Reader& message, std::string_view signature,
                            const KidSet& valid_kids, base::Log& log) {
  return VerifyDetachedCheckSender(message, signature, [&](const library::BasePublicKey& signer) {
    return checkSender(signer, valid_kids, log);
  });
}

Result<void> VerifyDetachedCheckSender(base::Reader& message, std::string_view signature,
                                       const SignerCheck& check_sender) {
  // No keys are put into it: the key comes back with the result, and accepting it is left to
  // check_sender.
  const library::basic::Keyring keyring;
  ASSIGN_OR_RETURN(const library::Verified verified,
                   library::Dearmor62VerifyDetachedReader(library::CheckKnownMajorVersion, message,
                                                          signature, keyring));
  // The signer may be absent even on success, so it is tested before it is dereferenced.
  if (!verified.signer) return Fail("No key");
  return check_sender(*verified.signer);
}

}  // namespace updater::fernlock
