#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"

namespace platform::json {

struct Field;

// The fields of one record, which must outlive this view of them.
using Record = std::vector<Field>;

// An object within an object. `open` is called when the input has one, and gives its record.
struct Nested {
  std::function<Record()> open;
};

// An array of objects. `append` is called for each, and gives its record.
struct NestedList {
  std::function<Record()> append;
};

// Where the value of one key is stored.
struct Field {
  std::string_view key;
  std::variant<bool*, int64_t*, std::string*, Nested, NestedList> target;
};

// Decodes `text`, which must be one object or null, into `record`. Keys match without regard to
// case. Unknown keys and null values are skipped, and of a repeated key the last value stays.
// Characters that are not valid become U+FFFD. Fails on bad syntax, on a value of the wrong type
// and on absurd nesting; the record may then be partly filled.
[[nodiscard]] Result<void> Decode(std::string_view text, Record record);

// The same, but ignores whatever follows the first value.
[[nodiscard]] Result<void> DecodeFirst(std::string_view text, Record record);

// One key of an object to be written.
struct Member {
  std::string_view key;
  std::variant<bool, std::string, std::vector<std::string>> value;
};

enum class Layout { kCompact, kIndented };

// The object with these members, in this order. Bytes that are not UTF-8 become U+FFFD.
[[nodiscard]] Result<std::string> Encode(const std::vector<Member>& members, Layout layout);

}  // namespace platform::json
