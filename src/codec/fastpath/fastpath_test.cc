/*
 * Checks the typed fast paths of lists and maps in three ways. One test runs each type in the
 * table through the fast and the general path and compares the bytes and the decoded values.
 * Others ask the function cache which functions it picks, or call single routines of fastpathT
 * directly to see what they return besides the value. The remaining tests decode small MessagePack
 * or JSON inputs and pin down the edge cases: targets that cannot be replaced, null targets,
 * overflows, announced lengths far beyond the input, and repeated keys.
 */
#include "codec/fastpath/fastpath.h"

#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "codec/fastpath/table.h"
#include "tests/support/codec_helpers.h"
#include "tests/support/general_path.h"

namespace codec {
namespace {

using test::DecodeInto;
using test::Encoded;
using test::FailsBecause;
using test::FailsWith;
using test::GivesHex;
using test::Must;
using test::Repeat;
using test::Unhex;
using testing::ElementsAre;

constexpr size_t kSamples = 4;

// The ends of the type's range and two values between, not in ascending order.
Any Sample(const Type* type, size_t index) {
  Any sample = Any::Zero(type);
  const Value value = sample.Mutable();
  // The highest bit of the type: for a one-byte integer it is 0x80, and sign - 1 is 0x7f, the bit
  // patterns of -128 and 127 in an int8_t. The modulo keeps the shift below 64 for types wider
  // than eight bytes, such as strings, which do not use the result.
  const uint64_t sign = uint64_t{1} << (CHAR_BIT * type->size - 1) % 64;
  if (type->kind == Kind::kAny) {
    value.Holder() = std::array<Any, kSamples>{"text", -300, Any(), 0.5}[index];
  } else if (type->kind == Kind::kString) {
    value.SetString(std::array<std::string, kSamples>{"b", "", Repeat("long", 10), "B"}[index]);
  } else if (type->kind == Kind::kFloat32) {
    // 1e-40f lies below the smallest normal float, about 1.2e-38, so subnormal numbers are covered
    // too, as they are by 1e-320 for double.
    sample = std::array{0.1f, -3e38f, 0.0f, 1e-40f}[index];
  } else if (type->kind == Kind::kFloat64) {
    sample = std::array{0.1, -1e308, 0.0, 1e-320}[index];
  } else {
    value.SetUint(std::array<uint64_t, kSamples>{UINT64_MAX, sign, 0, sign - 1}[index]);
  }
  return sample;
}

Any Filled(const Type* type) {
  Any container = Any::Zero(type);
  const Value value = container.Mutable();
  if (type->kind == Kind::kList) value.MakeList(kSamples);
  for (size_t i = 0; i < kSamples; ++i) {
    // Shifted by one so that a map entry pairs two different samples: key sample 0 goes with value
    // sample 1, and key sample 3 with value sample 0.
    Any element = Sample(type->elem(), (i + 1) % kSamples);
    if (type->kind == Kind::kList) {
      value.Index(i).MoveFrom(element.Mutable());
    } else {
      value.SetMapIndex(Sample(type->key(), i).Mutable(), element.Mutable());
    }
  }
  return container;
}

// Encodes one filled container both ways, then decodes the same bytes both ways. The bytes must
// match even when Canonical is off, so both paths have to visit the entries of a map in the same
// order.
void ExpectSameAsGeneralPath(const Type* type, const Handle& handle) {
  SCOPED_TRACE(fmt::format("{}, {}", handle.Name(), TypeName(type)));
  const Any original = Filled(type);
  const std::string encoded = Must(Encoded(original, handle));
  EXPECT_EQ(encoded, base::AsText(test::EncodeByGeneralPath(original.Held(), handle)));

  Any fast = Any::Zero(type);
  Any general = Any::Zero(type);
  ASSERT_OK(DecodeInto(fast.Mutable(), encoded, handle));
  test::DecodeByGeneralPath(general.Mutable(), base::AsBytes(encoded), handle);
  EXPECT_EQ(fast, general);
  // An Any does not come back as the type that it held.
  if (!TypeName(type).contains("Any")) {
    EXPECT_EQ(fast, original);
  }
}

TEST(FastPaths, AgreeWithTheGeneralPathForEveryType) {
  MsgpackHandle msgpack;
  JsonHandle json;
  std::set<std::string> names;
  for (const fastpathE& entry : fastpathAV()) {
    names.insert(TypeName(entry.rt));
    for (const bool canonical : {true, false}) {
      // Each type runs once with all three options on and once with all off, which takes map
      // encoding through both branches of EncMap.
      msgpack.Canonical = json.Canonical = json.MapKeyAsString = canonical;
      ExpectSameAsGeneralPath(entry.rt, msgpack);
      ExpectSameAsGeneralPath(entry.rt, json);
    }
  }
  // 15 list types and 16 * 16 = 256 map types. The names are collected in a set, so a type entered
  // twice would make the count fall short.
  EXPECT_EQ(names.size(), 271);
}

// A named list whose MapBySlice is declared without a body. The test below expects such a list to
// be encoded as a map, its elements being keys and values in turn.
struct Words : Slice<std::string> {
  using Slice::Slice;
  void MapBySlice();
};

struct Counts : Map<std::string, int64_t> {};

TEST(FastPaths, AreChosenForPlainAndNamedTypesOnly) {
  const MsgpackHandle handle;
  codecFner functions(handle);
  EXPECT_TRUE(functions.get(TypeOf<Slice<Int>>(), true, true).fd ==
              &DecoderImpl::fastpathDecSliceIntR);
  EXPECT_TRUE(functions.get(TypeOf<Words>(), true, true).fe ==
              &EncoderImpl::fastpathEncSliceStringR);
  // The second argument allows the fast paths. Without it a named map falls through to the
  // function for its kind; with it, it gets the routine of its underlying type.
  EXPECT_TRUE(functions.get(TypeOf<Counts>(), false, true).fd == &DecoderImpl::kMap);
  EXPECT_TRUE(functions.get(TypeOf<Counts>(), true, true).fd ==
              &DecoderImpl::fastpathDecMapStringInt64R);
  // The table matches descriptors exactly, so a named type has no entry of its own. It is the
  // function cache that looks up the underlying type instead.
  for (const Type* type : {TypeOf<Bytes>(), TypeOf<Words>(), TypeOf<Slice<std::byte>>()}) {
    EXPECT_EQ(fastpathAV().index(type), -1);
  }

  EXPECT_THAT(Encoded(Words{"k", "v"}, handle), GivesHex("81 a16b a176"));
  EXPECT_THAT(Encoded(Words{"k"}, handle),
              FailsBecause("mapBySlice requires even slice length, but got 1"));
  EXPECT_EQ(Must(test::Decoded<Slice<Counts>>(Unhex("91 81a16101"), handle))[0]["a"], 1);
}

TEST(FastLists, ReuseStorageAndReportChanges) {
  MsgpackHandle handle;
  // Keeps the first allocation small, so that the nine elements decoded below also go through the
  // growth step.
  handle.MaxInitLen = 2;
  // Calls the routine directly to see its `changed` flag. The parameter `list` stays alive until
  // the comparison, so a differing data pointer really means new storage.
  const auto decode = [&](Slice<int64_t> list, const std::string& hex, bool can_change = true) {
    const std::string input = Unhex(hex);
    DecoderImpl decoder(handle);
    decoder.ResetBytes(base::AsBytes(input));
    auto [result, changed] = fastpathT::DecSliceInt64V(list, can_change, decoder);
    EXPECT_EQ(decoder.reader().available(), 0);
    return fmt::format("{}{}{}", Format(ValueOf(result)), changed ? " changed" : "",
                       result.data() != list.data() ? " moved" : "");
  };
  EXPECT_EQ(decode({9, 9}, "92 01 c0"), "[1 0]");
  // 81 announces a map of one pair, which is read as the two elements 1 and 2. Three elements
  // become two in the same storage, hence changed but not moved.
  EXPECT_EQ(decode({9, 9, 9}, "81 01 02"), "[1 2] changed");
  EXPECT_EQ(decode({9}, "90"), "[] changed");
  EXPECT_EQ(decode({}, "99 010203040506070809"), "[1 2 3 4 5 6 7 8 9] changed moved");
  // A fixed target keeps what the input does not reach: one element arrives, and the second 9
  // stays.
  EXPECT_EQ(decode({9, 9}, "91 01", false), "[1 9]");
  // Elements past the end are skipped whole, including the nested list 91 02, so that the input is
  // still consumed to its end.
  EXPECT_EQ(decode({9}, "93 01 9102 03", false), "[1]");
}

TEST(FastLists, TargetsThatCannotBeReplacedKeepTheirLength) {
  JsonHandle handle;
  const Slice<int> list{9, 9};
  ASSERT_OK(DecodeInto(list, "[1,2,3]", handle));
  EXPECT_THAT(list, ElementsAre(1, 2));
  // The holder shares its elements with `list`, which is why decoding through it shows up there.
  const Any holder = list;
  ASSERT_OK(DecodeInto(holder, "[3]", handle));
  EXPECT_THAT(list, ElementsAre(3, 2));
  ASSERT_OK(DecodeInto(holder.Held(), Unhex("93040506"), MsgpackHandle()));
  EXPECT_THAT(list, ElementsAre(4, 5));

  // With this option the third element is an error instead of being skipped; the message gives the
  // current length and the length that was needed.
  handle.ErrorIfNoArrayExpand = true;
  const auto cannot_expand = FailsBecause("cannot expand array len during decode from 2 to 3");
  EXPECT_THAT(DecodeInto(list, "[1,2,3]", handle), cannot_expand);
  EXPECT_THAT((test::Decoded<std::array<int, 2>>("[1,2,3]", handle)), cannot_expand);
}

// Each input fails after its container has begun. DecSliceInto and DecMapInto assign to the target
// only once their routine has returned, so a null target must still be null. The lengths of
// ffffffff announce 4294967295 entries where one follows, and have to end in EOF.
TEST(FastPaths, FailuresLeaveANullTargetNull) {
  const std::tuple<const Type*, std::string, std::string> cases[] = {
      {TypeOf<Slice<int8_t>>(), "92 01 cd012c", "int64 overflow: 300"},
      {TypeOf<Slice<int64_t>>(), "91 cf8000000000000000", "int64 overflow: 9223372036854775808"},
      {TypeOf<Slice<float>>(), "91 cb7fe0000000000000", "float32 overflow: 8.98846567431158e+307"},
      {TypeOf<Slice<Any>>(), "dd ffffffff 01", "EOF"},
      {TypeOf<Map<uint8_t, bool>>(), "81 cd0100 c3", "uint64 overflow: 256"},
      {TypeOf<Map<Any, Any>>(), "df ffffffff 0101", "EOF"},
      {TypeOf<Map<Any, bool>>(), "81 90 c3", "a value of type Slice<Any> cannot be a map key"},
  };
  for (const auto& [type, hex, reason] : cases) {
    Any target = Any::Zero(type);
    EXPECT_THAT(DecodeInto(target.Mutable(), Unhex(hex), MsgpackHandle()),
                FailsWith(testing::EndsWith(reason)));
    EXPECT_TRUE(target.Held().IsNull());
  }
}

TEST(FastMaps, RepeatedKeysMergeUnlessReset) {
  JsonHandle handle;
  const auto recoded = [&] {
    const auto* text = R"({"a":{"x":1},"b":2,"c":[1],"a":{"y":3},"b":null,"c":[7,8]})";
    return Must(Encoded(Must(test::Decoded<Map<std::string, Any>>(text, handle)), handle));
  };
  handle.Canonical = true;
  // The second {"y":3} is decoded into the map already held under "a" and so joins "x", while the
  // list under "c" is replaced and the null is stored.
  EXPECT_EQ(recoded(), R"({"a":{"x":1,"y":3},"b":null,"c":[7,8]})");
  handle.MapValueReset = handle.DeleteOnNilMapValue = true;
  // With MapValueReset the second "a" starts afresh and loses "x", and the null now erases "b".
  EXPECT_EQ(recoded(), R"({"a":{"y":3},"c":[7,8]})");
}

// Cannot be copied because of its unique_ptr, so a map that holds one has to move it during
// decoding.
struct Owner {
  std::unique_ptr<int> owned;

