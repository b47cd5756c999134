#pragma once

#include <optional>
#include <string>

#include "base/duration.h"
#include "platform/url.h"
#include "updater/corvane/host.h"
#include "updater/interfaces.h"

namespace corvane {

// Asks the update API. Its answer is always an Update, if perhaps one that is not needed.
class UpdateSource final : public updater::UpdateSource {
 public:
  // Both must outlive it.
  UpdateSource(const Host& host, const updater::Config& config) : host_(host), config_(config) {}

  std::string Description() const override { return host_.settings.source_name; }
  Result<std::optional<updater::Update>> FindUpdate(const updater::UpdateOptions& options) override;

 private:
  Result<updater::Update> findUpdate(const updater::UpdateOptions& options,
                                     base::Duration timeout) const;
  platform::FormValues Query(const updater::UpdateOptions& options) const;

  const Host& host_;
  const updater::Config& config_;
};

}  // namespace corvane
