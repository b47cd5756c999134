#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace updater {

// The step of an update that failed.
enum class ErrorType { kFind, kDownload, kPrompt, kCancel, kGUIBusy, kVerify, kApply, kConfig };

// The engine's failure. `error.As<UpdateError>()` tells it from all others.
struct UpdateError {
  ErrorType errorType;
  std::optional<Error> source;

  std::string Message() const;
  // The word for the step that messages and reports use.
  std::string_view TypeString() const;
  bool IsCancel() const { return errorType == ErrorType::kCancel; }
  bool IsGUIBusy() const { return errorType == ErrorType::kGUIBusy; }
};

// `result`, with its failure turned into an UpdateError of that step.
template <typename T>
[[nodiscard]] Result<T> InStep(ErrorType type, Result<T> result) {
  if (!result) return Fail(UpdateError{type, result.error()});
  return result;
}

}  // namespace updater
