/*
 * Checks the run-time type descriptors, the typed references to objects, and the Slice, Any and
 * Map containers that work with them. The small types at the top are fixtures: an enum that the
 * codec must refuse, a class derived from a container, and records with and without unknown
 * fields. The later tests use keys of many types, first through map lookups and then by comparing
 * their hashes directly. The last test needs a second process, since it asks whether a hash
 * changes between runs.
 */
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "codec/reflect/type_of.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

enum class Colour : uint8_t { kRed };

// With no fixed underlying type, it cannot be brace-initialised from a number, so KindOf yields
// kInvalid.
enum Unbounded { kOnly };
static_assert(!Codable<Unbounded>);

struct Names : Slice<std::string> {};

struct Large {
  std::string first;
  std::string second;

  static constexpr auto CodecFields() {
    return std::tuple(Field<&Large::first>("first"), Field<&Large::second>("second"));
  }
};

struct Open {
  int id = 0;
  UnknownFieldSet rest;

  bool operator==(const Open&) const = default;
  UnknownFieldSet CodecGetUnknownFields() const { return rest; }
  void CodecSetUnknownFields(UnknownFieldSet set) { rest = std::move(set); }
  static constexpr auto CodecFields() { return std::tuple(Field<&Open::id>("id")); }
};

TEST(TypeOf, TellsNamedTypesFromWhatTheyAreBuiltOn) {
  EXPECT_NE(TypeOf<Int>(), TypeOf<int64_t>());
  EXPECT_NE(TypeOf<Uint>(), TypeOf<Uintptr>());
  EXPECT_FALSE(TypeOf<Int>()->named());
  EXPECT_EQ(TypeOf<Colour>()->kind, Kind::kUint8);
  EXPECT_THAT(TypeName(TypeOf<Colour>()), testing::EndsWith("::Colour"));
  EXPECT_EQ(TypeOf<Names>()->underlying(), TypeOf<Slice<std::string>>());
  EXPECT_EQ(TypeName(TypeOf<Map<std::string, Slice<std::unique_ptr<Uint>>>>()),
            "Map<string, Slice<uint*>>");
  // int8_t is signed char, which Character leaves out, so a pointer to it stays an ordinary
  // pointer.
  static_assert(!Codable<std::vector<int>> && !Codable<const char*> && !Codable<char*> &&
                !Codable<const char8_t*> && Codable<int8_t*>);
}

TEST(Value, ChecksTypeAndConstness) {
  const int fixed = 1;
  EXPECT_EQ(ValueOf(fixed).Ref<const int>(), 1);
  EXPECT_THROW(ValueOf(fixed).Ref<int>(), Failure);
  EXPECT_THROW(ValueOf(fixed).Ref<const unsigned>(), Failure);
}

TEST(Slice, CopiesShareElementsUntilOneOutgrowsThem) {
  Slice<std::string> a{"x"};
  Slice<std::string> b = a;
  b[0] = "shared";
  // The list is full at size 1, so b moves to room for max(2 * 1, 4) = 4. The old storage has two
  // owners, so its elements are copied and a keeps "shared".
  b.push_back("more");
  EXPECT_EQ(b, (Slice<std::string>{"shared", "more"}));
  b[0] = "own";
  EXPECT_EQ(a, Slice<std::string>{"shared"});
  EXPECT_NE(Slice<int>(), Slice<int>::Make(0));
}

TEST(Any, HoldsScalarsInItselfAndCopiesLargeValuesOnWrite) {
  static_assert(Any::kHoldsInPlace<std::string> && Any::kHoldsInPlace<Bytes> &&
                Any::kHoldsInPlace<Time> && Any::kHoldsInPlace<Colour>);
  const Any original = Large{.first = "a"};
  Any copy = original;
  EXPECT_EQ(copy, original);
  copy.Mutable().Ref<Large>().first = "b";
  EXPECT_EQ(original.As<Large>()->first, "a");
  EXPECT_NE(copy, original);
  EXPECT_NE(Any(1), Any(1u));

  Any nested = Slice<Any>{Any(Slice<Any>{"inner"})};
  // The source lies inside the list that nested itself holds, so the assignment must secure the
  // new value before it releases the old one.
  nested = std::move((*nested.As<Slice<Any>>())[0]);
  EXPECT_EQ(nested, Any(Slice<Any>{"inner"}));
}

