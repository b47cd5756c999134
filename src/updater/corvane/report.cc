// Reports to the update API. One that cannot be delivered is only logged.

#include "base/scope_guard.h"
#include "platform/url.h"
#include "updater/corvane/api.h"
#include "updater/corvane/context.h"
#include "updater/update_error.h"
#include "updater/util/download.h"
#include "updater/util/values.h"

namespace corvane {

namespace http = platform::http;
using platform::FormValues;

namespace {

// map[action:[apply] version:[1.0.0]]
std::string Describe(const FormValues& fields) {
  std::vector<std::string> entries;
  for (const auto& [key, value] : fields) entries.push_back(fmt::format("{}:[{}]", key, value));
  return fmt::format("map[{}]", fmt::join(entries, " "));
}

// Posts `fields`, with those that all reports have, to one of the endpoints.
Result<void> report(const Host& host, std::string Endpoints::* endpoint, FormValues fields,
                    const std::optional<updater::Update>& update,
                    const updater::UpdateOptions& options) {
  // Without an update both IDs are left out, not sent empty.
  if (update) {
    fields["install_id"] = update->InstallID;
    fields["request_id"] = update->RequestID;
  }
  fields["version"] = options.Version;
  fields["upd_version"] = options.UpdaterVersion;
  // `fields` must be complete by here, as the body is encoded now. The member pointer picks the
  // URL, so the three kinds of report differ only in their endpoint and their own fields.
  const http::Request request{
      .url = defaultEndpoints(host.settings.api_host).*endpoint,
      .headers = {"Content-Type: application/x-www-form-urlencoded; charset=utf-8"},
      .body = platform::EncodeForm(fields)};
  // A client that cannot be made ends the report before the log line, so "Reporting" means that a
  // request was tried.
  ASSIGN_OR_RETURN(const http::Client client,
                   httpClientWithCert(host.settings.api_ca, host.api_timeout));

  host.log.Infof("Reporting: {} {}", request.url, Describe(fields));
  ASSIGN_OR_RETURN(http::Response response, http::Send(client, request));
  // Runs on both returns below. It moves the response away, which is why the status is read inside
  // the scope, before the guard fires.
  const base::ScopeGuard drain([&] { util::DiscardAndCloseBody(std::move(response)); });
  // Other successes count as failures too, for example 204.
  if (response.code() != http::kOk) {
    return Fail("Notify error returned bad HTTP status {}", response.status());
  }
  return {};
}

}  // namespace

void Context::ReportAction(const updater::UpdatePromptResponse& response,
                           const std::optional<updater::Update>& update,
                           const updater::UpdateOptions& options) {
  // `auto_update` is the setting held in the config and not `response.AutoUpdate`, so a choice
  // made in the prompt shows only once the config has it.
  FormValues fields = {{"action", response.Action},
                       {"auto_update", util::URLValueForBool(config_.GetUpdateAuto().enabled)}};
  // Without a positive duration the field is left out, not sent as 0.
  if (response.SnoozeDuration > 0) {
    fields["snooze_duration"] = std::to_string(response.SnoozeDuration);
  }
  if (const Result<void> sent = report(host_, &Endpoints::action, fields, update, options); !sent) {
    log_.Warningf("Error notifying about an action ({}): {}", response.Action, sent.error());
  }
}

void Context::ReportError(const Error& error, const std::optional<updater::Update>& update,
                          const updater::UpdateOptions& options) {
  // The pointer is null unless the error carries an UpdateError, and the type is then "unknown";
  // the description is sent either way.
  const auto* step = error.As<updater::UpdateError>();
  const FormValues fields = {
      {"error_type", std::string(step != nullptr ? step->TypeString() : "unknown")},
      {"description", error.message()}};
  if (const Result<void> sent = report(host_, &Endpoints::err, fields, update, options); !sent) {
    log_.Warningf("Error notifying about an error: {}", sent.error());
  }
}

void Context::ReportSuccess(const std::optional<updater::Update>& update,
                            const updater::UpdateOptions& options) {
  if (const Result<void> sent = report(host_, &Endpoints::success, {}, update, options); !sent) {
    log_.Warningf("Error notifying about success: {}", sent.error());
  }
}

}  // namespace corvane
