/*
 * Exercises how records are coded: names, tags and options, embedding, the omission of empty
 * values, and entries that match no field. The types list their fields through CodecFields, and
 * the tests encode and decode them through a handle. Several tests change the handle's options
 * between checks, so the order of their statements matters. Point is the base of several other
 * types, so a change to its defaults or its listing shifts what later tests expect.
 */
#include <array>
#include <complex>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "codec/codec.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace test;

// Lists y before x, so that declaration order and name order give different results: Point{1, 2}
// is y=1, x=2, written as {"x":2,"y":1} or [1,2].
struct Point {
  int y = 0;
  int x = 0;

  bool operator==(const Point&) const = default;
  static constexpr auto CodecFields() {
    return std::tuple(Field<&Point::y>("y"), Field<&Point::x>("x"));
  }
};

TEST(Records, MapsGoByNameAndArraysByDeclaration) {
  JsonHandle handle;
  EXPECT_THAT(Encoded(Point{1, 2}, handle), IsOkAndHolds(R"({"x":2,"y":1})"));
  handle.StructToArray = true;
  EXPECT_THAT(Encoded(Point{1, 2}, handle), IsOkAndHolds("[1,2]"));

  // Each text is decoded over y=9, x=9, so a 9 in the result shows a field that the input left
  // alone. Unmatched keys and surplus elements are skipped, null sets the field to 0, and the
  // short array [1] sets y alone.
  for (const auto& [text, expected] : std::initializer_list<std::pair<std::string, Point>>{
           {R"({"x":2,"":0,"z":[{"a":1}]})", {9, 2}},
           {R"({"x":null})", {9, 0}},
           {"[1]", {1, 9}},
           {R"([1,2,"more",[3]])", {1, 2}}}) {
    EXPECT_THAT(DecodedOver(Point{9, 9}, text, handle), IsOkAndHolds(Any(expected))) << text;
  }
  EXPECT_THAT(Decoded<Point>(R"("x")", handle),
              FailsBecause("only encoded map or array can be decoded into a struct"));

  handle.ErrorIfNoField = true;
  const std::string no_field = "no matching struct field found when decoding stream ";
  EXPECT_THAT(Decoded<Point>("[1,2,3]", handle), FailsBecause(no_field + "array at index 2"));
  EXPECT_THAT(Decoded<Point>(R"({"{z}":1})", handle), FailsBecause(no_field + "map with key {z}"));
  EXPECT_OK(Decoded<Point>(R"({"":1})", handle));
}

// `unlisted` is absent from the field list and `no_coding` has a kind without an encoded form, so
// neither appears in the expected texts.
struct Tagged {
  int a = 1, b = 2, c = 3, unlisted = 4;
  std::complex<float> no_coding;

  static constexpr auto CodecFields() {
    return std::tuple(Field<&Tagged::a>("a", "first").Tag("json", "ignored").Tag("db", "column"),
                      Field<&Tagged::b>("b").Tag("json", "second"),
                      Field<&Tagged::c>("c", "-").Tag("json", "third"),
                      Field<&Tagged::no_coding>("no_coding"));
  }
};

TEST(Records, TagsNameFieldsInTheOrderOfTheTablesKeys) {
  JsonHandle handle;
  // The key "codec" comes before "json": `a` takes "first", `b` has an empty tag there and falls
  // back to "second", and the "-" on `c` skips it although "json" names it.
  EXPECT_THAT(Encoded(Tagged(), handle), IsOkAndHolds(R"({"first":1,"second":2})"));
  handle.TypeInfos = NewTypeInfos({"db"});
  // This table reads "db" alone, so `c` is no longer skipped, and `b` and `c` go by their plain
  // names.
  EXPECT_THAT(Encoded(Tagged(), handle), IsOkAndHolds(R"({"b":2,"c":3,"column":1})"));
}

// Has one field, whose name must parse as the key type that kType picks: 'f' a float, 'i' an int,
// and anything else a uint.
template <char kType>
struct Keyed {
  int value = 1;

  static constexpr auto CodecFields() {
    constexpr std::string_view kOptions = kType == 'f' ? ",float" : kType == 'i' ? ",int" : ",uint";
    return std::tuple(RecordOptions(kOptions), Field<&Keyed::value>(kType == 'f' ? "0.5" : "-7"));
  }
};

