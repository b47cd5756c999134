#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace test {

// Sets or unsets an environment variable for its own lifetime. Make it before starting threads.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Set(value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { Set(old_); }

  void Set(const std::optional<std::string>& value) const {
    value ? ::setenv(name_.c_str(), value->c_str(), 1) : ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Takes the machine's own proxy settings away for its lifetime.
struct ScopedNoProxy {
  ScopedEnv names[7] = {{"http_proxy", std::nullopt},  {"https_proxy", std::nullopt},
                        {"HTTPS_PROXY", std::nullopt}, {"all_proxy", std::nullopt},
                        {"ALL_PROXY", std::nullopt},   {"no_proxy", std::nullopt},
                        {"NO_PROXY", std::nullopt}};
};

}  // namespace test
