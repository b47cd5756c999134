#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "codec/reflect/slice.h"
#include "codec/reflect/traits.h"
#include "codec/reflect/value.h"

namespace codec {

// Holds one value of any codable type, or nothing. Booleans, numbers, times, and the handles of
// texts, lists and maps lie in the Any itself; larger values are shared between its copies.
class Any {
  static constexpr size_t kBufferSize = 32;

 public:
  template <typename T>
  static constexpr bool kHoldsInPlace =
      sizeof(T) <= kBufferSize && alignof(T) <= alignof(void*) &&
      std::is_nothrow_move_constructible_v<T> && std::is_copy_constructible_v<T>;

  // NOLINTNEXTLINE(modernize-use-equals-default): the union would delete it.
  Any() {}

  // NOLINTBEGIN(google-explicit-constructor): standing in for any value is the purpose.
  template <Codable T>
    requires(internal::KindOf<T>() != Kind::kAny)
  Any(T value) : type_(TypeOf<T>()) {
    if constexpr (kHoldsInPlace<T>) {
      object_ = ::new (buffer()) T(std::move(value));
    } else {
      Box(std::make_shared<T>(std::move(value)));
    }
  }
  Any(const char* text) : Any(std::string(text)) {}
  // NOLINTEND(google-explicit-constructor)

  Any(const Any& other);
  Any(Any&& other) noexcept { Take(other); }
  Any& operator=(Any other) noexcept {
    Clear();
    Take(other);
    return *this;
  }
  ~Any() { Clear(); }

  // A new default value of `type`, and a copy of `value`, whose type must allow copies.
  static Any Zero(const Type* type);
  static Any CopyOf(Value value);

  bool has_value() const { return type_ != nullptr; }
  const Type* type() const { return type_; }

  // The value, or null unless it is exactly a T.
  template <typename T>
  const T* As() const {
    return Held().As<T>();
  }

  // Handles to the value, valid until the Any changes or moves. Mutable first takes its own copy
  // of a shared value, and raises if the type allows none.
  Value Held() const { return {type_, object_, Value::Access::kHeld}; }
  Value Mutable();

  // As Equal: 1 and 1u differ.
  bool operator==(const Any& other) const { return Equal(Held(), other.Held()); }

 private:
  bool boxed() const { return type_->lifetime.make != nullptr; }
  void* buffer() { return ::new (&buffer_) Buffer; }

  void Box(std::shared_ptr<void> box) noexcept;
  void Take(Any& other) noexcept;
  void Clear() noexcept {
    if (has_value()) Destroy();
  }
  void Destroy() noexcept;

  using Buffer = std::array<std::byte, kBufferSize>;

  const Type* type_ = nullptr;
  void* object_ = nullptr;  // In `buffer_`, or owned by `box_`.
  union {
    Buffer buffer_;
    std::shared_ptr<void> box_;
  };
};

// An array of any values whose length is fixed when it is made. It is what an array decodes to
// under PreferArrayOverSlice, and unlike a list it can be a map key. Copies share the elements.
class FixedArray {
 public:
  FixedArray() = default;
  explicit FixedArray(Slice<Any> elements) : elements_(std::move(elements)) {}

  size_t size() const { return elements_.size(); }
  Any* data() const { return elements_.data(); }
  Any* begin() const { return elements_.begin(); }
  Any* end() const { return elements_.end(); }
  Any& operator[](size_t index) const { return elements_[index]; }

 private:
  Slice<Any> elements_;
};

}  // namespace codec
