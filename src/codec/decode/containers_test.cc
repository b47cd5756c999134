// The general path: no container here has a fast path, but for those in an Any.

#include <array>
#include <memory>
#include <string>
#include <tuple>

#include "codec/codec.h"
#include "codec/decode/decoder_impl.h"
#include "codec/decode/growth.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace test;
using testing::ElementsAre;

// Decodes from a map by field name or from an array by position. An array of one element sets only
// `a`, so `b` shows what the target held before.
struct Pair {
  int a = 0;
  int b = 0;

  bool operator==(const Pair&) const = default;
  static constexpr auto CodecFields() {
    return std::tuple(Field<&Pair::a>("a"), Field<&Pair::b>("b"));
  }
};

TEST(Lists, ElementsAreDecodedIntoUnlessReset) {
  MsgpackHandle handle;
  // The list [[1], nil, [3]].
  const std::string input = Unhex("93 9101 c0 9103");
  Slice<Pair> list{{9, 9}, {9, 9}, {9, 9}, {9, 9}};
  const Pair* storage = list.data();
  ASSERT_OK(DecodeInto(&list, input, handle));
  // The nil clears its element, the others keep their old `b`, and the fourth is cut off without
  // new storage.
  EXPECT_THAT(list, ElementsAre(Pair{1, 9}, Pair{0, 0}, Pair{3, 9}));
  EXPECT_EQ(list.data(), storage);

  list = {{8, 8}};
  ASSERT_OK(DecodeInto(&list, input, handle));
  // Only the first element existed before, so only it has an old `b` to keep; the third starts
  // from zero.
  EXPECT_THAT(list, ElementsAre(Pair{1, 8}, Pair{0, 0}, Pair{3, 0}));
  handle.SliceElementReset = true;
  ASSERT_OK(DecodeInto(&list, input, handle));
  // The same element held {1, 8} until now, and the reset clears the 8.
  EXPECT_EQ(list[0], (Pair{1, 0}));
}

TEST(Lists, GrowAsElementsArriveAndAreReplacedOnlyOnSuccess) {
  MsgpackHandle handle;
  // Keeps the first allocation small, so that the longer inputs below have to grow the list.
  handle.MaxInitLen = 2;
  Slice<std::unique_ptr<int>> list;
  // dd announces 4,294,967,295 elements, but three arrive. The target must not show the partial
  // result.
  EXPECT_THAT(DecodeInto(&list, Unhex("ddffffffff 010203"), handle), FailsWith("EOF"));
  EXPECT_TRUE(list.is_null());

  // A map of 20 entries fills a list with keys and values in turn, which makes 40 elements: the
  // first is 1, the last is 2.
  ASSERT_OK(DecodeInto(&list, Unhex("de0014" + Repeat("0102", 20)), handle));
  ASSERT_EQ(list.size(), 40);
  EXPECT_EQ(*list[0] + *list[39], 3);
  // Of 256 announced elements 100 arrive, and then c1, a byte that MessagePack never uses. A null
  // pointer in the list afterwards would mean that the failed decode had moved elements out of it.
  EXPECT_FALSE(DecodeInto(&list, Unhex("dc0100" + Repeat("07", 100) + "c1"), handle));
  EXPECT_THAT(list, testing::Each(testing::NotNull()));
  EXPECT_THAT(Decoded<Slice<Pair>>("[]", JsonHandle()), IsOkAndHolds(Slice<Pair>::Make(0)));
}

TEST(Lists, OnePassedItselfKeepsItsLength) {
  Slice<Pair> list{{9, 9}, {9, 9}};
  // Passed without a pointer, the list cannot get another length: the second element stays,
  // although the input has only one.
  ASSERT_OK(DecodeInto(list, "[[1]]", JsonHandle()));
  EXPECT_THAT(list, ElementsAre(Pair{1, 9}, Pair{9, 9}));
  EXPECT_THAT(DecodeInto(list, "[[],[],[]]", JsonHandle()),
              FailsBecause("expand slice: cannot change"));
  // MessagePack announces the three elements up front, where JSON shows them only as they come,
  // and the message differs.
  EXPECT_THAT(DecodeInto(list, Unhex("93909090"), MsgpackHandle()),
              FailsBecause("cannot decode into non-settable slice"));
}

