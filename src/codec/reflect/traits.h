// Which C++ types the codec understands, and as what kind.

#pragma once

#include <array>
#include <bit>
#include <complex>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "codec/reflect/hooks.h"
#include "codec/reflect/kind.h"
#include "codec/reflect/queue.h"
#include "codec/reflect/slice.h"
#include "codec/reflect/time.h"

namespace codec {

// Declarations are enough here, since the specialisations below use these types only as template
// arguments.
class Any;
class FixedArray;
class Value;
template <typename Base>
class Interface;
template <typename K, typename V>
class Map;

namespace internal {

template <typename T, typename... Types>
concept OneOf = (std::same_as<T, Types> || ...);

template <typename T>
concept Character = OneOf<std::remove_const_t<T>, char, wchar_t, char8_t, char16_t, char32_t>;

// Elem stays void for kinds without an element. For a map it is the value type, so the key type
// has to be taken from the map itself.
template <Kind kOwnKind, typename Element = void>
struct ShapeOf {
  static constexpr Kind kKind = kOwnKind;
  using Elem = Element;
};

// The kind and the element type of the types that serve as they are.
// clang-format off
template <typename T> struct Shape : ShapeOf<Kind::kInvalid> {};
// Without this entry KindOf would treat bool as an unsigned integer of one byte and answer kUint8.
template <> struct Shape<bool> : ShapeOf<Kind::kBool> {};
template <> struct Shape<Int> : ShapeOf<Kind::kInt> {};
template <> struct Shape<Uint> : ShapeOf<Kind::kUint> {};
template <> struct Shape<Uintptr> : ShapeOf<Kind::kUintptr> {};
template <> struct Shape<float> : ShapeOf<Kind::kFloat32> {};
template <> struct Shape<double> : ShapeOf<Kind::kFloat64> {};
template <> struct Shape<std::string> : ShapeOf<Kind::kString> {};
template <> struct Shape<std::complex<float>> : ShapeOf<Kind::kComplex> {};
template <> struct Shape<std::complex<double>> : ShapeOf<Kind::kComplex> {};
template <typename T, size_t N> struct Shape<std::array<T, N>> : ShapeOf<Kind::kArray, T> {};
template <> struct Shape<FixedArray> : ShapeOf<Kind::kArray, Any> {};
template <typename T> struct Shape<Slice<T>> : ShapeOf<Kind::kList, T> {};
template <typename K, typename V> struct Shape<Map<K, V>> : ShapeOf<Kind::kMap, V> {};
template <typename T, ChanDir D> struct Shape<Queue<T, D>> : ShapeOf<Kind::kQueue, T> {};
// Neither Time nor Value lists fields, so their kind is stated here.
template <> struct Shape<Time> : ShapeOf<Kind::kRecord> {};
template <> struct Shape<Value> : ShapeOf<Kind::kRecord> {};
template <typename T> struct Shape<T*> : ShapeOf<Kind::kPointer, T> {};
template <typename T> struct Shape<std::shared_ptr<T>> : ShapeOf<Kind::kPointer, T> {};
template <typename T> struct Shape<std::unique_ptr<T>> : ShapeOf<Kind::kPointer, T> {};
template <> struct Shape<Any> : ShapeOf<Kind::kAny> {};
template <typename Base> struct Shape<Interface<Base>> : ShapeOf<Kind::kAny> {};
template <typename F> struct Shape<std::function<F>> : ShapeOf<Kind::kFunction> {};
// More specialised than T*, so a function pointer is not taken for a pointer to an object.
template <typename R, typename... A> struct Shape<R (*)(A...)> : ShapeOf<Kind::kFunction> {};
// An exact match, which wins over T*. As a kPointer it would need a descriptor for void.
template <> struct Shape<void*> : ShapeOf<Kind::kRawAddress> {};
// A C string would be coded as its first character.
template <Character T> struct Shape<T*> : ShapeOf<Kind::kInvalid> {};

// The bases from which a named type may derive. Never called.
std::string BaseOf(const std::string*);
// Deduction also accepts a pointer to a derived class, so const Names* yields Slice<std::string>.
// The return type carries the answer, and a class without such a base matches no overload.
template <typename T, size_t N> std::array<T, N> BaseOf(const std::array<T, N>*);
template <typename T> Slice<T> BaseOf(const Slice<T>*);
template <typename K, typename V> Map<K, V> BaseOf(const Map<K, V>*);
template <typename T, ChanDir D> Queue<T, D> BaseOf(const Queue<T, D>*);
// clang-format on

template <typename T>
using Underlying = decltype(BaseOf(static_cast<const T*>(nullptr)));

template <typename T>
concept ServesAsItIs = Shape<T>::kKind != Kind::kInvalid;

// The first condition matters because a std::string or a Slice also matches BaseOf and would count
// as its own base. DescribeKind would then call itself with the same type without end.
template <typename T>
concept Derived = !ServesAsItIs<T> && requires { typename Underlying<T>; };

template <typename T>
concept ListsFields = requires { T::CodecFields(); };

// The order of the branches decides. Types with a Shape come first, so bool never reaches the
// integer branch, and Derived comes before the record test, so a class built on Slice stays a list
// even if it has hooks.
template <typename T>
consteval Kind KindOf() {
  if constexpr (ServesAsItIs<T>) {
    return Shape<T>::kKind;
  } else if constexpr (std::is_enum_v<T>) {
    // Only an enum with a fixed underlying type may hold whatever number the input has.
    using Number = std::underlying_type_t<T>;
    // Colour has uint8_t beneath it, so it gets kUint8. An enum with no fixed type fails the brace
    // initialisation and is refused.
    return requires { T{Number()}; } ? KindOf<Number>() : Kind::kInvalid;
  } else if constexpr (std::is_integral_v<T>) {
    // Both arrays must run from narrow to wide, since the index is the base-2 logarithm of the
    // size: for uint32_t, countr_zero(4) = 2 picks kUint32.
    constexpr std::array kSigned{Kind::kInt8, Kind::kInt16, Kind::kInt32, Kind::kInt64};
    constexpr std::array kUnsigned{Kind::kUint8, Kind::kUint16, Kind::kUint32, Kind::kUint64};
    return (std::is_signed_v<T> ? kSigned : kUnsigned)[std::countr_zero(sizeof(T))];
  } else if constexpr (Derived<T>) {
    return Shape<Underlying<T>>::kKind;
  } else if constexpr (ListsFields<T> || Selfer<T> || BinaryMarshaler<T> || TextMarshaler<T> ||
                       jsonMarshaler<T>) {
    // A single hook is enough, so a class that only codes itself is a record with an empty field
    // list.
    return Kind::kRecord;
  } else {
    // An answer rather than a compile error, so that Codable can be tested for any type.
    return Kind::kInvalid;
  }
}

}  // namespace internal

// A type that has a descriptor. It must also have a default value and be move-assignable.
template <typename T>
concept Codable = internal::KindOf<T>() != Kind::kInvalid;

}  // namespace codec
