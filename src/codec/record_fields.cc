/*
 * Turns a record type's field list into the two lists of structFieldInfo that its typeInfo
 * carries. CollectFields reads the outer record's options first, because parseTag merges them into
 * the fields as rget meets them. rget walks embedded records depth first and gathers fields in the
 * shared typeInfoLoad. Then rgetResolveSFI drops the hidden ones, and the rest is stored once in
 * the order of the walk and once sorted by name.
 */
#include "codec/record_fields.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/failure.h"

namespace codec {
namespace {

constexpr size_t maxLevelsEmbedding = 15;  // The longest index path.
constexpr int rgetMaxRecursion = 2;        // How often one type's fields are collected.
// Keeps field positions within the uint16_t of an index path, so the cast in rget loses nothing.
constexpr size_t kMaxFields = 32'767;

constexpr base::ErrorValue errNoFieldNameToStructFieldInfo{
    "no field name passed to parseStructFieldInfo"};

// A tag's value: a name, then options, each after a comma.
struct Tag {
  // The tag ",omitempty" gives an empty name and the option "omitempty"; without a comma the whole
  // value is the name. Both members are views, so the value's text must outlive the Tag.
  explicit Tag(std::string_view value) : name(value.substr(0, value.find(','))) {
    for (std::string_view rest = value.substr(name.size()); !rest.empty();) {
      rest.remove_prefix(1);
      options.push_back(rest.substr(0, rest.find(',')));
      rest.remove_prefix(options.back().size());
    }
  }

  bool Has(std::string_view option) const { return std::ranges::count(options, option) > 0; }

  std::string_view name;
  std::vector<std::string_view> options;
};

// The state of the walk over one record and those embedded in it.
struct typeInfoLoad {
  const TypeInfos* table;
  bool omitEmpty = false;  // These two are the outer record's options for all fields.
  bool recursiveEmptyCheck = false;
  std::vector<const Type*> etypes;  // The record, and the embedded ones so far.
  std::vector<structFieldInfo> sfis;
};

void parseStructInfo(const Tag& tag, typeInfo& info, typeInfoLoad& load) {
  info.toArray = tag.Has("toarray");
  load.omitEmpty = tag.Has("omitempty");
  load.recursiveEmptyCheck = tag.Has("omitemptyrecursive");
  for (const std::string_view option : tag.options) {
    // Of several key types the last one wins: ",int,string" gives string keys.
    if (option == "int") info.keyType = valueTypeInt;
    if (option == "uint") info.keyType = valueTypeUint;
    if (option == "float") info.keyType = valueTypeFloat;
    if (option == "string") info.keyType = valueTypeString;
  }
}

structFieldInfo parseTag(const Tag& tag, std::string_view name, const typeInfoLoad& load) {
  if (name.empty()) errorv(errNoFieldNameToStructFieldInfo);
  const bool recursive = tag.Has("omitemptyrecursive");
  return {.encName = tag.name.empty() ? name : tag.name,
          .fieldName = name,
          .omitEmpty = load.omitEmpty || recursive || tag.Has("omitempty"),
          .recursiveEmptyCheck = load.recursiveEmptyCheck || recursive};
}

bool HasCoding(Kind kind) {
  return kind != Kind::kFunction && kind != Kind::kComplex && kind != Kind::kRawAddress;
}

// Appends the fields of `record`, which lies at `path` in the outer record, to `load.sfis`.
void rget(const Type* record, const std::vector<uint16_t>& path, typeInfoLoad& load) {
  if (record->fields.size() > kMaxFields) {
    errorf("codec: types with > {} fields are not supported - has {} fields", kMaxFields,
           record->fields.size());
  }
  for (size_t position = 0; position < record->fields.size(); ++position) {
    const FieldDescriptor& field = record->fields[position];
    // A null type marks an entry that is no member, such as RecordOptions, so the options of an
    // embedded record have no effect here.
    if (field.type == nullptr || !HasCoding(field.type()->kind)) continue;
    const std::string_view tag_value = load.table->structTag(field.tags);
    if (tag_value == "-") continue;

    const Tag tag(tag_value);
    std::vector<uint16_t> field_path = path;
    // Skipped entries count too, so that the path indexes `fields` directly.
    field_path.push_back(static_cast<uint16_t>(position));
    const Type* type = StripPointers(field.type());
    if (field.embedded && tag.name.empty() && type->lists_fields) {
      // `etypes` never shrinks, so this counts over the whole walk, not just the current path. A
      // record that embeds a pointer to itself is entered once more: it starts with a count of 1,
      // and at 2 it is passed over.
      if (std::ranges::count(load.etypes, type) >= rgetMaxRecursion) continue;
      load.etypes.push_back(type);
      rget(type, field_path, load);
      continue;
    }

    structFieldInfo info = parseTag(tag, field.name, load);
    // With 14 embedded records entered, a field's path has 15 indices and fits; with 15 this
    // fails.
    if (path.size() >= maxLevelsEmbedding) {
      errorf("codec: only supports up to {} depth of embedding - type has {} depth",
             maxLevelsEmbedding - 1, path.size());
    }
    info.is = std::move(field_path);
    load.sfis.push_back(std::move(info));
  }
}

// Drops every field that a less deeply embedded one of the same name hides.
void rgetResolveSFI(std::vector<structFieldInfo>& fields) {
  // Two passes, because the hiding field may come later. With "x" at {0, 1} and at {4} the least
  // depth is 1, and only {4} stays. Fields of one name at the same least depth all stay.
  std::map<std::string_view, size_t> least_depth;
  for (const structFieldInfo& field : fields) {
    size_t& depth = least_depth.try_emplace(field.encName, maxLevelsEmbedding).first->second;
    depth = std::min(depth, field.is.size());
  }
  std::erase_if(fields, [&](const structFieldInfo& field) {
    return field.is.size() > least_depth[field.encName];
  });
}

}  // namespace

void CollectFields(const TypeInfos& table, typeInfo& info) {
  typeInfoLoad load{.table = &table, .etypes = {info.rt}};
  const auto options =
      std::ranges::find(info.rt->fields, structInfoFieldName, &FieldDescriptor::name);
  if (options != info.rt->fields.end()) {
    parseStructInfo(Tag(table.structTag(options->tags)), info, load);
  }

  rget(info.rt, {}, load);
  rgetResolveSFI(load.sfis);

  info.anyOmitEmpty = std::ranges::any_of(load.sfis, &structFieldInfo::omitEmpty);
  info.sfiSrc = load.sfis;
  info.sfiSort = std::move(load.sfis);
  std::ranges::sort(info.sfiSort, [](const structFieldInfo& a, const structFieldInfo& b) {
    // Paths break ties between equal names, as the sort is not stable.
    return a.encName != b.encName ? a.encName < b.encName : a.is < b.is;
  });
}

}  // namespace codec
