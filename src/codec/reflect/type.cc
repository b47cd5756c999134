/*
 * Answers questions about types from their descriptors alone: how to print one, what lies behind
 * its pointers, and whether its values can be compared. The functions keep no state and walk from
 * one descriptor to the next through the TypeRef members, calling each to get the next address.
 */
#include "codec/reflect/type.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace codec {

std::string_view KindName(Kind kind) {
  // Indexed by the value of the Kind, so the names must stand in the order of the enum. The
  // assertion below checks only their number.
  static constexpr auto kNames = std::to_array<std::string_view>(
      {"invalid", "bool",    "int",     "int8",     "int16",      "int32",   "int64",
       "uint",    "uint8",   "uint16",  "uint32",   "uint64",     "uintptr", "float32",
       "float64", "string",  "complex", "array",    "list",       "map",     "queue",
       "record",  "pointer", "any",     "function", "raw address"});
  static_assert(kNames.size() == std::to_underlying(Kind::kRawAddress) + 1);
  return kNames[std::to_underlying(kind)];
}

std::string TypeName(const Type* type) {
  if (type == nullptr) return "<nil>";
  // Comes before the switch so that a class derived from Slice shows its own name. It also ends
  // the recursion for a record that contains itself.
  if (type->named()) return std::string(type->name);
  switch (type->kind) {
    case Kind::kArray:
      return fmt::format("array<{}>", TypeName(type->elem()));
    case Kind::kList:
      return fmt::format("Slice<{}>", TypeName(type->elem()));
    case Kind::kMap:
      return fmt::format("Map<{}, {}>", TypeName(type->key()), TypeName(type->elem()));
    case Kind::kQueue:
      return fmt::format("Queue<{}>", TypeName(type->elem()));
    case Kind::kPointer:
      return TypeName(type->elem()) + '*';
    case Kind::kAny:
      return "Any";
    default:
      return std::string(KindName(type->kind));
  }
}

const Type* StripPointers(const Type* type) {
  while (type->kind == Kind::kPointer) type = type->elem();
  return type;
}

bool IsComparable(const Type* type) {
  switch (type->kind) {
    case Kind::kList:
    case Kind::kMap:
    case Kind::kFunction:
      return false;
    case Kind::kArray:
      return IsComparable(type->elem());
    case Kind::kRecord:
      // Unknown fields rule a record out even if it has an operator==.
      if (type->hooks->get_unknown_fields != nullptr) return false;  // They are a map.
      if (type->fields.empty()) return type->equal != nullptr;
      return std::ranges::all_of(type->fields, [](const FieldDescriptor& field) {
        // The entry for the record's own options has no type and does not count. Pointer fields
        // end the walk, so a record that points to itself is no problem.
        return field.type == nullptr || IsComparable(field.type());
      });
    default:
      // This includes kAny, whose content is known only at run time, so hashing such a value can
      // still raise.
      return true;
  }
}

}  // namespace codec
