#include "codec/msgpack/decode_driver.h"

#include <array>
#include <bit>
#include <utility>

#include "codec/decode/overflow.h"
#include "codec/fastpath/fastpath.h"

namespace codec {
namespace {

constexpr std::string_view kBadDescriptor = "unrecognized descriptor byte";

// How to get an integer from the bytes after its descriptor. A table stands in for a switch,
// because in real data the forms follow each other unpredictably.
struct IntegerForm {
  uint64_t mask = 0;  // Cuts off the sign that shifting extended, or all bits of a fixnum.
  int32_t fixnum = 0;
  uint8_t width = 0;
  uint8_t shift = 0;
  bool valid = false;
};

constexpr std::array<IntegerForm, 256> kIntegerForms = [] {
  std::array<IntegerForm, 256> forms{};
  for (int value = -32; value <= mpPosFixNumMax; ++value) {
    forms[static_cast<uint8_t>(value)] = {.fixnum = value, .valid = true};
  }
  for (int i = 0; i < 4; ++i) {
    const auto width = static_cast<uint8_t>(1 << i);
    const auto shift = static_cast<uint8_t>(64 - 8 * width);
    forms[mpUint8 + i] = {
        .mask = UINT64_MAX >> shift, .width = width, .shift = shift, .valid = true};
    forms[mpInt8 + i] = {.mask = UINT64_MAX, .width = width, .shift = shift, .valid = true};
  }
  return forms;
}();

[[noreturn]] void CannotDecode(std::string_view what, uint8_t bd) {
  errorf("cannot decode {}: {}: {:x}/{}", what, kBadDescriptor, bd, mpdesc(bd));
}

}  // namespace

std::unique_ptr<decDriver> MsgpackHandle::newDecDriver(DecoderImpl& decoder) const {
  return std::make_unique<msgpackDecDriver>(decoder, *this);
}

void msgpackDecDriver::reset() {
  r_ = &d_->reader();
  bdRead_ = false;
}

void msgpackDecDriver::uncacheRead() {
  if (std::exchange(bdRead_, false)) r_->unreadn1();
}

valueType msgpackDecDriver::ContainerType() {
  const uint8_t bd = readNextBd();
  if (bd == mpNil) return valueTypeNil;
  if (msgpackContainerStr.Has(bd)) return h_->RawToString ? valueTypeString : valueTypeBytes;
  if (msgpackContainerBin.Has(bd)) return valueTypeBytes;
  if (msgpackContainerList.Has(bd)) return valueTypeArray;
  if (msgpackContainerMap.Has(bd)) return valueTypeMap;
  return valueTypeUnset;
}

bool msgpackDecDriver::TryDecodeAsNil() {
  bdRead_ = readNextBd() != mpNil;
  return !bdRead_;
}

bool msgpackDecDriver::DecodeBool() {
  const uint8_t bd = TakeBd();
  if (bd != mpFalse && bd != mpTrue && bd > 1) CannotDecode("bool", bd);
  return bd == mpTrue || bd == 1;
}

inline uint64_t msgpackDecDriver::ReadInteger(uint8_t bd, std::string_view what) {
  const IntegerForm& form = kIntegerForms[bd];
  if (!form.valid) CannotDecode(what, bd);
  const int64_t extended = static_cast<int64_t>(r_->ReadHighBytes(form.width)) >> form.shift;
  return (extended & form.mask) | form.fixnum;
}

int64_t msgpackDecDriver::DecodeInt64() {
  const uint8_t bd = TakeBd();
  const uint64_t bits = ReadInteger(bd, "signed integer");
  // Multiplied rather than tested, which would be one more unpredictable branch.
  checkOverflow::SignedV(bits * (bd == mpUint64));
  return static_cast<int64_t>(bits);
}

uint64_t msgpackDecDriver::DecodeUint64() {
  const uint8_t bd = TakeBd();
  const uint64_t bits = ReadInteger(bd, "unsigned integer");
  if (const auto value = static_cast<int64_t>(bits); value < 0 && bd != mpUint64) {
    errorf("assigning negative signed value: {}, to unsigned type", value);
  }
  return bits;
}

double msgpackDecDriver::DecodeFloat64() {
  const uint8_t bd = readNextBd();
  if (bd == mpUint64) return static_cast<double>(DecodeUint64());
  if (bd != mpFloat && bd != mpDouble) return static_cast<double>(DecodeInt64());
  TakeBd();
  if (bd == mpFloat) return std::bit_cast<float>(static_cast<uint32_t>(r_->ReadUint(4)));
  return std::bit_cast<double>(r_->ReadUint(8));
}

Bytes msgpackDecDriver::DecodeBytes(Bytes buffer) {
  if (msgpackContainerList.Has(readNextBd())) {
    return fastpathT::DecSliceUint8V(std::move(buffer), true, *d_).value;
  }
  return decByteSlice(*r_, ReadBytesLen(), h_->MaxInitLen, std::move(buffer));
}

base::ByteView msgpackDecDriver::DecodeBytesView() {
  const uint8_t bd = readNextBd();
  if (msgpackContainerStr.IsFix(bd)) return r_->readx(TakeBd() - mpFixStrMin);
  if (!msgpackContainerList.Has(bd)) return r_->readx(ReadBytesLen());
  scratch_ = DecodeBytes(std::move(scratch_));
  return scratch_;
}

void msgpackDecDriver::DecodeNaked(decNaked& naked) {
  const uint8_t bd = readNextBd();
  naked.v = ContainerType();
  if (naked.v == valueTypeArray || naked.v == valueTypeMap) return;
  if (naked.v == valueTypeNil) {
    TakeBd();
  } else if (naked.v == valueTypeString) {
    naked.s = DecodeString();
  } else if (naked.v == valueTypeBytes) {
    naked.l = DecodeBytes({});
  } else if (IsIntForm(bd)) {
    naked.v = valueTypeInt;
    naked.i = DecodeInt64();
  } else if (IsUintForm(bd)) {
    naked.v = valueTypeUint;
    naked.u = DecodeUint64();
  } else if (bd == mpFloat || bd == mpDouble) {
    naked.v = valueTypeFloat;
    naked.f = DecodeFloat64();
  } else if (bd == mpFalse || bd == mpTrue) {
    naked.v = valueTypeBool;
    naked.b = DecodeBool();
  } else if (IsExtForm(bd)) {
    DecodeNakedExt(naked);
  } else {
    errorf("cannot infer value: {0}: Ox{1:x}/{1}/{2}", kBadDescriptor, bd, mpdesc(bd));
  }
}

int64_t msgpackDecDriver::readContainerLen(const msgpackContainerType& ct) {
  const uint8_t bd = TakeBd();
  if (ct.IsFix(bd)) return bd - ct.bFixMin;
  if (ct.has8 && bd == ct.b8) return r_->readn1();
  if (bd == ct.b16 || bd == ct.b32) return static_cast<int64_t>(r_->ReadUint(bd == ct.b16 ? 2 : 4));
  if (bd == mpNil) return -1;
  errorf("cannot read container length: {0}: hex: {1:x}, decimal: {1}", kBadDescriptor, bd);
}

size_t msgpackDecDriver::ReadBytesLen() {
  const uint8_t bd = readNextBd();
  if (msgpackContainerStr.Has(bd)) return readContainerLen(msgpackContainerStr);
  if (msgpackContainerBin.Has(bd)) return readContainerLen(msgpackContainerBin);
  errorf("invalid container type: expecting bin|str|array, got: 0x{:x}",
         std::to_underlying(ContainerType()));
}

}  // namespace codec
