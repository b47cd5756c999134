/*
 * Tests the key ring together with the keys it hands out. Public keys are rebuilt from ids of odd
 * lengths and then used to verify; secret keys are searched among stored and foreign ones. The
 * last test compares our boxes with those of libsodium itself.
 */
#include "fernlock/basic/keyring.h"

#include <sodium.h>

#include "tests/support/matchers.h"
#include "tests/support/must.h"

namespace fernlock::basic {
namespace {

using base::AsBytes;
using test::FailsWith;
using test::IsOkAndHolds;
using test::Must;

TEST(Keyring, VerifiesWithWhateverKeyTheIdSpells) {
  const SigningSecretKey key = Must(Keyring::GenerateSigningKey());
  Bytes signature = key.Sign(AsBytes("message"));
  Bytes kid = key.GetPublicKey().ToKID();
  // Eight bytes too many, which the lookup must cut off for the ids to match below.
  kid.resize(40, 7);

  const auto found = Keyring().LookupSigningPublicKey(kid);
  EXPECT_EQ(found->ToKID(), key.GetPublicKey().ToKID());
  EXPECT_OK(found->Verify(AsBytes("message"), signature));
  EXPECT_THAT(found->Verify(AsBytes("massage"), signature), FailsWith("invalid signature"));
  // A valid signature with one byte appended must fail as well.
  signature.push_back(0);
  EXPECT_THAT(found->Verify(AsBytes("message"), signature), FailsWith("invalid signature"));

  // A key of low order, for which a forger could make a signature.
  const auto zero = Keyring().LookupSigningPublicKey({});
  EXPECT_EQ(zero->ToKID(), Bytes(32));
  EXPECT_THAT(zero->Verify(AsBytes("message"), Bytes(64)), FailsWith("invalid signature"));
}

TEST(Keyring, FindsTheFirstStoredBoxKey) {
  Keyring ring;
  // Made by the ring's class but not stored in any ring, so its id must not be found.
  const Bytes stranger = Must(Keyring::CreateEphemeralKey())->GetPublicKey().ToKID();
  const Bytes generated = Must(ring.GenerateBoxKey()).GetPublicKey().ToKID();
  // Not a real pair, which import accepts; the public half is a 1 padded with zeros.
  ring.ImportBoxKey({1}, {2});

  // The stranger misses at index 0 and the generated key matches at 1. The id {1} is stored too
  // but comes later.
  const auto match = ring.LookupBoxSecretKey(std::vector{stranger, generated, Bytes{1}});
  ASSERT_TRUE(match);
  EXPECT_EQ(match->index, 1);
  EXPECT_EQ(match->key.GetPublicKey().ToKID(), generated);
  EXPECT_TRUE(ring.LookupBoxSecretKey(std::vector<Bytes>{{1}}));
  EXPECT_FALSE(ring.LookupBoxSecretKey(std::vector<Bytes>{stranger}));
  EXPECT_EQ(ring.GetAllBoxSecretKeys().size(), 2);
}

TEST(BoxKeys, SpeakNaClBoxAndRefuseWhatIsForged) {
  const SecretKey ours = Must(generateBoxKey());
  const PublicKey& our_public = ours.GetPublicKey();
  RawBoxKey pub{};
  RawBoxKey sec{};
  crypto_box_keypair(pub.data(), sec.data());
  const PublicKey peer(pub);
  const Nonce nonce{1, 2, 3};
  const Bytes message{4, 5, 6};
  Bytes sealed(message.size() + crypto_box_MACBYTES);
  ASSERT_EQ(crypto_box_easy(sealed.data(), message.data(), message.size(), nonce.data(),
                            our_public.ToKID().data(), sec.data()),
            0);

  // Both sides derive the same shared key, and sealing is deterministic for a given nonce, so our
  // box must equal the peer's byte for byte.
  EXPECT_THAT(ours.Box(peer, nonce, message), IsOkAndHolds(sealed));
  EXPECT_THAT(ours.Unbox(peer, nonce, sealed), IsOkAndHolds(message));
  EXPECT_THAT(ours.Unbox(peer, nonce, Must(ours.Box(peer, nonce, {}))), IsOkAndHolds(Bytes()));
  EXPECT_THAT(ours.Unbox(peer, Nonce{}, sealed), FailsWith("decryption failed"));
  // Three bytes are fewer than the authenticator alone, which takes the path of the length check.
  EXPECT_THAT(ours.Unbox(peer, nonce, message), FailsWith("decryption failed"));
  EXPECT_FALSE(ours.Box(PublicKey(RawBoxKey{}), nonce, message));
}

}  // namespace
}  // namespace fernlock::basic
