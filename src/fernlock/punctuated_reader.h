#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "base/stream.h"

namespace fernlock {

// Cuts a source, which must outlive it, into segments at a punctuation byte.
class punctuatedReader final : public base::Reader {
 public:
  punctuatedReader(base::Reader& source, uint8_t punctuation)
      : source_(source), punctuation_(punctuation) {}
  punctuatedReader(const punctuatedReader&) = delete;
  punctuatedReader& operator=(const punctuatedReader&) = delete;

  // Hands out the current segment. At its end it consumes the punctuation byte and fails, once,
  // with ErrPunctuated; the next call starts on the next segment.
  Result<size_t> Read(std::span<uint8_t> buffer) override;

  // The rest of the current segment, which must be shorter than `limit` and end in punctuation.
  [[nodiscard]] Result<std::string> ReadUntilPunctuation(size_t limit);

 private:
  static constexpr size_t kBufferSize = 4096;

  base::Reader& source_;
  uint8_t punctuation_;
  std::array<uint8_t, kBufferSize> buffer_{};
  base::ByteView pending_;  // The part of buffer_ that has not been handed out.
};

}  // namespace fernlock
