// The ways in which a caller changes how a type is coded.

#include <memory>
#include <string>
#include <tuple>

#include "codec/codec.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace test;
using testing::HasSubstr;

// Has every form up to `kForms`, and notes which one it was read from.
template <int kForms>
struct Marshalled {
  // Steers the hooks as well as recording them: "bad", "empty", "blank", "null" and "silent" each
  // select a special result, and after decoding it holds the form and the bytes that were read.
  std::string read;

  Result<Bytes> MarshalText() const { return Form("text"); }
  Result<void> UnmarshalText(base::ByteView in) { return Note("text ", in); }
  // Present for each kForms, while the reading half needs at least 2. Marshalled<1> thus has half
  // a pair for binary and JSON, and a whole one only for text.
  Result<Bytes> MarshalBinary() const { return Form("binary"); }
  Result<void> UnmarshalBinary(base::ByteView in)
    requires(kForms >= 2)
  {
    return Note("binary ", in);
  }
  Result<Bytes> MarshalJSON() const { return Form("[1]"); }
  Result<void> UnmarshalJSON(base::ByteView in)
    requires(kForms >= 2)
  {
    return Note("json ", in);
  }
  void CodecEncodeSelf(Encoder& encoder) const {
    // With "silent" the hook returns without writing, which the encoder must fill with a nil.
    if (read != "silent") encoder.MustEncode(7);
  }
  void CodecDecodeSelf(Decoder& decoder)
    requires(kForms >= 3)
  {
    decoder.MustDecode(&read);
  }

  // "empty" gives zero bytes that are not null, and "null" gives null bytes; the encoder treats
  // the two differently.
  Result<Bytes> Form(std::string_view form) const {
    if (read == "bad") return Fail("cannot marshal");
    if (read == "empty") return Bytes::Make(0);
    if (read == "blank") return ToBytes(" \t\r\n");
    return read == "null" ? Bytes() : ToBytes(form);
  }
  Result<void> Note(const std::string& form, base::ByteView in) {
    // Makes an empty input an error, so that a test can provoke a failing unmarshaler.
    if (in.empty()) return Fail("cannot unmarshal");
    read = form + std::string(base::AsText(in));
    return {};
  }
};

template <int kForms>
void ExpectForm(const Handle& handle, const std::string& encoded, const std::string& read) {
  // The element sits in a list, so a hook that wrote too much or too little would also spoil the
  // brackets around it. Its read is empty, which makes Form return the plain name of the form.
  Slice<Marshalled<kForms>> list = Slice<Marshalled<kForms>>::Make(1);
  ASSERT_THAT(Encoded(list, handle), IsOkAndHolds(encoded));
  ASSERT_OK(DecodeInto(&list, encoded, handle));
  EXPECT_EQ(list[0].read, read);
}

TEST(Hooks, SelferComesFirstAndMarshalersNeedBothDirections) {
  // The JSON marshaler lacks its reading half, so the text form is used and written as a quoted
  // string.
  ExpectForm<1>(JsonHandle(), R"(["text"])", "text text");
  // MessagePack does not fall back to the text form, and without a whole binary pair the type is
  // just a record that has no fields declared.
  EXPECT_THAT(Encoded(Marshalled<1>(), MsgpackHandle()),
              FailsWith(HasSubstr("unsupported kind record")));
  EXPECT_THAT(Decoded<Marshalled<1>>("\x80", MsgpackHandle()),
              FailsBecause("no decoding function defined for kind record"));
  // With both pairs complete JSON prefers its own form, and [1] is put unquoted inside the list.
  ExpectForm<2>(JsonHandle(), "[[1]]", "json [1]");
  // 91 is a list of one and a6 a string of six bytes, the length of "binary".
  ExpectForm<2>(MsgpackHandle(), Unhex("91a6") + "binary", "binary binary");
  ExpectForm<3>(JsonHandle(), "[7]", "7");
  EXPECT_THAT(Encoded(Marshalled<3>(), MsgpackHandle()), GivesHex("07"));
}

