/*
 * Checks the encodings against known texts, by round trips and with corrupt input. Text is decoded
 * both in one call and through the streaming decoder, and the two must agree on the bytes or on
 * the error message. Whole and Streamed give both ways the same result type, so the tests can
 * compare them alike.
 */
#include "fernlock/encoding/basex/encoding.h"

#include "fernlock/encoding/basex/decoder.h"
#include "tests/support/matchers.h"

namespace fernlock::basex {
namespace {

using base::AsBytes;
using test::FailsWith;
using test::IsOkAndHolds;

Result<std::string> Whole(const Encoding& encoding, std::string_view text) {
  ASSIGN_OR_RETURN(const std::vector<uint8_t> bytes, encoding.DecodeString(text));
  return std::string(base::AsText(bytes));
}

// `buffer_size` must be at least one: the decoder answers an empty buffer with 0, which the loop
// takes for the end.
Result<std::string> Streamed(const Encoding& encoding, std::string_view text, size_t buffer_size) {
  base::BytesReader source(AsBytes(text));
  const auto decoder = NewDecoder(encoding, source);
  std::string bytes;
  for (std::vector<uint8_t> buffer(buffer_size);;) {
    const Result<size_t> count = decoder->Read(buffer);
    if (!count) return Fail(decoder->Read(buffer).error());  // The failure must stay.
    if (*count == 0) return bytes;
    bytes += base::AsText(std::span(buffer).first(*count));
  }
}

// The 33 zero bytes become a full block of 43 digits and a one-byte block of 2, hence 45 zeros.
// Leading zero bytes are thus kept.
TEST(BaseX, KnownTexts) {
  const std::tuple<const Encoding&, std::string, std::string> cases[] = {
      {Base62StdEncoding, "", ""},
      {Base62StdEncoding, "\xff", "47"},
      {Base62StdEncoding, std::string(33, '\0'), std::string(45, '0')},
      {Base62StdEncoding, std::string(32, '\xff'), "yhjskwdA6OZ1AL1YmHWZWm8LLG7HjnuCA2j5rOw8Xp1"},
      {Base58StdEncoding, "Hello World!", "2NEpo7TZRRrLZSi2U"},
  };
  for (const auto& [encoding, bytes, text] : cases) {
    EXPECT_EQ(encoding.EncodeToString(AsBytes(bytes)), text);
    EXPECT_THAT(Whole(encoding, text), IsOkAndHolds(bytes));
  }
  EXPECT_THAT(Whole(Base58StdEncoding, "2NEpo-7TZR_RrLZ 0OIl Si2U."), IsOkAndHolds("Hello World!"));
}

TEST(BaseX, EveryLengthComesBackThroughEveryBufferSize) {
  for (const Encoding* encoding : {&Base58StdEncoding, &Base58StdEncodingStrict, &Base62StdEncoding,
                                   &Base62StdEncodingStrict}) {
    // Lengths run from 0 to 99, past three Base62 blocks and five Base58 blocks, so short last
    // blocks of each size occur.
    for (std::string bytes; bytes.size() < 100;
         bytes += static_cast<char>(255 - bytes.size() * 37)) {
      std::string text;
      for (const char c : encoding->EncodeToString(AsBytes(bytes))) {
        text += c;
        if (encoding->hasSkipBytes()) text += "\r\n> ";
      }
      EXPECT_THAT(Whole(*encoding, text), IsOkAndHolds(bytes));
      // A buffer of 1 is smaller than any block, 19 is exactly a Base58 block, 33 is just over a
      // Base62 block, and 4096 holds the whole result.
      for (const size_t size : {1, 19, 33, 4096}) {
        EXPECT_THAT(Streamed(*encoding, text, size), IsOkAndHolds(bytes));
      }
    }
  }
}

TEST(BaseX, RefusesCorruptText) {
  const std::string bad_length(ErrInvalidEncodingLength.text());
  // The bad lengths end in a digit that adds no byte: 15 Base58 digits give 10 bytes, as 14 do.
  const std::tuple<const Encoding&, std::string, std::string> cases[] = {
      {Base62StdEncoding, "0", bad_length},
      {Base62StdEncoding, std::string(43 + 4, '0'), bad_length},
      {Base58StdEncoding, std::string(15, '1'), bad_length},
      {Base62StdEncoding, "00 \n000-", "illegal data at input byte 7"},
      {Base62StdEncodingStrict, "4 7", "illegal data at input byte 1"},
      // Each is a larger number than its bytes can hold.
      {Base62StdEncoding, "48", "illegal data at input byte 0"},
      {Base62StdEncoding, "yhjskwdA6OZ1AL1YmHWZWm8LLG7HjnuCA2j5rOw8Xp2",
       "illegal data at input byte 0"},
      {Base62StdEncoding, std::string(43, '0') + std::string(43, 'z'),
       "illegal data at input byte 43"},
  };
  for (const auto& [encoding, text, message] : cases) {
    EXPECT_THAT(Whole(encoding, text), FailsWith(message)) << text;
    EXPECT_THAT(Streamed(encoding, text, 4096), FailsWith(message)) << text;
  }
}

}  // namespace
}  // namespace fernlock::basex
