#include "codec/io/output_block.h"

#include <algorithm>
#include <new>

namespace codec {
namespace {

// Enough to make extending rare, and little enough to stay in the cache until it is written.
constexpr size_t kZeroedAhead = 16'384;

}  // namespace

std::span<uint8_t> OutputBlock::Extend(size_t size) {
  if (size > reserved_) {
    void* moved = std::realloc(data_, 2 * size);
    if (moved == nullptr) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(moved);
    reserved_ = 2 * size;
  }
  const size_t extended = std::clamp(size + kZeroedAhead, size_, reserved_);
  std::fill(data_ + size_, data_ + extended, 0);
  size_ = extended;
  return {data_, size_};
}

}  // namespace codec
