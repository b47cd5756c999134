/*
 * Keeps what is registered with a handle: extensions by type and tag, and implementations for
 * abstract types. Registration replaces an earlier entry for the same type, and lookups search the
 * entries in order.
 */
#include "codec/handle.h"

#include <algorithm>
#include <utility>

#include "codec/raw.h"
#include "codec/type_info.h"

namespace codec {

// An entry may hold a tag without a conversion, which becomes an error only when the conversion is
// needed.
const Ext& extTypeTagFn::Conversion() const {
  if (ext == nullptr) errorf("no conversion is registered for the extension {}", TypeName(rt));
  return *ext;
}

Result<void> BasicHandle::SetExt(const Type* rt, uint64_t tag, std::shared_ptr<const Ext> ext) {
  rt = StripPointers(rt);
  if (!rt->named() || rt->kind == Kind::kAny) {
    return Fail("codec.Handle.SetExt: Takes named type, not a pointer or interface: {}",
                TypeName(rt));
  }
  // Accepted but not stored: ChooseSpecial handles these three before it asks for extensions, so
  // an entry would have no effect there.
  if (rt == TypeOf<Time>() || rt == TypeOf<codec::Raw>() || rt == TypeOf<RawExt>()) return {};

  const auto known = std::ranges::find(extHandle_, rt, &extTypeTagFn::rt);
  extTypeTagFn& entry = known != extHandle_.end() ? *known : extHandle_.emplace_back();
  entry = {.rt = rt, .tag = tag, .ext = std::move(ext)};
  return {};
}

Result<void> BasicHandle::AddExt(const Type* rt, uint8_t tag, addExtWrapper::EncFn encFn,
                                 addExtWrapper::DecFn decFn) {
  // If either function is absent, the tag alone is registered.
  if (!encFn || !decFn) return SetExt(rt, tag, nullptr);
  return SetExt(rt, tag, std::make_shared<addExtWrapper>(std::move(encFn), std::move(decFn)));
}

const extTypeTagFn* BasicHandle::getExt(const Type* rt) const {
  // Extensions are stored under the type without pointers, so one pointer level is removed before
  // the search.
  if (rt->kind == Kind::kPointer) rt = rt->elem();
  const auto found = std::ranges::find(extHandle_, rt, &extTypeTagFn::rt);
  return found == extHandle_.end() ? nullptr : &*found;
}

const extTypeTagFn* BasicHandle::getExtForTag(uint64_t tag) const {
  // Tags need not be unique; the entry stored first is found.
  const auto found = std::ranges::find(extHandle_, tag, &extTypeTagFn::tag);
  return found == extHandle_.end() ? nullptr : &*found;
}

bool BasicHandle::intf2impl(Value holder) const {
  const auto found = std::ranges::find(intf2impls_, holder.type(), &Implementation::abstract);
  // Registering a null `assign` thus switches an implementation off again.
  if (found == intf2impls_.end() || found->assign == nullptr) return false;
  found->assign(holder);
  // A pointer implementation needs something to point at before it can be decoded into.
  if (const Value made = holder.Elem(); made.kind() == Kind::kPointer) made.EnsureElem();
  return true;
}

const typeInfo& BasicHandle::getTypeInfo(const Type* rt) const {
  return (TypeInfos != nullptr ? *TypeInfos : defTypeInfos()).get(rt);
}

void BasicHandle::SetImplementation(const Type* abstract, void (*assign)(Value holder)) {
  const auto known = std::ranges::find(intf2impls_, abstract, &Implementation::abstract);
  Implementation& entry = known != intf2impls_.end() ? *known : intf2impls_.emplace_back();
  entry = {.abstract = abstract, .assign = assign};
}

}  // namespace codec
