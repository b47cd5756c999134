/*
 * Decides whether a value counts as empty, for fields that may be omitted. The test goes by kind
 * and looks into records, and into pointers and any values if it is recursive. A type with a
 * coding of its own is treated apart, because its fields or its base may look empty while it still
 * has something to write. Each call starts with a full nesting allowance, independent of the
 * encoder's.
 */
#include "codec/encode/empty.h"

#include <algorithm>

#include "codec/nesting.h"
#include "codec/type_info.h"

namespace codec {
namespace {

// Whether the type, in some format, may write what neither its fields nor its base show.
bool CodesItself(const Type* type, const BasicHandle& handle) {
  const Hooks& hooks = *type->hooks;
  return hooks.encode_self != nullptr || hooks.binary.marshal != nullptr ||
         hooks.text.marshal != nullptr || hooks.json.marshal != nullptr ||
         handle.getExt(type) != nullptr;
}

class EmptinessTest {
 public:
  EmptinessTest(const BasicHandle& handle, bool recursive)
      : handle_(&handle), recursive_(recursive) {}

  bool IsEmpty(Value value) {
    // In a recursive test, a pointer that leads back to itself would otherwise never end.
    const NestingLevel nesting(remaining_nesting_);
    if (!value.IsValid()) return true;
    if (CodesMoreThanItsBase(value.type(), *handle_)) return false;
    switch (value.kind()) {
      case Kind::kFloat32:
      case Kind::kFloat64:
        // -0.0 compares equal to 0 and is empty; NaN is not.
        return value.GetFloat() == 0;
      case Kind::kString:
        return value.GetString().empty();
      case Kind::kArray:
      case Kind::kList:
      case Kind::kMap:
      case Kind::kQueue:
        // Only the length counts: an array of two zeros has length 2 and is not empty.
        return value.Len() == 0;
      case Kind::kPointer:
      case Kind::kAny:
        return value.IsNull() || (recursive_ && IsEmpty(value.Elem()));
      case Kind::kRecord:
        return isEmptyStruct(value);
      case Kind::kComplex:
      case Kind::kFunction:
      case Kind::kRawAddress:
        return false;
      default:
        return value.GetUint() == 0;
    }
  }

 private:
  bool isEmptyStruct(Value record) {
    const Type* type = record.type();
    // The type's own is_zero has the last word. Without one, a comparable type is compared with
    // its zero value, and only a type that cannot be compared is judged field by field.
    if (type->hooks->is_zero != nullptr) return type->hooks->is_zero(record.address());

    const typeInfo& ti = handle_->getTypeInfo(type);
    if (ti.comparable) return IsWrittenAlike(record, Any::Zero(type).Held());
    if (!recursive_ || !type->lists_fields || CodesItself(type, *handle_)) return false;
    return !WritesUnknownFields(record) &&
           std::ranges::all_of(ti.sfiSrc, [&](const structFieldInfo& field) {
             return IsEmpty(field.field(record, false));
           });
  }

  // For two values of a comparable type. Stricter than Equal, which goes by the fields of a record
  // that codes itself, and trusts an operator== that knows only a base.
  bool IsWrittenAlike(Value a, Value b) const {
    const Type* type = a.type();
    if (CodesMoreThanItsBase(type, *handle_)) return false;
    if (type->kind == Kind::kArray) return AreWrittenAlike(a.AsList().Held(), b.AsList().Held());
    if (type->kind != Kind::kRecord) return Equal(a, b);

    if (!type->own_equal && CodesItself(type, *handle_)) return false;
    // Being equal is necessary but not enough: the loop still looks for a field that codes itself.
    if (type->equal != nullptr && !Equal(a, b)) return false;
    for (size_t i = 0; i < type->fields.size(); ++i) {
      if (type->fields[i].type != nullptr && !IsWrittenAlike(a.Field(i), b.Field(i))) return false;
    }
    return true;
  }

  bool AreWrittenAlike(Value a, Value b) const {
    if (a.Len() != b.Len()) return false;
    for (size_t i = 0; i < a.Len(); ++i) {
      if (!IsWrittenAlike(a.Index(i), b.Index(i))) return false;
    }
    return true;
  }

  bool WritesUnknownFields(Value record) const {
    const auto get = record.type()->hooks->get_unknown_fields;
    // Without EncodeUnknownFields they are not written, so they do not keep a record from being
    // empty.
    return handle_->EncodeUnknownFields && get != nullptr && !get(record.address()).fields.empty();
  }

  const BasicHandle* handle_;
  bool recursive_;
  int64_t remaining_nesting_ = kMaxEncodeNesting;
};

}  // namespace

bool CodesMoreThanItsBase(const Type* type, const BasicHandle& handle) {
  // The size tells whether members were added: a type of 40 bytes on a base of 32 passes, one of
  // 32 does not.
  return type->underlying != nullptr && type->size > type->underlying()->size &&
         CodesItself(type, handle);
}

bool isEmptyValue(Value value, const BasicHandle& handle, bool recursive) {
  return EmptinessTest(handle, recursive).IsEmpty(value);
}

}  // namespace codec
