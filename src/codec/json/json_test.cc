/*
 * Checks the JSON format through the public encoder and decoder, mostly with tables that pair a
 * value with its text. The helpers write the value, read the text, or do both, under a handle
 * whose options each test sets. Later blocks of a test often change the same handle, so options
 * set earlier stay in force until they are reset. Failures are checked by the message they end
 * with.
 */
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

#include "codec/codec.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace test;
using testing::HasSubstr;

// The type of the value matters as much as its content, since it also decides what the text is
// read into.
struct TextCase {
  Any value;
  std::string text;
};
using TextCases = std::initializer_list<TextCase>;

void ExpectWritten(const JsonHandle& handle, TextCases cases) {
  for (const auto& [value, text] : cases) EXPECT_THAT(Encoded(value, handle), IsOkAndHolds(text));
}

// The target is a zero value of the expected value's type, so {12, "12"} reads an int and {"12",
// "12"} a text. The text is printed on failure to tell the cases apart.
void ExpectRead(const JsonHandle& handle, TextCases cases) {
  for (const auto& [value, text] : cases) {
    EXPECT_THAT(DecodedOver(Any::Zero(value.type()), text, handle), IsOkAndHolds(value)) << text;
  }
}

// Suits only texts that are exactly what the encoder writes. Other accepted spellings belong in
// ExpectRead.
void ExpectBothWays(const JsonHandle& handle, TextCases cases) {
  ExpectWritten(handle, cases);
  ExpectRead(handle, cases);
}

// Its fields are read by the general path; lists and maps of numbers have fast paths of their own.
struct Small {
  int64_t a = 0;
  // Narrower than the 64 bits a number is parsed into, so that 256.0 has to fail on the range of
  // the field.
  uint8_t b = 0;

  // Needed to compare a decoded record with the expected one.
  bool operator==(const Small&) const = default;
  static constexpr auto CodecFields() {
    return std::tuple(Field<&Small::a>("a"), Field<&Small::b>("b"));
  }
};

TEST(Json, NumbersHaveTheFewestDigitsThatReadBack) {
  // Whole doubles keep ".0", which makes them doubles again in an empty Any. The notation changes
  // between 1e20 and 1e21, and between 0.000001 and 2.5e-7. The float 0.1f is widened to a double
  // before it is written, so it shows the digits of that double and not "0.1".
  ExpectBothWays(JsonHandle(), {{INT64_MIN, "-9223372036854775808"},
                                {UINT64_MAX, "18446744073709551615"},
                                {0.0, "0.0"},
                                {-0.0, "-0.0"},
                                {100.0, "100.0"},
                                {123.456, "123.456"},
                                {1e20, "100000000000000000000.0"},
                                {1e21, "1e+21"},
                                {0.000001, "0.000001"},
                                {2.5e-7, "2.5e-07"},
                                {0.1f, "0.10000000149011612"}});
}

