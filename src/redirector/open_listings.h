#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "redirector/root.h"

namespace redirector {

// The listing that each opened directory is being read from, so that one read in several pieces is
// never a mixture of two. Any number of threads may use it at once.
class OpenListings {
 public:
  using Handle = uint64_t;

  // A handle that has no listing yet.
  Handle Open() {
    const std::scoped_lock lock(mutex_);
    return ++last_handle_;
  }

  void Close(Handle handle) {
    const std::scoped_lock lock(mutex_);
    listings_.erase(handle);
  }

  void Store(Handle handle, Listing listing) {
    const std::scoped_lock lock(mutex_);
    listings_[handle] = listing;
  }

  std::optional<Listing> Find(Handle handle) const {
    const std::scoped_lock lock(mutex_);
    const auto found = listings_.find(handle);
    if (found == listings_.end()) return std::nullopt;
    return found->second;
  }

 private:
  mutable std::mutex mutex_;
  Handle last_handle_ = 0;
  std::unordered_map<Handle, Listing> listings_;
};

}  // namespace redirector
