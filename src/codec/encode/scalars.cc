// The encode functions of the types that take one call of the driver or of a hook.

#include <string_view>

#include "base/bytes.h"
#include "codec/encode/encoder_impl.h"

namespace codec {
namespace {

// An empty view counts as blank too, because find_first_not_of gives npos for it as well.
bool IsAllJsonBlanks(base::ByteView bytes) {
  return base::AsText(bytes).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

void EncoderImpl::kBool(const codecFnInfo&, Value rv) { e_->EncodeBool(rv.GetBool()); }

void EncoderImpl::kInt(const codecFnInfo&, Value rv) { e_->EncodeInt(rv.GetInt()); }

void EncoderImpl::kUint(const codecFnInfo&, Value rv) { e_->EncodeUint(rv.GetUint()); }

void EncoderImpl::kFloat32(const codecFnInfo&, Value rv) {
  e_->EncodeFloat32(rv.Ref<const float>());
}

void EncoderImpl::kFloat64(const codecFnInfo&, Value rv) {
  e_->EncodeFloat64(rv.Ref<const double>());
}

void EncoderImpl::kString(const codecFnInfo&, Value rv) { e_->EncodeString(cUTF8, rv.GetString()); }

void EncoderImpl::kTime(const codecFnInfo&, Value rv) { e_->EncodeTime(rv.Ref<const Time>()); }

// Picks the function by kind alone and hands it an empty codecFnInfo, which none of these
// functions reads. Whatever is not an integer, bool, float or string is taken as a Time, so the
// caller must pass no other kind.
void EncoderImpl::EncodeByKind(Value value) {
  if (IsSigned(value.kind())) return kInt({}, value);
  if (IsUnsigned(value.kind())) return kUint({}, value);
  switch (value.kind()) {
    case Kind::kBool:
      return kBool({}, value);
    case Kind::kFloat32:
      return kFloat32({}, value);
    case Kind::kFloat64:
      return kFloat64({}, value);
    case Kind::kString:
      return kString({}, value);
    default:
      return kTime({}, value);
  }
}

void EncoderImpl::kErr(const codecFnInfo&, Value rv) {
  errorf("unsupported kind {}, for {}", KindName(rv.kind()), Format(rv));
}

void EncoderImpl::raw(const codecFnInfo&, Value rv) {
  // errorf throws, so asis is reached only when the handle allows Raw.
  if (!h_->Raw) errorf("Raw values cannot be encoded: {}", Format(rv));
  asis(rv.Ref<const Raw>());
}

void EncoderImpl::rawExt(const codecFnInfo&, Value rv) { e_->EncodeRawExt(rv.Ref<const RawExt>()); }

// Unlike its neighbours it reads the codecFnInfo: xfFn is dereferenced and must be set.
void EncoderImpl::ext(const codecFnInfo& f, Value rv) { e_->EncodeExt(rv, f.xfTag, *f.xfFn); }

void EncoderImpl::selferMarshal(const codecFnInfo&, Value rv) {
  // Taken before the hook runs, since WroteSince compares against it to learn whether the hook
  // wrote a value.
  const encWriter::Position start = w_->Here();
  rv.type()->hooks->encode_self(rv.address(), *front_);
  // Like an empty Raw: without a value the container around it would be one short.
  if (!w_->WroteSince(start)) e_->EncodeNil();
}

void EncoderImpl::binaryMarshal(const codecFnInfo&, Value rv) {
  marshal(rv.type()->hooks->binary, rv, false, cRAW);
}

void EncoderImpl::textMarshal(const codecFnInfo&, Value rv) {
  marshal(rv.type()->hooks->text, rv, false, cUTF8);
}

void EncoderImpl::jsonMarshal(const codecFnInfo&, Value rv) {
  marshal(rv.type()->hooks->json, rv, true, cUTF8);
}

// Shared by the three marshaler hooks. With as_is the bytes are already encoded and go out
// unquoted; otherwise they become one string in the given encoding.
void EncoderImpl::marshal(const Hooks::Marshaler& marshaler, Value rv, bool as_is,
                          charEncoding encoding) {
  // An error of the hook is thrown here, before this value has written anything.
  const Bytes bytes = ValueOrRaise(marshaler.marshal(rv.address()));
  // Null and empty differ: in MessagePack a null result gives c0, while an empty text or binary
  // form goes on to become the empty string a0.
  if (bytes.is_null()) return e_->EncodeNil();
  // Blanks alone would leave the container around them one value short, just as no bytes would.
  if (as_is) return asis(IsAllJsonBlanks(bytes) ? base::ByteView() : bytes);
  e_->EncodeStringBytes(encoding, bytes);
}

}  // namespace codec
