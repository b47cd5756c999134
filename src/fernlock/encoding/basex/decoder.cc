#include "fernlock/encoding/basex/decoder.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace fernlock::basex {
namespace {

// How far the decoder reads ahead at most: this many characters for each byte of a block.
constexpr size_t kReadAheadFactor = 8192;

// Passes the digits on and drops the skip bytes.
class filteringReader final : public base::Reader {
 public:
  filteringReader(const Encoding& encoding, base::Reader& wrapped)
      : encoding_(encoding), wrapped_(wrapped) {}

  Result<size_t> Read(std::span<uint8_t> buffer) override {
    size_t kept = 0;
    while (kept == 0) {
      ASSIGN_OR_RETURN(const size_t count, wrapped_.Read(buffer));
      if (count == 0) break;
      for (const uint8_t byte : buffer.first(count)) {
        const Encoding::ByteType type = encoding_.getByteType(byte);
        if (type == Encoding::ByteType::invalidByteType) return Fail(CorruptInputError{nRead_});
        if (type == Encoding::ByteType::normalByteType) buffer[kept++] = byte;
        ++nRead_;
      }
    }
    return kept;
  }

 private:
  const Encoding& encoding_;
  base::Reader& wrapped_;
  size_t nRead_ = 0;
};

class decoder final : public base::Reader {
 public:
  decoder(const Encoding& encoding, base::Reader& text)
      : encoding_(encoding),
        filter_(encoding, text),
        source_(encoding.hasSkipBytes() ? filter_ : text) {}

  Result<size_t> Read(std::span<uint8_t> buffer) override {
    if (failure_) return Fail(*failure_);
    if (buffer.empty()) return 0;
    Result<size_t> count = out_.Read(buffer);
    if (count == 0U) count = DecodeMore(buffer);
    if (!count) failure_ = count.error();
    return count;
  }

 private:
  Result<size_t> DecodeMore(std::span<uint8_t> buffer) {
    RETURN_IF_ERROR(FillOneBlock(buffer.size()));
    // Only the end of the text can end a block early.
    const size_t partial = ended_ ? 0 : text_.size() % encoding_.baseXBlockLen();
    const base::ByteView blocks = std::span(text_).first(text_.size() - partial);

    const size_t size = encoding_.DecodedLen(blocks.size());
    const bool fits = size <= buffer.size();
    if (!fits) scratchbuf_.resize(size);
    RETURN_IF_ERROR(encoding_.Decode(fits ? buffer : scratchbuf_, blocks));
    text_.erase(text_.begin(), text_.begin() + std::ssize(blocks));
    if (fits) return size;
    out_ = base::BytesReader(scratchbuf_);
    return out_.Read(buffer);
  }

  // Reads until a block is complete or the text has ended, asking for as much as `wanted` bytes
  // take.
  Result<void> FillOneBlock(size_t wanted) {
    const size_t block = encoding_.baseXBlockLen();
    const size_t target = std::clamp(wanted / encoding_.base256BlockLen() * block, block,
                                     kReadAheadFactor * encoding_.base256BlockLen());
    while (text_.size() < block && !ended_) {
      const size_t held = text_.size();
      text_.resize(target);
      ASSIGN_OR_RETURN(const size_t count, source_.Read(std::span(text_).subspan(held)));
      text_.resize(held + count);
      ended_ = count == 0;
    }
    return {};
  }

  const Encoding& encoding_;
  filteringReader filter_;
  base::Reader& source_;
  bool ended_ = false;
  std::vector<uint8_t> text_;                // Read, and not yet decoded.
  std::vector<uint8_t> scratchbuf_;          // Decoded when the caller's buffer was too small.
  base::BytesReader out_{base::ByteView()};  // What is left of scratchbuf_.
  std::optional<Error> failure_;
};

}  // namespace

std::unique_ptr<base::Reader> NewDecoder(const Encoding& encoding, base::Reader& text) {
  return std::make_unique<decoder>(encoding, text);
}

}  // namespace fernlock::basex