TEST(Hooks, MarshalerMayFailOrGiveNothing) {
  const MsgpackHandle handle;
  EXPECT_THAT(Encoded(Marshalled<2>{"null"}, handle), GivesHex("c0"));
  EXPECT_THAT(Encoded(Marshalled<2>{"empty"}, handle), GivesHex("a0"));
  // Empty JSON is no value at all, so null takes its place; MessagePack above can write an empty
  // string instead.
  EXPECT_THAT(Encoded(Marshalled<2>{"empty"}, JsonHandle()), IsOkAndHolds("null"));
  EXPECT_THAT(Encoded(Slice<Marshalled<2>>{{"blank"}}, JsonHandle()), IsOkAndHolds("[null]"));
  EXPECT_THAT(Encoded(Marshalled<2>{"bad"}, handle), FailsBecause("cannot marshal"));
  // a0 is an empty string, which reaches UnmarshalBinary as an empty view.
  EXPECT_THAT(Decoded<Marshalled<2>>("\xa0", handle), FailsBecause("cannot unmarshal"));
}

TEST(Hooks, SelferThatWritesNothingIsNil) {
  const Slice<Marshalled<3>> list{{"silent"}, {}};
  EXPECT_THAT(Encoded(list, MsgpackHandle()), GivesHex("92 c0 07"));
  EXPECT_THAT(Encoded(list, JsonHandle()), IsOkAndHolds("[null,7]"));
  // Without a buffer, every byte goes straight to the stream.
  base::StringWriter stream;
  const JsonHandle handle;
  Encoder encoder(handle);
  encoder.Reset(stream);
  ASSERT_OK(encoder.Encode(list));
  EXPECT_EQ(stream.str(), "[null,7]");
}

enum class Id : uint8_t {};

Result<Bytes> WriteId(Value id) { return Bytes{std::to_underlying(id.Ref<const Id>())}; }

// The size is checked before data[0] is read; the test below sends two bytes to get this error.
Result<void> ReadId(Value id, base::ByteView data) {
  if (data.size() != 1) return Fail("bad id");
  id.Ref<Id>() = Id{data[0]};
  return {};
}

TEST(Extensions, MsgpackWritesTheTagAndTheBytes) {
  MsgpackHandle handle;
  ASSERT_OK(handle.AddExt(TypeOf<Id>(), 9, WriteId, ReadId));
  // Registering the pointer type acts on Id itself: the tag written below is 7 and no longer 9.
  ASSERT_OK(handle.AddExt(TypeOf<Id*>(), 7, WriteId, ReadId));
  // Without WriteExt the tag is dropped and the byte goes out as a string of length one.
  EXPECT_THAT(Encoded(Id{1}, handle), GivesHex("a101"));
  handle.WriteExt = true;
  // d4 announces an extension with one byte of data, followed by the tag 07 and the data 01.
  EXPECT_THAT(Encoded(Id{1}, handle), GivesHex("d40701"));

  // The reader takes both forms, tagged and plain, whatever WriteExt says.
  EXPECT_THAT(Decoded<Slice<Id>>(Unhex("92 d40701 a102"), handle),
              IsOkAndHolds(Slice<Id>{Id{1}, Id{2}}));
  // With no type given by the target, tag 7 alone leads to Id.
  EXPECT_THAT(Decoded<Any>(Unhex("d40701"), handle), IsOkAndHolds(Any(Id{1})));
  EXPECT_THAT(Decoded<Id>(Unhex("d5070101"), handle), FailsBecause("bad id"));
  EXPECT_THAT(Decoded<Id>(Unhex("d40501"), handle),
              FailsBecause("wrong extension tag - got 101, expecting 7"));

  // 263 is 256 + 7, so cutting it to one byte would give 7 and match the input below. Both
  // directions must refuse it instead.
  ASSERT_OK(
      handle.SetBytesExt(TypeOf<Id>(), 263, std::make_shared<addExtWrapper>(WriteId, ReadId)));
  EXPECT_THAT(Encoded(Id{1}, handle), FailsBecause("ext: tag must be <= 0xff; got: 263"));
  EXPECT_THAT(Decoded<Id>(Unhex("d40701"), handle),
              FailsBecause("ext: tag must be <= 0xff; got: 263"));
}