TEST(Records, KeysCanBeNumbers) {
  const MsgpackHandle handle;
  EXPECT_THAT(Encoded(Keyed<'i'>(), handle), GivesHex("81 f9 01"));
  EXPECT_EQ(Must(Decoded<Keyed<'i'>>(Unhex("81 f9 05"), handle)).value, 5);
  EXPECT_THAT(Encoded(Keyed<'f'>(), handle), GivesHex("81 cb3fe0000000000000 01"));
  // The first key is the smallest positive double, which matches no field, so its value 0 is
  // skipped. The second is 0.5 as a 32-bit float, and matches although encoding uses 64 bits.
  EXPECT_EQ(
      Must(Decoded<Keyed<'f'>>(Unhex("82 cb0000000000000001 00 ca3f000000 05"), handle)).value, 5);
  EXPECT_THAT(Encoded(Keyed<'u'>(), handle), FailsBecause(R"(parsing "-7": invalid syntax)"));
}

struct Extra {
  int e = 0;
  int x = 0;

  static constexpr auto CodecFields() {
    return std::tuple(Field<&Extra::e>("e"), Field<&Extra::x>("x"));
  }
};

// Gathers name clashes: `x` is its own field and also lies in Point and Extra, and a pointer
// embeds the type in itself. Tagged is a base that is not listed, so its fields take no part.
struct Outer : Tagged, Point {
  std::unique_ptr<Extra> extra;
  std::shared_ptr<Outer> self;
  Point named;
  int own_x = 0;

  static constexpr auto CodecFields() {
    return std::tuple(Embedded<Point>("Point"), Embedded<&Outer::extra>("Extra"),
                      Embedded<&Outer::self>("Outer"), Embedded<&Outer::named>("Point", "n"),
                      Field<&Outer::own_x>("x"));
  }
};

TEST(Records, EmbeddedFieldsCountAsOwnUnlessHidden) {
  const JsonHandle handle;
  Outer outer;
  // The own `x`, one level up, hides those of Point and Extra, so Point's x stays 0. A null for
  // "e" does not make an Extra, whereas the 3 below does.
  ASSERT_OK(DecodeInto(&outer, R"({"x":1,"y":2,"e":null})", handle));
  EXPECT_EQ(outer.own_x, 1);
  EXPECT_EQ(static_cast<Point&>(outer), (Point{.y = 2}));
  EXPECT_EQ(outer.extra, nullptr);
  EXPECT_THAT(Encoded(outer, handle), IsOkAndHolds(R"({"e":null,"n":{"x":0,"y":0},"x":1,"y":2})"));

  ASSERT_OK(DecodeInto(&outer, R"({"e":3})", handle));
  ASSERT_NE(outer.extra, nullptr);
  EXPECT_EQ(outer.extra->e, 3);
}

// Point's fields end up with index paths of kDepth entries. Naming Deep<kDepth - 1> in the
// condition does not instantiate it, so the chain ends at 2.
template <int kDepth>
struct Deep {
  std::conditional_t<kDepth == 2, Point, Deep<kDepth - 1>> inner;

  static constexpr auto CodecFields() { return std::tuple(Embedded<&Deep::inner>("inner")); }
};

TEST(Records, EmbeddingHasALimit) {
  EXPECT_THAT(Encoded(Deep<15>(), JsonHandle()), IsOkAndHolds(R"({"x":0,"y":0})"));
  EXPECT_THAT(Encoded(Deep<16>(), JsonHandle()),
              FailsBecause("codec: only supports up to 14 depth of embedding - type has 15 depth"));
}

struct Optional {
  Any value;

  static constexpr auto CodecFields() {
    return std::tuple(Field<&Optional::value>("v", ",omitemptyrecursive"));
  }
};

struct WithList {
  Slice<int> list;

  static constexpr auto CodecFields() { return std::tuple(Field<&WithList::list>("l")); }
};

// Its IsZero disagrees with the fields: x = -1 counts as zero and x = 0 does not, which shows that
// the method decides.
struct Unset : Point {
  bool IsZero() const { return x < 0; }
};

TEST(Records, RecursiveOmitEmptyLooksInside) {
  const auto omitted = [](Any value) {
    // 0x80 is a MessagePack map without entries: the one field was left out.
    return Must(Encoded(Optional{std::move(value)}, MsgpackHandle())) == "\x80";
  };
  for (const Any& empty : {Any(), Any(false), Any(-0.0), Any(""), Any(Slice<int>::Make(0)),
                           Any(Time()), Any(std::array<int, 0>()), Any(std::make_shared<int>(0)),
                           Any(Point()), Any(WithList()), Any(Unset{{.x = -1}})}) {
    EXPECT_TRUE(omitted(empty)) << testing::PrintToString(empty);
  }
  // An array of one element is not empty, even if the element is 0.
  for (const Any& kept : {Any(NAN), Any(std::array{0}), Any(std::make_shared<int>(1)),
                          Any(Point{.x = 1}), Any(WithList{{1}}), Any(Unset())}) {
    EXPECT_FALSE(omitted(kept)) << testing::PrintToString(kept);
  }
}

