#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/encode/encoder_impl.h"
#include "codec/json/container_state.h"
#include "codec/json/handle.h"
#include "codec/json/numbers.h"

namespace codec {

// Writes compact JSON, and tests no option for a number, a boolean or a separator.
class jsonEncDriver : public encDriver {
 public:
  jsonEncDriver(EncoderImpl& encoder, const JsonHandle& handle) : e_(&encoder), h_(&handle) {}

  void reset() override;
  void atEndOfEncode() override;

  void EncodeNil() override { w_->writestr("null"); }
  void EncodeBool(bool value) override { w_->writestr(BoolText(value)); }
  void EncodeInt(int64_t value) override { w_->writestr(NumberText(value, b_)); }
  void EncodeUint(uint64_t value) override { w_->writestr(NumberText(value, b_)); }
  void EncodeFloat32(float value) override { EncodeFloat64(value); }
  void EncodeFloat64(double value) override { w_->writestr(NumberText(value, b_)); }
  void EncodeString(charEncoding encoding, std::string_view text) override;
  void EncodeTime(const Time& time) override;
  void EncodeStringBytes(charEncoding encoding, const Bytes& bytes) override;
  void EncodeExt(Value value, uint64_t xtag, const Ext& ext) override;
  void EncodeRawExt(const RawExt& ext) override { e_->encode(ext.Value.Held()); }

  void WriteArrayStart(size_t /*length*/) override { Mark('[', containerArrayStart); }
  void WriteArrayElem() override { Comma(containerArrayStart, containerArrayElem); }
  void WriteArrayEnd() override { Mark(']', containerArrayEnd); }
  void WriteMapStart(size_t /*length*/) override { Mark('{', containerMapStart); }
  void WriteMapElemKey() override { Comma(containerMapStart, containerMapKey); }
  void WriteMapElemValue() override { Mark(':', containerMapValue); }
  void WriteMapEnd() override { Mark('}', containerMapEnd); }

 protected:
  static std::string_view BoolText(bool value) { return value ? "true" : "false"; }

  EncoderImpl* e_;
  const JsonHandle* h_;
  encWriter* w_ = nullptr;
  containerState c_ = containerNone;
  bool tw_ = false;  // TermWhitespace.
  NumberScratch b_{};

 private:
  void Mark(char mark, containerState state) {
    w_->writen1(mark);
    c_ = state;
  }

  void Comma(containerState unless, containerState state) {
    if (c_ != unless) w_->writen1(',');
    c_ = state;
  }

  std::string bs_;  // Where base 64 and times are put together.
};

// Adds indentation, and quotation marks around numbers and booleans.
class jsonEncDriverGeneric final : public jsonEncDriver {
 public:
  using jsonEncDriver::jsonEncDriver;

  void reset() override;
  void atEndOfEncode() override;

  void EncodeBool(bool value) override { Write(BoolText(value), false); }
  void EncodeInt(int64_t value) override;
  void EncodeUint(uint64_t value) override;
  void EncodeFloat64(double value) override { Write(NumberText(value, b_), false); }

  void WriteArrayStart(size_t length) override;
  void WriteArrayElem() override;
  void WriteArrayEnd() override;
  void WriteMapStart(size_t length) override;
  void WriteMapElemKey() override;
  void WriteMapElemValue() override;
  void WriteMapEnd() override;

 private:
  // In quotation marks if `quoted` is set, or if it is a key that needs them.
  void Write(std::string_view text, bool quoted);
  bool QuotesInteger(uint64_t magnitude) const;

  // Starts a new line, if indenting.
  void writeIndent();
  void LeaveLevel(containerState start);

  std::string indent_;  // Of one level.
  size_t dl_ = 0;       // The current level.
  bool ks_ = false;     // MapKeyAsString.
  char is_ = 0;         // IntegerAsString.
};

}  // namespace codec
