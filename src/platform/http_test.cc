#include "platform/http.h"

#include <sched.h>
#include <sys/mount.h>

#include <future>

#include "tests/support/loopback_server.h"
#include "tests/support/matchers.h"
#include "tests/support/require.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace platform::http {
namespace {

using namespace std::chrono_literals;
using test::FailsWith;
using test::IsOkAndHolds;
using testing::HasSubstr;

Result<std::string> Get(const Client& client, const std::string& url) {
  ASSIGN_OR_RETURN(Response response, Send(client, {.url = url}));
  base::StringWriter body;
  RETURN_IF_ERROR(response.WriteBodyTo(body));
  return std::move(body).str();
}

class Http : public testing::Test {
 protected:
  Http() {
    plain_.Serve("/", {.body = "plain"});
    secure_.Serve("/", {.body = "secure"});
  }

  test::ScopedNoProxy no_proxy_;
  test::CertificateAuthority ca_;
  Client pinned_{.pinned_roots = ca_.Pem()};
  test::LoopbackServer plain_;
  test::LoopbackServer secure_{ca_.Issue()};
};

TEST_F(Http, DeliversBodiesWholeOrFails) {
  std::string large;
  for (int i = 0; large.size() < 3'000'000; ++i) large += std::to_string(i);
  for (const std::string& body : {std::string(), std::string("x"), large}) {
    for (const bool compress : {false, true}) {
      secure_.Serve("/body", {.body = body, .compress = compress});
      const Result<std::string> received = Get(pinned_, secure_.Url("/body"));
      ASSERT_OK(received);
      EXPECT_TRUE(*received == body) << body.size() << " bytes, compress=" << compress;
    }
  }
  EXPECT_EQ(secure_.requests().back().headers["Accept-Encoding"], "gzip");

  plain_.Serve("/cut", {.body = large, .break_off = true});
  EXPECT_THAT(Get({}, plain_.Url("/cut")), FailsWith(HasSubstr("bytes remaining")));
}

TEST_F(Http, FollowsTenRedirectsAndOnlyToTheWeb) {
  const auto redirect = [](test::LoopbackServer& server, std::string from, std::string to) {
    server.Serve(from, {.status = 302, .body = "moved", .headers = {{"Location", to}}});
  };
  for (int i = 1; i <= 11; ++i) {
    redirect(plain_, fmt::format("/{}", i), i == 1 ? "/" : fmt::format("/{}", i - 1));
  }
  EXPECT_THAT(Get({}, plain_.Url("/10")), IsOkAndHolds("plain"));
  EXPECT_THAT(Get({}, plain_.Url("/11")), FailsWith(HasSubstr("redirects")));

  for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/"}) {
    redirect(plain_, "/away", target);
    EXPECT_THAT(Get({}, plain_.Url("/away")), FailsWith(HasSubstr("Protocol"))) << target;
  }
  redirect(secure_, "/down", plain_.Url("/"));
  EXPECT_THAT(Get(pinned_, secure_.Url("/down")), FailsWith(HasSubstr("Protocol")));
}

TEST_F(Http, PinnedClientChecksIssuerAndName) {
  EXPECT_THAT(Get(pinned_, secure_.Url("/")), IsOkAndHolds("secure"));
  const test::LoopbackServer stranger(test::CertificateAuthority().Issue());
  EXPECT_THAT(Get(pinned_, stranger.Url("/")), FailsWith(HasSubstr("certificate")));
  const test::LoopbackServer misnamed(ca_.Issue("DNS:example.test"));
  EXPECT_THAT(Get(pinned_, misnamed.Url("/")), FailsWith(HasSubstr("subject name")));
}

TEST_F(Http, PinnedClientRefusesAServerThatOnlyTheSystemTrusts) {
  const test::TempDir roots;
  test::WriteFile(roots / "ca-certificates.crt", ca_.Pem());
  test::WriteFile(roots / ca_.HashedName(), ca_.Pem());
  const Client pinned_to_another{.pinned_roots = test::CertificateAuthority().Pem()};

  // Only this thread sees the mount.
  const bool mounted =
      std::async(std::launch::async, [&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(roots.path().c_str(), "/etc/ssl/certs", nullptr, MS_BIND, nullptr) != 0) {
          return false;
        }
        EXPECT_THAT(Get({}, secure_.Url("/")), IsOkAndHolds("secure"));
        EXPECT_THAT(Get(pinned_to_another, secure_.Url("/")), FailsWith(HasSubstr("certificate")));
        return true;
      }).get();
  REQUIRE_OR_SKIP(mounted, "root, for a private mount namespace");
}

TEST_F(Http, OnlyTheUnpinnedClientUsesTheEnvironmentsProxy) {
  const test::ScopedEnv http_proxy("http_proxy", plain_.Url(""));
  const test::ScopedEnv https_proxy("https_proxy", plain_.Url(""));
  EXPECT_THAT(Get(pinned_, secure_.Url("/")), IsOkAndHolds("secure"));
  EXPECT_OK(Get({}, "http://example.test/"));
  ASSERT_EQ(plain_.requests().size(), 1);
  EXPECT_EQ(plain_.requests()[0].headers["Host"], "example.test");
}

TEST_F(Http, NoFailureQuotesAProxysCredentials) {
  const struct {
    const char* name;
    std::string value;
    std::string url;
  } cases[] = {
      {"http_proxy", "http://alice:secret@ss@host", plain_.Url("/")},
      {"https_proxy", "htp://alice:secret@host", secure_.Url("/")},
      {"HTTPS_PROXY", "host:8080:alice:secret", secure_.Url("/")},
      // libcurl takes the password's second half for the host.
      {"all_proxy", "http://alice:a@secret.localhost:1/b@host", plain_.Url("/")},
      // Its message is cut short, and so does not hold the whole value.
      {"ALL_PROXY", "htp://alice:secret" + std::string(300, 'x') + "@host", plain_.Url("/")},
  };
  for (const auto& [name, value, url] : cases) {
    const test::ScopedEnv proxy(name, value);
    EXPECT_THAT(Get({}, url), FailsWith(testing::Not(testing::ContainsRegex("alice|secret"))));
  }
}

TEST_F(Http, GivesUpOnASilentServer) {
  const test::SilentServer silent;
  EXPECT_THAT(Get({.timeout = 50ms}, "http://" + silent.host()), FailsWith(HasSubstr("time")));
  EXPECT_THAT(Get({.handshake_timeout = 50ms}, "https://" + silent.host()),
              FailsWith(HasSubstr("TLS handshake timeout")));
}

}  // namespace
}  // namespace platform::http
