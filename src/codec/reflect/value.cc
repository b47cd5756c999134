/*
 * Carries out the operations of a typed reference by calling the function pointers in its type's
 * descriptor. Container operations get the address from base(), so they also work for classes
 * derived from a container. Results that refer to an object carry an access level, which decides
 * what may be changed through them. The descriptor's operations take untyped addresses, so callers
 * must check the kind first and pass keys and elements of exactly the right type.
 */
#include "codec/reflect/value.h"

#include "codec/failure.h"
#include "codec/reflect/type_of.h"

namespace codec {

double Value::GetFloat() const {
  return kind() == Kind::kFloat32 ? Ref<const float>() : Ref<const double>();
}

Value Value::Elem() const {
  if (kind() == Kind::kAny) return Holder().Held();
  const void* target = type_->pointer->target(object_);
  if (target == nullptr) return {};
  // Access follows the target's constness, not this value's: a read-only pointer can still lead to
  // an assignable object.
  return {type_->elem(), target,
          type_->pointer->to_const ? Access::kReadOnly : Access::kAssignable};
}

Value Value::EnsureElem() const {
  // Tested before the null check, so that nothing is allocated for a target that could not be
  // filled.
  if (type_->pointer->to_const) {
    errorf("cannot decode into a value without an interface: {}", Format(Elem()));
  }
  if (IsNull()) {
    if (type_->pointer->make == nullptr) errorf("cannot decode into nil");
    type_->pointer->make(object_);
  }
  return Elem();
}

Any Value::AsList() const { return type_->as_list(base()); }

Value Value::Index(size_t index) const {
  return {type_->elem(), type_->list->element(base(), index),
          IsReadOnly() ? Access::kReadOnly : Access::kAssignable};
}

// Read-only, because a key changed in place would no longer match the position it was stored
// under.
Value Value::KeyAt(size_t position) const {
  return {type_->key(), type_->map->key(base(), position), Access::kReadOnly};
}

Value Value::ValueAt(size_t position) const {
  return {type_->elem(), type_->map->value(base(), position), Access::kReadOnly};
}

Value Value::MapIndex(Value key) const {
  const void* found = type_->map->find(base(), key.object_);
  if (found == nullptr) return {};
  return {type_->elem(), found, IsReadOnly() ? Access::kReadOnly : Access::kAssignable};
}

void Value::SetMapIndex(Value key, Value value) const {
  type_->map->set(base(), key.object_, value.object_);
}

void Value::Send(Value element) const {
  // The function is null for a queue that only receives, so the direction must be checked
  // beforehand.
  if (!type_->queue->send(base(), element.object_)) errorf("cannot send to a closed queue");
}

Any Value::Drain(base::Duration timeout) const { return type_->queue->drain(base(), timeout); }

void Value::RaiseMismatch(const Type* expected) const {
  // If the types agree, constness was the obstacle: asking for int& on a const int gives "found
  // const int32, expected int32".
  errorf("type mismatch: found {}{}, expected {}", type_ == expected ? "const " : "",
         TypeName(type_), TypeName(expected));
}

}  // namespace codec
