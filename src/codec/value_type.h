#pragma once

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace codec {

// The kind of an encoded value. Messages show these numbers.
enum valueType : uint8_t {
  valueTypeUnset,
  valueTypeNil,
  valueTypeInt,
  valueTypeUint,
  valueTypeFloat,
  valueTypeBool,
  valueTypeString,
  valueTypeSymbol,
  valueTypeBytes,
  valueTypeMap,
  valueTypeArray,
  valueTypeTime,
  valueTypeExt,
};

// The name of `type`, or its number if it has none.
inline std::string String(valueType type) {
  constexpr auto kNames =
      std::to_array<std::string_view>({"Unset", "Nil", "Int", "Uint", "Float", "Bool", "String",
                                       "Symbol", "Bytes", "Map", "Array", "Timestamp", "Ext"});
  return type < kNames.size() ? std::string(kNames[type])
                              : fmt::to_string(std::to_underlying(type));
}

}  // namespace codec
