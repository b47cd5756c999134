#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace test {

// Where the stand-ins for macOS's tools are.
std::filesystem::path StandInDir();

// Version 1.0.0 of the product, with a home and a temporary directory, all in a folder of its own.
// The product's other programs are stand-ins, whose user says yes to an update.
//
// The bundle's name is unique, because the updater kills by that name. Destruction kills whatever
// still runs from the folder.
class Installation {
 public:
  Installation();
  ~Installation();

  const std::filesystem::path& bundle() const { return bundle_; }
  std::filesystem::path updater() const { return bundle_ / "Contents/SharedSupport/bin/updater"; }
  std::filesystem::path corvane() const { return bundle_ / "Contents/SharedSupport/bin/corvane"; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path tmp() const { return root_ / "tmp"; }
  std::filesystem::path settings_dir() const {
    return home() / "Library/Application Support/Corvane";
  }

  // The bundle of any version, without the updater.
  std::vector<ZipItem> Contents(const std::string& version) const;
  void Install(const std::string& version) const;
  // The version that is installed, after making sure that all of it is there.
  std::string Version() const;

  void InstallUpdater(const std::filesystem::path& program) const;
  // The environment to run it in, with these entries added.
  std::vector<std::string> Environment(std::vector<std::string> extra = {}) const;

  // Sets the answer to "update-prompt", "paused-prompt" or "in-use".
  void Answer(const std::string& question, const std::string& json) const;
  // Makes the calls that begin with one of these fail.
  void Break(const std::vector<std::string>& calls) const;
  // Each call of a stand-in so far: its name and arguments.
  std::vector<std::string> Calls() const;
  // The product's variables that the application was last opened with.
  std::string OpenedWith() const { return ReadFile(home() / "standin/environment"); }

 private:
  TempDir root_;
  std::filesystem::path bundle_;
};

}  // namespace test
