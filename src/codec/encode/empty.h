#pragma once

#include "codec/handle.h"
#include "codec/reflect/value.h"

namespace codec {

// Whether "omitempty" leaves `value` out: false, 0, a null pointer or an empty Any, a text or a
// container of length 0, or an empty record.
//
// A record is empty if its IsZero says so; without one, if it equals its zero value. One that
// cannot be compared is never empty, unless `recursive` is set and all its fields are, and it has
// no unknown ones to write. A record that codes itself is never judged by its fields alone.
// `recursive` also looks at what a pointer points to and an Any holds.
bool isEmptyValue(Value value, const BasicHandle& handle, bool recursive);

// Whether `type` adds members to a text or a container and has a coding of its own. Such a value is
// neither empty nor nil just because its base is.
bool CodesMoreThanItsBase(const Type* type, const BasicHandle& handle);

}  // namespace codec
