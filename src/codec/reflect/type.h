#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/duration.h"
#include "codec/reflect/hooks.h"
#include "codec/reflect/kind.h"

namespace codec {

class Any;
struct Type;

// The one descriptor of T; its address identifies the type. Defined in type_of.h.
template <typename T>
const Type* TypeOf();

// Descriptors name each other through their TypeOf, so that a type may contain itself.
using TypeRef = const Type* (*)();

// One tag of a field, such as {"codec", "name,omitempty"}.
struct FieldTag {
  std::string_view key;
  std::string_view value;
};
using FieldTags = std::array<FieldTag, 4>;

// The name of the entry in a record's field list that carries the record's own options.
inline constexpr std::string_view structInfoFieldName = "_struct";

struct FieldDescriptor {
  std::string_view name;
  FieldTags tags;
  bool embedded = false;
  TypeRef type = nullptr;  // Null for the record's options.
  void* (*address)(void* record) = nullptr;
};

// The operations below work on objects known by their address. Value is their typed face.

struct LifetimeOps {
  void (*set_zero)(void* object) = nullptr;
  void (*move_assign)(void* to, void* from) = nullptr;

  // For a type that Any holds in its own buffer. The first three return the new object.
  void* (*construct)(void* buffer) = nullptr;
  void* (*copy_construct)(void* buffer, const void* from) = nullptr;
  void* (*move_construct)(void* buffer, void* from) = nullptr;
  void (*destroy)(void* object) = nullptr;

  // For every other type. `clone` is null if the type cannot be copied.
  std::shared_ptr<void> (*make)() = nullptr;
  std::shared_ptr<void> (*clone)(const void* from) = nullptr;
};

// Booleans, integers and enums, widened to 64 bits.
struct IntegerOps {
  uint64_t (*load)(const void* object);
  void (*store)(void* object, uint64_t bits);
};

struct PointerOps {
  void* (*target)(const void* pointer);
  void (*make)(void* pointer);  // Null for a pointer that cannot own.
  bool to_const;
};

struct ListOps {
  size_t (*capacity)(const void* list);
  void* (*element)(const void* list, size_t index);
  void (*make)(void* list, size_t size);
  void (*recut)(void* list, size_t size);
  void (*reallocate)(void* list, size_t capacity);
};

struct MapOps {
  void (*make)(void* map, size_t room);
  const void* (*key)(const void* map, size_t position);
  const void* (*value)(const void* map, size_t position);
  void* (*find)(const void* map, const void* key);
  void (*set)(void* map, void* key, void* value);  // Moves from both.
  void (*erase)(void* map, const void* key);
};

struct QueueOps {
  ChanDir direction;
  const void* (*identity)(const void* queue);
  void (*make)(void* queue);
  bool (*send)(const void* queue, void* element);           // Null if it only receives.
  Any (*drain)(const void* queue, base::Duration timeout);  // Null if it only sends.
};

// What the codec knows about a type at run time. Members that do not suit the kind are null.
struct Type {
  Kind kind = Kind::kInvalid;
  size_t size = 0;
  // Set for the types that a program declares: records, enums, and classes derived from
  // std::string, std::array, Slice, Map or Queue. Also set for an Interface.
  std::string_view name;

  TypeRef elem = nullptr;  // The element, the map's value or the pointer's target.
  TypeRef key = nullptr;

  // The text or container that a named type derives from. The operations below take that base.
  TypeRef underlying = nullptr;
  void* (*to_underlying)(void* object) = nullptr;

  LifetimeOps lifetime;
  const Hooks* hooks = &internal::kNoHooks;

  bool (*is_null)(const void* object) = nullptr;
  size_t (*length)(const void* container) = nullptr;
  const IntegerOps* integer = nullptr;
  const PointerOps* pointer = nullptr;
  const ListOps* list = nullptr;
  const MapOps* map = nullptr;
  const QueueOps* queue = nullptr;
  Any (*as_list)(void* array) = nullptr;
  Any* (*held)(void* holder) = nullptr;

  std::span<const FieldDescriptor> fields;
  bool (*equal)(const void* a, const void* b) = nullptr;  // A record's operator==.
  size_t (*hash)(const void* record) = nullptr;           // A record's std::hash.
  bool lists_fields = false;  // False for a Time, and for a class that only codes itself.
  bool own_equal = false;     // It has an operator== that it did not inherit.

  bool named() const { return !name.empty(); }
};

// The type as messages show it, such as "Map<string, int64>".
std::string TypeName(const Type* type);

// The type at the end of all its pointers.
const Type* StripPointers(const Type* type);

// False for lists, maps and functions, for a class with neither listed fields nor operator==, and
// for the arrays and records that contain one of these.
bool IsComparable(const Type* type);

}  // namespace codec
