#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "codec/reflect/any.h"

namespace codec {

// A class derived from Base, or a shared pointer to one.
template <typename T, typename Base>
concept Implements =
    std::derived_from<T, Base> || (std::same_as<T, std::shared_ptr<typename T::element_type>> &&
                                   std::derived_from<typename T::element_type, Base>);

// An Any that holds only implementations of the abstract class Base. The input does not say which
// one to make, so decoding into an empty one needs BasicHandle::Intf2Impl.
template <typename Base>
class Interface {
 public:
  Interface() = default;

  template <typename T>
    requires Implements<T, Base>
  Interface(T value)  // NOLINT(google-explicit-constructor): a conversion to the base.
      : value_(std::move(value)), to_base_(&ToBase<T>) {}

  bool has_value() const { return value_.has_value(); }

  // Null if it is empty or holds a null pointer.
  const Base* get() const { return has_value() ? to_base_(value_) : nullptr; }
  const Base* operator->() const { return get(); }

  // The value, or null unless it is exactly a T.
  template <typename T>
  const T* As() const {
    return value_.As<T>();
  }

  bool operator==(const Interface& other) const { return value_ == other.value_; }

  // For the descriptor. The value may be replaced only by another of its type.
  static Any* HolderOf(void* object) { return &internal::At<Interface>(object).value_; }

 private:
  template <typename T>
  static const Base* ToBase(const Any& value) {
    if constexpr (std::derived_from<T, Base>) {
      return value.As<T>();
    } else {
      return value.As<T>()->get();
    }
  }

  Any value_;
  const Base* (*to_base_)(const Any&) = nullptr;
};

}  // namespace codec
