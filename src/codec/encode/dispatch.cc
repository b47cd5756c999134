// From a value to the function that writes it.

#include <algorithm>
#include <bit>

#include "base/scope_guard.h"
#include "codec/encode/empty.h"
#include "codec/encode/encoder_impl.h"
#include "codec/fastpath/table.h"

namespace codec {
namespace {

// A null list is left to its own coding, which need not be nil.
bool IsNullReference(Value value, const BasicHandle& handle) {
  if (!value.IsValid()) return true;
  return value.kind() != Kind::kList && value.IsNull() &&
         !CodesMoreThanItsBase(value.type(), handle);
}

// Asked after encodeValue has followed pointers and any values, so those kinds no longer occur.
// Unlike IsNullReference, it takes in null lists.
bool IsWrittenAsNil(Value value, const BasicHandle& handle) {
  if (!value.IsValid() || value.kind() == Kind::kFunction) return true;
  return (value.kind() == Kind::kMap || value.kind() == Kind::kList) && value.IsNull() &&
         !CodesMoreThanItsBase(value.type(), handle);
}

}  // namespace

void EncoderImpl::encode(Value value) {
  if (value.kind() == Kind::kAny) value = value.Elem();
  if (IsNullReference(value, *h_)) return e_->EncodeNil();
  // A caller may pass a Value as the thing to encode; what gets written is the value it stands
  // for.
  if (const auto* handle = value.As<Value>()) return encodeValue(*handle, nullptr, true);
  if (EncodeShortcut(value.kind() == Kind::kPointer ? value.Elem() : value)) return;
  encodeValue(value, nullptr, true);
}

// Returns false if the type has no short way. Its nesting level ends with it, so encodeValue then
// counts one level, not two.
bool EncoderImpl::EncodeShortcut(Value value) {
  const NestingLevel nesting(remaining_nesting_);
  if (value.type()->hooks->encode_self != nullptr) {
    selferMarshal({}, value);
    return true;
  }
  return EncodeExactType(value) || fastpathEncodeTypeSwitch(value, *this);
}

bool EncoderImpl::EncodeExactType(Value value) {
  const Type* type = value.type();
  // A named scalar may have hooks or an extension, which EncodeByKind would ignore, so it is left
  // to the general way.
  if ((IsScalar(type->kind) && !type->named()) || type == TypeOf<Time>()) {
    EncodeByKind(value);
  } else if (const auto* bytes = value.As<Bytes>()) {
    e_->EncodeStringBytes(cRAW, *bytes);
  } else if (type == TypeOf<Raw>()) {
    raw({}, value);
  } else {
    return false;
  }
  return true;
}

void EncoderImpl::encodeValue(Value rv, const codecFn* fn, bool checkFastpath) {
  const NestingLevel nesting(remaining_nesting_);
  // An Any may hold a pointer to itself, so even this walk needs an end.
  for (int64_t steps = 0; rv.kind() == Kind::kPointer || rv.kind() == Kind::kAny; ++steps) {
    if (steps == kMaxEncodeNesting) errorv(errMaxDepthExceeded);
    // Noted before the step, because `rv` is something else after it. Only a record reached
    // straight through a pointer is checked, not one that lies in an Any.
    const bool check_cycle = h_->CheckCircularRef && rv.kind() == Kind::kPointer;
    rv = rv.Elem();
    if (check_cycle && rv.kind() == Kind::kRecord) {
      return EncodeCheckingCycle(rv, fn, checkFastpath);
    }
  }
  if (IsWrittenAsNil(rv, *h_)) return e_->EncodeNil();
  if (fn == nullptr) fn = &cf_.get(rv.type(), checkFastpath, true);
  (this->*fn->fe)(fn->i, rv);
}

// Keeps the open records in ci_ as a stack. Two list elements may point to the same record, since
// the first visit has left ci_ before the second begins; meeting a record that is still open
// raises.
void EncoderImpl::EncodeCheckingCycle(Value record, const codecFn* fn, bool checkFastpath) {
  // A record shares its address with its first member, so the type has to match too.
  const auto same = [&](Value open) {
    return open.address() == record.address() && open.type() == record.type();
  };
  if (std::ranges::any_of(ci_, same)) {
    errorf("circular reference found: # {}", std::bit_cast<uintptr_t>(record.address()));
  }
  ci_.push_back(record);
  // Pops on a raised failure too, or a later encode of this record would be taken for a circle.
  const base::ScopeGuard leave([&] { ci_.pop_back(); });
  if (fn == nullptr) fn = &cf_.get(record.type(), checkFastpath, true);
  (this->*fn->fe)(fn->i, record);
}

}  // namespace codec
