#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/bytes.h"

namespace codec {

// A list that tells null (encoded as nil) from empty, and whose copies share their elements.
//
// Each copy has its own size. As with std::span, a const Slice does not make its elements const.
// A list that outgrows its storage takes new storage and stops sharing.
template <typename T>
class Slice {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  // The null list.
  Slice() = default;
  Slice(std::initializer_list<T> elements) : Slice(Copy(elements)) {}

  Slice(const Slice&) = default;
  Slice(Slice&& other) noexcept { Swap(other); }
  Slice& operator=(Slice other) noexcept {
    Swap(other);
    return *this;
  }

  // `size` zero values with room for at least `capacity`. Never null.
  static Slice Make(size_t size, size_t capacity = 0) {
    capacity = std::max(size, capacity);
    return Slice(capacity == 0 ? nullptr : Allocate(capacity), size, capacity);
  }

  static Slice Copy(std::span<const T> elements) {
    Slice copy = Make(elements.size());
    std::copy(elements.begin(), elements.end(), copy.begin());
    return copy;
  }

  // A list over `elements`, which must outlive it and its copies. They keep `owner` alive.
  static Slice View(std::span<T> elements, const std::shared_ptr<void>& owner = nullptr) {
    return Slice(Storage(owner, elements.data()), elements.size(), elements.size());
  }

  bool is_null() const { return capacity_ == kNull; }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  size_t capacity() const { return is_null() ? 0 : capacity_; }

  T* data() const { return storage_.get(); }
  T* begin() const { return data(); }
  T* end() const { return data() + size_; }
  T& operator[](size_t index) const {
    assert(index < size_);
    return data()[index];
  }

  // Sets the size to at most the capacity. Elements that come into view keep their old values.
  void Recut(size_t size) {
    assert(size <= capacity());
    size_ = size;
  }

  // Moves to new storage with room for at least `capacity`. Others that share the old storage keep
  // their elements, unless those cannot be copied.
  void Reallocate(size_t capacity) {
    Slice grown = Make(size_, capacity);
    if constexpr (std::is_copy_assignable_v<T>) {
      if (storage_.use_count() != 1) {
        std::copy(begin(), end(), grown.begin());
        return Swap(grown);
      }
    }
    std::move(begin(), end(), grown.begin());
    Swap(grown);
  }

  void push_back(T element) {
    if (size_ == capacity()) Reallocate(std::max<size_t>(2 * size_, 4));
    data()[size_++] = std::move(element);
  }

  // Compares the elements. The null list differs from an empty one.
  bool operator==(const Slice& other) const {
    return is_null() == other.is_null() && std::equal(begin(), end(), other.begin(), other.end());
  }

 private:
  using Elements = T[];  // NOLINT(modernize-avoid-c-arrays): the size is known only at run time.
  using Storage = std::shared_ptr<Elements>;

  static constexpr size_t kNull = std::numeric_limits<size_t>::max();

  Slice(Storage storage, size_t size, size_t capacity)
      : storage_(std::move(storage)), size_(size), capacity_(capacity) {}

  static Storage Allocate(size_t capacity) {
    // The single allocation of make_shared needs copies in libstdc++ 12, though it makes none.
    if constexpr (std::is_copy_constructible_v<T>) {
      return std::make_shared<Elements>(capacity);
    } else {
      return std::make_unique<Elements>(capacity);
    }
  }

  void Swap(Slice& other) noexcept {
    storage_.swap(other.storage_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  Storage storage_;
  size_t size_ = 0;
  size_t capacity_ = kNull;
};

// A byte string. It converts to base::ByteView.
using Bytes = Slice<uint8_t>;

inline Bytes ToBytes(std::string_view text) { return Bytes::Copy(base::AsBytes(text)); }

}  // namespace codec
