#pragma once

#include <unistd.h>

#include <utility>

namespace redirector {

// Owns the outcome of a call such as open(2): a file descriptor, or -1.
class Descriptor {
 public:
  explicit Descriptor(int number) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(other.Release()) {}
  ~Descriptor() { Close(); }

  explicit operator bool() const { return number_ >= 0; }
  int get() const { return number_; }

  void Close() {
    if (*this) ::close(Release());
  }

  // Leaves the closing to someone else.
  int Release() { return std::exchange(number_, -1); }

 private:
  int number_;
};

}  // namespace redirector
