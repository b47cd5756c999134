/*
 * Checks the MessagePack encoder and decoder against bytes written as hex. ExpectWireForms serves
 * the tests in which a value and its bytes lead to each other. The tests after those only decode,
 * into related types or an empty Any, or expect a failure. The last one encodes again, for tags
 * and lengths that have no form. A default handle has WriteExt off, and WithExt turns it on.
 */
#include <sys/mman.h>

#include <cstdint>
#include <string>

#include "base/scope_guard.h"
#include "codec/codec.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace test;

MsgpackHandle WithExt() {
  MsgpackHandle handle;
  handle.WriteExt = true;
  return handle;
}

struct WireCase {
  Any value;
  std::string hex;
};

// Checks both directions, with and without bytes to spare behind the value.
void ExpectWireForms(const MsgpackHandle& handle, std::initializer_list<WireCase> cases) {
  for (const auto& [value, hex] : cases) {
    // Some cases have more than 100000 hex digits, so the trace shows only the first 40.
    SCOPED_TRACE(hex.substr(0, 40));
    EXPECT_THAT(Encoded(value, handle), GivesHex(hex));
    // The spare bytes show that decoding stops at the end of the value and accepts what follows.
    for (const std::string& input : {Unhex(hex), Unhex(hex) + "trailing bytes"}) {
      // The target is a zero of the value's own type, so the case and not the input decides what
      // is decoded.
      EXPECT_THAT(DecodedOver(Any::Zero(value.type()), input, handle), IsOkAndHolds(value));
    }
  }
}

// The integers include both sides of each change of width. -32 is the last negative fixnum, so -33
// takes d0 and the byte 256 - 33 = 223, or df.
TEST(Msgpack, NumbersTakeTheirShortestForm) {
  ExpectWireForms(MsgpackHandle(), {{0, "00"},
                                    {127, "7f"},
                                    {128, "cc80"},
                                    {255u, "ccff"},
                                    {256, "cd0100"},
                                    {65535, "cdffff"},
                                    {65536, "ce00010000"},
                                    {UINT32_MAX, "ceffffffff"},
                                    {int64_t{1} << 32, "cf0000000100000000"},
                                    {INT64_MAX, "cf7fffffffffffffff"},
                                    {UINT64_MAX, "cfffffffffffffffff"},
                                    {-1, "ff"},
                                    {-32, "e0"},
                                    {-33, "d0df"},
                                    {-128, "d080"},
                                    {-129, "d1ff7f"},
                                    {-32768, "d18000"},
                                    {-32769, "d2ffff7fff"},
                                    {INT32_MIN, "d280000000"},
                                    {int64_t{INT32_MIN} - 1, "d3ffffffff7fffffff"},
                                    {INT64_MIN, "d38000000000000000"},
                                    {1.5f, "ca3fc00000"},
                                    {1.5, "cb3ff8000000000000"},
                                    {true, "c3"},
                                    {false, "c2"}});

  MsgpackHandle handle;
  handle.NoFixedNum = true;
  // The option replaces only the single-byte forms, so 300 is written as before.
  ExpectWireForms(handle, {{5, "cc05"}, {127u, "cc7f"}, {-1, "d0ff"}, {300, "cd012c"}});
}

// Binary data and timestamps go out as str here, and 32 characters go straight to str 16. A null
// Bytes differs from an empty one, c0 against a0. RawExt keeps its extension form.
TEST(Msgpack, OlderFormsServeWithoutWriteExt) {
  ExpectWireForms(MsgpackHandle(), {{"abc", "a3616263"},
                                    {Repeat("a", 32), "da0020" + Repeat("61", 32)},
                                    {ToBytes("abc"), "a3616263"},
                                    {Bytes::Make(0), "a0"},
                                    {Bytes(), "c0"},
                                    {Time{.seconds = 0}, "a400000000"},
                                    {RawExt{.Tag = 5, .Data = {1}}, "d40501"}});
}

