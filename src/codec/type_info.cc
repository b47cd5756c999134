/*
 * Looks up and builds the per-type information that encoding and decoding work from. A lookup
 * first searches the published list without a lock; on a miss it builds the entry, then takes the
 * mutex to publish a longer copy of the list. Entries and old lists stay in the table, so
 * references and running searches remain valid.
 */
#include "codec/type_info.h"

#include <algorithm>
#include <functional>

#include "codec/failure.h"
#include "codec/record_fields.h"

namespace codec {
namespace {

using InfoList = std::span<const typeInfo* const>;

// Where `rt` is, or would be.
size_t Position(InfoList infos, const Type* rt) {
  // std::less orders unrelated pointers consistently, which a plain < does not promise.
  return std::ranges::lower_bound(infos, rt, std::less(), &typeInfo::rt) - infos.begin();
}

const typeInfo* find(const std::vector<const typeInfo*>* infos, const Type* rt) {
  if (infos == nullptr) return nullptr;
  const size_t position = Position(*infos, rt);
  return position < infos->size() && (*infos)[position]->rt == rt ? (*infos)[position] : nullptr;
}

// What the pointers in `value` finally point to.
Value baseStructRv(Value value, bool update) {
  while (value.kind() == Kind::kPointer) value = update ? value.EnsureElem() : value.Elem();
  return value;
}

}  // namespace

// Pointers are followed before each step but not after the last, so a field that is itself a
// pointer comes back as one. With the path {2, 0}, field 2 is taken, its pointers are followed,
// and field 0 of the target is the result.
Value structFieldInfo::field(Value record, bool update) const {
  Value value = record;
  for (const uint16_t position : is) {
    value = baseStructRv(value, update);
    if (!value.IsValid()) return {};
    value = value.Field(position);
  }
  return value;
}

void structFieldInfo::setToZeroValue(Value record) const {
  if (const Value value = field(record, false); value.CanSet()) value.SetZero();
}

int typeInfo::indexForEncName(std::string_view name) const {
  const auto found = std::ranges::lower_bound(sfiSort, name, {}, &structFieldInfo::encName);
  if (found == sfiSort.end() || found->encName != name) return -1;
  return static_cast<int>(found - sfiSort.begin());
}

const typeInfo& TypeInfos::get(const Type* rt) {
  if (const typeInfo* known = find(infos_.load(std::memory_order_acquire), rt)) return *known;
  if (rt->kind == Kind::kPointer) {
    errorf("invalid kind passed to TypeInfos.get: {} - {}", KindName(rt->kind), TypeName(rt));
  }

  // Built before locking, because CollectFields is handed this table and the mutex is not
  // recursive.
  typeInfo info{.rt = rt,
                .comparable = IsComparable(rt),
                .mbs = rt->kind == Kind::kList && rt->hooks->map_by_slice};
  if (rt->kind == Kind::kRecord) CollectFields(*this, info);

  const std::lock_guard lock(mu_);
  const Published* current = infos_.load(std::memory_order_relaxed);
  // Another thread may have added the type since the first search; its entry wins and `info` is
  // dropped, so all callers share one address.
  if (const typeInfo* known = find(current, rt)) return *known;
  const typeInfo& added = owned_.emplace_back(std::move(info));
  Published next = current == nullptr ? Published() : *current;
  next.insert(next.begin() + static_cast<ptrdiff_t>(Position(next, rt)), &added);
  // The release pairs with the acquire load above: whoever sees the new list also sees the
  // finished entry.
  infos_.store(&versions_.emplace_back(std::move(next)), std::memory_order_release);
  return added;
}

std::string_view TypeInfos::structTag(const FieldTags& tags) const {
  // The order of the table's keys decides, not that of the field's tags.
  for (const std::string& key : tags_) {
    for (const FieldTag& tag : tags) {
      if (tag.key == key && !tag.value.empty()) return tag.value;
    }
  }
  return {};
}

TypeInfos& defTypeInfos() {
  static TypeInfos infos({"codec", "json"});
  return infos;
}

}  // namespace codec
