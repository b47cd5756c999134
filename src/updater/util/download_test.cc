/*
 * Runs downloads against a loopback server and checks the result, the file at the destination and
 * what is left beside it. From and Fetch always demand a digest and allow an etag; the low-speed
 * test calls DownloadURL with its own options, which do neither. The injected faults and odd
 * replies show that the destination's name is taken only after a complete and correct transfer.
 */
#include "updater/util/download.h"

#include "tests/support/faults.h"
#include "tests/support/loopback_server.h"
#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace util {
namespace {

using namespace std::chrono_literals;
using test::FailsWith;
using test::IsOkAndHolds;
using testing::ElementsAre;
using testing::StartsWith;

// Of "abc".
constexpr const char* kSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kMd5 = "900150983cd24fb0d6963f7d28e17f72";

// `file_` is built from `dir_`, so `dir_` must stay declared before it. The parent "into" is not
// created here, which leaves that to the download.
class Download : public testing::Test {
 protected:
  Result<bool> From(const std::string& url, const std::string& digest = kSha256) {
    return downloadURL(url, file_,
                       {.Digest = digest, .RequireDigest = true, .UseETag = true, .Log = log_});
  }
  // Replaces the reply for /a.zip and then requests it, so a test can call this repeatedly with
  // different replies.
  Result<bool> Fetch(test::Reply reply, const std::string& digest = kSha256) {
    server_.Serve("/a.zip", std::move(reply));
    return From(server_.Url("/a.zip"), digest);
  }

