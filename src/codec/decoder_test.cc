/*
 * Feeds hand-written msgpack bytes to the decoder, from memory and from a stream, and checks
 * values, error texts and bytes consumed. Most tests run one decode per case through helpers such
 * as Decoded and DecodeInto; those about position or kept errors hold on to one Decoder and call
 * it repeatedly. The last two nest their input up to a million levels deep to reach the depth
 * limits.
 */
#include <array>
#include <memory>
#include <string>
#include <tuple>

#include "codec/codec.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace test;
using testing::HasSubstr;

struct Version {
  int64_t Major = 0;
  int64_t Minor = 0;

  bool operator==(const Version&) const = default;
  static constexpr auto CodecFields() {
    return std::tuple(RecordOptions(",toarray"), Field<&Version::Major>("Major", "major"),
                      Field<&Version::Minor>("Minor", "minor"));
  }
};

struct Header {
  std::string Name;
  Version Vers;
  Bytes Key;

  bool operator==(const Header&) const = default;
  static constexpr auto CodecFields() {
    return std::tuple(RecordOptions(",toarray"), Field<&Header::Name>("Name", "name"),
                      Field<&Header::Vers>("Vers", "vers"), Field<&Header::Key>("Key", "key"));
  }
};

struct Tree {
  Slice<Tree> Children;

  static constexpr auto CodecFields() { return std::tuple(Field<&Tree::Children>("Children")); }
};

struct Chain {
  std::unique_ptr<Chain> next;

  void CodecEncodeSelf(Encoder& encoder) const { encoder.MustEncode(next); }
  // Decoding consumes no byte before it recurses, so the length of the input puts no bound on the
  // recursion.
  void CodecDecodeSelf(Decoder& decoder) { decoder.MustDecode(&next); }
};

TEST(Decoder, ReadsPacketsFromAStreamAndNoFurther) {
  const MsgpackHandle handle;
  // The first packet, c4 0b, is a byte string of 11 bytes holding an array of three: "hi", the
  // version 92 02 01 and the key aa bb. The second is c4 01 with the byte 07. That makes 13 + 3 =
  // 16 bytes, and ffff must stay unread.
  PiecewiseReader source(Unhex("c40b 93 a26869 920201 c402aabb  c40107  ffff"), 3);
  Decoder decoder = NewDecoder(source, handle);

  Bytes packet;
  ASSERT_OK(decoder.Decode(&packet));
  Header header;
  ASSERT_OK(NewDecoderBytes(packet, handle).Decode(&header));
  EXPECT_EQ(header, (Header{"hi", {2, 1}, {0xaa, 0xbb}}));

  // The header owns its bytes, so reusing the packet's storage leaves it alone.
  ASSERT_OK(decoder.Decode(&packet));
  EXPECT_EQ(packet, Bytes{7});
  EXPECT_EQ(header.Key, (Bytes{0xaa, 0xbb}));
  EXPECT_EQ(decoder.NumBytesRead(), 16);
  EXPECT_EQ(source.position(), 16);
}

TEST(Decoder, EndsOfInputKeepTheirIdentity) {
  const MsgpackHandle handle;
  Any value;
  Decoder decoder = NewDecoderBytes(Bytes(), handle);
  EXPECT_TRUE(decoder.Decode(&value).error() == errDecoderNotInitialized);
  EXPECT_TRUE(decoder.Decode(&value).error() == errDecoderNotInitialized);
  decoder.ResetBytes(base::ByteView());
  EXPECT_TRUE(decoder.Decode(&value).error() == base::ErrEOF);

  // c5 announces a length of two bytes. In memory, having neither of them gives ErrEOF and having
  // one gives ErrUnexpectedEOF; from a stream, c5 00 gives ErrEOF.
  EXPECT_TRUE(DecodeInto(&value, Unhex("c5"), handle).error() == base::ErrEOF);
  EXPECT_TRUE(DecodeInto(&value, Unhex("c500"), handle).error() == base::ErrUnexpectedEOF);
  PiecewiseReader source(Unhex("c500"), 9);
  EXPECT_TRUE(NewDecoder(source, handle).Decode(&value).error() == base::ErrEOF);
}

TEST(Decoder, FailureStaysUntilTheNextInput) {
  const MsgpackHandle handle;
  const Bytes input{0xcd, 0x01, 0x2c, 0x05};
  Decoder decoder = NewDecoderBytes(input, handle);
  uint8_t small = 0;
  const std::string prefix = "msgpack decode error [pos 3]: ";
  // cd 01 2c is 0x012c = 300, too much for a uint8_t, and position 3 is just behind it. The second
  // call raises the kept error again, which gains the prefix once more.
  EXPECT_THAT(decoder.Decode(&small), FailsWith(prefix + "uint64 overflow: 300"));
  EXPECT_THAT(decoder.Decode(&small), FailsWith(prefix + prefix + "uint64 overflow: 300"));

  decoder.ResetBytes(input);
  // A failure raised by MustDecode is not kept, so the next Decode goes on behind the 300 and
  // reads the 05.
  EXPECT_THROW(decoder.MustDecode(&small), Failure);
  EXPECT_OK(decoder.Decode(&small));
  EXPECT_EQ(small, 5);
}

