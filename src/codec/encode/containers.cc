// Encoding arrays, lists, queues and maps of any element type.

#include "codec/encode/canonical.h"
#include "codec/encode/encoder_impl.h"
#include "codec/encode/sequence.h"

namespace codec {

// Looks the function up once for a whole container. Pointers are stripped because encodeValue
// follows them before it calls the function; an Any gets null, since each element may hold another
// type.
const codecFn* EncoderImpl::FunctionFor(const Type* type) {
  type = StripPointers(type);
  return type->kind == Kind::kAny ? nullptr : &cf_.get(type, true, true);
}

void EncoderImpl::kSlice(const codecFnInfo& f, Value rv) {
  if (rv.IsNull()) return e_->EncodeNil();
  if (f.seq == seqTypeSlice) return EncodeList(rv.Underlying(), f.ti->mbs);
  if (f.seq == seqTypeArray) return EncodeList(rv.AsList().Held(), false);

  const Type* type = rv.type();
  // Both refusals come before Drain, so a refused queue is not waited on.
  if (type->queue->direction == ChanDir::kSend) errorf("send-only channel cannot be encoded");
  if (type->named() && type->elem() == TypeOf<uint8_t>()) rv.RaiseMismatch(type->underlying());
  EncodeList(rv.Drain(h_->ChanRecvTimeout).Held(), false);
}

void EncoderImpl::EncodeList(Value list, bool as_map) {
  // Bytes go out as one raw string, even where `as_map` is set.
  if (const auto* bytes = list.As<Bytes>()) return e_->EncodeStringBytes(cRAW, *bytes);
  const size_t length = list.Len();
  // An empty list needs no function, because `element` is then not called.
  const codecFn* fn = length == 0 ? nullptr : FunctionFor(list.type()->elem());
  const auto element = [&](size_t i) { encodeValue(list.Index(i), fn, true); };
  return as_map ? WriteListAsMap(*this, length, element) : WriteArray(*this, length, element);
}

void EncoderImpl::kMap(const codecFnInfo&, Value rv) {
  if (rv.IsNull()) return e_->EncodeNil();
  const size_t count = rv.Len();
  e_->WriteMapStart(count);
  // An empty map ends here, before a function is looked up or a key sorted.
  if (count == 0) return e_->WriteMapEnd();

  const codecFn* value_fn = FunctionFor(rv.type()->elem());
  if (h_->Canonical) {
    kMapCanonical(rv, value_fn);
  } else {
    const codecFn* key_fn = FunctionFor(rv.type()->key());
    WriteEntries(
        *this, count, [&](size_t i) { encodeValue(rv.KeyAt(i), key_fn, true); },
        [&](size_t i) { encodeValue(rv.ValueAt(i), value_fn, true); });
  }
  e_->WriteMapEnd();
}

// Only the values need a function, as CanonicalOrder writes the keys itself.
void EncoderImpl::kMapCanonical(Value map, const codecFn* value_fn) {
  CanonicalOrder(*this, map).Write([&](size_t i) { encodeValue(map.ValueAt(i), value_fn, true); });
}

}  // namespace codec
