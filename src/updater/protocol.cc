/*
 * Ties the fields of the records to their JSON keys, and writes records out as text for the log. A
 * `JsonRecord` holds pointers into the object it was made from, so that object must stay in place
 * for as long as the record is used. The parts inside an update are created by callbacks, and the
 * `Dump` of an update likewise calls those of its parts.
 */
#include "updater/protocol.h"

#include <fmt/format.h>

#include "base/text.h"

namespace updater {

namespace json = platform::json;
using base::Quote;

namespace {

json::Record JsonRecord(Asset& asset) {
  return {{"name", &asset.Name},
          {"url", &asset.URL},
          {"digest", &asset.Digest},
          {"signature", &asset.Signature},
          {"localPath", &asset.LocalPath}};
}

json::Record JsonRecord(Property& property) {
  return {{"name", &property.Name}, {"value", &property.Value}};
}

std::string Dump(const Asset& asset) {
  return fmt::format("Asset{{Name:{}, URL:{}, Digest:{}, Signature:{}, LocalPath:{}}}",
                     Quote(asset.Name), Quote(asset.URL), Quote(asset.Digest),
                     Quote(asset.Signature), Quote(asset.LocalPath));
}

// The text is empty only before the first property, which is how the separator is left out there.
// Two properties give "Property{...}, Property{...}"; none give an empty text, which the caller
// shows as "Props:[]".
std::string Dump(const std::vector<Property>& props) {
  std::string text;
  for (const Property& property : props) {
    text += fmt::format("{}Property{{Name:{}, Value:{}}}", text.empty() ? "" : ", ",
                        Quote(property.Name), Quote(property.Value));
  }
  return text;
}

}  // namespace

json::Record JsonRecord(Update& update) {
  // Both callbacks refer to `update` itself. Each call for "props" appends an empty Property and
  // binds the keys to it; appending may move the earlier ones, so a record must be done with
  // before the next is made. The one for "asset" replaces any asset there was, and until it is
  // called the field stays as it is.
  return {{"version", &update.Version},
          {"name", &update.Name},
          {"description", &update.Description},
          {"installId", &update.InstallID},
          {"requestId", &update.RequestID},
          {"type", &update.Type},
          {"publishedAt", &update.PublishedAt},
          {"props", json::NestedList{[&] { return JsonRecord(update.Props.emplace_back()); }}},
          {"asset", json::Nested{[&] { return JsonRecord(update.Asset.emplace(Asset())); }}},
          {"needUpdate", &update.NeedUpdate}};
}

std::string Dump(const Update& update) {
  // `Type` is written as its number, so values without a constant show up too. A missing asset
  // appears as the bare word none.
  return fmt::format(
      "Update{{Version:{}, Name:{}, Description:{}, InstallID:{}, RequestID:{}, Type:{}, "
      "PublishedAt:{}, Props:[{}], Asset:{}, NeedUpdate:{}}}",
      Quote(update.Version), Quote(update.Name), Quote(update.Description), Quote(update.InstallID),
      Quote(update.RequestID), update.Type, update.PublishedAt, Dump(update.Props),
      update.Asset ? Dump(*update.Asset) : "none", update.NeedUpdate);
}

std::string Dump(const UpdateOptions& options) {
  // The values are matched to the names by position alone. A new field has to go to the same place
  // in the text and in the list, or values end up under the wrong names.
  return fmt::format(
      "UpdateOptions{{Version:{}, Platform:{}, DestinationPath:{}, URL:{}, Channel:{}, Env:{}, "
      "Arch:{}, Force:{}, OSVersion:{}, UpdaterVersion:{}, IgnoreSnooze:{}}}",
      Quote(options.Version), Quote(options.Platform), Quote(options.DestinationPath),
      Quote(options.URL), Quote(options.Channel), Quote(options.Env), Quote(options.Arch),
      options.Force, Quote(options.OSVersion), Quote(options.UpdaterVersion), options.IgnoreSnooze);
}

std::string Dump(const UpdatePromptResponse& response) {
  return fmt::format("UpdatePromptResponse{{Action:{}, AutoUpdate:{}, SnoozeDuration:{}}}",
                     Quote(response.Action), response.AutoUpdate, response.SnoozeDuration);
}

}  // namespace updater