// Each default is empty in a different way: an empty text, a list of length 0 that is not null, a
// pointer to 0, and a record around a null list.
struct Sparse {
  std::string text;
  Slice<int> list = Slice<int>::Make(0);
  std::shared_ptr<int> pointer = std::make_shared<int>(0);
  WithList record;

  static constexpr auto CodecFields() {
    return std::tuple(RecordOptions(",omitempty"), Field<&Sparse::text>("t"),
                      Field<&Sparse::list>("l"), Field<&Sparse::pointer>("p"),
                      Field<&Sparse::record>("r"));
  }
};

TEST(Records, OmittedFieldsKeepTheirPlaceInAnArray) {
  JsonHandle handle;
  EXPECT_THAT(Encoded(Sparse(), handle), IsOkAndHolds(R"({"p":0,"r":{"l":null}})"));
  handle.RecursiveEmptyCheck = true;
  EXPECT_THAT(Encoded(Sparse(), handle), IsOkAndHolds("{}"));
  handle.StructToArray = true;
  // An array has no names, so an omitted field still takes its place: the text as "", the others
  // as null, even the list that is not null.
  EXPECT_THAT(Encoded(Sparse(), handle), IsOkAndHolds(R"(["",null,null,null])"));
}

struct Open : Point {
  UnknownFieldSet unknown;

  const UnknownFieldSet& CodecGetUnknownFields() const { return unknown; }
  void CodecSetUnknownFields(UnknownFieldSet set) { unknown = std::move(set); }
};

// Lists no fields and has no operator==, so nothing tells two of them apart.
struct Opaque {
  Result<Bytes> MarshalText() const { return ToBytes("o"); }
  Result<void> UnmarshalText(base::ByteView) { return {}; }
};

struct Hiding {
  std::array<Opaque, 1> opaque;

  static constexpr auto CodecFields() { return std::tuple(Field<&Hiding::opaque>("o")); }
};

struct Envelope {
  Hiding hiding;
  Open open;

  static constexpr auto CodecFields() {
    return std::tuple(RecordOptions(",omitempty"), Field<&Envelope::hiding>("h"),
                      Field<&Envelope::open>("u"));
  }
};

TEST(Records, DataOutsideTheListedFieldsIsNeverTakenForNone) {
  JsonHandle handle;
  handle.DecodeUnknownFields = handle.EncodeUnknownFields = true;
  // `h` holds an Opaque, which cannot be compared with a zero value, and `u` has zeros in its
  // listed fields but an unknown "z". Both must survive "omitempty" under either setting.
  const std::string text = R"({"h":{"o":["o"]},"u":{"x":0,"y":0,"z":1}})";
  for (const bool recursive : {false, true}) {
    handle.RecursiveEmptyCheck = recursive;
    EXPECT_THAT(Encoded(Must(Decoded<Envelope>(text, handle)), handle), IsOkAndHolds(text));
  }
  EXPECT_THAT(Encoded(Optional{Open()}, handle), IsOkAndHolds("{}"));
  // Keys must be hashed, and Hash refuses a record that has neither listed fields nor a hash and
  // operator== of its own.
  EXPECT_THAT((Decoded<Map<Opaque, int>>(R"({"a":1,"b":2})", handle)),
              FailsWith(testing::EndsWith("cannot be a map key")));
}

// Writes a member that is no part of its base.
template <typename Base>
struct Stamped : Base {
  int stamp = 0;

  void CodecEncodeSelf(Encoder& encoder) const { encoder.MustEncode(stamp); }
  void CodecDecodeSelf(Decoder& decoder) { decoder.MustDecode(&stamp); }
};

// Here operator== sees the stamp, so a value with stamp 0 is known to be zero and can be omitted.
struct Compared : Stamped<Extra> {
  bool operator==(const Compared& other) const { return stamp == other.stamp; }
};

// Inherits an operator== that does not know all its fields.
struct Point3 : Point {
  int z = 0;

  static constexpr auto CodecFields() { return std::tuple(Field<&Point3::z>("z")); }
};

template <typename T>
struct Omitting {
  T value;

  static constexpr auto CodecFields() {
    return std::tuple(Field<&Omitting::value>("v", ",omitempty"));
  }
};

