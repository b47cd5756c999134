/*
 * Signs a small file with throwaway keys and checks which signatures are accepted, and with what
 * error the others are refused. The log is compared too, because it shows whether the check of the
 * signer was reached at all.
 */
#include "updater/fernlock/verify.h"

#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/signer.h"
#include "tests/support/temp_dir.h"

namespace updater::fernlock {
namespace {

using test::FailsWith;
using testing::ElementsAre;
using testing::StartsWith;

class AcceptedSigners : public testing::Test {
 protected:
  AcceptedSigners() { test::WriteFile(archive_, "archive"); }

  // A second, fresh key is accepted alongside, so the signer has to be found in a set of several.
  Result<void> Check(const std::filesystem::path& path, const std::string& signature) {
    return VerifyDetachedFileAtPath(path, signature, {test::Signer().kid(), accepted_.kid()}, log_);
  }

  // Declared before archive_, whose initializer uses it.
  test::TempDir dir_;
  std::filesystem::path archive_ = dir_ / "a.zip";
  test::Signer accepted_;
  test::RecordingLog log_;
};

TEST_F(AcceptedSigners, OnlyTheirSignaturesCount) {
  const test::Signer stranger;
  EXPECT_OK(Check(archive_, accepted_.SignFile(archive_)));
  EXPECT_THAT(Check(archive_, stranger.SignFile(archive_)),
              FailsWith("Error verifying signature: Unknown signer KID: " + stranger.kid()));
  // The stranger's signature is valid, so its key gets as far as being logged, but no "Valid KID"
  // line follows.
  EXPECT_THAT(log_.lines(),
              ElementsAre("I Signed by " + accepted_.kid(), "D Valid KID: " + accepted_.kid(),
                          "I Signed by " + stranger.kid()));
}

TEST_F(AcceptedSigners, NamingAnAcceptedKeyIsNotEnough) {
  base::BytesReader message(base::AsBytes("archive"));
  // The header comes from the accepted signer and the packets from another one, so the named key
  // does not fit the signature.
  const std::string forged = test::Armor(test::Signer().Packets(accepted_.Header(), message));
  EXPECT_THAT(Check(archive_, forged), FailsWith("Error verifying signature: invalid signature"));
  EXPECT_THAT(Check(archive_, ""), FailsWith("Error verifying signature: unexpected EOF"));
  // Both attempts fail inside the library, before any signer is looked up or logged.
  EXPECT_THAT(log_.lines(), testing::IsEmpty());
}

TEST_F(AcceptedSigners, AnUnreadableArchiveIsAFailure) {
  const std::string signature = accepted_.SignFile(archive_);
  // A missing file fails on opening. A directory can be opened but not read, so its error comes
  // from the verification and has the prefix.
  EXPECT_THAT(Check(dir_ / "missing", signature), FailsWith(StartsWith("open ")));
  EXPECT_THAT(Check(dir_.path(), signature),
              FailsWith(StartsWith("Error verifying signature: read ")));
}

}  // namespace
}  // namespace updater::fernlock
