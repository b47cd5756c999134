#include "updater/update_error.h"

#include <utility>

namespace updater {

std::string UpdateError::Message() const {
  if (!source) return fmt::format("Update Error ({})", TypeString());
  return fmt::format("Update Error ({}): {}", TypeString(), *source);
}

std::string_view UpdateError::TypeString() const {
  switch (errorType) {
    case ErrorType::kFind:
      return "find";
    case ErrorType::kDownload:
      return "download";
    case ErrorType::kPrompt:
      return "prompt";
    case ErrorType::kCancel:
      return "cancel";
    case ErrorType::kGUIBusy:
      return "guiBusy";
    case ErrorType::kVerify:
      return "verify";
    case ErrorType::kApply:
      return "apply";
    case ErrorType::kConfig:
      return "config";
  }
  std::unreachable();
}

}  // namespace updater
