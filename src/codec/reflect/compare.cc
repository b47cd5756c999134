/*
 * Compares and hashes values by walking their type descriptors, one kind at a time. Equal and Hash
 * call themselves for elements and fields, and a record's own operator== and hash go before its
 * listed fields. Hash has to fit Equal, since keys that are equal must hash alike, so a change to
 * what one of them looks at must be weighed against the other.
 */
#include <bit>
#include <complex>
#include <utility>

#include "codec/failure.h"
#include "codec/reflect/keyed_hash.h"
#include "codec/reflect/type_of.h"

namespace codec {
namespace {

using internal::KeyedHash;

// What a pointer, a queue or a raw address refers to.
const void* Identity(Value value) {
  // Goes by address, so pointers to two separate but equal values differ.
  if (value.kind() == Kind::kPointer) return value.Elem().address();
  if (value.kind() == Kind::kQueue) {
    return value.type()->queue->identity(value.Underlying().address());
  }
  return value.Ref<void* const>();
}

std::complex<double> Complex(Value value) {
  if (const auto* narrow = value.As<std::complex<float>>()) return *narrow;
  return value.Ref<const std::complex<double>>();
}

bool EqualLists(Value a, Value b) {
  // A null list is not equal to an empty one.
  if (a.IsNull() != b.IsNull() || a.Len() != b.Len()) return false;
  for (size_t i = 0; i < a.Len(); ++i) {
    if (!Equal(a.Index(i), b.Index(i))) return false;
  }
  return true;
}

bool EqualMaps(Value a, Value b) {
  if (a.IsNull() != b.IsNull() || a.Len() != b.Len()) return false;
  // Keys are unique and the lengths match, so looking up those of `a` is enough, whatever the
  // order of entries.
  for (size_t i = 0; i < a.Len(); ++i) {
    if (!Equal(a.ValueAt(i), b.MapIndex(a.KeyAt(i)))) return false;
  }
  return true;
}

bool EqualRecords(Value a, Value b) {
  const Type& type = *a.type();
  if (type.equal != nullptr) return type.equal(a.address(), b.address());
  for (size_t i = 0; i < type.fields.size(); ++i) {
    // Entries without a type, such as RecordOptions, hold no value.
    if (type.fields[i].type != nullptr && !Equal(a.Field(i), b.Field(i))) return false;
  }
  return true;
}

[[noreturn]] void RefuseKey(Value value) {
  errorf("a value of type {} cannot be a map key", TypeName(value.type()));
}

size_t HashArray(Value array) {
  // This Any must outlive the handles taken from it in the loop.
  const Any list = array.AsList();
  size_t hash = 0;
  for (size_t i = 0; i < array.Len(); ++i) hash = KeyedHash(hash, Hash(list.Held().Index(i)));
  return hash;
}

size_t HashUnknownFields(Value record) {
  const UnknownFieldSet unknown = record.type()->hooks->get_unknown_fields(record.address());
  size_t hash = 0;
  for (const auto& [name, encoded] : unknown.fields) {
    // Name and data are hashed apart, so that "a" with "bc" does not feed the same run of bytes as
    // "ab" with "c".
    hash = KeyedHash(hash, KeyedHash(KeyedHash(name), KeyedHash(base::AsText(encoded))));
  }
  return hash;
}

size_t HashRecord(Value record) {
  const Type& type = *record.type();
  if (const auto* time = record.As<Time>()) {
    return KeyedHash(KeyedHash(time->seconds, time->nanoseconds), time->utc_offset);
  }
  // Its operator== may take records with different fields for equal, which only its own hash knows.
  if (type.hash != nullptr && type.equal != nullptr) {
    return KeyedHash(uint64_t{type.hash(record.address())});
  }
  // Without fields to go by, all keys would be taken for one, or would collide.
  if (type.fields.empty()) RefuseKey(record);

  // The input chooses the unknown fields too, and an operator== tells keys apart by them.
  const bool has_unknown = type.equal != nullptr && type.hooks->get_unknown_fields != nullptr;
  // Without an operator==, Equal looks at the listed fields alone, so hashing the unknown ones
  // would let equal keys hash differently.
  size_t hash = has_unknown ? HashUnknownFields(record) : 0;
  for (size_t i = 0; i < type.fields.size(); ++i) {
    if (type.fields[i].type != nullptr) hash = KeyedHash(hash, Hash(record.Field(i)));
  }
  return hash;
}

}  // namespace

bool Equal(Value a, Value b) {
  // Equal types also mean equal kinds, so the switch below can go by `a` alone. An int 1 and an
  // unsigned 1 differ.
  if (a.type() != b.type()) return false;
  switch (a.kind()) {
    case Kind::kInvalid:
      return true;
    case Kind::kFloat32:
    case Kind::kFloat64:
      // A NaN is not equal even to itself.
      return a.GetFloat() == b.GetFloat();
    case Kind::kString:
      return a.GetString() == b.GetString();
    case Kind::kComplex:
      return Complex(a) == Complex(b);
    case Kind::kArray:
      return EqualLists(a.AsList().Held(), b.AsList().Held());
    case Kind::kList:
      return EqualLists(a, b);
    case Kind::kMap:
      return EqualMaps(a, b);
    case Kind::kRecord:
      return EqualRecords(a, b);
    case Kind::kAny:
      return Equal(a.Elem(), b.Elem());
    case Kind::kFunction:
      // The targets of functions are not compared, so two functions are equal only if both are
      // null.
      return a.IsNull() && b.IsNull();
    case Kind::kPointer:
    case Kind::kQueue:
    case Kind::kRawAddress:
      return Identity(a) == Identity(b);
    default:
      return a.GetUint() == b.GetUint();
  }
}

size_t Hash(Value value) {
  switch (value.kind()) {
    case Kind::kInvalid:
      return 0;
    case Kind::kFloat32:
    case Kind::kFloat64:
      return KeyedHash(value.GetFloat());
    case Kind::kString:
      return KeyedHash(value.GetString());
    case Kind::kComplex:
      return KeyedHash(KeyedHash(Complex(value).real()), KeyedHash(Complex(value).imag()));
    case Kind::kArray:
      return HashArray(value);
    case Kind::kRecord:
      return HashRecord(value);
    case Kind::kAny:
      // The type goes in because Equal tells 1 from 1u inside an Any.
      return KeyedHash(std::bit_cast<uint64_t>(value.Elem().type()), Hash(value.Elem()));
    case Kind::kPointer:
    case Kind::kQueue:
    case Kind::kRawAddress:
      return KeyedHash(std::bit_cast<uint64_t>(Identity(value)));
    case Kind::kList:
    case Kind::kMap:
    case Kind::kFunction:
      // Does not return, so nothing falls through to the default.
      RefuseKey(value);
    default:
      return KeyedHash(value.GetUint());
  }
}

}  // namespace codec
