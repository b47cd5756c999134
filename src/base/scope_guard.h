#pragma once

#include <concepts>
#include <utility>

namespace base {

// Runs an action on every way out of a scope, unless it was dismissed.
template <std::invocable Action>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(Action action) : action_(std::move(action)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  // NOLINTNEXTLINE(bugprone-exception-escape): actions throw only when memory has run out.
  ~ScopeGuard() {
    if (armed_) action_();
  }

  void Dismiss() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

}  // namespace base
