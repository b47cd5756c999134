#pragma once

#include <cstdint>
#include <string_view>

namespace codec {

// The integers of the machine's width, and the unsigned one of an address's width. They are types
// of their own on every system, which `long` and `uintptr_t` are not.
enum class Int : intptr_t {};
enum class Uint : uintptr_t {};
enum class Uintptr : uintptr_t {};

// What a type is made of. A named type has the kind of the type that it is built on.
enum class Kind : uint8_t {
  kInvalid,
  kBool,
  kInt,
  kInt8,
  kInt16,
  kInt32,
  kInt64,
  kUint,
  kUint8,
  kUint16,
  kUint32,
  kUint64,
  kUintptr,
  kFloat32,
  kFloat64,
  kString,
  kComplex,
  kArray,       // std::array and FixedArray.
  kList,        // Slice.
  kMap,         // Map.
  kQueue,       // Queue.
  kRecord,      // A class that lists its fields or codes itself.
  kPointer,     // std::shared_ptr, std::unique_ptr and T*.
  kAny,         // Any and Interface.
  kFunction,    // std::function and function pointers.
  kRawAddress,  // void*.
};

constexpr bool IsSigned(Kind kind) { return kind >= Kind::kInt && kind <= Kind::kInt64; }
constexpr bool IsUnsigned(Kind kind) { return kind >= Kind::kUint && kind <= Kind::kUintptr; }
constexpr bool IsFloat(Kind kind) { return kind == Kind::kFloat32 || kind == Kind::kFloat64; }

// Booleans, real numbers and text.
constexpr bool IsScalar(Kind kind) { return kind >= Kind::kBool && kind <= Kind::kString; }

// Whether decoding replaces a value of the kind as a whole, so that its old value cannot matter.
constexpr bool IsImmutable(Kind kind) { return IsScalar(kind) || kind == Kind::kComplex; }

std::string_view KindName(Kind kind);

// What the holder of a queue may do with it.
enum class ChanDir : uint8_t { kReceive = 1, kSend = 2, kBoth = 3 };

}  // namespace codec
