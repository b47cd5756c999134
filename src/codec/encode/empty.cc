#include "codec/encode/empty.h"

#include <algorithm>

#include "codec/nesting.h"
#include "codec/type_info.h"

namespace codec {
namespace {

class EmptinessTest {
 public:
  EmptinessTest(const BasicHandle& handle, bool recursive)
      : handle_(&handle), recursive_(recursive) {}

  bool IsEmpty(Value value) {
    const NestingLevel nesting(remaining_nesting_);
    switch (value.kind()) {
      case Kind::kInvalid:
        return true;
      case Kind::kFloat32:
      case Kind::kFloat64:
        return value.GetFloat() == 0;
      case Kind::kString:
        return value.GetString().empty();
      case Kind::kArray:
      case Kind::kList:
      case Kind::kMap:
      case Kind::kQueue:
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
    if (type->hooks->is_zero != nullptr) return type->hooks->is_zero(record.address());
    // Nothing is known about a class that only codes itself, and leaving it out would lose it.
    if (type->fields.empty() && type->equal == nullptr) return false;

    const typeInfo& ti = handle_->getTypeInfo(type);
    if (ti.comparable) return Equal(record, Any::Zero(type).Held());
    return recursive_ && std::ranges::all_of(ti.sfiSrc, [&](const structFieldInfo& field) {
             return IsEmpty(field.field(record, false));
           });
  }

  const BasicHandle* handle_;
  bool recursive_;
  int64_t remaining_nesting_ = kMaxEncodeNesting;
};

}  // namespace

bool isEmptyValue(Value value, const BasicHandle& handle, bool recursive) {
  return EmptinessTest(handle, recursive).IsEmpty(value);
}

}  // namespace codec
