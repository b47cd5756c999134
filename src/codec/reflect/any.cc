/*
 * Manages the storage behind Any: types with a `make` hook live in a shared box, the others in the
 * Any's own buffer, and `type_` tells which union member is alive. So `type_` is set before
 * boxed() is asked, and cleared only after the value is destroyed. Copies share a box until
 * Mutable finds another owner and takes its own copy.
 */
#include "codec/failure.h"
#include "codec/reflect/type_of.h"

namespace codec {

Any::Any(const Any& other) : type_(other.type_) {
  if (!has_value()) return;
  if (boxed()) {
    Box(other.box_);
  } else {
    object_ = type_->lifetime.copy_construct(buffer(), other.object_);
  }
}

Any Any::Zero(const Type* type) {
  Any any;
  if (type->lifetime.make != nullptr) {
    any.Box(type->lifetime.make());
  } else {
    any.object_ = type->lifetime.construct(any.buffer());
  }
  any.type_ = type;
  return any;
}

Any Any::CopyOf(Value value) {
  const LifetimeOps& lifetime = value.type()->lifetime;
  Any any;
  if (lifetime.copy_construct != nullptr) {
    any.object_ = lifetime.copy_construct(any.buffer(), value.address());
  } else if (lifetime.clone != nullptr) {
    any.Box(lifetime.clone(value.address()));
  } else {
    errorf("a value of type {} cannot be copied", TypeName(value.type()));
  }
  any.type_ = value.type();
  return any;
}

Value Any::Mutable() {
  if (has_value() && boxed() && box_.use_count() > 1) *this = CopyOf(Held());
  return {type_, object_, Value::Access::kAssignable};
}

void Any::Box(std::shared_ptr<void> box) noexcept {
  object_ = std::construct_at(&box_, std::move(box))->get();
}

// Expects this Any to be empty, as nothing it holds is destroyed first, and leaves `other` empty.
void Any::Take(Any& other) noexcept {
  type_ = other.type_;
  if (!has_value()) return;
  if (boxed()) {
    Box(std::move(other.box_));
  } else {
    object_ = type_->lifetime.move_construct(buffer(), other.object_);
  }
  other.Destroy();
}

void Any::Destroy() noexcept {
  if (boxed()) {
    std::destroy_at(&box_);
  } else {
    type_->lifetime.destroy(object_);
  }
  type_ = nullptr;
  object_ = nullptr;
}

}  // namespace codec
