#include "codec/decode/decoder_impl.h"

#include <algorithm>

#include "codec/decode/growth.h"

namespace codec {

DecoderImpl::DecoderImpl(const Handle& handle)
    : h_(&handle), esep_(handle.hasElemSeparators()), cf_(handle), d_(handle.newDecDriver(*this)) {
  if (handle.InternString) is_.emplace();
}

void DecoderImpl::Reset(base::Reader& reader) {
  if (h_->ReaderBufferSize > 0) {
    bi_.reset(reader, h_->MaxInitLen, h_->ReaderBufferSize);
    return resetCommon(bi_);
  }
  ri_.reset(reader, h_->MaxInitLen);
  resetCommon(ri_);
}

void DecoderImpl::ResetBytes(base::ByteView bytes) {
  rb_.reset(bytes);
  resetCommon(rb_);
}

void DecoderImpl::resetCommon(decReader& reader) {
  r_ = &reader;
  d_->reset();
  err_.reset();
  room_granted_ = 0;
  // A Selfer may change the input, under callers that are using the cache and the budget.
  if (decoding_) return;
  cf_.reset();
  ResetBudget();
}

void DecoderImpl::ResetBudget() {
  remainingDepth_ = h_->MaxDepth > 0 ? h_->MaxDepth : defaultMaxDepth;
}

Error DecoderImpl::KeepFailure(const std::exception& failure) {
  const std::string context = fmt::format("{} decode error [pos {}]", h_->Name(), r_->numread());
  return err_.emplace(panicValToErr(failure, context));
}

base::ByteView DecoderImpl::nextValueBytes() {
  d_->uncacheRead();
  r_->track();
  swallow();
  return r_->stopTrack();
}

std::string DecoderImpl::string(std::string_view bytes) {
  if (!is_) return std::string(bytes);
  const auto known = is_->find(bytes);
  return known != is_->end() ? *known : *is_->emplace(bytes).first;
}

void DecoderImpl::MakeKey(Any& key) {
  if (const auto* bytes = key.As<Bytes>()) key = string(base::AsText(*bytes));
}

size_t DecoderImpl::FirstLength(int64_t count, size_t unit) {
  // Every element that arrives takes a byte, so room beyond the bytes read is room still empty.
  // Without this bound each level of nested forged counts would get a first length of its own.
  constexpr size_t kMaxEmptyRoom = 32'768;
  size_t length = decInferLen(count, h_->MaxInitLen, unit);
  if (room_granted_ > r_->numread() + kMaxEmptyRoom) length = std::min(length, decDefSliceCap);
  room_granted_ += length;
  return length;
}

void DecoderImpl::arrayCannotExpand(size_t length, size_t needed) const {
  if (h_->ErrorIfNoArrayExpand) {
    errorf("cannot expand array len during decode from {} to {}", length, needed);
  }
}

}  // namespace codec