TEST(Decoder, RefusesWhatItCannotWriteTo) {
  const MsgpackHandle handle;
  const std::string one = Unhex("01");
  const int fixed = 7;
  // The input is a valid 1 throughout, so each error comes from the target.
  EXPECT_THAT(DecodeInto(Any(), one, handle), FailsBecause("cannot decode into nil"));
  EXPECT_THAT(DecodeInto(static_cast<std::string*>(nullptr), one, handle),
              FailsBecause("cannot decode into nil"));
  EXPECT_THAT(DecodeInto(std::string("x"), one, handle),
              FailsBecause("cannot decode into value of kind: string, type: string, x"));
  EXPECT_THAT(DecodeInto(std::shared_ptr<Version>(), one, handle),
              FailsWith(HasSubstr("cannot decode into value of kind: pointer, type: codec::")));
  EXPECT_THAT(DecodeInto(&fixed, one, handle),
              FailsBecause("cannot decode into a value without an interface: 7"));
  EXPECT_THAT(Decoded<std::complex<double>>(one, handle),
              FailsBecause("no decoding function defined for kind complex"));
  EXPECT_THAT(Decoded<int*>(one, handle), FailsBecause("cannot decode into nil"));
}

TEST(Decoder, NumbersMustFitTheirTarget) {
  enum class Level : int8_t {};
  const MsgpackHandle handle;
  // d0 80 is -128, the lowest int8_t. cc 80 is +128, one above the highest, and d1 ff7f is 0xff7f
  // - 0x10000 = -129, one below the lowest.
  EXPECT_THAT(Decoded<Level>(Unhex("d080"), handle), IsOkAndHolds(Level{-128}));
  EXPECT_THAT(Decoded<Level>(Unhex("cc80"), handle), FailsBecause("int64 overflow: 128"));
  EXPECT_THAT(Decoded<int8_t>(Unhex("d1ff7f"), handle), FailsBecause("int64 overflow: -129"));
  EXPECT_THAT(Decoded<uint32_t>(Unhex("cf0000000100000000"), handle),
              FailsBecause("uint64 overflow: 4294967296"));
  EXPECT_THAT(Decoded<float>(Must(Encoded(1e39, handle)), handle),
              FailsBecause("float32 overflow: 1e+39"));
  EXPECT_THAT(Decoded<float>(Must(Encoded(HUGE_VAL, handle)), handle), IsOkAndHolds(HUGE_VALF));
}

TEST(Decoder, NilMakesTheZeroValue) {
  // No start is zero, so a nil that left the target alone would fail.
  for (const Any& start : {Any(5), Any("x"), Any(Version{1, 2}), Any(Slice<int>{1}), Any(Bytes{1}),
                           Any(Map<int, int>{{1, 2}}), Any(std::make_shared<int>(1)),
                           Any(std::array{1, 2}), Any(Time{.seconds = 5})}) {
    EXPECT_THAT(DecodedOver(start, Unhex("c0"), MsgpackHandle()),
                IsOkAndHolds(Any::Zero(start.type())));
  }
}

TEST(Decoder, MaxDepthCountsAnyValuesAndSkippedValues) {
  MsgpackHandle handle;
  const auto too_deep = FailsBecause("max depth exceeded");
  const auto unknown_entry = [](size_t arrays) {
    // 81 a1 78 opens a map with the key "x", which Version lacks, so the arrays behind it are
    // skipped.
    return Unhex("81a178" + Repeat("91", arrays) + "01");
  };
  EXPECT_OK(Decoded<Version>(unknown_entry(98), handle));
  EXPECT_THAT(Decoded<Version>(unknown_entry(99), handle), too_deep);

  handle.MaxDepth = 1;
  EXPECT_OK(Decoded<Any>(Unhex("01"), handle));
  EXPECT_THAT(Decoded<Any>(Unhex("90"), handle), too_deep);
  // A Tree is not held to MaxDepth. The 1500 arrays serve in turn as a Tree and as its Children,
  // 750 of each, and c0 stands for the innermost Tree.
  EXPECT_OK(Decoded<Tree>(Unhex(Repeat("91", 1500) + "c0"), handle));
}

TEST(Decoder, NoRecursionOverflowsTheStack) {
  MsgpackHandle handle;
  handle.MaxDepth = INT64_MAX;
  const std::string endless = Repeat("\x91", 1'000'000);
  const auto too_deep = FailsBecause("max depth exceeded");
  EXPECT_THAT(Decoded<Tree>(endless, handle), too_deep);
  EXPECT_THAT(Decoded<Chain>(endless, handle), too_deep);
  EXPECT_THAT(Decoded<Any>(endless, handle), too_deep);
  EXPECT_THAT(Decoded<Any>(Repeat("\x81\x01", 500'000), handle), too_deep);
  EXPECT_THAT(Decoded<Raw>(endless, handle), too_deep);

  // The Any holds a plain pointer to itself, so following pointers never arrives at a target. That
  // pointer owns nothing, so the shared_ptr can still free the Any.
  auto loop = std::make_shared<Any>();
  *loop = loop.get();
  EXPECT_THAT(DecodeInto(loop, endless, handle), too_deep);
}

}  // namespace
}  // namespace codec
