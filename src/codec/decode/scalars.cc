// The decode functions of the types that take one call of the driver or of a hook.

#include <climits>

#include "codec/decode/decoder_impl.h"
#include "codec/decode/overflow.h"
#include "codec/raw.h"

namespace codec {

void DecoderImpl::kBool(const codecFnInfo&, Value rv) { rv.SetBool(d_->DecodeBool()); }

// The size in bits gives the range: for one byte, 127 >> 7 is 0 and passes, 128 >> 7 is 1 and
// raises. A negative value is inverted first, so -128 passes as 127.
void DecoderImpl::kInt(const codecFnInfo&, Value rv) {
  rv.SetInt(checkOverflow::IntV(d_->DecodeInt64(), CHAR_BIT * rv.type()->size));
}

void DecoderImpl::kUint(const codecFnInfo&, Value rv) {
  rv.SetUint(checkOverflow::UintV(d_->DecodeUint64(), CHAR_BIT * rv.type()->size));
}

void DecoderImpl::kFloat32(const codecFnInfo&, Value rv) {
  rv.Ref<float>() = checkOverflow::Float32V(d_->DecodeFloat64());
}

void DecoderImpl::kFloat64(const codecFnInfo&, Value rv) { rv.Ref<double>() = d_->DecodeFloat64(); }

void DecoderImpl::kString(const codecFnInfo&, Value rv) { rv.SetString(d_->DecodeString()); }

void DecoderImpl::kErr(const codecFnInfo&, Value rv) {
  errorf("no decoding function defined for kind {}", KindName(rv.kind()));
}

void DecoderImpl::kTime(const codecFnInfo&, Value rv) { rv.Ref<Time>() = d_->DecodeTime(); }

// Copied, because nothing stored may refer to the input.
void DecoderImpl::raw(const codecFnInfo&, Value rv) {
  rv.Underlying().Ref<Bytes>() = Bytes::Copy(nextValueBytes());
}

void DecoderImpl::rawExt(const codecFnInfo&, Value rv) { d_->DecodeExt(rv, 0, nullptr); }

void DecoderImpl::ext(const codecFnInfo& f, Value rv) { d_->DecodeExt(rv, f.xfTag, f.xfFn); }

// The hook reads its value itself, through front_, and must consume exactly one, or what follows
// is read from the wrong place.
void DecoderImpl::selferUnmarshal(const codecFnInfo&, Value rv) {
  rv.type()->hooks->decode_self(rv.address(), *front_);
}

// The hook sees a view that the next read ends, so it must copy what it keeps; a failure that it
// returns is raised.
void DecoderImpl::binaryUnmarshal(const codecFnInfo&, Value rv) {
  ValueOrRaise(rv.type()->hooks->binary.unmarshal(rv.address(), d_->DecodeBytesView()));
}

void DecoderImpl::textUnmarshal(const codecFnInfo&, Value rv) {
  const base::ByteView text = base::AsBytes(d_->DecodeStringAsBytes());
  ValueOrRaise(rv.type()->hooks->text.unmarshal(rv.address(), text));
}

// Unlike the text hook, this one gets the value as it is encoded, not a decoded string.
void DecoderImpl::jsonUnmarshal(const codecFnInfo&, Value rv) {
  ValueOrRaise(rv.type()->hooks->json.unmarshal(rv.address(), nextValueBytes()));
}

}  // namespace codec
