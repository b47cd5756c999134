// Reading MessagePack's extensions, timestamps among them.

#include <algorithm>
#include <limits>

#include "codec/msgpack/decode_driver.h"
#include "codec/raw.h"

namespace codec {
namespace {

// Carries whole seconds over from the nanoseconds.
Time Normalised(int64_t seconds, uint64_t nanoseconds) {
  constexpr uint64_t kBillion = 1'000'000'000;
  const auto carry = static_cast<int64_t>(nanoseconds / kBillion);
  // The limit is lowered by the carry, because adding first could itself overflow. The message
  // adds as unsigned instead, so INT64_MAX with a carry of 1 shows as 9223372036854775808.
  if (seconds > std::numeric_limits<int64_t>::max() - carry) {
    errorf("int64 overflow: {}", static_cast<uint64_t>(seconds) + carry);
  }
  return {.seconds = seconds + carry, .nanoseconds = static_cast<uint32_t>(nanoseconds % kBillion)};
}

}  // namespace

Time msgpackDecDriver::DecodeTime() {
  if (TryDecodeAsNil()) return {};
  // A timestamp may also come as the payload of a str, without a tag. Only the str forms pass
  // readContainerLen here, so a bin raises although it enters this branch.
  if (const valueType next = ContainerType(); next == valueTypeString || next == valueTypeBytes) {
    return decodeTime(readContainerLen(msgpackContainerStr));
  }
  const uint8_t bd = TakeBd();
  // After a fixext descriptor this byte is the tag. After ext 8 it is the length, and the tag
  // comes one byte later.
  const uint8_t b2 = r_->readn1();
  if (bd == mpFixExt4 && b2 == mpTimeExtTagU) return decodeTime(4);
  if (bd == mpFixExt8 && b2 == mpTimeExtTagU) return decodeTime(8);
  if (bd == mpExt8 && b2 == 12 && r_->readn1() == mpTimeExtTagU) return decodeTime(12);
  errorf("invalid bytes for decoding time as extension: got 0x{:x}, 0x{:x}", bd, b2);
}

Time msgpackDecDriver::decodeTime(size_t length) {
  if (length == 4) return {.seconds = static_cast<int64_t>(r_->ReadUint(4))};
  if (length == 8) {
    const uint64_t word = r_->ReadUint(8);
    // The low 34 bits are the seconds and the upper 30 the nanoseconds, which can reach a billion:
    // ee6b280000000000 holds 0 seconds and 1000000000 nanoseconds, and becomes 1 second.
    const uint64_t seconds = word % (uint64_t{1} << kTimestampSecondBits);
    return Normalised(static_cast<int64_t>(seconds), word >> kTimestampSecondBits);
  }
  if (length == 12) {
    // Read in a statement of its own, because the nanoseconds come first in the input and C++ does
    // not fix the order in which arguments are evaluated.
    const uint64_t nanoseconds = r_->ReadUint(4);
    return Normalised(static_cast<int64_t>(r_->ReadUint(8)), nanoseconds);
  }
  errorf("invalid length of bytes for decoding time - expecting 4 or 8 or 12, got {}", length);
}

uint64_t msgpackDecDriver::DecodeExt(Value rv, uint64_t xtag, const Ext* ext) {
  const uint8_t expected = ExtTagByte(xtag);
  uint8_t tag = 0;
  size_t length = 0;
  // An encoder without WriteExt leaves the tag out.
  if (const valueType next = ContainerType(); next == valueTypeString || next == valueTypeBytes) {
    length = ReadBytesLen();
  } else {
    length = readExtLen();
    tag = r_->readn1();
    if (ext != nullptr && tag != expected) {
      errorf("wrong extension tag - got {:b}, expecting {}", tag, expected);
    }
  }

  if (ext != nullptr) {
    ValueOrRaise(ext->ReadExt(rv, r_->readx(length)));
  } else {
    auto& raw = rv.Ref<RawExt>();
    raw.Tag = tag;
    raw.Data = decByteSlice(*r_, length, h_->MaxInitLen, raw.Data);
  }
  return tag;
}

void msgpackDecDriver::DecodeNakedExt(decNaked& naked) {
  const size_t length = readExtLen();
  naked.u = r_->readn1();
  if (naked.u == mpTimeExtTagU) {
    naked.v = valueTypeTime;
    naked.t = decodeTime(length);
  } else {
    naked.v = valueTypeExt;
    naked.l = safeReadx(*r_, length, h_->MaxInitLen);
  }
}

size_t msgpackDecDriver::readExtLen() {
  const uint8_t bd = TakeBd();
  // d7 is 3 above mpFixExt1, so the length is 1 << 3 = 8. In the next line the same shift gives
  // the width of the length: c8 has 2 bytes of it.
  if (IsFixExt(bd)) return size_t{1} << (bd - mpFixExt1);
  if (IsExtForm(bd)) return r_->ReadUint(size_t{1} << (bd - mpExt8));
  errorf("decoding ext bytes: found unexpected byte: {:x}", bd);
}

}  // namespace codec