TEST(Lists, ArraysTakeWhatFits) {
  MsgpackHandle handle;
  using Digest = std::array<uint8_t, 3>;
  // a1 starts a string of one byte. It replaces the first 9 and leaves the other two.
  EXPECT_THAT(DecodedOver(Digest{9, 9, 9}, Unhex("a101"), handle),
              IsOkAndHolds(Any(Digest{1, 9, 9})));
  // The fourth byte has no place and is dropped.
  EXPECT_THAT(Decoded<Digest>(Unhex("a401020304"), handle), IsOkAndHolds(Digest{1, 2, 3}));
  const std::string three = Unhex("93 9101 c0 9103");
  EXPECT_THAT((Decoded<std::array<Pair, 1>>(three, handle)), IsOkAndHolds(ElementsAre(Pair{1, 0})));
  handle.ErrorIfNoArrayExpand = true;
  // The option turns the dropping into a failure at the first element too many, hence "from 1 to
  // 2".
  EXPECT_THAT((Decoded<std::array<Pair, 1>>(three, handle)),
              FailsBecause("cannot expand array len during decode from 1 to 2"));
}

TEST(Lists, OnlyBytesTakeAByteString) {
  const MsgpackHandle handle;
  EXPECT_THAT(Decoded<Slice<std::byte>>(Unhex("a20102"), handle),
              IsOkAndHolds(ElementsAre(std::byte{1}, std::byte{2})));
  // The elements are byte lists here, not bytes, so a byte string does not fit the outer list.
  EXPECT_THAT(Decoded<Slice<Bytes>>(Unhex("a101"), handle),
              FailsBecause("bytes/string in stream must decode into slice/array of bytes, not "
                           "Slice<Slice<uint8>>"));
  // c3 is true, which is neither a container nor a byte string.
  EXPECT_THAT(Decoded<Slice<Pair>>(Unhex("c3"), handle),
              FailsBecause("only encoded map or array can be decoded into a slice (0)"));
}