template <typename T>
Any InOmitting(T value) {
  return Omitting<T>{std::move(value)};
}

TEST(Records, OmitEmptyKeepsWhatItCannotTellFromZero) {
  const Stamped<Extra> stamped{{}, 7};
  // Apart from the two Compared cases, the 7 lies where a look at the base, the listed fields or
  // an inherited operator== would miss it, so the value must be kept.
  const std::pair<Any, std::string> cases[] = {
      {InOmitting(stamped), R"({"v":7})"},
      {InOmitting(Omitting<std::array<Stamped<Extra>, 1>>{{stamped}}), R"({"v":{"v":[7]}})"},
      {InOmitting(Stamped<Point>{{}, 7}), R"({"v":7})"},
      {InOmitting(Stamped<WithList>{{}, 7}), R"({"v":7})"},
      {InOmitting(Stamped<Slice<int>>{{}, 7}), R"({"v":7})"},
      {Stamped<Map<int, int>>{{}, 7}, "7"},
      {InOmitting(Compared{stamped}), R"({"v":7})"},
      {InOmitting(Compared()), "{}"},
      {InOmitting(Point3{{}, 7}), R"({"v":{"z":7}})"},
      {InOmitting(Tagged{.unlisted = 7}), R"({"v":7})"},
  };
  // Writes a Tagged as its unlisted member, so that this member counts although no field shows it.
  struct AsUnlisted : InterfaceExt {
    Result<Any> ConvertExt(Value value) const override { return Any(value.As<Tagged>()->unlisted); }
    Result<void> UpdateExt(Value, const Any&) const override { return {}; }
  };
  JsonHandle handle;
  ASSERT_OK(handle.SetInterfaceExt(TypeOf<Tagged>(), 1, std::make_shared<AsUnlisted>()));
  for (const bool recursive : {false, true}) {
    handle.RecursiveEmptyCheck = recursive;
    for (const auto& [value, text] : cases) {
      EXPECT_THAT(Encoded(value, handle), IsOkAndHolds(text)) << TypeName(value.type());
    }
  }
}

// Neither Time nor Opaque lists fields, so each embedded member, even behind a pointer, is one
// field under the name given to Embedded.
struct Event {
  Time time;
  std::unique_ptr<Opaque> opaque;

  static constexpr auto CodecFields() {
    return std::tuple(Embedded<&Event::time>("t"), Embedded<&Event::opaque>("o"));
  }
};

template <typename Base>
concept EmbeddableBase = requires { Embedded<Base>("base"); };

TEST(Records, EmbeddedClassWithoutFieldsIsOneField) {
  const JsonHandle handle;
  const std::string text = R"({"o":"o","t":"2024-02-29T12:00:00Z"})";
  EXPECT_THAT(Encoded(Must(Decoded<Event>(text, handle)), handle), IsOkAndHolds(text));
  static_assert(EmbeddableBase<Point> && !EmbeddableBase<Time> && !EmbeddableBase<Opaque>);
}

TEST(Records, UnknownFieldsSurviveARoundTrip) {
  JsonHandle handle;
  const std::string text = R"({"a":[1,{"b":2}],"x":3,"xx":null,"y":4})";
  EXPECT_TRUE(Must(Decoded<Open>(text, handle)).unknown.fields.empty());

  handle.DecodeUnknownFields = true;
  Open open = Must(Decoded<Open>(text, handle));
  EXPECT_THAT(Encoded(open, handle), IsOkAndHolds(R"({"x":3,"y":4})"));
  handle.EncodeUnknownFields = true;
  // Unknown entries are sorted in among the fields: "xx" lands between "x" and "y".
  EXPECT_THAT(Encoded(open, handle), IsOkAndHolds(text));

  EXPECT_THAT(Decoded<Open>(R"({"a":1,"a":2})", handle),
              FailsBecause(R"(Duplicate unknown field with name "a")"));
  EXPECT_THAT(Decoded<Open>("[]", handle),
              FailsBecause("can use UnknownFieldHandler only when decoding into a map"));
  // Empty data is written as null.
  open.unknown.add("a2", {});
  EXPECT_THAT(Encoded(open, handle), IsOkAndHolds(testing::HasSubstr(R"("a2":null,)")));
  open.unknown.add("x", base::AsBytes("0"));
  EXPECT_THAT(Encoded(open, handle), FailsBecause(R"(Duplicate field with name "x")"));
  handle.StructToArray = true;
  EXPECT_THAT(Encoded(open, handle),
              FailsBecause("can use UnknownFieldHandler only when encoding into a map"));
}

}  // namespace
}  // namespace codec
