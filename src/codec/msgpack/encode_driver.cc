/*
 * Turns values into a descriptor byte, a length where the form has one, and the payload, and hands
 * them to the encoder's writer. reset fetches that writer and has to run before the first value.
 * Integers find their form in a table built at compile time, while strings, bytes, arrays and maps
 * share writeContainerLen, and extensions encodeExtPreamble. WriteExt decides whether binary data,
 * timestamps and the output of an Ext get forms of their own or go out as str.
 */
#include <array>
#include <bit>
#include <cstdint>

#include "codec/encode/encoder_impl.h"
#include "codec/msgpack/format.h"
#include "codec/msgpack/handle.h"

namespace codec {
namespace {

// The shortest form of an integer. A table stands in for a chain of comparisons, because in real
// data the forms follow each other unpredictably.
struct IntegerForm {
  uint8_t descriptor = 0;
  uint8_t fixnum_mask = 0;  // The bits of the value that make the descriptor.
  uint8_t width = 0;
};

// By the sign, and by the number of bits that differ from the sign.
constexpr auto kIntegerForms = [] {
  constexpr IntegerForm kFixnum{.fixnum_mask = 0xff};
  const auto sized = [](uint8_t narrowest, unsigned bits) {
    // Rounds up to 1, 2, 4 or 8 bytes, whose descriptors are consecutive: 17 bits need 3 bytes, so
    // the width is 4 and the descriptor narrowest + 2.
    const auto width = static_cast<uint8_t>(std::bit_ceil((bits + 7) / 8));
    return IntegerForm{.descriptor = static_cast<uint8_t>(narrowest + std::countr_zero(width)),
                       .width = width};
  };
  std::array<std::array<IntegerForm, 65>, 2> forms{};
  for (unsigned bits = 0; bits <= 64; ++bits) {
    forms[0][bits] = bits <= 7 ? kFixnum : sized(mpUint8, bits);
  }
  // The sign needs a bit of its own, hence bits + 1. INT64_MIN inverts to 63 bits, so index 64 is
  // never used for a negative value.
  for (unsigned bits = 0; bits < 64; ++bits) {
    forms[1][bits] = bits <= 5 ? kFixnum : sized(mpInt8, bits + 1);
  }
  return forms;
}();

uint32_t Length32(size_t length) {
  if (length > UINT32_MAX) errorf("length must be <= 0xffffffff; got: {}", length);
  return static_cast<uint32_t>(length);
}

class msgpackEncDriver final : public encDriver {
 public:
  msgpackEncDriver(EncoderImpl& encoder, const MsgpackHandle& handle) : e_(&encoder), h_(&handle) {}

  void reset() override { w_ = &e_->writer(); }

  void EncodeNil() override { w_->writen1(mpNil); }
  void EncodeBool(bool value) override { w_->writen1(value ? mpTrue : mpFalse); }
  void EncodeInt(int64_t value) override { EncodeInteger(value, value < 0); }
  void EncodeUint(uint64_t value) override { EncodeInteger(value, false); }

  void EncodeFloat32(float value) override {
    w_->WriteNumber(mpFloat, std::bit_cast<uint32_t>(value), 4);
  }

  void EncodeFloat64(double value) override {
    w_->WriteNumber(mpDouble, std::bit_cast<uint64_t>(value), 8);
  }

  void EncodeString(charEncoding encoding, std::string_view text) override {
    if (encoding == cRAW && h_->WriteExt) {
      writeContainerLen(msgpackContainerBin, text.size());
    } else {
      writeContainerLen(msgpackContainerStr, text.size());
    }
    w_->writestr(text);
  }

  void EncodeStringBytes(charEncoding encoding, const Bytes& bytes) override {
    if (bytes.is_null()) return EncodeNil();
    EncodeString(encoding, base::AsText(bytes));
  }

  void EncodeTime(const Time& time) override {
    if (time.IsZero()) return EncodeNil();
    const auto seconds = static_cast<uint64_t>(time.seconds);
    // Negative seconds have their top bits set after the cast, so they take the 12 bytes too.
    if (seconds >> kTimestampSecondBits != 0) {
      WriteTimeHeader(12);
      WriteBigEndian(time.nanoseconds, 4);
      return WriteBigEndian(seconds, 8);
    }
    // A single nanosecond already makes the word 0x400000000, so the 4-byte form is left to whole
    // seconds up to UINT32_MAX.
    const uint64_t word = uint64_t{time.nanoseconds} << kTimestampSecondBits | seconds;
    const size_t length = word <= UINT32_MAX ? 4 : 8;
    WriteTimeHeader(length);
    WriteBigEndian(word, length);
  }

