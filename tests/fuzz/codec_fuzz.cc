/*
 * Decodes fuzzer input, encodes the result and looks for disagreement. FuzzCodec sets the options
 * and calls Check once for each target type. Check takes the bytes that Recode makes from memory
 * as its reference, compares those from the two stream readers with it, and then reads the
 * reference back as a single raw value. A broken rule ends in Require, whose abort the fuzzer
 * records as a crash. The one handle is shared and changed along the way, so the order of the
 * steps matters.
 */
#include "tests/fuzz/codec_fuzz.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace test {
namespace {

using codec::Any;
using codec::Field;
using codec::Map;
using codec::Slice;

// With a fixed underlying type and no enumerators, each int8_t value is a valid Level.
enum class Level : int8_t {};

struct Names : Slice<std::string> {};

struct Point {
  float x = 0;
  uint16_t y = 0;

  static constexpr auto CodecFields() {
    return std::tuple(codec::RecordOptions(",int"), Field<&Point::x>("0"), Field<&Point::y>("1"));
  }
};

// A target of every kind, under names short enough for the fuzzer to find.
struct Record {
  int32_t integer = 0;
  double real = 0;
  bool flag = false;
  std::string text;
  codec::Bytes bytes;
  codec::Time time;
  codec::Raw raw;
  codec::RawExt ext;
  Any any;
  std::array<uint8_t, 3> digest{};
  std::array<Level, 2> levels{};
  Names names;
  Slice<Record> children;
  std::unique_ptr<Record> next;
  Map<double, Any> by_number;
  Map<std::string, Point> points;
  Map<Any, Slice<int16_t>> lists;
  codec::Queue<uint8_t> queue;
  codec::UnknownFieldSet unknown;

  // `unknown` is not among the CodecFields below; it travels through this pair instead.
  codec::UnknownFieldSet CodecGetUnknownFields() const { return unknown; }
  void CodecSetUnknownFields(codec::UnknownFieldSet set) { unknown = std::move(set); }

  static constexpr auto CodecFields() {
    return std::tuple(
        Field<&Record::integer>("a"), Field<&Record::real>("b"), Field<&Record::flag>("c"),
        Field<&Record::text>("d"), Field<&Record::bytes>("e"), Field<&Record::time>("f"),
        Field<&Record::raw>("g"), Field<&Record::ext>("h", ",omitemptyrecursive"),
        Field<&Record::any>("i", ",omitempty"), Field<&Record::digest>("j"),
        Field<&Record::levels>("k"), Field<&Record::names>("l"), Field<&Record::children>("m"),
        Field<&Record::next>("n"), Field<&Record::by_number>("o"), Field<&Record::points>("p"),
        Field<&Record::lists>("q"), Field<&Record::queue>("r"));
  }
};

void Require(bool condition, const std::string& what) {
  if (condition) return;
  fmt::print(stderr, "{}\n", what);
  std::abort();
}

// A RawExt takes any data under the timestamp's tag too, and writes it back as it came.
bool IsBadTimestamp(const Error& error) {
  return error.message().contains("invalid length of bytes for decoding time") ||
         error.message().contains(": int64 overflow: ");
}

// The next value of `decoder`, encoded again. Nothing if it cannot be decoded.
template <typename Target>
std::optional<codec::Bytes> Recode(codec::Decoder decoder, const codec::Handle& handle) {
  // New for each call, so nothing from an earlier decoding can show up in the comparison.
  Target target;
  if (!decoder.Decode(&target)) return std::nullopt;
  codec::Bytes out;
  const Result<void> written = codec::NewEncoderBytes(&out, handle).Encode(target);
  // JSON reads the words for NaN and infinity in quotation marks, but never writes them.
  if (!written && written.error().message().contains("unsupported float value")) {
    return std::nullopt;
  }
  // The message is built even when the condition holds, so error() must not be reached on success.
  Require(written.has_value(), written ? "" : written.error().message());
  return out;
}

template <typename Target>
void Check(base::ByteView input, codec::Handle& handle) {
  const auto encoded = Recode<Target>(codec::NewDecoderBytes(input, handle), handle);
  // With a buffer of 7 bytes, longer values span a refill: a MessagePack double takes 9.
  for (const int buffer_size : {0, 7}) {
    handle.ReaderBufferSize = buffer_size;
    // Reading uses the source up, so each pass needs its own.
    base::BytesReader source(input);
    // Two failures also count as equal, whatever their messages; a failure in one reader alone
    // does not.
    Require(Recode<Target>(codec::NewDecoder(source, handle), handle) == encoded,
            "a stream decodes differently");
  }
  if (!encoded) return;

  // Raised for this one read and put back below, since the next Check uses the same handle.
  const int64_t max_depth = std::exchange(handle.MaxDepth, 10'000);
  codec::Raw whole;
  const Result<void> skipped = codec::NewDecoderBytes(*encoded, handle).Decode(&whole);
  Require(skipped || skipped.error().message().ends_with("max depth exceeded") ||
              IsBadTimestamp(skipped.error()),
          "the output is malformed");
  handle.MaxDepth = max_depth;
}

}  // namespace

void FuzzCodec(FuzzedDataProvider& data, codec::Handle& handle) {
  // On in every run, because Record and Check both use codec::Raw.
  handle.Raw = true;
  auto bits = data.ConsumeIntegral<uint16_t>();
  // The order decides which bit sets which option, so changing it changes what saved inputs mean.
  for (bool* option : {&handle.DecodeUnknownFields, &handle.ErrorIfNoField,
                       &handle.ErrorIfNoArrayExpand, &handle.SignedInteger, &handle.MapValueReset,
                       &handle.SliceElementReset, &handle.InterfaceReset, &handle.InternString,
                       &handle.PreferArrayOverSlice, &handle.DeleteOnNilMapValue, &handle.Canonical,
                       &handle.CheckCircularRef, &handle.StructToArray}) {
    *option = (bits & 1) != 0;
    bits >>= 1;
  }
  // The 13 options leave 3 of the 16 bits, so this is 0 to 7. For example, 0xE001 turns on
  // DecodeUnknownFields alone and gives 7 here.
  handle.MaxInitLen = bits;
  // A record written as an array has no names under which unknown fields could be kept.
  handle.EncodeUnknownFields = !handle.StructToArray;

  const std::vector<uint8_t> input = data.ConsumeRemainingBytes<uint8_t>();
  Check<Any>(input, handle);
  Check<Record>(input, handle);
}

}  // namespace test
