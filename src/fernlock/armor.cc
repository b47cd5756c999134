/*
 * Takes armored text apart in a single pass. The basex decoder pulls characters from a stream that
 * moves through header, body, footer and trailer, setting the frames aside as it goes. The frames
 * are therefore complete only after the body has been read to its end, which is the order
 * armorOpen follows.
 */
#include "fernlock/armor.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "fernlock/encoding/basex/decoder.h"
#include "fernlock/errors.h"
#include "fernlock/punctuated_reader.h"

namespace fernlock {
namespace {

constexpr size_t kFrameLimit = 8192;

// Yields the characters of the body, and keeps the frames around it.
class framedDecoderStream final : public base::Reader, public Frame {
 public:
  framedDecoderStream(base::Reader& text, const armorParams& params)
      : encoding_(*params.Encoding), segments_(text, params.Punctuation) {}

  // The states fall through, so one call can finish the body, take the footer and check the
  // trailer. A failed step leaves the state as it was.
  Result<size_t> Read(std::span<uint8_t> buffer) override {
    if (state_ == fdsState::fdsHeader) {
      ASSIGN_OR_RETURN(header_, segments_.ReadUntilPunctuation(kFrameLimit));
      state_ = fdsState::fdsBody;
    }
    if (state_ == fdsState::fdsBody) {
      Result<size_t> count = segments_.Read(buffer);
      // The text ran out before the punctuation that ends the body. With an empty buffer, a count
      // of 0 would prove nothing.
      if (count == 0U && !buffer.empty()) return Fail(base::ErrUnexpectedEOF);
      // ErrPunctuated is the regular end of the body; bytes and other errors go to the caller.
      if (count || count.error() != ErrPunctuated) return count;
      state_ = fdsState::fdsFooter;
    }
    if (state_ == fdsState::fdsFooter) {
      ASSIGN_OR_RETURN(footer_, segments_.ReadUntilPunctuation(kFrameLimit));
      state_ = fdsState::fdsEndOfStream;
    }
    // The decoder is told of the end only after this check, so a bad trailer fails the whole read.
    RETURN_IF_ERROR(consumeUntilEOF());
    return 0;
  }

  Result<std::string> GetFooter() const override { return toASCII(footer_); }
  Result<std::string> GetHeader() const override { return toASCII(header_); }

 private:
  enum class fdsState { fdsHeader, fdsBody, fdsFooter, fdsEndOfStream };

  Result<void> consumeUntilEOF() {
    for (std::array<uint8_t, 4096> piece{};;) {
      // Further punctuation after the footer surfaces here as an error.
      ASSIGN_OR_RETURN(const size_t count, segments_.Read(piece));
      if (count == 0) return {};
      if (!isValidByteSequence(std::span(piece).first(count))) return Fail(ErrTrailingGarbage);
    }
  }

  bool isValidByteSequence(base::ByteView bytes) const {
    return std::ranges::all_of(bytes, [&](uint8_t byte) { return encoding_.IsValidByte(byte); });
  }

  Result<std::string> toASCII(std::string_view frame) const {
    // Checked on request and not while reading, so an error in the body is reported before one in
    // a frame.
    if (!isValidByteSequence(base::AsBytes(frame))) {
      return Fail(ErrBadFrame{"invalid ASCII sequence"});
    }
    return std::string(base::TrimSpace(frame));
  }

  const basex::Encoding& encoding_;
  punctuatedReader segments_;
  fdsState state_ = fdsState::fdsHeader;
  std::string header_;
  std::string footer_;
};

}  // namespace

ArmorStream newArmorDecoderStream(base::Reader& text, const armorParams& params) {
  auto framed = std::make_unique<framedDecoderStream>(text, params);
  // The decoder refers to the framed stream, whose heap address survives the move into the result.
  std::unique_ptr<base::Reader> body = basex::NewDecoder(*params.Encoding, *framed);
  return {.frame = std::move(framed), .body = std::move(body)};
}

Result<Dearmored> armorOpen(std::string_view text, const armorParams& params) {
  base::BytesReader source(base::AsBytes(text));
  const ArmorStream stream = newArmorDecoderStream(source, params);
  Dearmored message;
  ASSIGN_OR_RETURN(message.body, base::ReadAll(*stream.body));
  ASSIGN_OR_RETURN(message.header, stream.frame->GetHeader());
  ASSIGN_OR_RETURN(message.footer, stream.frame->GetFooter());
  return message;
}

Result<Dearmored> Armor62Open(std::string_view text) { return armorOpen(text, Armor62Params); }

}  // namespace fernlock