TEST(Map, AgreesWithAModelUnderRandomChanges) {
  Map<int, int> map;
  std::map<int, int> model;
  std::mt19937 random(1);
  for (int step = 0; step < 5000; ++step) {
    // With 200 keys over 5000 steps, a key comes up about 25 times, so erased keys return and must
    // start from zero again.
    const auto key = static_cast<int>(random() % 200);
    ASSERT_EQ(map.Find(key) != nullptr, model.contains(key));
    if (random() % 3 == 0) {
      map.Erase(key);
      model.erase(key);
    } else {
      map[key] += step;
      model[key] += step;
    }
  }
  EXPECT_EQ((std::map<int, int>(map.begin(), map.end())), model);
}

TEST(Map, KeysCompareByTypeAndValue) {
  // The entry for 0.0 overwrites that for -0.0, since the two are equal, but a NaN equals nothing
  // and adds an entry each time. That leaves 1, 1u, zero, NaN, the array and NaN: six.
  Map<Any, int> map{{1, 1}, {1u, 2}, {-0.0, 3}, {0.0, 4}, {NAN, 5}, {std::array{NAN}, 6}, {NAN, 7}};
  EXPECT_EQ(map.size(), 6);
  EXPECT_EQ(map.Find(NAN), nullptr);
  map.Erase(1);
  EXPECT_EQ(map[1u], 2);
  EXPECT_EQ(map[-0.0], 4);

  map[Large{.first = "a"}] = 8;
  EXPECT_EQ(map[Large{.first = "a"}], 8);
  EXPECT_THROW(map[Slice<int>{1}], Failure);
}

// Abseil's hash gives all these texts one value under any seed, and would take minutes here.
TEST(Map, CraftedKeysTakeLinearTime) {
  constexpr size_t kCount = 0x40000;
  // 0xb1 announces a MessagePack string of 17 bytes: the 8 that follow here, then 8 digits and an
  // x from the loop.
  const std::string start = test::Unhex("b1 447370032e8a1913");
  std::string input = test::Unhex("df00040000");
  for (size_t i = 0; i < kCount; ++i) input += start + fmt::format("{:08}x\x01", i);

  const MsgpackHandle handle;
  EXPECT_EQ(test::Must(test::Decoded<Map<std::string, int>>(input, handle)).size(), kCount);
  EXPECT_EQ(test::Must(test::Decoded<Any>(input, handle)).Held().Len(), kCount);
}

TEST(Hash, PartsOfAKeyNeitherCancelNorShift) {
  const auto open = [](const std::string& name, std::string_view value) {
    return Open{.rest = {{{name, ToBytes(value)}}}};
  };
  const auto array = [](auto... parts) { return Any(FixedArray(Slice<Any>{Any(parts)...})); };
  // Within a family, a careless mix would collide: joining the texts makes {"ab", ""} and {"a",
  // "b"} alike, and XOR cancels both {"a", "a"} and {"b", "b"} to zero.
  const std::vector<std::vector<Any>> families{
      {Any(), 0, 0u, false, 0.0, "", std::string(8, '\0')},
      {Large{"ab", ""}, Large{"a", "b"}, Large{"b", "a"}, Large{"a", "a"}, Large{"b", "b"}},
      {array(), array(Any()), array(Any(), Any()), array(array())},
      {array(1, 2), array(2, 1), array(1, array(2)), array(array(1), 2), array(array(1, 2))},
      {Time{0, 0, 0}, Time{1, 0, 0}, Time{0, 1, 0}, Time{0, 0, 1}, Time{0, 0, -1}, Time{0, 1, -1}},
      {std::complex(1.0, 2.0), std::complex(2.0, 1.0)},
      {Open(), open("a", "b"), open("b", "a"), open("ab", ""), open("a", "c")},
  };
  // Shared by all families, so keys of different families must differ too.
  std::set<size_t> seen;
  for (const auto& family : families) {
    for (const Any& key : family) {
      EXPECT_TRUE(seen.insert(Hash(ValueOf(key))).second) << testing::PrintToString(key);
    }
  }
}

TEST(HashDeathTest, DiffersFromProcessToProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // Starts the program anew.
  // The child process runs this line again and prints its own hash, which the parent compares with
  // the one it computed. A plain fork would inherit the parent's value.
  const std::string hash = std::to_string(internal::HashKey(1));
  const auto print = [&] {
    std::fputs(hash.c_str(), stderr);
    std::_Exit(0);
  };
  EXPECT_EXIT(print(), testing::ExitedWithCode(0), testing::Not(testing::HasSubstr(hash)));
}

}  // namespace
}  // namespace codec
