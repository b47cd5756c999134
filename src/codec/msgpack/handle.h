#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "codec/handle.h"

namespace codec {

// MessagePack, with the timestamp extension. Decoding accepts every form, whatever the options.
class MsgpackHandle final : public Handle {
 public:
  // A str becomes a std::string in an empty Any, not a byte string.
  bool RawToString = false;

  // Never writes an integer in the forms of a single byte.
  bool NoFixedNum = false;

  // Writes bin, str 8, extensions and timestamps. Without it they are all written as the older
  // forms of str.
  bool WriteExt = false;

  // SetExt, for an extension that has only the binary half. Tags end at 255.
  [[nodiscard]] Result<void> SetBytesExt(const Type* rt, uint64_t tag,
                                         std::shared_ptr<const BytesExt> ext) {
    return SetExt(rt, tag, std::make_shared<extWrapper>(std::move(ext), nullptr));
  }

  std::string_view Name() const override { return "msgpack"; }
  bool hasElemSeparators() const override { return false; }
  bool isBinary() const override { return true; }
  std::unique_ptr<decDriver> newDecDriver(DecoderImpl& decoder) const override;
  std::unique_ptr<encDriver> newEncDriver(EncoderImpl& encoder) const override;
};

}  // namespace codec
