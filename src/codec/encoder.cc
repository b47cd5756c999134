/*
 * Forwards the public calls to one EncoderImpl on the heap; EncodeValue is MustEncodeValue inside
 * a catch that turns the exception into a returned and remembered error.
 */
#include "codec/encoder.h"

#include <exception>

#include "codec/encode/encoder_impl.h"

namespace codec {

Encoder::Encoder(const Handle& handle) : impl_(std::make_unique<EncoderImpl>(handle)) {}
// Defaulted here and not in the header, because unique_ptr needs the complete EncoderImpl to
// delete it.
Encoder::Encoder(Encoder&&) noexcept = default;
Encoder& Encoder::operator=(Encoder&&) noexcept = default;
Encoder::~Encoder() = default;

void Encoder::Reset(base::Writer& writer) { impl_->Reset(writer); }

void Encoder::ResetBytes(Bytes* out) {
  if (out != nullptr) impl_->ResetBytes(*out);
}

Result<void> Encoder::EncodeValue(Value value) {
  try {
    MustEncodeValue(value);
    return {};
  } catch (const std::exception& failure) {
    return Fail(impl_->KeepFailure(failure));
  }
}

void Encoder::MustEncodeValue(Value value) { impl_->MustEncode(*this, value); }

Encoder NewEncoderBytes(Bytes* out, const Handle& handle) {
  Encoder encoder(handle);
  encoder.ResetBytes(out);
  return encoder;
}

}  // namespace codec
