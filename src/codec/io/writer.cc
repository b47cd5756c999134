/*
 * Moves output on when a write does not fit the window. bytesEncAppender grows its storage and
 * opens a window on the new room, while ioEncWriter empties its buffer into the stream.
 * atEndOfEncode must follow the last write, as bytes may be held back until then.
 */
#include "codec/io/writer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "codec/failure.h"

namespace codec {

// `word` is already in output order: 300 with a width of 2 goes out as `first`, 0x01, 0x2c.
void encWriter::WriteShortWord(uint8_t first, uint64_t word, size_t width) {
  std::array<uint8_t, 1 + sizeof(word)> bytes{first};
  std::memcpy(&bytes[1], &word, sizeof(word));
  writeb(std::span(bytes).first(1 + width));
}

void bytesEncAppender::reset(Bytes& out) {
  out_ = &out;
  b_ = out.is_null() ? Bytes::Make(defEncByteBufSize) : out;
  b_.Recut(0);
  block_ = nullptr;
  OpenWindow();
}

void bytesEncAppender::atEndOfEncode() {
  TakeSizeFromWindow();
  *out_ = b_;
  // `*out_` now shares the block, so WritePastWindow must not let it move.
  handed_out_ = true;
}

void bytesEncAppender::WritePastWindow(base::ByteView bytes) {
  TakeSizeFromWindow();
  const Bytes old = b_;  // `bytes` may lie in its storage.
  const size_t needed = std::max(old.size() + bytes.size(), defEncByteBufSize);
  // Storage that others refer to cannot be moved, only copied.
  const bool copy = block_ == nullptr || (handed_out_ && needed > block_->reserved());
  const auto block = copy ? std::make_shared<OutputBlock>() : block_;
  b_ = Bytes::View(block->Extend(needed), block);
  b_.Recut(old.size());
  if (copy) {
    std::ranges::copy(old, b_.begin());
    block_ = block;
    handed_out_ = false;
  }
  OpenWindow();
  writeb(bytes);
}

void ioEncWriter::reset(base::Writer& destination, int64_t buffer_size) {
  w_ = &destination;
  fw_ = dynamic_cast<ioFlusher*>(&destination);
  // cmp_greater keeps a negative size from becoming a huge unsigned one.
  const bool own_buffer = std::cmp_greater(buffer_size, fw_ == nullptr ? 0 : fw_->BufferSize());
  if (own_buffer) fw_ = nullptr;
  buffer_.resize(own_buffer ? static_cast<size_t>(buffer_size) : 0);
  SetWindow(buffer_);
}

void ioEncWriter::atEndOfEncode() {
  EmptyBuffer();
  if (fw_ != nullptr) ValueOrRaise(fw_->Flush());
}

void ioEncWriter::WritePastWindow(base::ByteView bytes) {
  EmptyBuffer();
  if (bytes.size() <= room()) return writeb(bytes);
  ValueOrRaise(w_->Write(bytes));
}

void ioEncWriter::EmptyBuffer() {
  const base::ByteView held = std::span(buffer_).first(buffer_.size() - room());
  // Reset before the write, so that bytes whose write fails are not sent again.
  SetWindow(buffer_);
  if (!held.empty()) ValueOrRaise(w_->Write(held));
}

}  // namespace codec
