/*
 * Runs whole messages through Armor62Open and then CheckArmor62, folding the result into one
 * string: brand and body, or the text of the first error. One test covers the variations a reader
 * must tolerate, the other a table of malformed messages with the exact error for each.
 */
#include "fernlock/armor.h"

#include "fernlock/frame.h"
#include "tests/support/matchers.h"

namespace fernlock {
namespace {

const std::string kBegin = "BEGIN FERNLOCK DETACHED SIGNATURE.";
const std::string kEnd = "END FERNLOCK DETACHED SIGNATURE.";

// "brand:body", or the error.
std::string Open(const std::string& text, MessageType type = MessageTypeDetachedSignature) {
  const Result<Dearmored> message = Armor62Open(text);
  if (!message) return message.error().message();
  const Result<std::string> brand = CheckArmor62(message->header, message->footer, type);
  return brand ? *brand + ":" + message->body : brand.error().message();
}

TEST(Armor, IgnoresBreaksQuotingAndHarmlessTrailers) {
  // The digits 1 and 3 stand for 1 * 62 + 3 = 65, the letter A. The trailer passes because letters
  // and white space are valid bytes of the encoding.
  EXPECT_EQ(Open(kBegin + " 13. " + kEnd + "\nSent from my phone"), ":A");
  // Quote marks, tabs and line breaks may fall anywhere, even between the two digits of the body.
  EXPECT_EQ(Open("> BEGIN ACME\r\n> FERNLOCK\tDETACHED\n>> SIGNATURE .1\n> 3\n.END ACME FERNLOCK "
                 "DETACHED SIGNATURE."),
            "ACME:A");
  // An empty body is a valid message; the brand is empty too, which leaves the colon.
  EXPECT_EQ(Open(kBegin + "." + kEnd), ":");

  // Wherever the full stops fall in the reader's buffer.
  const std::string body(3000, '\x5a');
  const std::string digits = basex::Base62StdEncoding.EncodeToString(base::AsBytes(body));
  // Each round moves every full stop one byte further along.
  for (size_t pad = 0; pad < 70; ++pad) {
    EXPECT_EQ(Open(std::string(pad, ' ') + kBegin + digits + "." + kEnd), ":" + body);
  }
}

TEST(Armor, RefusesEverythingElse) {
  const std::string framing = "Error in framing: ";
  const std::string overflow = "buffer was overflowed before we found punctuation";
  // Errors of the stream come first, since the frames are judged only once the body is read.
  // Offsets count from the start of the body, white space included: in " 1-3" the hyphen is byte
  // 2.
  const std::pair<std::string, std::string> cases[] = {
      {"", "unexpected EOF"},
      {kBegin, "unexpected EOF"},
      {kBegin + "13. END", "unexpected EOF"},
      {std::string(8192, 'A') + ".13." + kEnd, overflow},
      {kBegin + "13." + std::string(8192, ' ') + kEnd, overflow},
      {kBegin + " 1-3." + kEnd, "illegal data at input byte 2"},
      {kBegin + "13." + kEnd + " #", "trailing garbage found at end of message"},
      {kBegin + "13." + kEnd + " .", "found punctuation in stream"},
      {"-" + kBegin + "13." + kEnd, framing + "invalid ASCII sequence"},
      {"..  .", framing + "wrong number of words (1)"},
      {"BEGIN A B FERNLOCK DETACHED SIGNATURE.." + kEnd, framing + "wrong number of words (6)"},
      {kBegin + "." + kBegin, framing + "Bad prefix: BEGIN (wanted END)"},
      {"BEGIN FERNLOCK SIGNED MESSAGE.." + kEnd,
       framing + R"(wanted "DETACHED SIGNATURE" but got "SIGNED MESSAGE")"},
      {"BEGIN fernlock DETACHED SIGNATURE.." + kEnd, framing + "bad format name (fernlock)"},
      {"BEGIN A FERNLOCK DETACHED SIGNATURE.." + kEnd, framing + R"(brand mismatch: "A" != "")"},
  };
  // Cut to 80 characters, as some inputs are longer than 8192.
  for (const auto& [text, message] : cases) EXPECT_EQ(Open(text), message) << text.substr(0, 80);
  EXPECT_EQ(Open(kBegin + "." + kEnd, MessageTypeSigncryption),
            framing + "Message type a signed and encrypted message not found");
}

}  // namespace
}  // namespace fernlock
