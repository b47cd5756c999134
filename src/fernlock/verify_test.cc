#include "fernlock/verify.h"

#include "fernlock/basic/keyring.h"
#include "tests/support/matchers.h"
#include "tests/support/signer.h"

namespace fernlock {
namespace {

using namespace std::string_literals;
using test::FailsWith;
using test::MsgpackBin;
using testing::HasSubstr;

class Verify : public testing::Test {
 protected:
  Result<void> Check(const std::string& packets, const std::string& message = "archive") {
    base::BytesReader reader(base::AsBytes(message));
    ASSIGN_OR_RETURN(const Verified verified,
                     Dearmor62VerifyDetachedReader(CheckKnownMajorVersion, reader,
                                                   test::Armor(packets), basic::Keyring()));
    EXPECT_EQ(base::Hex(verified.signer->ToKID()), signer_.kid());
    return {};
  }

  std::string Signed(const std::string& header, const std::string& message = "archive") {
    base::BytesReader reader(base::AsBytes(message));
    return signer_.Packets(header, reader);
  }

  test::Signer signer_;
  std::string key_ = MsgpackBin(signer_.public_key());
  std::string good_ = Signed(signer_.Header());
};

TEST_F(Verify, AcceptsWhatExistingSignersMayHaveWritten) {
  EXPECT_OK(Check(good_));
  EXPECT_OK(Check(good_ + "\xc1 trailing bytes"));
  EXPECT_OK(Check(Signed(signer_.Header(), ""), ""));
  for (const std::string& header : {
           "\x95\xa1x\x92\x02\x07\x02" + key_ + MsgpackBin(""),
           "\x94\xa0\x92\x01\x00\x02"s + key_,
           "\x96\xa0\x92\x01\x00\x02"s + key_ + "\xc0\x91\x01",
           "\x83\xa4type\x02\xa4vers\x81\xa5major\x01\xadsender_public" + key_,
       }) {
    EXPECT_OK(Check(Signed(header))) << base::Hex(base::AsBytes(header));
  }
}

TEST_F(Verify, RefusesAChangeToAnyByte) {
  for (size_t i = 0; i < good_.size(); ++i) {
    for (const int flip : {0x01, 0x80}) {
      std::string changed = good_;
      changed[i] = static_cast<char>(changed[i] ^ flip);
      EXPECT_FALSE(Check(changed)) << "byte " << i;
    }
    EXPECT_FALSE(Check(good_.substr(0, i))) << "cut to " << i;
  }

  const std::string message(300'000, 'm');  // Longer than one buffer.
  const std::string packets = Signed(signer_.Header(), message);
  EXPECT_OK(Check(packets, message));
  for (const size_t i : {size_t{0}, size_t{131'072}, message.size() - 1}) {
    EXPECT_THAT(Check(packets, std::string(message).replace(i, 1, "x")),
                FailsWith("invalid signature"));
  }
  EXPECT_THAT(Check(packets, message + '\0'), FailsWith("invalid signature"));
}

TEST_F(Verify, EachMalformedSignatureGetsItsError) {
  const std::string header = MsgpackBin(signer_.Header());
  const std::string signature = good_.substr(good_.size() - 64);
  const std::pair<std::string, std::string> cases[] = {
      {"", "failed to read header bytes"},
      {"\x07", "failed to read header bytes"},
      {"\xc6\xff\xff\xff\xff", "failed to read header bytes"},
      {"\xdd\xff\xff\xff\xff", "failed to read header bytes"},
      {Signed("\xa1x"), "msgpack decode error"},
      {Signed("\x96\xa0\x92\x01\x00\x02"s + key_ + "\xc0" + std::string(20'000, '\x91')),
       "msgpack decode error"},
      {Signed("\x94\xa0\x92\x03\x00\x02"s + key_), "Unsupported version (3.0)"},
      {Signed("\x94\xa0\x92\x01\x00\x01"s + key_),
       "Wrong fernlock message type: wanted a detached signature, but got an attached signature "
       "instead"},
      {Signed("\x93\xa0\x92\x01\x00\x02"s), "invalid signature"},
      {header, "EOF"},
      {header + "\xc0", "invalid signature"},
      {header + MsgpackBin(signature.substr(1)), "invalid signature"},
      {header + MsgpackBin(signature + 'x'), "invalid signature"},
  };
  for (const auto& [packets, message] : cases) {
    EXPECT_THAT(Check(packets), FailsWith(HasSubstr(message)));
  }
}

TEST_F(Verify, NeedsTheKeyringToKnowTheSender) {
  struct : SigKeyring {
    std::unique_ptr<SigningPublicKey> LookupSigningPublicKey(base::ByteView) const override {
      return nullptr;
    }
  } empty;
  base::BytesReader message(base::AsBytes("archive"));
  EXPECT_THAT(VerifyDetachedReader(CheckKnownMajorVersion, message, base::AsBytes(good_), empty),
              FailsWith("no sender key found for message"));
}

}  // namespace
}  // namespace fernlock
