// Values whose type the input decides: those that go into an Any, and those that are skipped.

#include <utility>

#include "codec/decode/decoder_impl.h"
#include "codec/decode/overflow.h"
#include "codec/fastpath/table.h"
#include "codec/raw.h"

namespace codec {

void DecoderImpl::kInterface(const codecFnInfo& f, Value rv) {
  Any& held = rv.Holder();
  if ((!held.has_value() || h_->InterfaceReset) && !h_->intf2impl(rv)) {
    if (Any made = kInterfaceNaked(f); made.has_value()) {
      held = std::move(made);
    } else if (held.has_value()) {
      held = Any::Zero(held.type());
    }
    return;
  }

  if (d_->TryDecodeAsNil()) {
    held = Any::Zero(held.type());
    return;
  }
  if (held.type()->kind == Kind::kList || held.type() == TypeOf<FixedArray>()) {
    held = NewList(held.type());
    return;
  }
  // An array in an Any may be shared with the copies of that Any.
  const Value in_place = held.type()->kind == Kind::kArray ? Value() : isDecodeable(held.Held());
  decodeValue(in_place.IsValid() ? in_place : held.Mutable(), nullptr, true);
}

// An Any passes on only the type of its list: old elements would decide how the new ones are read.
Any DecoderImpl::NewList(const Type* type) {
  const bool fixed = type == TypeOf<FixedArray>();
  Any list = Any::Zero(fixed ? TypeOf<Slice<Any>>() : type);
  decodeValue(list.Mutable(), nullptr, true);
  if (fixed) return FixedArray(*list.As<Slice<Any>>());
  return list;
}

Any DecoderImpl::kInterfaceNaked(const codecFnInfo& f) {
  // A second level, because this way down takes twice the stack of the others.
  const NestingLevel nesting(remaining_nesting_);
  d_->DecodeNaked(n_);
  if (n_.v == valueTypeNil) return {};
  if (f.ti->rt != TypeOf<Any>()) {
    // Methods cannot be counted, so the abstract class stands for one.
    errorf("cannot decode non-nil codec value into nil {} ({} methods)", TypeName(f.ti->rt), 1);
  }
  switch (n_.v) {
    case valueTypeInt:
      return n_.i;
    case valueTypeUint:
      // Not in the driver, where it would also refuse a large number that is only skipped.
      return h_->SignedInteger ? Any(checkOverflow::SignedV(n_.u)) : Any(n_.u);
    case valueTypeFloat:
      return n_.f;
    case valueTypeBool:
      return n_.b;
    case valueTypeString:
    case valueTypeSymbol:
      return std::move(n_.s);
    case valueTypeBytes:
      return std::move(n_.l);
    case valueTypeTime:
      return n_.t;
    case valueTypeMap:
      if (h_->MapType != nullptr) return NakedContainer(h_->MapType);
      return NakedContainer(h_->hasTextMapKeys() ? TypeOf<Map<std::string, Any>>()
                                                 : TypeOf<Map<Any, Any>>());
    case valueTypeArray:
      return NakedArray();
    case valueTypeExt:
      return NakedExt();
    default:
      errorf("kInterfaceNaked: unexpected valueType: {}", std::to_underlying(n_.v));
  }
}

Any DecoderImpl::NakedContainer(const Type* type) {
  Any container = Any::Zero(type);
  if (fastpathAV().index(type) >= 0) {
    decode(container.Mutable());
  } else {
    decodeValue(container.Mutable(), nullptr, true);
  }
  return container;
}

Any DecoderImpl::NakedArray() {
  if (h_->SliceType != nullptr) return NakedContainer(h_->SliceType);
  Slice<Any> list;
  decode(ValueOf(list));
  if (h_->PreferArrayOverSlice) return FixedArray(std::move(list));
  return list;
}

Any DecoderImpl::NakedExt() {
  RawExt read{.Tag = n_.u, .Data = std::move(n_.l)};
  if (read.Data.is_null()) decode(ValueOf(read.Value));
  const extTypeTagFn* entry = h_->getExtForTag(read.Tag);
  if (entry == nullptr) return read;

  Any made = Any::Zero(entry->rt);
  const Ext& conversion = entry->Conversion();
  ValueOrRaise(read.Data.is_null() ? conversion.UpdateExt(made.Mutable(), read.Value)
                                   : conversion.ReadExt(made.Mutable(), read.Data));
  return made;
}

void DecoderImpl::swallow() {
  const NestingLevel level(remainingDepth_);
  const NestingLevel nesting(remaining_nesting_);
  if (d_->TryDecodeAsNil()) return;
  switch (d_->ContainerType()) {
    case valueTypeString:
      d_->DecodeStringAsBytes();
      return;
    case valueTypeBytes:
      d_->DecodeBytesView();
      return;
    case valueTypeMap:
      return SwallowMap();
    case valueTypeArray:
      return SwallowArray();
    default:
      d_->DecodeNaked(n_);
      if (n_.v == valueTypeExt && n_.l.is_null()) swallow();
  }
}

void DecoderImpl::SwallowMap() {
  const int64_t count = d_->ReadMapStart();
  for (size_t j = 0; d_->HasElement(count, j); ++j) {
    if (esep_) d_->ReadMapElemKey();
    swallow();
    if (esep_) d_->ReadMapElemValue();
    swallow();
  }
  d_->ReadMapEnd();
}

void DecoderImpl::SwallowArray() {
  const int64_t count = d_->ReadArrayStart();
  for (size_t j = 0; d_->HasElement(count, j); ++j) {
    if (esep_) d_->ReadArrayElem();
    swallow();
  }
  d_->ReadArrayEnd();
}

}  // namespace codec
