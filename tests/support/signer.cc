/*
 * Builds a detached signature byte by byte. SignFile makes the MessagePack header, and Packets
 * hashes it together with the file, signs the hash with Ed25519 and wraps header and signature as
 * two binary values, which Armor turns into base-62 text. The constructor derives the key pair
 * from a seed, and the other methods only read it.
 */
#include "tests/support/signer.h"

#include <sodium.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "base/open_file.h"
#include "fernlock/signature_context.h"
#include "tests/support/must.h"

namespace test {
namespace {

using base::AsBytes;
using base::AsText;
using namespace std::string_literals;

std::string RandomSeed() {
  // Must come before other calls of libsodium. Repeated calls are fine: they return 1, and only a
  // negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  std::string seed(crypto_sign_SEEDBYTES, '\0');
  randombytes_buf(seed.data(), seed.size());
  return seed;
}

// By doubling and adding in base 62, where the reader multiplies in base 256.
std::string Base62Block(std::string_view block) {
  // The width depends only on the block's size, so leading zeros are kept: 32 bytes take 256 /
  // 5.954, rounded up to 43 digits.
  std::vector<int> digits(
      static_cast<size_t>(std::ceil(8.0 * static_cast<double>(block.size()) / std::log2(62))));
  for (size_t bit = 0; bit < 8 * block.size(); ++bit) {
    int carry = block[bit / 8] >> (7 - bit % 8) & 1;
    // Doubles the whole number and adds the next bit, with the lowest digit first. The byte 63
    // ends as the digits 1 and 1, since 63 = 1 * 62 + 1.
    for (int& digit : digits) {
      carry += 2 * digit;
      digit = carry % 62;
      carry /= 62;
    }
  }
  std::string text;
  for (const int digit : digits) {
    text = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"[digit] + text;
  }
  return text;
}

}  // namespace

Signer::Signer() : Signer(RandomSeed()) {}

Signer::Signer(std::string_view seed) {
  if (seed.size() != crypto_sign_SEEDBYTES) throw std::invalid_argument("a seed has 32 bytes");
  crypto_sign_seed_keypair(public_key_.data(), secret_key_.data(), AsBytes(seed).data());
}

std::string Signer::public_key() const { return std::string(AsText(public_key_)); }

std::string Signer::kid() const { return base::Hex(public_key_); }

std::string Signer::SignFile(const std::filesystem::path& path) const {
  base::OpenFile file = Must(base::OpenFile::Open(path));
  return Armor(Packets(Header(), file));
}

// 0x95 opens an array of five, 0xa8 a text of eight bytes and 0x92 an array of two. The literals
// are split because the "f" and "e" of the name would be read as part of the hex escape, and need
// the s suffix because a zero byte would end a C string.
std::string Signer::Header() const {
  // ["fernlock", [2, 0], 2, key, nonce]
  return "\x95\xa8"s + "fernlock" + "\x92\x02\x00\x02"s + MsgpackBin(public_key()) +
         MsgpackBin("a nonce");
}

std::string Signer::Packets(const std::string& header, base::Reader& message) const {
  std::array<uint8_t, crypto_hash_sha512_BYTES> digest{};
  crypto_hash_sha512(digest.data(), AsBytes(header).data(), header.size());
  crypto_hash_sha512_state state;
  crypto_hash_sha512_init(&state);
  // The header's digest goes ahead of the message, so the signature covers the header as well.
  crypto_hash_sha512_update(&state, digest.data(), digest.size());
  std::vector<uint8_t> buffer(100'000);
  // Reads on from the reader's current position to its end, a buffer at a time, so a large file is
  // not held in memory.
  while (const size_t count = Must(message.Read(buffer))) {
    crypto_hash_sha512_update(&state, buffer.data(), count);
  }
  crypto_hash_sha512_final(&state, digest.data());

  // The signed text is the context, one zero byte and the digest, not the message itself.
  const std::string input =
      fmt::format("{}{}{}", fernlock::kSignatureContext, '\0', AsText(digest));
  std::array<uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, AsBytes(input).data(), input.size(),
                       secret_key_.data());
  return MsgpackBin(header) + MsgpackBin(AsText(signature));
}

// Up to 255 bytes get a one-byte length, and more get two bytes, high one first: 32 bytes begin
// with c4 20, and 256 with c5 01 00. The input must stay below 65,536 bytes, as higher bits of the
// length are dropped.
std::string MsgpackBin(std::string_view bytes) {
  const auto high = static_cast<char>(bytes.size() >> 8);
  const auto low = static_cast<char>(bytes.size());
  return (high == 0 ? std::string{'\xc4', low} : std::string{'\xc5', high, low}).append(bytes);
}

std::string Armor(std::string_view packets) {
  std::string text = "BEGIN FERNLOCK DETACHED SIGNATURE.";
  // The last block may be shorter: 70 bytes become words of 43, 43 and 9 characters.
  for (size_t start = 0; start < packets.size(); start += 32) {
    text += ' ' + Base62Block(packets.substr(start, 32));
  }
  return text + ". END FERNLOCK DETACHED SIGNATURE.";
}

}  // namespace test
