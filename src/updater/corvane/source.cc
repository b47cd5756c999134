/*
 * Finds an update with a single request to the product's API. The run's options and the stored
 * settings become the query string, the answer must have the status http::kOk, and its JSON body
 * is decoded into an Update. A failure at any of these steps ends the search with an error, so a
 * successful result is never an empty optional. The settings are read anew for each query, through
 * the reference to the config.
 */
#include "updater/corvane/source.h"

#include "base/scope_guard.h"
#include "base/text.h"
#include "updater/corvane/api.h"
#include "updater/util/download.h"
#include "updater/util/env.h"
#include "updater/util/values.h"

namespace corvane {

namespace http = platform::http;

namespace {

// It is held in memory. A real one has about a thousand bytes.
constexpr uint64_t kLongestAnswer = uint64_t{4} << 20;

// Reading and decoding share one error path, so the caller reports a body that breaks off and one
// that does not decode in the same way.
Result<updater::Update> ReadUpdate(http::Response& response) {
  base::StringWriter body;
  RETURN_IF_ERROR(response.WriteBodyTo(body, kLongestAnswer));
  updater::Update update;
  RETURN_IF_ERROR(platform::json::DecodeFirst(body.str(), updater::JsonRecord(update)));
  return update;
}

}  // namespace

Result<std::optional<updater::Update>> UpdateSource::FindUpdate(
    const updater::UpdateOptions& options) {
  return findUpdate(options, host_.api_timeout);
}

Result<updater::Update> UpdateSource::findUpdate(const updater::UpdateOptions& options,
                                                 base::Duration timeout) const {
  // Refused before anything is sent, so that a caller's URL is not silently ignored.
  if (!options.URL.empty()) return Fail("Custom URLs not supported for this update source");
  ASSIGN_OR_RETURN(const platform::Url endpoint,
                   platform::Url::Parse(defaultEndpoints(host_.settings.api_host).update));
  const http::Request request{.url = endpoint.text + '?' + platform::EncodeForm(Query(options))};
  ASSIGN_OR_RETURN(const http::Client client, httpClientWithCert(host_.settings.api_ca, timeout));

  host_.log.Infof("Request {}", base::Quote(request.url));
  ASSIGN_OR_RETURN(http::Response response, http::Send(client, request));
  // Set up before the status is looked at, so that the early returns below dispose of the body
  // too. Being declared after the response, it runs before that is destroyed.
  const base::ScopeGuard drain([&] { util::DiscardAndCloseBody(std::move(response)); });
  if (response.code() != http::kOk) {
    return Fail("Find update returned bad HTTP status {}", response.status());
  }
  Result<updater::Update> update = ReadUpdate(response);
  if (!update) return Fail("Invalid API response {}", update.error());
  host_.log.Debugf("Received update response: {}", updater::Dump(*update));
  return update;
}

platform::FormValues UpdateSource::Query(const updater::UpdateOptions& options) const {
  platform::FormValues query = {
      {"arch", options.Arch},
      {"auto_update", util::URLValueForBool(config_.GetUpdateAuto().enabled)},
      {"ignore_snooze", util::URLValueForBool(options.IgnoreSnooze)},
      {"install_id", config_.GetInstallID()},
      {"os_version", options.OSVersion},
      {"platform", options.Platform},
      {"run_mode", options.Env},
      {"upd_version", options.UpdaterVersion},
      {"version", options.Version},
  };
  // The key is left out unless the variable is true; it is never sent as false.
  if (util::EnvBool("CORVANE_UPDATER_FORCE", false)) {
    host_.log.Info("CORVANE_UPDATER_FORCE is true, will force update");
    query["force"] = util::URLValueForBool(true);
  }
  return query;
}

}  // namespace corvane
