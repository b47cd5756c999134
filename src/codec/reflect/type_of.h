// The whole run-time type description. Include this rather than the single headers beside it,
// which only declare TypeOf.

#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "codec/reflect/any.h"
#include "codec/reflect/field.h"
#include "codec/reflect/interface.h"
#include "codec/reflect/map.h"
#include "codec/reflect/operations.h"
#include "codec/reflect/traits.h"

namespace codec {
namespace internal {

// T as the compiler spells it, cut out of "... [with T = app::Version]" or "... [T = ...]".
template <typename T>
consteval auto SpelledName() {
  // The result is a view into this array, which lives as long as the program. The cut starts after
  // the four characters of "T = " and drops the closing bracket.
  const std::string_view signature = __PRETTY_FUNCTION__;
  const size_t start = signature.find("T = ") + 4;
  return signature.substr(start, signature.size() - 1 - start);
}

namespace probe {

// Never called. It loses against a class's own operator==, and wins against that of a base.
template <typename T>
void operator==(const T&, const T&);

// The fallback above returns void, so the concept fails whenever overload resolution picks it.
template <typename T>
concept HasOwnEqual = requires(const T& a, const T& b) {
  { a == b } -> std::same_as<bool>;
};

}  // namespace probe

// Type::fields is a span over this array, so it needs static storage. The order is that of
// CodecFields, and Value::Field counts by it.
template <typename Record>
inline constexpr auto kFields = std::apply(
    [](const auto&... field) {
      return std::array<FieldDescriptor, sizeof...(field)>{field.template Describe<Record>()...};
    },
    Record::CodecFields());

template <typename T>
consteval void DescribeContainer(Type& type) {
  using Elem = Shape<T>::Elem;
  type.elem = &TypeOf<Elem>;
  type.length = [](const void* p) { return At<T>(p).size(); };
  if constexpr (Shape<T>::kKind == Kind::kArray) {
    // The view has no owner: it must not outlive the array, and writes through it change the array
    // itself.
    type.as_list = [](void* p) {
      return Any(Slice<Elem>::View({At<T>(p).data(), At<T>(p).size()}));
    };
  } else {
    type.is_null = [](const void* p) { return At<T>(p).is_null(); };
  }
  if constexpr (Shape<T>::kKind == Kind::kList) type.list = &kListOps<T>;
  if constexpr (Shape<T>::kKind == Kind::kQueue) type.queue = &kQueueOps<T>;
  if constexpr (Shape<T>::kKind == Kind::kMap) {
    // Shape keeps only the map's value type, so the key comes from key_type.
    type.key = &TypeOf<typename T::key_type>;
    type.map = &kMapOps<T>;
  }
}

template <typename T>
consteval void DescribeRecord(Type& type) {
  type.lists_fields = ListsFields<T>;
  if constexpr (ListsFields<T>) type.fields = kFields<T>;
  if constexpr (std::equality_comparable<T>) {
    type.equal = [](const void* a, const void* b) { return At<T>(a) == At<T>(b); };
    // An inherited operator== also satisfies equality_comparable, but sees only the base's part of
    // the object. This flag tells the two apart.
    type.own_equal = probe::HasOwnEqual<T>;
  }
  // A std::hash that is not enabled for T cannot be default-constructed, which makes this a test
  // for its presence.
  if constexpr (std::is_default_constructible_v<std::hash<T>>) {
    type.hash = [](const void* p) { return std::hash<T>()(At<T>(p)); };
  }
}

template <typename T>
consteval void DescribeKind(Type& type) {
  constexpr Kind kKind = KindOf<T>();
  if constexpr (Derived<T>) {
    // Fills in the operations of the base, so they expect the base's address. The recursion goes
    // one level deep, since an underlying type serves as it is.
    DescribeKind<Underlying<T>>(type);
    type.underlying = &TypeOf<Underlying<T>>;
    // The base need not lie at the start of the object, so the cast may shift the address.
    // Value::base applies it before calling an operation.
    type.to_underlying = [](void* p) -> void* {
      return static_cast<Underlying<T>*>(static_cast<T*>(p));
    };
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    // Also covers an enum, whatever its kind, so named numbers load and store like plain ones.
    type.integer = &kIntegerOps<T>;
  } else if constexpr (kKind >= Kind::kArray && kKind <= Kind::kQueue) {
    // Relies on Kind listing array, list, map and queue next to each other.
    DescribeContainer<T>(type);
  } else if constexpr (kKind == Kind::kRecord) {
    DescribeRecord<T>(type);
  } else if constexpr (kKind == Kind::kAny) {
    type.is_null = [](const void* p) { return !At<T>(p).has_value(); };
    if constexpr (std::same_as<T, Any>) {
      type.held = [](void* p) { return static_cast<Any*>(p); };
    } else {
      type.held = &T::HolderOf;
      // Describe gives no name to types that serve as they are, so an Interface gets its name
      // here. Without one, TypeName would print "Any".
      type.name = SpelledName<T>();
    }
  } else if constexpr (kKind >= Kind::kPointer) {
    type.is_null = [](const void* p) { return At<T>(p) == nullptr; };
    if constexpr (kKind == Kind::kPointer) {
      // There is one descriptor for T and const T. Whether the target is const is recorded in
      // PointerOps::to_const.
      type.elem = &TypeOf<std::remove_const_t<typename Shape<T>::Elem>>;
      type.pointer = &kPointerOps<T>;
    }
  }
}

template <typename T>
consteval Type Describe() {
  Type type{.kind = KindOf<T>(), .size = sizeof(T), .lifetime = MakeLifetimeOps<T>()};
  // The first test catches Time, a record that serves as it is. The second adds enums and derived
  // classes, while plain integers stay unnamed.
  if constexpr (KindOf<T>() == Kind::kRecord || (!ServesAsItIs<T> && !std::is_integral_v<T>)) {
    type.name = SpelledName<T>();
    type.hooks = &kHooks<T>;
  }
  DescribeKind<T>(type);
  return type;
}

// Being inline, it is one object across all translation units, so comparing addresses compares
// types. It is built at compile time and is ready before any dynamic initialisation.
template <typename T>
inline constexpr Type kType = Describe<T>();

}  // namespace internal

template <typename T>
const Type* TypeOf() {
  static_assert(Codable<T>, "The codec does not know this type; docs/codec.md lists those it does");
  return &internal::kType<T>;
}

}  // namespace codec
