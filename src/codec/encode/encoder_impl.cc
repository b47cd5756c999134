#include "codec/encode/encoder_impl.h"

namespace codec {

EncoderImpl::EncoderImpl(const Handle& handle)
    : h_(&handle), esep_(handle.hasElemSeparators()), cf_(handle) {}

void EncoderImpl::Reset(base::Writer& writer) {
  wi_.reset(writer, h_->WriterBufferSize);
  resetCommon(wi_);
}

void EncoderImpl::ResetBytes(Bytes& out) {
  wb_.reset(out);
  resetCommon(wb_);
}

void EncoderImpl::resetCommon(encWriter& writer) {
  w_ = &writer;
  // A Selfer may change the output, under callers that are using the cache and the driver.
  const bool idle = remaining_nesting_ == kMaxEncodeNesting;
  if (idle) cf_.reset();
  if (e_ == nullptr || (idle && h_->recreateEncDriver(*e_))) e_ = h_->newEncDriver(*this);
  e_->reset();
  err_.reset();
}

void EncoderImpl::MustEncode(Encoder& front, Value value) {
  front_ = &front;
  if (err_) errorv(*err_);
  encode(value);
  e_->atEndOfEncode();
  w_->atEndOfEncode();
}

Error EncoderImpl::KeepFailure(const std::exception& failure) {
  return err_.emplace(panicValToErr(failure, fmt::format("{} encode error", h_->Name())));
}

Encoder EncoderImpl::NestedEncoder(Bytes& out) const {
  Encoder nested = NewEncoderBytes(&out, *h_);
  // It counts as a level itself, for the stack that it takes.
  nested.impl_->remaining_nesting_ = remaining_nesting_ - 1;
  nested.impl_->ci_ = ci_;
  return nested;
}

}  // namespace codec