// Time() is the zero time and becomes nil, while seconds = 0 is a timestamp like any other. One
// nanosecond is 1 << 34 in the word and so needs 8 bytes, and negative seconds need 12.
TEST(Msgpack, LengthsAndTimesTakeTheirShortestForm) {
  ExpectWireForms(WithExt(),
                  {{Repeat("a", 31), "bf" + Repeat("61", 31)},
                   {Repeat("a", 32), "d920" + Repeat("61", 32)},
                   {Repeat("a", 256), "da0100" + Repeat("61", 256)},
                   {Repeat("a", 65536), "db00010000" + Repeat("61", 65536)},
                   {Bytes::Make(0), "c400"},
                   {Bytes::Make(256), "c50100" + Repeat("00", 256)},
                   {Slice<bool>::Make(15), "9f" + Repeat("c2", 15)},
                   {Slice<bool>::Make(16), "dc0010" + Repeat("c2", 16)},
                   {Slice<bool>::Make(65536), "dd00010000" + Repeat("c2", 65536)},
                   {Map<int, int>::Make(), "80"},
                   {RawExt{.Tag = 5, .Data = Bytes::Make(0)}, "c70005"},
                   {RawExt{.Tag = 5, .Data = Bytes::Make(3)}, "c70305000000"},
                   {RawExt{.Tag = 5, .Data = Bytes::Make(16)}, "d805" + Repeat("00", 16)},
                   {RawExt{.Tag = 5, .Data = Bytes::Make(256)}, "c8010005" + Repeat("00", 256)},
                   {Time(), "c0"},
                   {Time{.seconds = 0}, "d6ff00000000"},
                   {Time{.seconds = 0, .nanoseconds = 1}, "d7ff0000000400000000"},
                   {Time{.seconds = int64_t{1} << 32}, "d7ff0000000100000000"},
                   {Time{.seconds = -1, .nanoseconds = 7}, "c70cff00000007ffffffffffffffff"}});
}

// The encoder would write these values differently, so only decoding is checked. A nil in an array
// of integers reads as 0 in Bytes. The Time case holds 1000000000 nanoseconds, which carry over
// into 1 second. A RawExt read from a str gets the tag 0.
TEST(Msgpack, TargetsAcceptRelatedForms) {
  for (const auto& [value, hex] :
       std::initializer_list<WireCase>{{5.0, "05"},
                                       {0x1p63, "cf8000000000000000"},
                                       {1.5, "ca3fc00000"},
                                       {5u, "d005"},
                                       {true, "01"},
                                       {"abc", "c403616263"},
                                       {"a", "9161"},
                                       {Bytes{1, 0, 3}, "9301c003"},
                                       {Time{.seconds = 1}, "d7ffee6b280000000000"},
                                       {RawExt{.Data = {1}}, "a101"}}) {
    EXPECT_THAT(DecodedOver(Any::Zero(value.type()), Unhex(hex), MsgpackHandle()),
                IsOkAndHolds(value));
  }
}

// An empty Any names no type, so the descriptor picks one: a fixnum gives int64_t, cc gives
// uint64_t, and a str gives bytes while RawToString is off.
TEST(Msgpack, InputDecidesTheTypeInAnEmptyAny) {
  MsgpackHandle handle;
  for (const auto& [value, hex] : std::initializer_list<WireCase>{
           {Any(), "c0"},
           {int64_t{5}, "05"},
           {uint64_t{5}, "cc05"},
           {int64_t{-5}, "d1fffb"},
           {1.5, "ca3fc00000"},
           {false, "c2"},
           {ToBytes("a"), "a161"},
           {Time{.seconds = 2}, "d6ff00000002"},
           {RawExt{.Tag = 7, .Data = {1, 2}}, "d5070102"},
           {RawExt{.Tag = 7, .Data = Bytes::Make(0)}, "c70007"},
           {Map<Any, Any>{{"k", Slice<Any>{true, Any()}}}, "81a16b92c3c0"}}) {
    EXPECT_THAT(Decoded<Any>(Unhex(hex), handle), IsOkAndHolds(value));
  }

  handle.RawToString = true;
  handle.SignedInteger = true;
  // RawToString turns the str into a string but leaves the bin as bytes, and SignedInteger makes
  // cc05 signed.
  EXPECT_THAT(Decoded<Any>(Unhex("93 a161 c40161 cc05"), handle),
              IsOkAndHolds(Any(Slice<Any>{"a", ToBytes("a"), int64_t{5}})));
  // 2^63 is one above INT64_MAX, so it fails while SignedInteger is on.
  EXPECT_THAT(Decoded<Any>(Unhex("cf8000000000000000"), handle),
              FailsBecause("int64 overflow: 9223372036854775808"));
  // A Raw target takes the same bytes under the same options.
  EXPECT_OK(Decoded<Raw>(Unhex("cf8000000000000000"), handle));
}