  test::ScopedNoProxy no_proxy_;
  test::TempDir dir_;
  std::filesystem::path file_ = dir_ / "into/a.zip";
  test::RecordingLog log_;
  test::LoopbackServer server_;
};

TEST_F(Download, ReplacesAStaleCopyAndALeftoverPart) {
  test::WriteFile(file_, "stale");
  test::WriteFile(dir_ / "into/a.zip.download", "leftover");
  // False means that the body was fetched. The stale copy causes a conditional request, but the
  // server answers with 200 and a new body.
  ASSERT_THAT(Fetch({.body = "abc"}), IsOkAndHolds(false));
  EXPECT_EQ(test::ReadFile(file_), "abc");
  // The mode given to the part when it was created survives the move.
  EXPECT_EQ(test::ModeOf(file_), 0600);
  EXPECT_THAT(test::ListDir(dir_ / "into"), ElementsAre("a.zip"));
  EXPECT_THAT(log_.lines(), testing::Contains("I Downloaded 3 bytes"));
}

// No row may create `file_`, so each one starts without a copy and sends no etag; that is why the
// 304 is an error here. Rows that fail after the transfer began can leave a part behind, which the
// next row's download has to remove. "BA78" shows that the expected digest appears in the message
// just as it was given.
TEST_F(Download, NothingDoubtfulTakesTheName) {
  const struct {
    test::Reply reply;
    std::string digest;
    test::Faults faults;
    std::string message;
  } cases[] = {
      {{.status = 500, .body = "abc"}, kSha256, {}, "Responded with 500 Internal Server Error"},
      {{.status = 304}, kSha256, {}, "Responded with 304 Not Modified"},
      {{.body = "abc"}, "", {}, "Missing digest"},
      {{.body = "abc"}, "BA78", {}, fmt::format("Invalid digest: {} != BA78 (", kSha256)},
      {{.body = "abc", .break_off = true}, kSha256, {}, "GET "},
      {{.body = "abc"}, kSha256, {.failing_write = "a.zip.download"}, "write "},
      {{.body = "abc"}, kSha256, {.failing_close = "a.zip.download"}, "close "},
  };
  for (const auto& [reply, digest, faults, message] : cases) {
    // Lasts for one round of the loop, so a fault does not reach the next row.
    const test::ScopedFaults injected(faults);
    EXPECT_THAT(Fetch(reply, digest), FailsWith(StartsWith(message)));
    EXPECT_FALSE(std::filesystem::exists(file_)) << message;
  }
}

// Silence, and a trickle that goes on for ever, end a download. A slow link that keeps up does not.
TEST_F(Download, EndsBelowTheLowSpeedLimitButNotAboveIt) {
  DownloadURLOptions options{.Log = log_};
  EXPECT_EQ(options.LowSpeedTime, 2min);
  // Shortens the span so that the test takes seconds and not minutes.
  options.LowSpeedTime = 1s;
  server_.Serve("/body", {.body = "abc", .stall = true});
  server_.Serve("/404", {.status = 404, .body = "abc", .stall = true});
  // 100 bytes in all can never make up the 1,024 that a span of one second needs.
  server_.Serve("/trickle", {.body = std::string(100, 'x'), .pace = 25ms});
  // At exactly 1,024 bytes a second these 16,384 bytes would take 16 seconds, so a transfer that
  // is quicker than that can still last for several spans.
  server_.Serve("/slow", {.body = std::string(16 * 1024, 'x'), .pace = 50us});
  const test::SilentServer silent;

  const std::string too_slow = "less than 1024 bytes a second on average for 1s";
  const auto start = std::chrono::steady_clock::now();
  // The first entry spells out the pair, which gives the braced ones their type. The 404 stalls as
  // well, but its status is what is reported, because a failure to drain the body is ignored.
  for (const auto& [url, message] : {std::pair{"http://" + silent.host(), too_slow},
                                     {server_.Url("/body"), too_slow},
                                     {server_.Url("/trickle"), too_slow},
                                     {server_.Url("/404"), "Responded with 404 Not Found"}}) {
    EXPECT_THAT(DownloadURL(url, file_, options), FailsWith(testing::EndsWith(message)));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "only the server gave up";

  const auto slow_start = std::chrono::steady_clock::now();
  EXPECT_OK(DownloadURL(server_.Url("/slow"), file_, options));
  // A transfer shorter than one span would prove nothing about the limit.
  EXPECT_GT(std::chrono::steady_clock::now() - slow_start, 1s) << "over more than one span";
}

TEST_F(Download, KeepsACurrentCopyOnlyIfItsDigestIsRight) {
  test::WriteFile(file_, "abc");
  EXPECT_THAT(Fetch({.status = 304}), IsOkAndHolds(true));
  // The etag is the plain MD5 of the copy on disk.
  EXPECT_EQ(server_.requests().at(0).headers["If-None-Match"], kMd5);

  // The server again claims that the copy is current, but "abd" does not have the digest of "abc".
  // The 304 alone must not be enough.
  test::WriteFile(file_, "abd");
  EXPECT_THAT(Fetch({.status = 304}), FailsWith(StartsWith("Invalid digest: ")));
}

TEST_F(Download, ADirectoryInThePlaceOfThePartIsNotRemoved) {
  // Makes a.zip.download a directory with a file in it, which unlink cannot remove.
  test::WriteFile(dir_ / "into/a.zip.download/x", "");
  EXPECT_THAT(Fetch({.body = "abc"}),
              FailsWith(StartsWith("Error removing existing partial download: ")));
}

// Uses From alone, as none of these URLs is served. The scheme is given in capitals and the space
// as %20, so both have to be normalised before the file is found.
TEST_F(Download, CopiesFileUrlsAndRefusesOtherSchemes) {
  test::WriteFile(dir_ / "a b.zip", "abc");
  const std::string url = "FILE://" + (dir_ / "a%20b.zip").string();
  ASSERT_THAT(From(url), IsOkAndHolds(false));
  EXPECT_EQ(test::ReadFile(file_), "abc");
  // By now the destination exists, so this also goes through the replacement of an earlier copy.
  EXPECT_THAT(From(url, "00"), FailsWith(StartsWith("Invalid digest: ")));
  EXPECT_THAT(From("dict://" + server_.host()), FailsWith(testing::HasSubstr("Protocol")));
  EXPECT_THAT(From(""), FailsWith("No URL"));
}

}  // namespace
}  // namespace util