  static constexpr auto CodecFields() { return std::tuple(Field<&Owner::owned>("o")); }
};

TEST(FastMaps, HeldValueIsNotCopiedAndSurvivesAFailure) {
  Map<std::string, Any> map;
  map.Set("k", Owner());
  ASSERT_OK(DecodeInto(&map, R"({"k":{"o":1},"k":{}})", JsonHandle()));
  // A bool does not fit an Owner. The value was moved out of the map for decoding, and the guard
  // in ReadMapValue has to put it back.
  EXPECT_FALSE(DecodeInto(&map, R"({"k":true})", JsonHandle()));
  EXPECT_THAT(Encoded(map, JsonHandle()), test::IsOkAndHolds(R"({"k":{"o":1}})"));
}

TEST(FastMaps, NullMapThatCannotBeReplacedDropsItsEntries) {
  const MsgpackHandle handle;
  // Two entries: an empty list as key with the value 1, and "a" with nil. The list could not be a
  // key, but the routine drops the entry before storing it, so it does no harm.
  const std::string input = Unhex("82 90 01 a161 c0");
  EXPECT_THAT(DecodeInto(Map<Any, int>(), input, handle), FailsBecause("cannot decode into nil"));

  DecoderImpl decoder(handle);
  decoder.ResetBytes(base::AsBytes(input));
  EXPECT_TRUE(fastpathT::DecMapIntfInt32V({}, false, decoder).value.is_null());
  EXPECT_EQ(decoder.reader().available(), 0);
}

// Indexing that many equal hashes would take minutes.
TEST(FastMaps, EveryNanIsAKeyOfItsOwnButTheZerosAreOne) {
  // The header announces 0x40002 entries: -0.0 with 1, +0.0 with 2, and 0x40000 times NaN with 3.
  // The zeros compare equal and share one entry, which leaves 0x40001.
  const std::string input =
      Unhex("df00040002 ca8000000001 ca0000000002") + Repeat(Unhex("ca7fc0000003"), 0x40000);
  const auto map = Must(test::Decoded<Map<float, int>>(input, MsgpackHandle()));
  EXPECT_EQ(map.size(), 0x40001);
  const auto* zero = std::ranges::find(map, 0.0f, &std::pair<float, int>::first);
  EXPECT_FALSE(std::signbit(zero->first));
  EXPECT_EQ(zero->second, 2);
}

}  // namespace
}  // namespace codec
