#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "codec/handle.h"

namespace codec {

// JSON, with byte strings in base 64 and times as in RFC 3339. Map keys that are not texts are
// written bare unless MapKeyAsString is set. Decoding accepts those, numbers in quotation marks,
// whole numbers such as 1e3 for an integer, and numbers and booleans for a text.
class JsonHandle final : public Handle {
 public:
  // Puts each element on a line of its own, indented by this many blanks for each level, or by
  // tabs if it is negative.
  int8_t Indent = 0;

  // 'A' quotes all integers, 'L' those beyond 2^53, which not every reader holds exactly.
  char IntegerAsString = 0;

  // Does not escape <, > and &.
  bool HTMLCharsAsIs = false;

  // Every number becomes a double in an empty Any.
  bool PreferFloat = false;

  // Ends each top-level value with a blank, or with a newline when indenting.
  bool TermWhitespace = false;

  // Quotes the numbers and booleans that are map keys, and reads them back as such into an Any key.
  // A key that no number gives back with its own value, such as "0x10" or "18446744073709551617",
  // stays a text. A map becomes a Map<std::string, Any> in an empty Any.
  bool MapKeyAsString = false;

  // Converts byte strings, in the place of base 64.
  std::shared_ptr<const InterfaceExt> RawBytesExt;

  // SetExt, for an extension that has only the text half. JSON does not write the tag.
  [[nodiscard]] Result<void> SetInterfaceExt(const Type* rt, uint64_t tag,
                                             std::shared_ptr<const InterfaceExt> ext) {
    return SetExt(rt, tag, std::make_shared<extWrapper>(nullptr, std::move(ext)));
  }

  std::string_view Name() const override { return "json"; }
  bool hasElemSeparators() const override { return true; }
  bool isBinary() const override { return false; }
  bool isJson() const override { return true; }
  bool hasTextMapKeys() const override { return MapKeyAsString; }
  std::unique_ptr<decDriver> newDecDriver(DecoderImpl& decoder) const override;
  std::unique_ptr<encDriver> newEncDriver(EncoderImpl& encoder) const override;
  bool recreateEncDriver(const encDriver& current) const override;

 private:
  // Whether the compact driver suffices.
  bool typical() const {
    return Indent == 0 && !MapKeyAsString && IntegerAsString != 'A' && IntegerAsString != 'L';
  }
};

}  // namespace codec