TEST(Json, RefusesToWriteWhatItCouldNotRead) {
  JsonHandle handle;
  // An indent of 0 picks the compact driver and 2 the generic one, and each has an EncodeFloat64
  // of its own.
  for (const int8_t indent : {int8_t{0}, int8_t{2}}) {
    handle.Indent = indent;
    // The slice checks that an infinity is also refused as an element of a list of doubles.
    for (const Any& value : {Any(NAN), Any(HUGE_VAL), Any(Slice<double>{-HUGE_VAL})}) {
      EXPECT_THAT(Encoded(value, handle), FailsWith(HasSubstr("unsupported float value")));
    }
  }
  // The middle value is the first second of the year 10000, which no longer fits the four-digit
  // year of RFC 3339. For INT64_MAX, adding the offset of 60 would not fit in int64_t, and the
  // failure must be the same.
  for (const int64_t seconds : {INT64_MIN, int64_t{253'402'300'800}, INT64_MAX}) {
    EXPECT_THAT(Encoded(Time{.seconds = seconds, .utc_offset = 60}, handle),
                FailsWith(HasSubstr("time cannot be written")));
  }
}

TEST(Json, TextsAreEscaped) {
  JsonHandle handle;
  ExpectBothWays(handle,
                 {{"a\"\\\b\t\n\f\r\x1f\x7f", "\"a\\\"\\\\\\b\\t\\n\\f\\r\\u001f\x7f\""},
                  {"<&>", R"("\u003c\u0026\u003e")"},
                  {"é\u2028\U0001F600\u2029\ufffd", "\"é\\u2028\U0001F600\\u2029\ufffd\""}});
  // A stray byte, an overlong form, a surrogate, and a sequence that is cut short.
  ExpectWritten(handle, {{"\xff \xc0\x80 \xed\xa0\x80 \xe2\x80",
                          R"("\ufffd \ufffd\ufffd \ufffd\ufffd\ufffd \ufffd\ufffd")"}});
  ExpectRead(handle, {{"'/é€\U0001F600", R"("\'\/\u00E9\u20ac\ud83d\ude00")"},
                      {"\ufffdx\ufffd\ufffdA", R"("\ud83dx\u12G4\ud83d\u0041")"}});
  // A surrogate that does not open a pair stands for itself alone.
  ExpectRead(handle, {{"\ufffd\U0001F600\ufffd\ufffd", R"("\ud83d\ud83d\ude00\ude00\ud83d")"},
                      {"\ufffd\"x", R"("\udc00\u0022x")"},
                      {Map<std::string, int>{{"\ufffdA", 1}, {"\ufffdB", 2}},
                       R"({"\ud800\u0041":1,"\ud800\u0042":2})"},
                      {Map<std::string, Slice<int>>{{"\ufffdA", {1}}, {"\ufffdB", {2}}},
                       R"({"\ud800\u0041":[1],"\ud800\u0042":[2]})"}});

  // The option spares only <, > and &, so U+2028 is still escaped.
  handle.HTMLCharsAsIs = true;
  ExpectBothWays(handle, {{"<&>\u2028", R"("<&>\u2028")"}});
}

TEST(Json, ByteStringsAreBase64AndTimesRfc3339) {
  // The seconds count in UTC, where this is 11:00:01. The offset of 3600 is added only for the
  // text, which shows 12:00:01+01:00.
  const Time noon{.seconds = 1'709'204'401, .nanoseconds = 500'000'000, .utc_offset = 3600};
  // Null bytes and empty bytes have different texts, and each has to come back as what it was. The
  // byte 0xfb splits into 62 and 48, which are '+' and 'w', followed by two '='. For a time before
  // 1970, nanoseconds still count forward: -1 seconds and 1 nanosecond is just after 23:59:59.
  ExpectBothWays(JsonHandle(),
                 {{Bytes(), "null"},
                  {Bytes::Make(0), R"("")"},
                  {Bytes{0xfb}, R"("+w==")"},
                  {Bytes{0, 0, 0, 0xff, 0xff}, R"("AAAA//8=")"},
                  {Time(), "null"},
                  {noon, R"("2024-02-29T12:00:01.5+01:00")"},
                  {Time{.seconds = -1, .nanoseconds = 1}, R"("1969-12-31T23:59:59.000000001Z")"},
                  {Time{.seconds = 0, .utc_offset = -5400}, R"("1969-12-31T22:30:00-01:30")"}});
}

TEST(Json, IndentsAndEndsValuesOnRequest) {
  const Map<std::string, Any> value{{"a", Slice<Any>{1, Slice<int>::Make(0)}}};
  JsonHandle handle;
  handle.TermWhitespace = true;
  Bytes out;
  // A single encoder serves all the calls below, although they need different drivers.
  Encoder encoder = NewEncoderBytes(&out, handle);
  const auto written = [&](int8_t indent) {
    handle.Indent = indent;
    // Has to follow the change of Indent, so that the encoder starts afresh under the new option.
    encoder.ResetBytes(&out);
    Must(encoder.Encode(value));
    return std::string(base::AsText(out));
  };
  // The order 2, 0, -1 goes from the generic driver to the compact one and back. The empty inner
  // list stays "[]" on its line, and the value ends with a newline.
  EXPECT_EQ(written(2), "{\n  \"a\": [\n    1,\n    []\n  ]\n}\n");
  // Without indentation, the same option ends the value with a blank.
  EXPECT_EQ(written(0), R"({"a":[1,[]]} )");
  EXPECT_EQ(written(-1), "{\n\t\"a\": [\n\t\t1,\n\t\t[]\n\t]\n}\n");
  // The lowest int8_t makes 128 tabs for a level, and the 1 sits two levels deep, hence 256.
  EXPECT_THAT(written(-128), HasSubstr('\n' + Repeat("\t", 256) + "1,"));
}

TEST(Json, QuotesNumbersAndKeysOnRequest) {
  JsonHandle handle;
  // Without MapKeyAsString a number is a bare key, which the decoder accepts as well.
  ExpectBothWays(handle, {{Map<int, bool>{{1, true}}, "{1:true}"}});
  // 2^64 + 1 would round to the double 2^64 and merge with the first key, so it arrives as a text.
  // The same goes for 0.1 and its longer neighbour, this time in a map whose values are lists.
  ExpectRead(handle, {{Map<Any, int>{{0x1p64, 1}, {"18446744073709551617", 2}},
                       "{18446744073709551616:1,18446744073709551617:2}"},
                      {Map<Any, Slice<int>>{{0.1, {1}}, {"0.10000000000000000001", {2}}},
                       "{0.1:[1],0.10000000000000000001:[2]}"}});

  handle.IntegerAsString = 'L';
  constexpr int64_t kExact = int64_t{1} << 53;
  // The limit applies to the magnitude: both 2^53 and -2^53 stay bare, and one step further out on
  // either side is quoted.
  ExpectBothWays(handle, {{Slice<int64_t>{kExact, -kExact, -kExact - 1},
                           R"([9007199254740992,-9007199254740992,"-9007199254740993"])"},
                          {uint64_t{kExact + 1}, R"("9007199254740993")"}});
  handle.IntegerAsString = 'A';
  // 'A' covers integers only, so 1.5 has no quotation marks.
  ExpectBothWays(handle, {{0, R"("0")"}, {1.5, "1.5"}});

  // Cleared so that the quotation marks below come from the key option alone.
  handle.IntegerAsString = 0;
  handle.MapKeyAsString = true;
  // The key true is quoted and the value true is not.
  ExpectBothWays(handle, {{Map<bool, bool>{{true, true}}, R"({"true":true})"},
                          {Map<float, int>{{1.5f, 2}}, R"({"1.5":2})"}});
  // Keys turn back into numbers, booleans and null, while a value such as "12" stays a text. The
  // remaining keys stay texts because no number would give them back. Without that, pairs such as
  // 2^64 and 2^64 + 1 would end up as one entry.
  ExpectRead(handle, {{Map<Any, Any>{{uint64_t{12}, "12"}, {false, ""}, {Any(), ""}, {"inf", ""}},
                       R"({"12":"12","false":"","null":"","inf":""})"},
                      {Map<Any, int>{{"0x10000000000000001", 1}, {"0x10000000000000002", 2}},
                       R"({"0x10000000000000001":1,"0x10000000000000002":2})"},
                      {Map<Any, int>{{0x1p64, 1}, {"18446744073709551617", 2}},
                       R"({"18446744073709551616":1,"18446744073709551617":2})"},
                      {Map<Any, int>{{0.1, 1}, {"0.10000000000000000001", 2}, {"1e-400", 3}},
                       R"({"0.1":1,"0.10000000000000000001":2,"1e-400":3})"}});
  // In an empty Any the whole map gets text keys under this option, so "1" is not turned into a
  // number.
  EXPECT_THAT(Decoded<Any>(R"({"1":null})", handle),
              IsOkAndHolds(Any(Map<std::string, Any>{{"1", Any()}})));
}

TEST(Json, TargetsAcceptRelatedForms) {
  // An integer target takes an exponent as long as the value is whole. A text target keeps the
  // characters of a number, so "-1.5e+400" is fine although no double holds it. Line breaks inside
  // base 64 are skipped. A map read into a list gives its keys and values in turn, so {1:2}
  // becomes 1, 2.
  ExpectRead(JsonHandle(), {{12, " \t\r\n\"12\""},
                            {-1000, "-1e3"},
                            {15u, "+1.5e1"},
                            {0.0, "1e-400"},
                            {-HUGE_VAL, R"("-Inf")"},
                            {"12", "12"},
                            {Slice<std::string>{"-1.5e+400", "2"}, "[-1.5e+400, 2]"},
                            {"true", "true"},
                            {Bytes{1, 2, 3}, "[1, 2, 3]"},
                            {Bytes{0, 0, 0}, R"("AA\r\nAA")"},
                            {Slice<int>{1, 2}, "{1:2}"}});
  // NaN is unequal even to itself, so ExpectRead could not compare it.
  EXPECT_THAT(Decoded<double>(R"("NaN")", JsonHandle()), IsOkAndHolds(testing::IsNan()));
  // An integer in the notation of floats has the exact value of its digits, which a double may not.
  ExpectRead(JsonHandle(),
             {{UINT64_MAX, "18446744073709551615.0"},
              {uint64_t{10'000'000'000'000'000'000u}, "100000000000000000000e-1"},
              {Small{.a = 9007199254740993}, R"({"a":9007199254740993.0})"},
              {Small{.a = 9007199254740993}, R"({"a":"90071992547409930e-1"})"},
              {Slice<int64_t>{INT64_MIN + 1, 10, 0},
               "[-9223372036854775807.0, 1.0e1, 0e-999999999999999999999]"},
              {Map<int64_t, std::string>{{9007199254740993, "x"}, {9007199254740992, "y"}},
               R"({"9007199254740993.0":"x","9007199254740992":"y"})"},
              {Map<int64_t, Slice<int>>{{9007199254740993, {1}}, {9007199254740992, {2}}},
               R"({"9007199254740993.0":[1],"9007199254740992":[2]})"}});
}

TEST(Json, InputDecidesTheTypeInAnEmptyAny) {
  JsonHandle handle;
  // The last two numbers are 2^63, one above INT64_MAX, and one below INT64_MIN. By default, whole
  // numbers become uint64_t, or int64_t if negative. The last fits neither and becomes the double
  // -2^63.
  const std::string text = R"([5, -5, 1.0, 9223372036854775808, -9223372036854775809])";
  EXPECT_THAT(Decoded<Slice<Any>>(text, handle),
              IsOkAndHolds(Slice<Any>{uint64_t{5}, int64_t{-5}, 1.0, uint64_t{1} << 63, -0x1p63}));
  // MapKeyAsString is off, so the quoted key stays a text.
  EXPECT_THAT(Decoded<Any>(R"({"1": [true, null]})", handle),
              IsOkAndHolds(Any(Map<Any, Any>{{"1", Slice<Any>{true, Any()}}})));
  // Now 5 is an int64_t, and 2^63 no longer fits and becomes a double.
  handle.SignedInteger = true;
  EXPECT_THAT(Decoded<Slice<Any>>(text, handle),
              IsOkAndHolds(Slice<Any>{int64_t{5}, int64_t{-5}, 1.0, 0x1p63, -0x1p63}));
  // SignedInteger is still set, so this also shows that PreferFloat wins over it.
  handle.PreferFloat = true;
  EXPECT_THAT(Decoded<Any>("5", handle), IsOkAndHolds(Any(5.0)));
}

TEST(Json, UnsuitableInputIsNamedInTheFailure) {
  // The target's type selects the method under test, and its value is a starting value only.
  // Integers are judged by their digits and not by a double: 255.00000000000001 would round to 255
  // and hide its fraction. The text with a NUL byte has an explicit length, as the literal would
  // otherwise end there; it must not pass for the end of input. In "AA=A" the '=' at byte 2 is
  // accepted, and the digit after it is what fails. "[1}" and "{]" show that the kind of the
  // closing bracket is checked.
  const struct {
    Any target;
    std::string text;
    std::string reason;
  } cases[] = {
      {0, "-", "invalid syntax for integer: "},
      {0u, "+", "invalid syntax for integer: +"},
      {0.0, "-", R"(parsing "-": invalid syntax)"},
      {Any(), "-", R"(decode number from -: parsing "-": invalid syntax)"},
      {Any(), "1e400", R"(decode number from 1e400: parsing "1e400": value out of range)"},
      {Any(), "[1,]", "decode number from empty string"},
      {Any(), std::string("\0 1", 3), "decode number from empty string"},
      {0, R"("NaN")", "invalid syntax for integer: NaN"},
      {0, R"("0x10")", "invalid syntax for integer: 0x10"},
      {0.0, R"("-0X1p4")", R"(parsing "-0X1p4": invalid syntax)"},
      {0.0, R"x("nan(abc)")x", R"x(parsing "nan(abc)": invalid syntax)x"},
      {0, "-1.5", "fractional part found parsing integer: 1.5"},
      {Small(), R"({"a":123456789012345678.5})",
       "fractional part found parsing integer: 123456789012345678.5"},
      {Small(), R"({"a":0.99999999999999999999})",
       "fractional part found parsing integer: 0.99999999999999999999"},
      {Small(), R"({"b":255.00000000000001})",
       "fractional part found parsing integer: 255.00000000000001"},
      {Small(), R"({"a":"-1e-400"})", "fractional part found parsing integer: 1e-400"},
      {Slice<uint64_t>(), "[1e-999999999]", "fractional part found parsing integer: 1e-999999999"},
      {Map<int64_t, std::string>(), R"({"1e-400":"x"})",
       "fractional part found parsing integer: 1e-400"},
      {Small(), R"({"b":256.0})", "uint64 overflow: 256"},
      {0u, "1e400", "overflow parsing integer: 1e400"},
      {int64_t{0}, "1e99999999999999999999", "overflow parsing integer: 1e99999999999999999999"},
      {int64_t{0}, R"("-Infinity")", "overflow parsing integer: Infinity"},
      {0, "--5", "overflow parsing integer: --5"},
      {Slice<int64_t>(), "[-+5]", "invalid syntax for integer: -+5"},
      {std::array<int8_t, 1>(), R"(["-+1e1"])", "invalid syntax for integer: -+1e1"},
      {0, "9223372036854775808", "overflow parsing integer: 9223372036854775808"},
      {0u, "18446744073709551616", "overflow parsing unsigned integer: 18446744073709551616"},
      {0u, "1.8446744073709552e19", "overflow parsing integer: 1.8446744073709552e19"},
      {0u, "-1", "minus found parsing unsigned integer: -1"},
      {Any(), "nope", "expecting ull: got ope"},
      {false, R"("true")", "decode bool: got first char \""},
      {"", R"({"a":1})", "decode string: got first char {"},
      {"", "[1,2]", "decode string: got first char ["},
      {Slice<std::string>(), "[,,]", "decode string: got first char ,"},
      {Map<std::string, Bytes>(), "{:null}", "decode string: got first char :"},
      {Slice<std::string>(), "[--]", R"(decode string: parsing "--": invalid syntax)"},
      {std::array<std::string, 1>(), "[e]", R"(decode string: parsing "e": invalid syntax)"},
      {"", R"("\x")", "unsupported escaped value: x"},
      {"", R"("\u123")", "need at least 4 more bytes for unicode sequence"},
      {Bytes(), R"("AA=A")", "error decoding base64 binary 'AA=A': unexpected character at byte 3"},
      {Bytes(), R"("AAA")", "error decoding base64 binary 'AAA': incomplete group at the end"},
      {Time(), R"("2023-02-29T00:00:00Z")", R"(00:00Z": not an RFC 3339 date and time)"},
      {Map<int, int>(), "[]", "read map - expect char '{' but got char '['"},
      {Any(), "[1 2]", "read array element - expect char ',' but got char '2'"},
      {Any(), "[1}", "read array end - expect char ']' but got char '}'"},
      {Any(), "{1:2 3", "read map key - expect char ',' but got char '3'"},
      {Any(), "{1,", "read map value - expect char ':' but got char ','"},
      {Any(), "{]", "read map end - expect char '}' but got char ']'"},
  };
  for (const auto& [target, text, reason] : cases) {
    // Compares only the end of the message, so whatever text comes before the reason does not
    // matter.
    EXPECT_THAT(DecodedOver(target, text, JsonHandle()), FailsWith(testing::EndsWith(reason)));
  }
  // '}' is neither a list, null nor the start of a text or number, so the text reader raises
  // before base 64 is tried.
  EXPECT_THAT(Decoded<Bytes>("}", JsonHandle()), FailsBecause("decode string: got first char }"));
}

TEST(Json, EndOfInputIsNotTakenForAValue) {
  const JsonHandle handle;
  Decoder decoder = NewDecoderBytes(base::AsBytes("12"), handle);
  // The first Decode reads a number that runs up to the end of the input, which is no failure.
  int number = 0;
  EXPECT_OK(decoder.Decode(&number));
  // Nothing is left now. The 0 that Token gives at the end must not be read as a value.
  EXPECT_THAT(decoder.Decode(&number), FailsWith("EOF"));
  // The input stops after a comma, where the next element has to begin.
  EXPECT_THAT(Decoded<Slice<std::string>>(R"(["a",)", handle), FailsWith("EOF"));
  // The backslash escapes the last quotation mark, so the text is never closed.
  EXPECT_THAT(Decoded<Any>(R"("a\")", handle), FailsWith("EOF"));
}

}  // namespace
}  // namespace codec
