#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"
#include "codec/ext.h"
#include "codec/raw.h"

namespace codec {

// What the bytes of a string are. The drivers only tell raw bytes from text.
enum charEncoding : uint8_t { cRAW, cUTF8, cUTF16LE, cUTF16BE, cUTF32LE, cUTF32BE };

// The writing side of a format. It raises for a value that the format cannot express.
class encDriver {
 public:
  virtual ~encDriver() = default;

  // Takes up the encoder's current writer and the handle's current options.
  virtual void reset() = 0;
  // What follows each top-level value, in a format that has that.
  virtual void atEndOfEncode() {}

  virtual void EncodeNil() = 0;
  virtual void EncodeBool(bool value) = 0;
  virtual void EncodeInt(int64_t value) = 0;
  virtual void EncodeUint(uint64_t value) = 0;
  virtual void EncodeFloat32(float value) = 0;
  virtual void EncodeFloat64(double value) = 0;
  virtual void EncodeString(charEncoding encoding, std::string_view text) = 0;

  // The zero time and a null byte string are written as nil.
  virtual void EncodeTime(const Time& time) = 0;
  virtual void EncodeStringBytes(charEncoding encoding, const Bytes& bytes) = 0;

  virtual void EncodeExt(Value value, uint64_t xtag, const Ext& ext) = 0;
  virtual void EncodeRawExt(const RawExt& ext) = 0;

  virtual void WriteArrayStart(size_t length) = 0;
  virtual void WriteMapStart(size_t length) = 0;

  // What stands before each element, key and value, and after the last, in a format that has that.
  virtual void WriteArrayElem() {}
  virtual void WriteArrayEnd() {}
  virtual void WriteMapElemKey() {}
  virtual void WriteMapElemValue() {}
  virtual void WriteMapEnd() {}
};

}  // namespace codec
