#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/decode/driver.h"

namespace codec {

// Walks an array of the input, or a map as if its keys and values were alternating elements.
class decSliceHelper {
 public:
  // Starts on the next value, and raises if that is neither.
  explicit decSliceHelper(decDriver& driver);

  // Negative if it is not announced.
  int64_t count() const { return count_; }
  bool HasElement(size_t index) const { return d_->HasElement(count_, index); }

  // To be called before each element, and after the last.
  void ElemContainerState(size_t index) const;
  void End() const;

 private:
  decDriver* d_;
  bool array_;
  int64_t count_;
};

}  // namespace codec
