// Decoding into maps of any key and value type.

#include "base/scope_guard.h"
#include "codec/decode/decoder_impl.h"

namespace codec {
namespace {

// Whether a value that a map already holds is decoded into, rather than replaced.
bool DecodesIntoExisting(Kind kind, const DecodeOptions& options) {
  if (options.MapValueReset) return false;
  return kind == Kind::kAny ? !options.InterfaceReset : !IsImmutable(kind);
}

}  // namespace

void DecoderImpl::kMap(const codecFnInfo&, Value rv) {
  const int64_t count = d_->ReadMapStart();
  if (rv.IsNull()) rv.MakeMap(FirstLength(count, rv.type()->key()->size + rv.type()->elem()->size));
  if (count != 0) DecodeMapEntries(rv, count);
  d_->ReadMapEnd();
}

void DecoderImpl::DecodeMapEntries(Value rv, int64_t count) {
  const codecFn& key_fn = FunctionFor(rv.type()->key());
  const codecFn& value_fn = FunctionFor(rv.type()->elem());
  Any key_scratch = Any::Zero(rv.type()->key());
  Any value_scratch = Any::Zero(rv.type()->elem());
  const Value key = key_scratch.Mutable();
  const Value value = value_scratch.Mutable();

  for (size_t j = 0; d_->HasElement(count, j); ++j) {
    if (esep_) d_->ReadMapElemKey();
    DecodeMapKey(key, key_fn);
    if (esep_) d_->ReadMapElemValue();
    DecodeMapValue(rv, key, value, value_fn);
  }
}

void DecoderImpl::DecodeMapKey(Value key, const codecFn& fn) {
  if (key.type() == TypeOf<std::string>()) return key.SetString(string(d_->DecodeStringAsBytes()));
  key.SetZero();
  decodeValue(key, &fn, true);
  if (key.type() == TypeOf<Any>()) MakeKey(key.Holder());
}

void DecoderImpl::DecodeMapValue(Value map, Value key, Value value, const codecFn& fn) {
  value.SetZero();
  if (d_->TryDecodeAsNil()) {
    return h_->DeleteOnNilMapValue ? map.EraseMapIndex(key) : map.SetMapIndex(key, value);
  }

  // The old value is moved out and back. A copy would make a repeated key cost quadratic time, and
  // the entry itself may move if the map is also reached through the value.
  const Value existing = DecodesIntoExisting(value.kind(), *h_) ? map.MapIndex(key) : Value();
  if (existing.IsValid()) value.MoveFrom(existing);
  base::ScopeGuard put_back([&] {
    if (existing.IsValid()) map.SetMapIndex(key, value);
  });
  decodeValue(value, &fn, true);
  put_back.Dismiss();
  map.SetMapIndex(key, value);
}

}  // namespace codec
