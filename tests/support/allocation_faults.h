#pragma once

#include <cstddef>

namespace test {

// For programs that link test_allocation_faults: the linker leads the calls of operator new that
// their own code makes through here, but not those of shared libraries.
//
// While it lives, the `failing`th of the allocations that other threads make from then on throws
// std::bad_alloc, and only that one. The thread that made it is never failed, so that it can drive
// the code under test and look at the outcome. One may live at a time.
class ScopedAllocationFault {
 public:
  explicit ScopedAllocationFault(size_t failing);
  ScopedAllocationFault(const ScopedAllocationFault&) = delete;
  ScopedAllocationFault& operator=(const ScopedAllocationFault&) = delete;
  ~ScopedAllocationFault();

  // Whether the allocation was made, and failed.
  [[nodiscard]] bool fired() const;
};

}  // namespace test
