/*
 * Decodes and encodes short literal documents and checks the outcome. Decode writes through the
 * pointers that Sample::Bind gives out, so the results are read from the Sample afterwards.
 * Failures are matched by a part of their text, which holds the kind of value that came and, below
 * the root, the key that wanted another.
 */
#include "platform/json.h"

#include "tests/support/matchers.h"

namespace platform::json {
namespace {

using test::FailsWith;
using testing::HasSubstr;

struct Sample {
  std::string text = "preset";
  bool flag = false;
  int64_t number = 0;
  std::string inner;
  std::vector<int64_t> items;

  // The record points into this Sample, which must stay in place while decoding. A pointer from
  // emplace_back lasts only until the next one, which is enough, because one element's object ends
  // before append is called again.
  Record Bind() {
    return {{"text", &text},
            {"isOn", &flag},
            {"number", &number},
            {"nested", Nested{[this] { return Record{{"text", &inner}}; }}},
            {"items", NestedList{[this] { return Record{{"n", &items.emplace_back()}}; }}}};
  }
};

TEST(Json, MatchesKeysInAnyCaseAndSkipsWhatItDoesNotKnow) {
  Sample sample;
  // The last number is -(2^53 + 1), which a double cannot hold, so it would change if integers
  // went through one. What is under "other" would be refused if a field wanted it, and its inner
  // "isOn" must not reach the flag.
  ASSERT_OK(Decode(R"({"ISON": true, "text": null, "number": 1, "Number": -9007199254740993,
                       "other": {"text": "no", "number": [1.5, {"isOn": 1e3}]},
                       "nested": {"text": "\u00e9"}, "items": [{"n": 1}, {}, {"N": 3}]})",
                   sample.Bind()));
  EXPECT_TRUE(sample.flag);
  EXPECT_EQ(sample.text, "preset");
  EXPECT_EQ(sample.number, -9007199254740993);
  EXPECT_EQ(sample.inner, "é");
  // The empty object still calls append, hence the 0 in the middle.
  EXPECT_THAT(sample.items, testing::ElementsAre(1, 0, 3));
  EXPECT_OK(Decode("null", sample.Bind()));
}

TEST(Json, RefusesMalformedMistypedAndDeepInput) {
  // 9223372036854775808 is one more than int64_t can hold. In the last case the object takes one
  // of the 1000 levels and 999 arrays the rest, so the next bracket is refused: skipped values
  // count towards the depth too.
  const std::pair<std::string, std::string> cases[] = {
      {"", "unexpected end of input"},
      {R"({"text": "a")", "unexpected end of input"},
      {"{} x", "syntax error"},
      {"[]", "expected an object, got array"},
      {R"({"text": 1})", R"(unexpected number for "text")"},
      {R"({"isOn": "true"})", R"(unexpected string for "isOn")"},
      {R"({"number": 1.5})", R"(unexpected number 1.5 for "number")"},
      {R"({"number": 9223372036854775808})", "unexpected number 9223372036854775808"},
      {R"({"nested": []})", R"(unexpected array for "nested")"},
      {R"({"items": [true]})", R"(unexpected boolean for "items")"},
      {R"({"other": )" + std::string(1'000'000, '['), "nested too deeply"},
  };
  for (const auto& [text, problem] : cases) {
    Sample sample;
    // The cut keeps a million brackets out of the failure message.
    EXPECT_THAT(Decode(text, sample.Bind()), FailsWith(HasSubstr(problem))) << text.substr(0, 40);
  }
}

TEST(Json, ReplacesBrokenCharactersInsteadOfRefusingTheDocument) {
  Sample sample;
  // The byte \xe9 needs an ordinary literal, while the raw one hands its escapes to the decoder
  // unchanged. The doubled backslash is an escaped backslash followed by plain text, so its ud83d
  // must survive.
  ASSERT_OK(
      Decode("{\"text\": \"caf\xe9"
             R"( \ud83d \ude00 \ud83d\ude00 \\ud83d \ud83d"})",
             sample.Bind()));
  EXPECT_EQ(sample.text, "caf\uFFFD \uFFFD \uFFFD \U0001F600 \\ud83d \uFFFD");
}

TEST(Json, EncodesInOrderAndSurvivesBrokenUtf8) {
  EXPECT_THAT(Encode({{"z", std::string("a\"\n\xff")}, {"a", true}}, Layout::kCompact),
              test::IsOkAndHolds("{\"z\":\"a\\\"\\n\uFFFD\",\"a\":true}"));
}

}  // namespace
}  // namespace platform::json
