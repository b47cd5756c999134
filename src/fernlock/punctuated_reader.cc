/*
 * Splits a byte stream at a punctuation byte. Both methods draw on pending_, the unread part of
 * buffer_, so bytes after a mark wait for the next call.
 */
#include "fernlock/punctuated_reader.h"

#include <algorithm>

#include "fernlock/errors.h"

namespace fernlock {

Result<size_t> punctuatedReader::Read(std::span<uint8_t> buffer) {
  if (pending_.empty()) {
    ASSIGN_OR_RETURN(const size_t count, source_.Read(buffer_));
    pending_ = std::span(buffer_).first(count);
  }
  // The mark is consumed as it is reported, so the next Read continues behind it.
  if (!pending_.empty() && pending_.front() == punctuation_) {
    pending_ = pending_.subspan(1);
    return Fail(ErrPunctuated);
  }
  const base::ByteView fitting = pending_.first(std::min(pending_.size(), buffer.size()));
  const base::ByteView segment(fitting.begin(), std::ranges::find(fitting, punctuation_));
  std::ranges::copy(segment, buffer.begin());
  pending_ = pending_.subspan(segment.size());
  return segment.size();
}

// A returned segment is shorter than `limit`: with a limit of 10, ten bytes and then the mark give
// ErrOverflow.
Result<std::string> punctuatedReader::ReadUntilPunctuation(size_t limit) {
  std::string segment;
  std::array<uint8_t, kBufferSize> piece{};
  while (segment.size() < limit) {
    const Result<size_t> count = Read(piece);
    if (!count && count.error() == ErrPunctuated) return segment;
    RETURN_IF_ERROR(count);
    if (*count == 0) return Fail(base::ErrUnexpectedEOF);
    segment += base::AsText(std::span(piece).first(*count));
  }
  return Fail(ErrOverflow);
}

}  // namespace fernlock
