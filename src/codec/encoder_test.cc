/*
 * Checks what encoding writes, how it fails and how it treats its output, with MessagePack results
 * given as hex and JSON results as text. The first tests keep one Encoder over several calls to
 * see which state survives a call, a failure and a reset. The later ones encode single values
 * through the Encoded helper, first for the form of each kind, then for the order of map keys, and
 * last for values that contain themselves.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "codec/codec.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace test;
using testing::HasSubstr;

// The links are plain pointers that own nothing, so a test can close a cycle with them. With
// omitempty an unset Node is an empty map, 80 in MessagePack and {} in JSON.
struct Node {
  Node* left = nullptr;
  Node* right = nullptr;
  Slice<int> weights;

  static constexpr auto CodecFields() {
    return std::tuple(Field<&Node::left>("l", ",omitempty"), Field<&Node::right>("r", ",omitempty"),
                      Field<&Node::weights>("w", ",omitempty"));
  }
};

// The pointer leads to the first member, which has the same address as the Wrapper itself. A check
// for cycles that compared addresses without types would report one here. A copy would still point
// into the object it was made from.
struct Wrapper {
  Node first;
  Node* to_first = &first;

  static constexpr auto CodecFields() { return std::tuple(Field<&Wrapper::to_first>("p")); }
};

struct Pairs : Slice<std::shared_ptr<int>> {
  using Slice::Slice;
  // Has no body, as nothing calls it: its presence marks the type as a list to be written as a
  // map.
  void MapBySlice();
};

TEST(Encoder, OverwritesTheOutputAndThenAppends) {
  const MsgpackHandle handle;
  Encoder encoder = NewEncoderBytes(nullptr, handle);
  // Compared as an error and not by its text, because this error is passed on without the "msgpack
  // encode error" prefix.
  EXPECT_TRUE(encoder.Encode(1).error() == errEncoderNotInitialized);

  Bytes out{9, 9, 9};
  const uint8_t* storage = out.data();
  // Also clears the failure of the call above, which would otherwise be repeated.
  encoder.ResetBytes(&out);
  ASSERT_OK(encoder.Encode(1));
  // The number 1 takes a single byte, so it fits into the three that are there and the storage
  // must stay the same.
  EXPECT_EQ(out.data(), storage);
  ASSERT_OK(encoder.Encode(std::string("abc")));
  EXPECT_EQ(base::Hex(out), "01a3616263");
}

TEST(Encoder, GrowthKeepsEarlierOutputsAndLeavesOnlyZerosSpare) {
  const JsonHandle handle;
  Bytes out;
  Encoder encoder = NewEncoderBytes(&out, handle);
  std::string expected;
  std::vector<Bytes> outputs;
  // Small counts between large ones give calls that may fit in the spare room as well as calls
  // that must grow.
  for (const size_t count : {100, 30'000, 20, 10'000, 10'000, 200'000}) {
    // Leaves the allocator with used memory to give out.
    Must(Encoded(Slice<int>::Make(4 * count), handle));
    ASSERT_OK(encoder.Encode(Slice<int>::Copy(std::vector(count, 1))));
    // A list of n ones takes 2n + 1 characters: 201 for the first count of 100.
    expected += "[1" + Repeat(",1", count - 1) + "]";
    ASSERT_EQ(out.size(), expected.size());
    // The range runs from the size to the capacity, so stale bytes of the allocator in the spare
    // room would make the count too low.
    EXPECT_EQ(std::count(out.end(), out.begin() + out.capacity(), 0), out.capacity() - out.size());
    outputs.push_back(out);
  }
  // Each kept output must still be the start of the whole text, whatever later growth did to the
  // storage.
  for (const Bytes& output : outputs) EXPECT_TRUE(expected.starts_with(base::AsText(output)));
}

TEST(Encoder, FailureStaysAndLeavesTheOutputAlone) {
  MsgpackHandle handle;
  Bytes out;
  Encoder encoder = NewEncoderBytes(&out, handle);
  // The 1 is encoded before the Raw fails, so a partial result exists that must not reach the
  // output.
  const Slice<Any> value{1, Raw{1, 2, 3}};
  const std::string message = "msgpack encode error: Raw values cannot be encoded: [1 2 3]";
  EXPECT_THAT(encoder.Encode(value), FailsWith(message));
  // The remembered error already carries the prefix and gets it once more when the next call fails
  // with it.
  EXPECT_THAT(encoder.Encode(1), FailsWith("msgpack encode error: " + message));
  EXPECT_TRUE(out.is_null());

  handle.Raw = true;
  encoder.ResetBytes(&out);
  // 92 opens a list of two, cc01 is the first Raw copied unchanged, and the empty Raw becomes c0
  // so that the count still holds.
  ASSERT_OK(encoder.Encode(Slice<Raw>{Raw{0xcc, 1}, Raw()}));
  EXPECT_EQ(base::Hex(out), "92cc01c0");
}

TEST(Encoder, WritesEveryKind) {
  enum class Small : uint8_t {};
  struct Name : std::string {};
  const int seven = 7;
  const auto one = std::make_shared<int>(1);
  // Two arrays of one-byte elements differ here: uint8_t gives the byte string a20102, while the
  // enum gives a list of numbers, 920000. In 81039180 a map of one entry has the key 3 and a list
  // holding one empty Node.
  const std::pair<Any, std::string> cases[] = {
      {Any(), "c0"},
      {std::unique_ptr<int>(), "c0"},
      {Slice<Node>(), "c0"},
      {Map<Small, int>(), "c0"},
      {Queue<int>(), "c0"},
      {std::function<void()>([] {}), "c0"},
      {std::make_shared<const int*>(&seven), "07"},
      {ValueOf(seven), "07"},
      {Uintptr{300}, "cd012c"},
      {Name{{"a"}}, "a161"},
      {std::array<uint8_t, 2>{1, 2}, "a20102"},
      {std::array<Small, 2>{}, "920000"},
      {Map<Small, Slice<Node>>{{Small{3}, Slice<Node>::Make(1)}}, "81039180"},
      {Pairs{one, nullptr}, "8101c0"},
  };
  const MsgpackHandle handle;
  for (const auto& [value, hex] : cases) EXPECT_THAT(Encoded(value, handle), GivesHex(hex));

  EXPECT_THAT(Encoded(Pairs{one}, handle),
              FailsBecause("mapBySlice requires even slice length, but got 1"));
  EXPECT_THAT(Encoded(std::complex(1.0, 2.0), handle),
              FailsBecause("unsupported kind complex, for (1+2i)"));
}

TEST(Encoder, CanonicalOrderGoesByValueOrElseByEncoding) {
  MsgpackHandle handle;
  handle.Canonical = true;
  // Numbers go by value, so -1 comes before 2 although its byte ff is larger, and UINT64_MAX comes
  // last, not first as a signed -1 would. Strings compare as unsigned bytes. NaN goes before
  // negative infinity, and both NaN entries are kept. Any and array keys go by their encoded
  // bytes: 01, a1, ca, cc, ff.
  const std::pair<Any, std::string> cases[] = {
      {Map<int8_t, int>{{10, 0}, {-1, 1}, {2, 2}}, "83 ff01 0202 0a00"},
      {Map<uint64_t, int>{{UINT64_MAX, 0}, {5, 1}}, "82 0501 cfffffffffffffffff00"},
      {Map<bool, int>{{true, 0}, {false, 1}}, "82 c201 c300"},
      {Map<std::string, int>{{"\xff", 0}, {"ab", 1}, {"b", 2}, {"a", 3}},
       "84 a16103 a2616201 a16202 a1ff00"},
      {Map<float, int>{{1.5f, 0}, {NAN, 1}, {-HUGE_VALF, 2}, {NAN, 3}},
       "84 ca7fc0000001 ca7fc0000003 caff80000002 ca3fc0000000"},
      {Map<Time, int>{{Time{.seconds = 1}, 0}, {Time(), 1}}, "82 c001 a40000000100"},
      {Map<Any, int>{{-1, 0}, {200, 1}, {NAN, 2}, {"a", 3}, {1, 4}},
       "85 0104 a16103 ca7fc0000002 ccc801 ff00"},
      {Map<std::array<int, 1>, int>{{{-1}, 0}, {{1}, 1}}, "82 910101 91ff00"},
  };
  for (const auto& [value, hex] : cases) EXPECT_THAT(Encoded(value, handle), GivesHex(hex));
}

TEST(Encoder, CheckCircularRefFindsCyclesAndOnlyThose) {
  JsonHandle handle;
  handle.CheckCircularRef = true;
  Node leaf;
  // The same leaf on both sides is sharing and not a cycle, since the first visit has ended when
  // the second begins.
  Node root{.left = &leaf, .right = &leaf};
  EXPECT_THAT(Encoded(&root, handle), IsOkAndHolds(R"({"l":{},"r":{}})"));
  const Wrapper wrapper;
  EXPECT_THAT(Encoded(&wrapper, handle), IsOkAndHolds(R"({"p":{}})"));

  // Closes the path root, leaf, root; the message gives the address of root as a decimal number.
  leaf.left = &root;
  EXPECT_THAT(Encoded(&root, handle), FailsBecause(fmt::format("circular reference found: # {}",
                                                               std::bit_cast<uintptr_t>(&root))));
}

TEST(Encoder, NoCycleOverflowsTheStack) {
  Node node;
  node.left = &node;
  Any self;
  self = &self;
  Slice<Any> list = Slice<Any>::Make(1);
  list[0] = &list;
  Map<Any, int> map;
  // The cycle runs through the key, so the encoding of keys must count its depth too.
  map.Set(&map, 1);

  MsgpackHandle handle;
  for (const bool options : {false, true}) {
    // CheckCircularRef stays off, so the depth limit has to end each cycle. The two options add
    // work that follows the same links: sorting keys by their encoding, and looking into a pointer
    // to see whether it is empty.
    handle.Canonical = handle.RecursiveEmptyCheck = options;
    for (const Any& cycle : {Any(&node), self, Any(list), Any(map)}) {
      EXPECT_THAT(Encoded(cycle, handle), FailsWith(HasSubstr("max depth exceeded")));
    }
  }
}

}  // namespace
}  // namespace codec
