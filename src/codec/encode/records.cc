/*
 * Writes a record as a map of its fields or, if the type or the handle asks for it, as an array.
 * Where fields may drop out of a map, its entries are gathered first, because the header states
 * their number; in an array each field keeps its place. Known fields go through encodeValue, which
 * may come back here for records within.
 */
#include <algorithm>
#include <span>

#include "base/scope_guard.h"
#include "base/text.h"
#include "codec/encode/empty.h"
#include "codec/encode/encoder_impl.h"
#include "codec/number_text.h"

namespace codec {
namespace {

// In an array an omitted field keeps its place: as nil if it is of these kinds, else as it is.
bool IsOmittedAsNil(Kind kind) {
  return kind == Kind::kRecord || kind == Kind::kAny || kind == Kind::kPointer ||
         kind == Kind::kArray || kind == Kind::kMap || kind == Kind::kList;
}

}  // namespace

void EncoderImpl::kStructNoOmitemptyOrUnknownFields(const codecFnInfo& f, Value rv) {
  const typeInfo& ti = *f.ti;
  if (ti.toArray || h_->StructToArray) return EncodeRecordAsArray(ti, rv);
  e_->WriteMapStart(ti.sfiSort.size());
  for (const structFieldInfo& field : ti.sfiSort) {
    EncodeRecordEntry(ti.keyType, {.name = field.encName, .val = field.field(rv, false)});
  }
  e_->WriteMapEnd();
}

void EncoderImpl::kStruct(const codecFnInfo& f, Value rv) {
  const typeInfo& ti = *f.ti;
  const auto get_unknown = h_->EncodeUnknownFields ? rv.type()->hooks->get_unknown_fields : nullptr;
  if (ti.toArray || h_->StructToArray) {
    // Raised even for a record without unknown fields, as the hook has not been called yet.
    if (get_unknown != nullptr) errorf("can use UnknownFieldHandler only when encoding into a map");
    return EncodeRecordAsArray(ti, rv);
  }
  // The entries hold views of these names and bytes. Declared before `pop`, the set is destroyed
  // only after they are gone.
  const UnknownFieldSet unknown =
      get_unknown != nullptr ? get_unknown(rv.address()) : UnknownFieldSet();

  // Records within stack their entries on top: if this one holds indexes 0 to 2, the next starts
  // at 3 and cuts the stack back to 3 when it ends, even by a failure.
  const size_t first = fields_.size();
  const base::ScopeGuard pop([&] { fields_.resize(first); });
  for (const structFieldInfo& field : ti.sfiSort) {
    const Value value = field.field(rv, false);
    if (!IsOmitted(field, value)) fields_.push_back({.name = field.encName, .val = value});
  }
  if (!unknown.fields.empty()) MergeUnknownFields(unknown, first);

  // By index, because the records within push their own entries.
  const size_t end = fields_.size();
  e_->WriteMapStart(end - first);
  for (size_t i = first; i < end; ++i) EncodeRecordEntry(ti.keyType, fields_[i]);
  e_->WriteMapEnd();
}

void EncoderImpl::MergeUnknownFields(const UnknownFieldSet& unknown, size_t first) {
  for (const auto& [name, encoded] : unknown.fields) {
    fields_.push_back({.name = name, .known = false, .encodedVal = encoded});
  }
  // Taken after the pushes, which may move the storage. Sorting puts equal names side by side:
  // known a, c and unknown b, c give a, b, c, c, which raises.
  const std::span entries = std::span(fields_).subspan(first);
  std::ranges::sort(entries, {}, &structField::name);
  const auto twice = std::ranges::adjacent_find(entries, {}, &structField::name);
  if (twice != entries.end()) errorf("Duplicate field with name {}", base::Quote(twice->name));
}

void EncoderImpl::EncodeRecordAsArray(const typeInfo& ti, Value record) {
  e_->WriteArrayStart(ti.sfiSrc.size());
  for (const structFieldInfo& field : ti.sfiSrc) {
    Value value = field.field(record, false);
    // With omitEmpty, a null pointer becomes nil, while a 0 or an empty text is written as it is.
    // Either way the count in the header holds.
    if (IsOmittedAsNil(value.kind()) && IsOmitted(field, value)) value = {};
    if (esep_) e_->WriteArrayElem();
    encodeValue(value, nullptr, true);
  }
  e_->WriteArrayEnd();
}

// Takes the entry by value, because encoding a record within may move the storage of fields_.
void EncoderImpl::EncodeRecordEntry(valueType keyType, structField entry) {
  if (esep_) e_->WriteMapElemKey();
  encStructFieldKey(keyType, entry.name);
  if (esep_) e_->WriteMapElemValue();
  if (!entry.known) return asis(entry.encodedVal);
  encodeValue(entry.val, nullptr, true);
}

void EncoderImpl::encStructFieldKey(valueType keyType, std::string_view name) {
  switch (keyType) {
    case valueTypeInt:
      // With integer keys the name "12" is written as the number 12; a name that does not parse
      // raises.
      return e_->EncodeInt(ValueOrRaise(ParseInt(name)));
    case valueTypeUint:
      return e_->EncodeUint(ValueOrRaise(ParseUint(name)));
    case valueTypeFloat:
      return e_->EncodeFloat64(ValueOrRaise(ParseFloat(name)));
    default:
      return e_->EncodeString(cUTF8, name);
  }
}

bool EncoderImpl::IsOmitted(const structFieldInfo& field, Value value) const {
  // The handle or the field alone is enough to make the test recursive.
  return field.omitEmpty &&
         isEmptyValue(value, *h_, h_->RecursiveEmptyCheck || field.recursiveEmptyCheck);
}

}  // namespace codec
