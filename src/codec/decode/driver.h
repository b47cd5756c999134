#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "codec/ext.h"
#include "codec/reflect/type_of.h"
#include "codec/value_type.h"

namespace codec {

// A value whose type the input decides. `v` says which of the other members holds it.
struct decNaked {
  valueType v = valueTypeUnset;
  uint64_t u = 0;  // Also the tag of an extension.
  int64_t i = 0;
  double f = 0;
  Bytes l;  // Also the data of an extension: null if a value follows in the input instead.
  std::string s;
  Time t;
  bool b = false;
};

// The reading side of a format. A Decode function consumes the next value and raises if that is
// not of a suitable kind. A returned view is valid until the next read.
class decDriver {
 public:
  virtual ~decDriver() = default;

  // Takes up the decoder's current reader and forgets all state.
  virtual void reset() = 0;
  // Gives back a byte that was read ahead, so that the reader stands before the next value.
  virtual void uncacheRead() = 0;

  // Consumes nothing. Unset for everything but nil, texts, byte strings, arrays and maps.
  virtual valueType ContainerType() = 0;
  // Consumes the next value only if it is nil.
  virtual bool TryDecodeAsNil() = 0;

  virtual bool DecodeBool() = 0;
  virtual int64_t DecodeInt64() = 0;
  virtual uint64_t DecodeUint64() = 0;
  virtual double DecodeFloat64() = 0;
  virtual Time DecodeTime() = 0;
  virtual std::string DecodeString() = 0;
  virtual std::string_view DecodeStringAsBytes() = 0;

  // Into the storage of `buffer`, if the bytes fit there.
  virtual Bytes DecodeBytes(Bytes buffer) = 0;
  // The same without a copy, where the format allows that.
  virtual base::ByteView DecodeBytesView() = 0;

  // Fills `rv` through `ext`; without one, `rv` is a RawExt. Returns the tag that was read.
  virtual uint64_t DecodeExt(Value rv, uint64_t xtag, const Ext* ext) = 0;

  // Of an array or a map, this only reports the kind and consumes nothing.
  virtual void DecodeNaked(decNaked& naked) = 0;

  // The number of elements or entries. Negative if it is not announced; CheckBreak then tells,
  // before each of them, whether the container has ended.
  virtual int64_t ReadArrayStart() = 0;
  virtual int64_t ReadMapStart() = 0;
  virtual bool CheckBreak() { return false; }

  // What stands before each element, key and value, and after the last, in a format that has that.
  virtual void ReadArrayElem() {}
  virtual void ReadArrayEnd() {}
  virtual void ReadMapElemKey() {}
  virtual void ReadMapElemValue() {}
  virtual void ReadMapEnd() {}

  // Whether a container that started with `count` has an element at `index`.
  bool HasElement(int64_t count, size_t index) {
    return count >= 0 ? index < static_cast<size_t>(count) : !CheckBreak();
  }
};

}  // namespace codec
