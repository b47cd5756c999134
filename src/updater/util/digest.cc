/*
 * Streams a reader or a file through a platform hasher and gives the sum as hexadecimal text.
 * Digest and ComputeEtag share HexSum and differ in the algorithm, while CheckDigest compares the
 * text for a file with the expected one.
 */
#include "updater/util/digest.h"

#include "base/open_file.h"
#include "platform/hasher.h"

namespace util {
namespace {

using Algorithm = platform::Hasher::Algorithm;

Result<std::string> HexSum(Algorithm algorithm, base::Reader& input) {
  ASSIGN_OR_RETURN(platform::Hasher hasher, platform::Hasher::Start(algorithm));
  RETURN_IF_ERROR(base::Copy(input, hasher));
  ASSIGN_OR_RETURN(const std::vector<uint8_t> sum, std::move(hasher).Finish());
  return base::Hex(sum);
}

}  // namespace

Result<std::string> Digest(base::Reader& input) { return HexSum(Algorithm::kSHA256, input); }

Result<std::string> DigestForFileAtPath(const std::filesystem::path& path) {
  ASSIGN_OR_RETURN(base::OpenFile file, base::OpenFile::Open(path));
  return Digest(file);
}

Result<void> CheckDigest(std::string_view digest, const std::filesystem::path& path,
                         base::Log& log) {
  // Comes before the file is opened, so that a missing digest is reported as such even if the file
  // cannot be read.
  if (digest.empty()) return Fail("Missing digest");
  ASSIGN_OR_RETURN(const std::string computed, DigestForFileAtPath(path));
  // Compares the texts as they are: a right digest in capitals does not match.
  if (computed != digest) {
    return Fail("Invalid digest: {} != {} ({})", computed, digest, path.native());
  }
  log.Infof("Verified digest: {} ({})", digest, path.native());
  return {};
}

Result<std::string> ComputeEtag(const std::filesystem::path& path) {
  ASSIGN_OR_RETURN(base::OpenFile file, base::OpenFile::Open(path));
  return HexSum(Algorithm::kMD5, file);
}

}  // namespace util
