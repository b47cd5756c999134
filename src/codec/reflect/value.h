#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "codec/reflect/type.h"

namespace codec {

// A typed reference to an object that someone else owns. The default one is invalid: it refers to
// nothing. Each group of members below is only for values of the kinds that it names, and what
// changes the object itself, rather than its elements, only for values that CanSet.
class Value {
 public:
  enum class Access : uint8_t {
    kReadOnly,
    kHeld,  // Handed over by value: its elements or its target may change, but not it.
    kAssignable,
  };

  Value() = default;
  Value(const Type* type, const void* object, Access access)
      : type_(type), object_(const_cast<void*>(object)), access_(access) {}

  bool IsValid() const { return type_ != nullptr; }
  bool CanSet() const { return access_ == Access::kAssignable; }
  bool IsReadOnly() const { return access_ == Access::kReadOnly; }
  const Type* type() const { return type_; }
  Kind kind() const { return IsValid() ? type_->kind : Kind::kInvalid; }
  void* address() const { return object_; }

  // The object, or null unless it is exactly a T.
  template <typename T>
  const T* As() const {
    return type_ == TypeOf<T>() ? static_cast<const T*>(object_) : nullptr;
  }

  // The object. Raises unless it is exactly a T, or if it is read-only and T is not const.
  template <typename T>
  T& Ref() const {
    const Type* expected = TypeOf<std::remove_const_t<T>>();
    const bool allowed = std::is_const_v<T> || !IsReadOnly();
    if (object_ == nullptr || type_ != expected || !allowed) RaiseMismatch(expected);
    return *static_cast<T*>(object_);
  }

  // The text or container that a named type derives from, or else the value itself.
  Value Underlying() const {
    return type_->underlying == nullptr ? *this : Value(type_->underlying(), base(), access_);
  }

  // Every kind. Only pointers, containers, functions and holders of any value can be null.
  bool IsNull() const { return type_->is_null != nullptr && type_->is_null(base()); }
  void SetZero() const { type_->lifetime.set_zero(object_); }
  void MoveFrom(Value same_type) const { type_->lifetime.move_assign(object_, same_type.object_); }

  // Booleans, numbers and text. Setting cuts a number to the type's width.
  bool GetBool() const { return GetUint() != 0; }
  int64_t GetInt() const { return static_cast<int64_t>(GetUint()); }
  uint64_t GetUint() const { return type_->integer->load(object_); }
  double GetFloat() const;
  const std::string& GetString() const { return internal::At<std::string>(base()); }
  void SetBool(bool value) const { SetUint(value ? 1 : 0); }
  void SetInt(int64_t value) const { SetUint(static_cast<uint64_t>(value)); }
  void SetUint(uint64_t value) const { type_->integer->store(object_, value); }
  void SetString(std::string text) const { internal::At<std::string>(base()) = std::move(text); }

  // Pointers and holders of any value: what they point to or hold, invalid if they are null.
  Value Elem() const;
  // Pointers: the same, but a null one first gets a new zero value. Raises if it cannot own one,
  // or if the target is const.
  Value EnsureElem() const;
  // Holders of any value.
  Any& Holder() const { return *type_->held(object_); }

  // Records.
  Value Field(size_t index) const {
    const FieldDescriptor& field = type_->fields[index];
    return {field.type(), field.address(object_), access_};
  }

  // Arrays, lists, maps and queues.
  size_t Len() const { return type_->length(base()); }

  // Arrays: a list over their elements.
  Any AsList() const;

  // Lists.
  size_t Cap() const { return type_->list->capacity(base()); }
  Value Index(size_t index) const;
  void MakeList(size_t size) const { type_->list->make(base(), size); }
  void Recut(size_t size) const { type_->list->recut(base(), size); }
  void Reallocate(size_t capacity) const { type_->list->reallocate(base(), capacity); }

  // Maps. MapIndex is invalid for a key that is not there; SetMapIndex moves from its arguments.
  void MakeMap(size_t room) const { type_->map->make(base(), room); }
  Value KeyAt(size_t position) const;
  Value ValueAt(size_t position) const;
  Value MapIndex(Value key) const;
  void SetMapIndex(Value key, Value value) const;
  void EraseMapIndex(Value key) const { type_->map->erase(base(), key.object_); }

  // Queues. Send moves from its argument and raises if the queue is closed; Drain gives a list.
  void MakeQueue() const { type_->queue->make(base()); }
  void Send(Value element) const;
  Any Drain(base::Duration timeout) const;

  // Raises the failure of taking this value for an `expected`.
  [[noreturn]] void RaiseMismatch(const Type* expected) const;

 private:
  void* base() const {
    return type_->to_underlying == nullptr ? object_ : type_->to_underlying(object_);
  }

  const Type* type_ = nullptr;
  void* object_ = nullptr;
  Access access_ = Access::kReadOnly;
};

// A handle to `object`: assignable unless the object is const.
template <typename T>
Value ValueOf(T& object) {
  return {TypeOf<std::remove_const_t<T>>(), std::addressof(object),
          std::is_const_v<T> ? Value::Access::kReadOnly : Value::Access::kAssignable};
}

// Whether both have the same type and the same contents. Pointers and queues compare by identity,
// a record by its operator== or else by its listed fields, and a NaN equals nothing.
bool Equal(Value a, Value b);

// A hash that agrees with Equal. Raises for a value that is or contains a list or a map.
size_t Hash(Value value);

// The value as messages show it, such as "[1 2 3]".
std::string Format(Value value);

}  // namespace codec
