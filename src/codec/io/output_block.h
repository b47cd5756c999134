#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace codec {

// Storage for an output of unknown size, of which each page is touched only once: a large block
// grows by having its pages remapped, and room is zeroed only just before it is used.
class OutputBlock {
 public:
  OutputBlock() = default;
  OutputBlock(const OutputBlock&) = delete;
  OutputBlock& operator=(const OutputBlock&) = delete;
  ~OutputBlock() { std::free(data_); }

  // How far Extend can go without moving the bytes.
  size_t reserved() const { return reserved_; }

  // Adds zeros to make at least `size` bytes, and returns all of them. Throws std::bad_alloc.
  std::span<uint8_t> Extend(size_t size);

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;  // The bytes beyond are uninitialised.
  size_t reserved_ = 0;
};

}  // namespace codec
