#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

// The records that pass between the engine, the update API and the prompt.
namespace updater {

// A release's archive.
struct Asset {
  std::string Name;       // The file name that it is saved under.
  std::string URL;        // http, https or file.
  std::string Digest;     // SHA-256, in lowercase hexadecimal.
  std::string Signature;  // Armored and detached.
  std::string LocalPath;  // Set by the engine once the file is on disk.
};

struct Property {
  std::string Name;
  std::string Value;
};

// The API may send other values too.
using UpdateType = int64_t;
inline constexpr UpdateType UpdateTypeNormal = 0;
inline constexpr UpdateType UpdateTypeBugFix = 1;
inline constexpr UpdateType UpdateTypeCritical = 2;

// A release that the update source offers.
struct Update {
  std::string Version;
  std::string Name;
  std::string Description;  // The release notes.
  std::string InstallID;    // The API's name for this installation.
  std::string RequestID;    // The API's name for this answer, sent back with the reports.
  UpdateType Type = UpdateTypeNormal;
  int64_t PublishedAt = 0;
  std::vector<Property> Props;
  std::optional<updater::Asset> Asset;
  bool NeedUpdate = false;  // Whether the installed version must be replaced.

  bool missingAsset() const { return !Asset || Asset->URL.empty(); }
};

// What is installed and how to ask about it. Computed afresh for each run.
struct UpdateOptions {
  std::string Version;
  std::string Platform;
  std::string DestinationPath;  // The bundle that an update replaces.
  std::string URL;              // A custom update URL.
  std::string Channel;
  std::string Env;
  std::string Arch;
  bool Force = false;
  std::string OSVersion;
  std::string UpdaterVersion;
  bool IgnoreSnooze = false;
};

// A decision about an update. Any text but those below is taken as consent, without a report.
using UpdateAction = std::string;
inline constexpr const char* kActionApply = "apply";
inline constexpr const char* kActionAuto = "auto";  // Decided by the stored preference.
inline constexpr const char* kActionSnooze = "snooze";
inline constexpr const char* kActionCancel = "cancel";
inline constexpr const char* kActionError = "error";
inline constexpr const char* kActionContinue = "continue";  // Consent that stores no preference.
inline constexpr const char* kActionUIBusy = "uiBusy";

struct UpdatePromptOptions {
  bool AutoUpdate = false;  // How the choice to update automatically is preset.
  std::string OutPath;
};

struct UpdatePromptResponse {
  UpdateAction Action;
  bool AutoUpdate = false;  // Whether to update automatically from now on.
  int64_t SnoozeDuration = 0;
};

// Binds the keys of the API's answer to `update`.
platform::json::Record JsonRecord(Update& update);

// Field by field, for the log.
std::string Dump(const Update& update);
std::string Dump(const UpdateOptions& options);
std::string Dump(const UpdatePromptResponse& response);

}  // namespace updater