// In reasons such as 5/int the part after the slash comes from mpdesc. The Time case with
// INT64_MAX seconds fails only through its nanoseconds: 3b9aca00 is 1000000000, which carries 1.
TEST(Msgpack, UnsuitableInputIsNamedInTheFailure) {
  const std::string bad = "unrecognized descriptor byte";
  const struct {
    Any target;
    std::string hex;
    std::string reason;
  } cases[] = {
      {false, "05", "cannot decode bool: " + bad + ": 5/int"},
      {0, "a161", "cannot decode signed integer: " + bad + ": a1/string|bytes"},
      {0.0, "c3", "cannot decode signed integer: " + bad + ": c3/true"},
      {0u, "ca00000000", "cannot decode unsigned integer: " + bad + ": ca/float"},
      {0u, "ff", "assigning negative signed value: -1, to unsigned type"},
      {0u, "d18000", "assigning negative signed value: -32768, to unsigned type"},
      {int64_t{}, "cf8000000000000000", "int64 overflow: 9223372036854775808"},
      {"", "80", "invalid container type: expecting bin|str|array, got: 0x9"},
      {"", "91cd0100", "uint64 overflow: 256"},
      {Map<int, int>(), "a3", "cannot read container length: " + bad + ": hex: a3, decimal: 163"},
      {Time(), "c40400000000", "cannot read container length: " + bad + ": hex: c4, decimal: 196"},
      {Time(), "d4ff00", "invalid bytes for decoding time as extension: got 0xd4, 0xff"},
      {Time(), "c70cff3b9aca007fffffffffffffff", "int64 overflow: 9223372036854775808"},
      {Any(), "d4ff00",
       "invalid length of bytes for decoding time - expecting 4 or 8 or 12, got 1"},
      {Any(), "c1", "cannot infer value: " + bad + ": Oxc1/193/unknown"},
      {RawExt(), "05", "decoding ext bytes: found unexpected byte: 5"},
  };
  for (const auto& [target, hex, reason] : cases) {
    EXPECT_THAT(DecodedOver(target, Unhex(hex), MsgpackHandle()), FailsBecause(reason));
  }
}

TEST(Msgpack, WhatDoesNotFitTheFormatIsNotCut) {
  const MsgpackHandle handle = WithExt();
  // Cut to a byte, 261 would become 5, the tag of another extension.
  EXPECT_THAT(Encoded(RawExt{.Tag = 261}, handle),
              FailsWith("msgpack encode error: ext: tag must be <= 0xff; got: 261"));

  // Address space only: nothing touches these bytes.
  constexpr size_t kTooLong = size_t{1} << 32;
  // PROT_NONE makes any read of this memory fault, so the encoder has to check the length before
  // it touches the data.
  void* memory = mmap(nullptr, kTooLong, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  // Comes after the assertion, so that munmap does not get MAP_FAILED.
  const base::ScopeGuard unmap([&] { munmap(memory, kTooLong); });
  const Bytes huge = Bytes::View({static_cast<uint8_t*>(memory), kTooLong});
  // 2^32 is the first length that 4 bytes cannot hold.
  const auto too_long = FailsBecause("length must be <= 0xffffffff; got: 4294967296");
  EXPECT_THAT(Encoded(huge, handle), too_long);
  EXPECT_THAT(Encoded(RawExt{.Data = huge}, handle), too_long);
  // The array has to fail at its header, since reading its first element would already fault.
  EXPECT_THAT(Encoded(Slice<int8_t>::View({static_cast<int8_t*>(memory), kTooLong}), handle),
              too_long);
}

}  // namespace
}  // namespace codec
