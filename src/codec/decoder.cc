/*
 * Forwards the public decoder to its DecoderImpl. Decode runs MustDecodeHeld inside a try block,
 * so both share one path and differ in how a failure leaves.
 */
#include "codec/decoder.h"

#include <exception>

#include "codec/decode/decoder_impl.h"

namespace codec {

Decoder::Decoder(const Handle& handle) : impl_(std::make_unique<DecoderImpl>(handle)) {}
// Defined here, where DecoderImpl is complete, since unique_ptr needs that to delete it.
Decoder::Decoder(Decoder&&) noexcept = default;
Decoder& Decoder::operator=(Decoder&&) noexcept = default;
Decoder::~Decoder() = default;

void Decoder::Reset(base::Reader& reader) { impl_->Reset(reader); }

void Decoder::ResetBytes(base::ByteView bytes) { impl_->ResetBytes(bytes); }

void Decoder::ResetBytes(const Bytes& bytes) {
  if (!bytes.is_null()) impl_->ResetBytes(bytes);
}

size_t Decoder::NumBytesRead() const { return impl_->reader().numread(); }

Result<void> Decoder::DecodeHeld(Value target) {
  try {
    MustDecodeHeld(target);
    return {};
  } catch (const std::exception& failure) {
    // KeepFailure also records the failure, which is why later calls fail until a reset.
    return Fail(impl_->KeepFailure(failure));
  }
}

void Decoder::MustDecodeHeld(Value target) { impl_->MustDecode(*this, target); }

Decoder NewDecoder(base::Reader& reader, const Handle& handle) {
  Decoder decoder(handle);
  decoder.Reset(reader);
  return decoder;
}

Decoder NewDecoderBytes(base::ByteView bytes, const Handle& handle) {
  Decoder decoder(handle);
  decoder.ResetBytes(bytes);
  return decoder;
}

Decoder NewDecoderBytes(const Bytes& bytes, const Handle& handle) {
  // A null input gives a decoder that still waits for one, whereas empty bytes count as an input.
  return bytes.is_null() ? Decoder(handle) : NewDecoderBytes(base::ByteView(bytes), handle);
}

}  // namespace codec
