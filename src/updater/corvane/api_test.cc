#include "tests/support/context_rig.h"
#include "tests/support/matchers.h"
#include "tests/support/must.h"
#include "updater/corvane/source.h"
#include "updater/update_error.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::FailsWith;
using test::kUpdatePath;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class Api : public testing::Test, protected test::ContextRig {
 protected:
  Result<std::optional<updater::Update>> Find(test::Reply reply) {
    server.api().Serve(kUpdatePath, std::move(reply));
    return UpdateSource(host, config).FindUpdate(options_);
  }

  updater::UpdateOptions options_{.Version = "1.0.0+a b",
                                  .Platform = "darwin",
                                  .Env = "prod",
                                  .Arch = "arm64\n",
                                  .OSVersion = "14.5",
                                  .UpdaterVersion = "0.3.6"};
};

TEST_F(Api, AsksWithEveryKeyInOrder) {
  ASSERT_OK(Find({.body = "null"}));
  force.Set("T");
  options_.IgnoreSnooze = true;
  ASSERT_OK(config.SetInstallID("abc"));
  ASSERT_OK(config.SetUpdateAuto(true));
  ASSERT_OK(Find({.body = "null"}));

  const std::string rest =
      "&os_version=14.5&platform=darwin&run_mode=prod&upd_version=0.3.6&version=1.0.0%2Ba+b";
  EXPECT_EQ(server.api().requests().at(0).query,
            "arch=arm64%0A&auto_update=0&ignore_snooze=0&install_id=" + rest);
  EXPECT_EQ(server.api().requests().at(1).query,
            "arch=arm64%0A&auto_update=1&force=1&ignore_snooze=1&install_id=abc" + rest);
}

TEST_F(Api, ReadsEveryFieldOfTheAnswer) {
  const auto update = test::Must(Find({.body = R"({
      "version": "v", "name": "n", "description": "d", "installId": "i", "requestId": "r", "type": 2,
      "publishedAt": 1700000000000, "props": [{"name": "k", "value": "w"}], "needUpdate": true,
      "asset": {"name": "a", "url": "u", "digest": "g", "signature": "s"}})",
                                       .compress = true}));
  EXPECT_EQ(
      updater::Dump(update.value()),
      R"(Update{Version:"v", Name:"n", Description:"d", InstallID:"i", RequestID:"r", Type:2, )"
      R"(PublishedAt:1700000000000, Props:[Property{Name:"k", Value:"w"}], Asset:Asset{Name:"a", )"
      R"(URL:"u", Digest:"g", Signature:"s", LocalPath:""}, NeedUpdate:true})");
}

TEST_F(Api, RefusesBadAnswersAndBadSettings) {
  for (const std::string& body :
       {std::string(), std::string("<html>"), std::string(R"({"asset": []})"),
        R"({"x": )" + std::string(100'000, '[')}) {
    EXPECT_THAT(Find({.body = body}), FailsWith(StartsWith("Invalid API response ")));
  }
  EXPECT_THAT(Find({.body = std::string(5 << 20, ' ') + "{}", .compress = true}),
              FailsWith(StartsWith("Invalid API response body of more than ")));
  EXPECT_THAT(Find({.status = 304}),
              FailsWith("Find update returned bad HTTP status 304 Not Modified"));

  settings.api_ca = test::CertificateAuthority().Pem();
  EXPECT_THAT(Find({.body = "{}"}), FailsWith(HasSubstr("certificate")));
  settings.api_ca = "no certificate";
  EXPECT_THAT(Find({.body = "{}"}), FailsWith("Unable to add cert"));
  options_.URL = "https://example.test";
  EXPECT_THAT(Find({.body = "{}"}), FailsWith("Custom URLs not supported for this update source"));
}

TEST_F(Api, NeitherAQuestionNorAReportWaitsForEver) {
  EXPECT_EQ(host.api_timeout, 60s);
  host.api_timeout = 50ms;
  const test::SilentServer silent;
  settings.api_host = silent.host();
  const auto timed_out = testing::ContainsRegex("timeout|timed out");

  EXPECT_THAT(Find({}), FailsWith(timed_out));
  context.ReportSuccess(std::nullopt, options_);
  EXPECT_THAT(log.lines().back(), timed_out);
}

TEST_F(Api, ReportsCarryTheirFields) {
  const updater::Update update{.InstallID = "i", .RequestID = "r"};
  options_.Version = "1";
  const Error step(updater::UpdateError{updater::ErrorType::kVerify});
  context.ReportAction({.Action = "snooze", .AutoUpdate = true, .SnoozeDuration = 60}, update,
                       options_);
  context.ReportAction({.Action = "cancel", .SnoozeDuration = -1}, std::nullopt, options_);
  context.ReportError(step, std::nullopt, options_);
  context.ReportError(Fail("in {}", step).error(), std::nullopt, options_);
  EXPECT_THAT(
      server.Reports(),
      ElementsAre(
          "act "
          "action=snooze&auto_update=0&install_id=i&request_id=r&snooze_duration=60&upd_version=0."
          "3.6&version=1",
          "act action=cancel&auto_update=0&upd_version=0.3.6&version=1",
          "error "
          "description=Update+Error+%28verify%29&error_type=verify&upd_version=0.3.6&version=1",
          "error "
          "description=in+Update+Error+%28verify%29&error_type=unknown&upd_version=0.3.6&version="
          "1"));
  EXPECT_EQ(server.api().requests().at(0).headers["Content-Type"],
            "application/x-www-form-urlencoded; charset=utf-8");
}

TEST_F(Api, AReportThatIsNotAcceptedIsOnlyLogged) {
  const std::string path = "/_/api/1.0/pkg/success.json";
  server.api().Serve(path, {.status = 201});
  context.ReportSuccess(std::nullopt, options_);
  EXPECT_THAT(
      log.lines(),
      ElementsAre(
          "I Reporting: " + server.api().Url(path) +
              " map[upd_version:[0.3.6] version:[1.0.0+a b]]",
          "W Error notifying about success: Notify error returned bad HTTP status 201 Created"));
}

}  // namespace
}  // namespace corvane
