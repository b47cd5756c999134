#include "tests/support/installation.h"

#include <sstream>
#include <stdexcept>

#include "platform/environment.h"
#include "tests/support/recording_log.h"
#include "updater/process/process.h"

namespace test {

namespace fs = std::filesystem;

fs::path StandInDir() { return STANDIN_DIR; }

// The name comes from the temporary folder, so root_ must be declared before bundle_. A folder
// corvane-test-Ab12Cd gives Applications/corvane-test-Ab12Cd.app.
Installation::Installation()
    : bundle_(root_ / "Applications" / (root_.path().filename().native() + ".app")) {
  Install("1.0.0");
  fs::create_directory(tmp());
  Answer("update-prompt", R"({"action": "apply"})");
  Answer("in-use", "{}");
  Break({});
  // Calls throws if this file is missing, so an empty one stands for no calls yet.
  WriteFile(home() / "standin/calls", "");
}

Installation::~Installation() {
  RecordingLog log;
  // The empty last part ends the prefix in a slash, so that a sibling folder whose name merely
  // begins alike does not match. This runs before root_ is destroyed and its folder removed.
  process::KillAll({root_ / "", process::MatchType::kPathPrefix}, log);
}

std::vector<ZipItem> Installation::Contents(const std::string& version) const {
  // Relative to the bundle's parent, so that the names serve both as entries of an archive and as
  // paths for Install.
  const fs::path contents = bundle_.filename() / "Contents";
  const std::string standin = ReadFile(StandInDir() / "standin");
  const std::string idler = ReadFile("/bin/sleep");
  constexpr mode_t kProgram = S_IFREG | 0755;
  return {
      {contents / "version", version},
      {contents / "MacOS/Corvane", idler, kProgram},
      {contents / "Resources/CorvaneUpdater.app/Contents/MacOS/Updater", standin, kProgram},
      {contents / "SharedSupport/bin/corvane", standin, kProgram},
      {contents / "SharedSupport/bin/corvane-service", idler, kProgram},
      {contents / "SharedSupport/bin/cvfs", idler, kProgram},
      {contents / "Resources/notes", "Notes on " + version},
  };
}

void Installation::Install(const std::string& version) const {
  for (const ZipItem& item : Contents(version)) {
    // The mask drops the file type that archive entries carry: S_IFREG | 0755 becomes 0755.
    WriteFile(bundle_.parent_path() / item.name, item.data, item.mode & 0777);
  }
}

std::string Installation::Version() const {
  const std::string version = ReadFile(bundle_ / "Contents/version");
  // The version file says what the rest must be, so a half-replaced bundle throws: version 2.0.0
  // beside "Notes on 1.0.0", for example. Files that Contents does not list go unnoticed.
  for (const ZipItem& item : Contents(version)) {
    if (ReadFile(bundle_.parent_path() / item.name) != item.data) {
      throw std::runtime_error(item.name + " is not that of " + version);
    }
  }
  return version;
}

void Installation::InstallUpdater(const fs::path& program) const {
  // An updater that is already there stays as it is. The folder must exist, which Install sees to.
  fs::copy_file(program, updater(), fs::copy_options::skip_existing);
}

std::vector<std::string> Installation::Environment(std::vector<std::string> extra) const {
  extra.insert(extra.begin(), {"PATH=" + platform::GetEnv("PATH"), "HOME=" + home().native(),
                               "TMPDIR=" + tmp().native()});
  return extra;
}

void Installation::Answer(const std::string& question, const std::string& json) const {
  WriteFile(home() / "standin" / question, json);
}

void Installation::Break(const std::vector<std::string>& calls) const {
  std::string lines;
  for (const std::string& call : calls) lines += call + '\n';
  // Replaces the former list, so an empty one mends everything.
  WriteFile(home() / "standin/broken", lines);
}

std::vector<std::string> Installation::Calls() const {
  std::istringstream text(ReadFile(home() / "standin/calls"));
  std::vector<std::string> calls;
  for (std::string line; std::getline(text, line);) calls.push_back(line);
  return calls;
}

}  // namespace test
