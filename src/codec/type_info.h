#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/reflect/type.h"
#include "codec/reflect/value.h"
#include "codec/value_type.h"

namespace codec {

// A field that is written and read, be it the record's own or that of an embedded one.
struct structFieldInfo {
  std::string_view encName;
  std::string_view fieldName;
  std::vector<uint16_t> is;  // The index path: field positions, from the outer record down.
  bool omitEmpty = false;
  bool recursiveEmptyCheck = false;

  // This field of `record`. Null pointers to embedded records on the way get a new record if
  // `update` is set, and otherwise make the result invalid.
  Value field(Value record, bool update) const;

  // Does nothing if an embedded record on the way is missing.
  void setToZeroValue(Value record) const;
};

// What follows from a type's descriptor and the tag keys of one TypeInfos table. Immutable.
struct typeInfo {
  const Type* rt = nullptr;
  bool comparable = false;
  bool mbs = false;  // A list that is a MapBySlice.

  // The rest is about records.
  bool anyOmitEmpty = false;
  bool toArray = false;
  valueType keyType = valueTypeString;   // What the field names are written as.
  std::vector<structFieldInfo> sfiSrc;   // In the order of declaration.
  std::vector<structFieldInfo> sfiSort;  // In the order of the encoded names.

  // The position in sfiSort of the first field with that encoded name, or -1.
  int indexForEncName(std::string_view name) const;
};

// The information on every type that was asked for. Any thread may use it; a lookup of a known
// type takes no lock and allocates nothing.
class TypeInfos {
 public:
  // A field's tag is the first one that is not empty under these keys.
  explicit TypeInfos(std::vector<std::string> tags) : tags_(std::move(tags)) {}

  // Valid as long as the table. Raises for a pointer type, and for a record that exceeds a limit.
  const typeInfo& get(const Type* rt);

  std::string_view structTag(const FieldTags& tags) const;

 private:
  // Sorted by the address of the descriptor.
  using Published = std::vector<const typeInfo*>;

  const std::vector<std::string> tags_;
  std::atomic<const Published*> infos_ = nullptr;

  std::mutex mu_;
  std::deque<typeInfo> owned_;
  std::deque<Published> versions_;  // A reader may still be searching any of them.
};

inline std::shared_ptr<TypeInfos> NewTypeInfos(std::vector<std::string> tags) {
  return std::make_shared<TypeInfos>(std::move(tags));
}

// The table of the handles that have none. It reads "codec", then "json".
TypeInfos& defTypeInfos();

}  // namespace codec
