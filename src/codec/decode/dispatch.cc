// From a target to the function that fills it.

#include <utility>

#include "base/scope_guard.h"
#include "codec/decode/decoder_impl.h"
#include "codec/fastpath/table.h"
#include "codec/raw.h"

namespace codec {
namespace {

// Such a pointer cannot be given a new target, so only what it points to can be filled.
bool IsHeldPointer(Value value) { return value.kind() == Kind::kPointer && !value.CanSet(); }

// The types that decode fills without asking the function cache.
bool IsExactType(const Type* type) {
  // DecodeExactType has a branch for each of these types and must be kept in step. Named scalars
  // are left out and go through the later steps of decode.
  return (IsScalar(type->kind) && !type->named()) || type == TypeOf<Bytes>() ||
         type == TypeOf<Raw>() || type == TypeOf<Time>() || type == TypeOf<Any>();
}

// Whether `target` is null, and of a type that decode would otherwise take a short way for.
bool IsNullShortcut(Value target) {
  // A null that can be set is no obstacle, since decoding can fill it in.
  if (target.CanSet() || !target.IsNull()) return false;
  if (target.kind() == Kind::kMap) return fastpathAV().index(target.type()) >= 0;
  if (target.kind() != Kind::kPointer) return false;
  return IsExactType(target.type()->elem()) || fastpathAV().index(target.type()->elem()) >= 0;
}

Value ensureDecodeable(Value target) {
  if (const Value decodeable = isDecodeable(target); decodeable.IsValid()) return decodeable;
  if (!target.IsValid()) errorf("cannot decode into nil");
  // The messages below then describe the value that was refused, not the pointer to it.
  if (IsHeldPointer(target) && !target.IsNull()) target = target.Elem();
  if (target.IsReadOnly()) {
    errorf("cannot decode into a value without an interface: {}", Format(target));
  }
  errorf("cannot decode into value of kind: {}, type: {}, {}", KindName(target.kind()),
         TypeName(target.type()), Format(target));
}

// Applies a nil from the input. The fast path goes first; what it does not handle is cleared only
// if it can be set.
void setZero(Value target) {
  if (const auto* handle = target.As<Value>()) target = *handle;
  target = isDecodeable(target);
  if (!fastpathDecodeSetZeroTypeSwitch(target) && target.CanSet()) target.SetZero();
}

}  // namespace

Value isDecodeable(Value target) {
  if (IsHeldPointer(target)) target = target.Elem();
  if (target.IsReadOnly()) return {};
  if (target.CanSet()) return target;
  // These can be filled through their elements even when they cannot be set themselves, but a null
  // one has no elements to write to.
  switch (target.kind()) {
    case Kind::kArray:
    case Kind::kList:
    case Kind::kMap:
    case Kind::kQueue:
      return target.IsNull() ? Value() : target;
    default:
      return {};
  }
}

void DecoderImpl::MustDecode(Decoder& front, Value target) {
  front_ = &front;
  // A Selfer may call back in here while an outer call is running. The guard restores the flag
  // even when a failure is raised, and only the outermost call renews the depth budget; otherwise
  // each nested call would start with a full one.
  const bool nested = std::exchange(decoding_, true);
  const base::ScopeGuard done([&] { decoding_ = nested; });
  if (!nested) ResetBudget();
  // A failure that was kept is raised again by every later call until a reset clears it. This is
  // also how a decoder without input reports itself.
  if (err_) errorv(*err_);

  if (target.kind() == Kind::kAny) target = target.Elem();
  if (d_->TryDecodeAsNil()) return setZero(target);
  decode(target);
}

void DecoderImpl::decode(Value target) {
  const NestingLevel level(remainingDepth_);
  if (const auto* handle = target.As<Value>()) {
    // No fast path has been tried for the inner value yet, so the lookup may choose one.
    return decodeValue(ensureDecodeable(*handle), nullptr, true);
  }
  if (!target.IsValid() || IsNullShortcut(target)) errorf("cannot decode into nil");
  if (IsHeldPointer(target)) target = ensureDecodeable(target);

  if (target.CanSet() && target.type()->hooks->decode_self != nullptr) {
    // This way bypasses decodeValue, which otherwise counts the level against the stack's limit.
    const NestingLevel nesting(remaining_nesting_);
    return selferUnmarshal({}, target);
  }
  if (DecodeExactType(target) || fastpathDecodeTypeSwitch(target, *this)) return;
  // The fast paths have just declined this type, so the lookup need not offer them again.
  decodeValue(ensureDecodeable(target), nullptr, false);
}

bool DecoderImpl::DecodeExactType(Value target) {
  const Type* type = target.type();
  // Tested before CanSet, because a byte list passed without a pointer can still be filled in
  // place.
  if (type == TypeOf<Bytes>()) {
    DecodeByteList(target);
    return true;
  }
  if (!target.CanSet() || !IsExactType(type)) return false;

  if (type == TypeOf<Any>()) {
    decodeValue(target, nullptr, true);
  } else if (IsSigned(type->kind)) {
    kInt({}, target);
  } else if (IsUnsigned(type->kind)) {
    kUint({}, target);
  } else if (type == TypeOf<bool>()) {
    kBool({}, target);
  } else if (type == TypeOf<float>()) {
    kFloat32({}, target);
  } else if (type == TypeOf<double>()) {
    kFloat64({}, target);
  } else if (type == TypeOf<std::string>()) {
    kString({}, target);
  } else if (type == TypeOf<Time>()) {
    kTime({}, target);
  } else {
    // Only Raw is left here. A type added to IsExactType without a branch above would end up in
    // this one by mistake.
    raw({}, target);
  }
  return true;
}

void DecoderImpl::decodeValue(Value rv, const codecFn* fn, bool chkAll) {
  const NestingLevel nesting(remaining_nesting_);
  while (rv.kind() == Kind::kPointer) rv = rv.EnsureElem();
  // Looked up only after the pointers have been followed, so the function suits the type they lead
  // to.
  if (fn == nullptr) fn = &cf_.get(rv.type(), chkAll, true);
  // Some functions need a target that can be set, which a list or map passed without a pointer is
  // not.
  if (fn->i.addrF && !rv.CanSet()) errorf("cannot decode into a non-pointer value");
  (this->*fn->fd)(fn->i, rv);
}

}  // namespace codec