  void EncodeExt(Value value, uint64_t xtag, const Ext& ext) override {
    const uint8_t tag = ExtTagByte(xtag);
    const Bytes data = ValueOrRaise(ext.WriteExt(value));
    // Null data becomes nil. Without WriteExt the data goes out as str and the tag is dropped,
    // which DecodeExt allows for.
    if (data.is_null() || !h_->WriteExt) return EncodeStringBytes(cRAW, data);
    encodeExtPreamble(tag, data.size());
    w_->writeb(data);
  }

  // Writes an extension even when WriteExt is off.
  void EncodeRawExt(const RawExt& ext) override {
    encodeExtPreamble(ExtTagByte(ext.Tag), ext.Data.size());
    w_->writeb(ext.Data);
  }

  void WriteArrayStart(size_t length) override { writeContainerLen(msgpackContainerList, length); }
  void WriteMapStart(size_t length) override { writeContainerLen(msgpackContainerMap, length); }

 private:
  void EncodeInteger(uint64_t bits, bool negative) {
    // Inverts a negative value and leaves others alone, so that the width counts the bits that
    // differ from the sign: -129 becomes 128, of 8 bits, and takes int 16.
    const uint64_t magnitude = bits ^ (0 - uint64_t{negative});
    IntegerForm form = kIntegerForms[negative][std::bit_width(magnitude | 1)];
    if (h_->NoFixedNum) [[unlikely]] {
      if (form.width == 0) form = {.descriptor = negative ? mpInt8 : mpUint8, .width = 1};
    }
    // A fixnum is its own descriptor, so its mask lets the low byte through: -1 gives ff.
    const auto first = static_cast<uint8_t>(form.descriptor | (bits & form.fixnum_mask));
    w_->WriteNumber(first, bits, form.width);
  }

  void writeContainerLen(const msgpackContainerType& ct, size_t length) {
    if (length < ct.fixCutoff) return w_->writen1(static_cast<uint8_t>(ct.bFixMin + length));
    // Bin may use a 1-byte length at any time, str only under WriteExt: 32 characters start with
    // d920 there and with da0020 otherwise.
    if (ct.has8 && length <= UINT8_MAX && (ct.has8Always || h_->WriteExt)) {
      return w_->WriteNumber(ct.b8, length, 1);
    }
    if (length <= UINT16_MAX) return w_->WriteNumber(ct.b16, length, 2);
    w_->WriteNumber(ct.b32, Length32(length), 4);
  }

  void encodeExtPreamble(uint8_t tag, size_t length) {
    // Zero is not a power of two, so empty data takes ext 8 with a length of 0.
    if (length <= 16 && std::has_single_bit(length)) {
      w_->writen1(static_cast<uint8_t>(mpFixExt1 + std::countr_zero(length)));
    } else if (length <= UINT8_MAX) {
      w_->WriteNumber(mpExt8, length, 1);
    } else if (length <= UINT16_MAX) {
      w_->WriteNumber(mpExt16, length, 2);
    } else {
      w_->WriteNumber(mpExt32, Length32(length), 4);
    }
    w_->writen1(tag);
  }

  void WriteTimeHeader(size_t length) {
    if (h_->WriteExt) return encodeExtPreamble(mpTimeExtTagU, length);
    writeContainerLen(msgpackContainerStr, length);
  }

  void WriteBigEndian(uint64_t number, size_t width) {
    // WriteNumber puts one byte before the number, so the highest byte goes there: for a width of
    // 4 the shift is 24 and 3 bytes follow. The width has to be at least 1.
    w_->WriteNumber(static_cast<uint8_t>(number >> (8 * (width - 1))), number, width - 1);
  }

  EncoderImpl* e_;
  const MsgpackHandle* h_;
  encWriter* w_ = nullptr;
};

}  // namespace

// The driver keeps a pointer to this handle, which has to outlive it.
std::unique_ptr<encDriver> MsgpackHandle::newEncDriver(EncoderImpl& encoder) const {
  return std::make_unique<msgpackEncDriver>(encoder, *this);
}

}  // namespace codec
