/*
 * Plays the update service from both ends: it signs archives and offers them, and reads back what
 * clients posted. Pack builds an archive and hands it to Sign, whose Release goes to Offer. Offer
 * changes the replies of the download server and the API, and Reports is drawn from the API's log
 * of requests.
 */
#include "tests/support/release_server.h"

#include "tests/support/must.h"
#include "updater/util/digest.h"
#include "updater/util/random_id.h"

namespace test {

ReleaseServer::ReleaseServer(CertificateAuthority ca, Signer signer, int port)
    : ca_(std::move(ca)), signer_(signer), api_(ca_.Issue(), port) {
  api_.Serve(kUpdatePath, {.body = R"({"needUpdate": false})"});
  for (const char* report : {"act", "success", "error"}) {
    api_.Serve(fmt::format("/_/api/1.0/pkg/{}.json", report), {.body = "{}"});
  }
}

Release ReleaseServer::Sign(const std::string& version,
                            const std::filesystem::path& archive) const {
  // Digest and signature are taken from the file as it is now, so it must be complete, and a later
  // change makes both wrong.
  return {.version = version,
          .archive = archive,
          .digest = Must(util::DigestForFileAtPath(archive)),
          .signature = signer_.SignFile(archive)};
}

Release ReleaseServer::Pack(const std::string& version, const std::vector<ZipItem>& items) {
  const std::filesystem::path archive = util::TempPath(archives_.path(), version);
  WriteFile(archive, MakeZip(items));
  return Sign(version, archive);
}

void ReleaseServer::Offer(const Release& release) {
  // Served before the API names it, so that a client that sees the offer finds the archive. The
  // path is the same for each release, so a new offer replaces the last.
  downloads_.Serve("/Corvane.zip", {.file = release.archive});
  // Doubled braces are literal ones to fmt. Values go in unescaped, so a version must not hold a
  // quote or a backslash.
  const std::string asset = fmt::format(
      R"({{"name": "Corvane-{}.zip", "url": "{}", "digest": "{}", "signature": "{}"}})",
      release.version, downloads_.Url("/Corvane.zip"), release.digest, release.signature);
  api_.Serve(kUpdatePath,
             {.body = fmt::format(R"({{"version": "{}", "installId": "i1", "requestId": "r1",)"
                                  R"( "needUpdate": true, "asset": {}}})",
                                  release.version, asset)});
}

std::vector<std::string> ReleaseServer::Reports() const {
  std::vector<std::string> reports;
  for (const ReceivedRequest& request : api_.requests()) {
    if (request.method != "POST") continue;
    // A POST to /_/api/1.0/pkg/act.json with the body "a=1" becomes "act a=1".
    reports.push_back(std::filesystem::path(request.path).stem().native() + ' ' + request.body);
  }
  return reports;
}

}  // namespace test
