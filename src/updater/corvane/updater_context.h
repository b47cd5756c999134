#pragma once

#include <filesystem>
#include <string>

#include "updater/corvane/config.h"
#include "updater/corvane/context.h"
#include "updater/corvane/host.h"
#include "updater/corvane/source.h"
#include "updater/updater.h"

namespace corvane {

// The kind of run.
enum class UpdaterMode { Service = 1, Check = 2, CheckPassive = 3 };

constexpr bool IsCheck(UpdaterMode mode) {
  return mode == UpdaterMode::Check || mode == UpdaterMode::CheckPassive;
}

constexpr bool IgnoreSnooze(UpdaterMode mode) { return mode == UpdaterMode::Check; }

// The engine, wired to the product.
class UpdaterContext {
 public:
  // Loads the settings. If that fails it warns, and goes on without.
  UpdaterContext(const Host& host, const std::string& app_name,
                 const std::filesystem::path& path_to_corvane, UpdaterMode mode);
  UpdaterContext(const UpdaterContext&) = delete;
  UpdaterContext& operator=(const UpdaterContext&) = delete;

  updater::Updater& updater() { return updater_; }
  Context& context() { return context_; }

 private:
  Config config_;
  UpdateSource source_;
  updater::Updater updater_;
  Context context_;
};

}  // namespace corvane
