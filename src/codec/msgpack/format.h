// The descriptor bytes with which MessagePack values start.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace codec {

inline constexpr uint8_t mpPosFixNumMin = 0x00;
inline constexpr uint8_t mpPosFixNumMax = 0x7f;
inline constexpr uint8_t mpFixMapMin = 0x80;
inline constexpr uint8_t mpFixMapMax = 0x8f;
inline constexpr uint8_t mpFixArrayMin = 0x90;
inline constexpr uint8_t mpFixArrayMax = 0x9f;
inline constexpr uint8_t mpFixStrMin = 0xa0;
inline constexpr uint8_t mpFixStrMax = 0xbf;
inline constexpr uint8_t mpNil = 0xc0;
inline constexpr uint8_t mpFalse = 0xc2;
inline constexpr uint8_t mpTrue = 0xc3;
inline constexpr uint8_t mpBin8 = 0xc4;
inline constexpr uint8_t mpBin16 = 0xc5;
inline constexpr uint8_t mpBin32 = 0xc6;
inline constexpr uint8_t mpExt8 = 0xc7;
inline constexpr uint8_t mpExt16 = 0xc8;
inline constexpr uint8_t mpExt32 = 0xc9;
inline constexpr uint8_t mpFloat = 0xca;
inline constexpr uint8_t mpDouble = 0xcb;
inline constexpr uint8_t mpUint8 = 0xcc;
inline constexpr uint8_t mpUint16 = 0xcd;
inline constexpr uint8_t mpUint32 = 0xce;
inline constexpr uint8_t mpUint64 = 0xcf;
inline constexpr uint8_t mpInt8 = 0xd0;
inline constexpr uint8_t mpInt16 = 0xd1;
inline constexpr uint8_t mpInt32 = 0xd2;
inline constexpr uint8_t mpInt64 = 0xd3;
inline constexpr uint8_t mpFixExt1 = 0xd4;
inline constexpr uint8_t mpFixExt2 = 0xd5;
inline constexpr uint8_t mpFixExt4 = 0xd6;
inline constexpr uint8_t mpFixExt8 = 0xd7;
inline constexpr uint8_t mpFixExt16 = 0xd8;
inline constexpr uint8_t mpStr8 = 0xd9;
inline constexpr uint8_t mpStr16 = 0xda;
inline constexpr uint8_t mpStr32 = 0xdb;
inline constexpr uint8_t mpArray16 = 0xdc;
inline constexpr uint8_t mpArray32 = 0xdd;
inline constexpr uint8_t mpMap16 = 0xde;
inline constexpr uint8_t mpMap32 = 0xdf;
inline constexpr uint8_t mpNegFixNumMin = 0xe0;
inline constexpr uint8_t mpNegFixNumMax = 0xff;

// The extension type of timestamps, and the same as a byte.
inline constexpr int8_t mpTimeExtTag = -1;
inline constexpr auto mpTimeExtTagU = static_cast<uint8_t>(mpTimeExtTag);

// The timestamp of 8 bytes has the seconds in this many low bits, under the nanoseconds.
inline constexpr int kTimestampSecondBits = 34;

// The forms of one kind of value that starts with its length.
struct msgpackContainerType {
  size_t fixCutoff = 0;  // Lengths below it are added to bFixMin.
  uint8_t bFixMin = 0;
  uint8_t b8 = 0;  // The descriptors before a length of 1, 2 and 4 bytes.
  uint8_t b16 = 0;
  uint8_t b32 = 0;
  bool hasFixMin = false;
  bool has8 = false;
  bool has8Always = false;  // Otherwise b8 is written only under WriteExt.

  constexpr bool IsFix(uint8_t bd) const {
    return hasFixMin && bd >= bFixMin && bd < bFixMin + fixCutoff;
  }
  constexpr bool Has(uint8_t bd) const {
    return IsFix(bd) || (has8 && bd == b8) || bd == b16 || bd == b32;
  }
};

// clang-format off
inline constexpr msgpackContainerType
    msgpackContainerStr {32, mpFixStrMin,   mpStr8, mpStr16,   mpStr32,   true,  true,  false},
    msgpackContainerBin { 0, 0,             mpBin8, mpBin16,   mpBin32,   false, true,  true},
    msgpackContainerList{16, mpFixArrayMin, 0,      mpArray16, mpArray32, true,  false, false},
    msgpackContainerMap {16, mpFixMapMin,   0,      mpMap16,   mpMap32,   true,  false, false};
// clang-format on

constexpr bool IsFixNum(uint8_t bd) { return bd <= mpPosFixNumMax || bd >= mpNegFixNumMin; }
constexpr bool IsUintForm(uint8_t bd) { return bd >= mpUint8 && bd <= mpUint64; }
constexpr bool IsIntForm(uint8_t bd) { return IsFixNum(bd) || (bd >= mpInt8 && bd <= mpInt64); }
constexpr bool IsFixExt(uint8_t bd) { return bd >= mpFixExt1 && bd <= mpFixExt16; }
constexpr bool IsExtForm(uint8_t bd) { return IsFixExt(bd) || (bd >= mpExt8 && bd <= mpExt32); }

// What a descriptor stands for, as messages show it.
std::string_view mpdesc(uint8_t bd);

// An extension's tag as its byte. Raises if it does not fit.
uint8_t ExtTagByte(uint64_t tag);

}  // namespace codec
