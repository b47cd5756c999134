#include "tests/support/allocation_faults.h"

#include <atomic>
#include <new>

namespace test {
namespace {

// How many allocations there are to go, the failing one included; 0 when none is to fail.
constinit std::atomic<size_t> remaining = 0;
constinit std::atomic<bool> failed = false;
constinit thread_local bool exempt = false;

bool FailsNow() {
  if (exempt) return false;
  size_t left = remaining.load();
  while (left > 0 && !remaining.compare_exchange_weak(left, left - 1)) {
  }
  if (left != 1) return false;
  failed = true;
  return true;
}

}  // namespace

ScopedAllocationFault::ScopedAllocationFault(size_t failing) {
  exempt = true;
  failed = false;
  remaining = failing;
}

ScopedAllocationFault::~ScopedAllocationFault() {
  remaining = 0;
  exempt = false;
}

bool ScopedAllocationFault::fired() const { return failed; }

// operator new and operator new[]. The non-throwing forms are not called here.
extern "C" {

void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);

void* __wrap__Znwm(size_t size) {
  if (FailsNow()) throw std::bad_alloc();
  return __real__Znwm(size);
}

void* __wrap__Znam(size_t size) {
  if (FailsNow()) throw std::bad_alloc();
  return __real__Znam(size);
}

}  // extern "C"

}  // namespace test