TEST(Growth, AnnouncedCountsGetBoundedRoom) {
  // The limit is not a fixed number of bytes: 32,768 units of 8 make 262,144, while 4096 units of
  // 100 make 409,600. A positive second argument, where FirstLength passes MaxInitLen, sets the
  // limit itself.
  EXPECT_EQ(decInferLen(10'000'000, 0, 8), 32'768);
  EXPECT_EQ(decInferLen(10'000'000, 0, 100), 4096);
  EXPECT_EQ(decInferLen(10'000'000, 10, 8), 10);
  // Each row holds a capacity, a unit and the capacity expected next. For unit 1 the factor falls
  // as lists get longer: 4096 doubles to 8192, 4097 gets 7232, and 20,000 gets about a quarter
  // more.
  for (const auto& [capacity, unit, grown] :
       std::initializer_list<std::array<size_t, 3>>{{0, 1, 0},
                                                    {10, 1, 32},
                                                    {4096, 1, 8192},
                                                    {4097, 1, 7232},
                                                    {20'000, 1, 25'024},
                                                    {100, 24, 256},
                                                    {2000, 24, 2560}}) {
    EXPECT_EQ(growCap(capacity, unit, 0), grown);
  }

  const MsgpackHandle handle;
  DecoderImpl decoder(handle);
  size_t nested_room = 0;
  // Plays a forged count at each level of nesting. No input is read in between, so once the total
  // exceeds kMaxEmptyRoom, FirstLength grants at most decDefSliceCap per call.
  for (int level = 0; level < kMaxDecodeNesting; ++level) {
    nested_room += decoder.FirstLength(INT32_MAX, 16);
  }
  EXPECT_LT(nested_room, 100'000);
  EXPECT_EQ(NextCapacity(100, 2, INT32_MAX), 200);
  // The last argument caps the growth, which would otherwise reach 200.
  EXPECT_EQ(NextCapacity(100, 2, 150), 150);
}

TEST(Maps, EntriesAreMergedUnlessReset) {
  using Pairs = Map<std::string, Pair>;
  JsonHandle handle;
  const auto decoded = [&] {
    const Pairs map{{"kept", {9, 9}}, {"old", {9, 9}}, {"nil", {9, 9}}};
    // The map is const and passed without a pointer, yet its entries change.
    Must(DecodeInto(map, R"({"old":{"a":1},"new":[2],"nil":null})", handle));
    return map;
  };
  // "old" keeps its `b`, "nil" becomes a zero value instead of vanishing, and "kept", which the
  // input does not mention, stays.
  EXPECT_EQ(decoded(), (Pairs{{"kept", {9, 9}}, {"old", {1, 9}}, {"new", {2, 0}}, {"nil", {}}}));
  // Now "old" loses its `b` and "nil" its entry. Interning must not change the result.
  handle.MapValueReset = handle.DeleteOnNilMapValue = handle.InternString = true;
  EXPECT_EQ(decoded(), (Pairs{{"kept", {9, 9}}, {"old", {1, 0}}, {"new", {2, 0}}}));
}

TEST(Maps, PointerValuesKeepTheirTargetEvenOnFailure) {
  Map<Any, std::unique_ptr<int>> map;
  const int* target = map.Set("k", std::make_unique<int>(9)).get();
  // c4 makes the key a byte string. It has to become the text "k" to find the existing entry,
  // whose int is then overwritten in place.
  ASSERT_OK(DecodeInto(&map, Unhex("81 c4016b 01"), MsgpackHandle()));
  // true does not fit an int. The entry must still have its pointer afterwards, and the 1 from
  // before.
  EXPECT_FALSE(DecodeInto(&map, Unhex("81 a16b c3"), MsgpackHandle()));
  ASSERT_EQ(map["k"].get(), target);
  EXPECT_EQ(*target, 1);
}

TEST(AnyTarget, HeldValueDecidesTheTypeUnlessReset) {
  JsonHandle handle;
  const auto over = [&](Any value, std::string_view text) {
    Must(DecodeInto(&value, text, handle));
    return value;
  };
  Pair pointed_to;
  EXPECT_EQ(over(int8_t{1}, "2"), Any(int8_t{2}));
  EXPECT_EQ(over(Pair{9, 9}, "[1]"), Any(Pair{1, 9}));
  EXPECT_EQ(over(Slice<Pair>(), "[[1]]"), Any(Slice<Pair>{{1, 0}}));
  // The Any keeps the same pointer, and the input lands in what it points to.
  EXPECT_EQ(over(&pointed_to, "[3]"), Any(&pointed_to));
  EXPECT_EQ(pointed_to.a, 3);
  handle.InterfaceReset = true;
  // With the reset, the held Pair no longer matters and the input alone picks bool.
  EXPECT_EQ(over(Pair{9, 9}, "true"), Any(true));
}

TEST(AnyTarget, HeldListTakesTheLengthAndTheContentsOfTheInput) {
  const JsonHandle json;
  JsonHandle arrays;
  arrays.PreferArrayOverSlice = true;
  const MsgpackHandle msgpack;
  // Decoding `second` over the result of `first` must give the same as decoding it afresh. The
  // inputs grow, shrink and change element types, so a leftover length, key or type would show.
  const struct {
    const Handle& handle;
    std::string first;
    std::string second;
  } cases[] = {
      {json, "[1,2,3]", "[9]"},
      {json, "[]", "[5,6]"},
      {json, R"(["a",{"x":1}])", R"([1,{"y":2}])"},
      {json, R"({"k":[1]})", R"({"k":[7,8,9]})"},
      {arrays, "[1]", "[7,8,9]"},
      {msgpack, "\xa5hello", Unhex("a26162")},
      {msgpack, Unhex("9101"), Unhex("92c3c2")},
  };
  for (const auto& [handle, first, second] : cases) {
    Any value = Must(Decoded<Any>(first, handle));
    ASSERT_OK(DecodeInto(&value, second, handle)) << second;
    EXPECT_EQ(value, Must(Decoded<Any>(second, handle)));
  }

  Any pairs = Slice<Pair>{{9, 9}};
  // The first element is fine and the second fails, and even the first must not reach the held
  // list.
  EXPECT_FALSE(DecodeInto(&pairs, "[[1],true]", json));
  EXPECT_EQ(pairs, Any(Slice<Pair>{{9, 9}}));
  ASSERT_OK(DecodeInto(&pairs, "[[1],[2]]", json));
  // `b` is 0 and not 9: unlike a list decoded through a pointer, one held in an Any does not lend
  // its old elements.
  EXPECT_EQ(pairs, Any(Slice<Pair>{{1, 0}, {2, 0}}));
}

TEST(AnyTarget, OptionsChooseTheContainerTypes) {
  JsonHandle handle;
  handle.PreferArrayOverSlice = true;
  // This JSON decoder takes any value as a key, here a list, which becomes a FixedArray like the
  // list in the value.
  EXPECT_THAT(Decoded<Any>("{[true]:[]}", handle),
              IsOkAndHolds(Any(Map<Any, Any>{{FixedArray({true}), FixedArray()}})));
  handle.MapType = TypeOf<Map<int, Pair>>();
  handle.SliceType = TypeOf<Slice<float>>();
  // SliceType wins over PreferArrayOverSlice, which is still set: [4] becomes a Slice<float>.
  EXPECT_THAT(Decoded<Slice<Any>>("[{1:[2,3]},[4]]", handle),
              IsOkAndHolds(ElementsAre(Any(Map<int, Pair>{{1, {2, 3}}}), Any(Slice<float>{4}))));
}

}  // namespace
}  // namespace codec
