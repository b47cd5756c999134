#pragma once

#include <chrono>
#include <concepts>
#include <thread>

namespace test {

// Waits until `condition` holds. False if it still does not after far longer than it should take.
[[nodiscard]] bool Eventually(std::predicate auto condition) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

}  // namespace test
