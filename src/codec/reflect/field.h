// How a record lists its fields, once for every format:
//
//   struct Version {
//     int64_t Major = 0;
//     int64_t Minor = 0;
//
//     static constexpr auto CodecFields() {
//       return std::tuple(codec::RecordOptions(",toarray"),
//                         codec::Field<&Version::Major>("Major", "major"),
//                         codec::Field<&Version::Minor>("Minor", "minor,omitempty"));
//     }
//   };
//
// A member that is not listed is neither written nor read. The second argument is the tag under
// the key "codec": the encoded name, if it differs, and options after commas.

#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "codec/reflect/traits.h"
#include "codec/reflect/type.h"

namespace codec {
namespace internal {

// The ways from a record to one of its parts.
template <auto kMember>
struct MemberPath {
  static auto& In(auto& record) { return record.*kMember; }
};

template <typename Base>
struct BasePath {
  static Base& In(Base& record) { return record; }
};

struct NoPath {};

}  // namespace internal

// One entry of a record's field list.
template <typename Path>
class FieldSpec {
 public:
  constexpr FieldSpec(std::string_view name, std::string_view tag, bool embedded)
      : field_{.name = name, .tags = {FieldTag{"codec", tag}}, .embedded = embedded} {}

  // The same entry with one more tag, for a TypeInfos table that reads `key`. Three can be added.
  constexpr FieldSpec Tag(std::string_view key, std::string_view value) const {
    FieldSpec tagged = *this;
    *std::ranges::find(tagged.field_.tags, std::string_view(), &FieldTag::key) = {key, value};
    return tagged;
  }

  template <typename Record>
  constexpr FieldDescriptor Describe() const {
    FieldDescriptor field = field_;
    if constexpr (!std::is_same_v<Path, internal::NoPath>) {
      field.type = &TypeOf<std::remove_reference_t<decltype(Path::In(std::declval<Record&>()))>>;
      field.address = [](void* record) -> void* {
        return std::addressof(Path::In(internal::At<Record>(record)));
      };
    }
    return field;
  }

 private:
  FieldDescriptor field_;
};

// A data member. The options are "omitempty" and "omitemptyrecursive"; the tag "-" skips it.
template <auto kMember>
constexpr auto Field(std::string_view name, std::string_view tag = {}) {
  return FieldSpec<internal::MemberPath<kMember>>(name, tag, false);
}

// A record, or a pointer to one, whose fields count as the outer record's own unless the tag gives
// it a name. Where names clash, the least deeply embedded field wins. What lists no fields, such as
// a Time, is one field under `name`.
template <auto kMember>
constexpr auto Embedded(std::string_view name, std::string_view tag = {}) {
  return FieldSpec<internal::MemberPath<kMember>>(name, tag, true);
}

// The same for a base class, which must list its fields: the record would inherit any other coding
// of it, and lose its own fields.
template <internal::ListsFields Base>
constexpr auto Embedded(std::string_view name, std::string_view tag = {}) {
  return FieldSpec<internal::BasePath<Base>>(name, tag, true);
}

// The record's own options, each after a comma: "toarray"; "omitempty" and "omitemptyrecursive"
// for all fields; and "int", "uint", "float" or "string" as the type of its map keys.
constexpr auto RecordOptions(std::string_view tag) {
  return FieldSpec<internal::NoPath>(structInfoFieldName, tag, false);
}

}  // namespace codec