TEST(Extensions, NeedANamedTypeAndAConversion) {
  MsgpackHandle handle;
  EXPECT_THAT(
      handle.SetExt(TypeOf<Slice<int>>(), 1, nullptr),
      FailsWith("codec.Handle.SetExt: Takes named type, not a pointer or interface: Slice<int32>"));
  // The call succeeds but registers nothing, as the lookup of tag 1 shows.
  ASSERT_OK(handle.SetExt(TypeOf<Time>(), 1, nullptr));
  EXPECT_EQ(handle.getExtForTag(1), nullptr);

  // A missing function is accepted at registration and reported on use, and it blocks encoding as
  // well although WriteId is given.
  ASSERT_OK(handle.AddExt(TypeOf<Id>(), 1, WriteId, nullptr));
  EXPECT_THAT(Encoded(Id{}, handle), FailsWith(HasSubstr("no conversion")));
  EXPECT_THAT(Decoded<Any>(Unhex("d40101"), handle), FailsWith(HasSubstr("no conversion")));
  // The wrapper itself is not null, so it counts as a conversion and the error comes from its
  // missing binary half.
  ASSERT_OK(handle.SetExt(TypeOf<Id>(), 1, std::make_shared<extWrapper>(nullptr, nullptr)));
  EXPECT_THAT(Encoded(Id{}, handle), FailsBecause("BytesExt.WriteExt is not supported"));
}

// Stands a list of bytes in by its length.
struct AsLength : InterfaceExt {
  Result<Any> ConvertExt(Value value) const override { return Any(value.Len()); }
  Result<void> UpdateExt(Value target, const Any& decoded) const override {
    // Needs a decoded uint64_t, which is what a JSON number like 3 becomes in an empty Any.
    target.MakeList(*decoded.As<uint64_t>());
    return {};
  }
};

TEST(Extensions, JsonWritesTheConvertedValue) {
  // A type of its own, since an extension cannot be registered for an unnamed one.
  struct Padding : Bytes {};
  JsonHandle handle;
  ASSERT_OK(handle.SetInterfaceExt(TypeOf<Padding>(), 1, std::make_shared<AsLength>()));
  EXPECT_THAT(Encoded(Padding{{0, 0}}, handle), IsOkAndHolds("2"));
  // The 3 makes a list of three bytes; their content is not part of the encoding.
  EXPECT_EQ(Must(Decoded<Padding>("3", handle)).size(), 3);
  EXPECT_THAT(Encoded(Must(Decoded<RawExt>("[true]", handle)), handle), IsOkAndHolds("[true]"));

  ASSERT_OK(handle.AddExt(TypeOf<Id>(), 2, WriteId, ReadId));
  // The single byte 01 is AQ== in base64.
  EXPECT_THAT(Encoded(Id{1}, handle), IsOkAndHolds(R"("AQ==")"));
  // The text decodes into an Any as a string, and addExtWrapper accepts only Bytes there, so the
  // failure names both types.
  EXPECT_THAT(Decoded<Id>(R"("AQ==")", handle),
              FailsBecause("extension needs a byte string, got string"));

  // Applies to plain Bytes, for which no extension was registered.
  handle.RawBytesExt = std::make_shared<AsLength>();
  EXPECT_THAT(Encoded(Bytes{1, 2}, handle), IsOkAndHolds("2"));
  EXPECT_THAT(Decoded<Bytes>("1", handle), IsOkAndHolds(Bytes{0}));
}

struct Shape {
  virtual ~Shape() = default;
  virtual int Area() const = 0;
};

struct Square : Shape {
  int side = 0;

  int Area() const override { return side * side; }
  static constexpr auto CodecFields() { return std::tuple(Field<&Square::side>("side")); }
};

TEST(Intf2Impl, SaysWhatAnEmptyInterfaceBecomes) {
  using AnyShape = Interface<Shape>;
  const std::string text = R"({"side":3})";
  JsonHandle handle;
  // The mismatch is reported when the mapping is made, not at the first decode.
  EXPECT_THAT((handle.Intf2Impl<AnyShape, int>()),
              FailsWith(HasSubstr("Intf2Impl: int32 does not implement ")));

  // Decoding cannot choose a type for an abstract Shape by itself, so the mapping names Square;
  // side 3 then gives the area 9.
  ASSERT_OK((handle.Intf2Impl<AnyShape, Square>()));
  const AnyShape shape = Must(Decoded<AnyShape>(text, handle));
  EXPECT_EQ(shape->Area(), 9);
  EXPECT_THAT(Encoded(shape, handle), IsOkAndHolds(text));
  ASSERT_OK((handle.Intf2Impl<AnyShape, std::shared_ptr<Square>>()));
  EXPECT_EQ(Must(Decoded<AnyShape>(text, handle))->Area(), 9);

  // void takes the mapping away, so the same text has no type to decode into.
  ASSERT_OK((handle.Intf2Impl<AnyShape, void>()));
  EXPECT_THAT(Decoded<AnyShape>(text, handle),
              FailsWith(HasSubstr("cannot decode non-nil codec value into nil ")));
}

}  // namespace
}  // namespace codec
