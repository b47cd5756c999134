/*
 * Presents an array or a map of the input as one run of elements, choosing the matching driver
 * calls by the kind found at construction.
 */
#include "codec/decode/slice_helper.h"

#include <utility>

#include "codec/failure.h"

namespace codec {
namespace {

bool IsArray(valueType next) {
  if (next != valueTypeArray && next != valueTypeMap) {
    errorf("only encoded map or array can be decoded into a slice ({})", std::to_underlying(next));
  }
  return next == valueTypeArray;
}

}  // namespace

// array_ must stay declared before count_, whose initializer reads it. A map of 3 entries counts
// 6; an unannounced -1 becomes -2, still negative.
decSliceHelper::decSliceHelper(decDriver& driver)
    : d_(&driver),
      array_(IsArray(driver.ContainerType())),
      count_(array_ ? driver.ReadArrayStart() : 2 * driver.ReadMapStart()) {}

void decSliceHelper::ElemContainerState(size_t index) const {
  if (array_) return d_->ReadArrayElem();
  return index % 2 == 0 ? d_->ReadMapElemKey() : d_->ReadMapElemValue();
}

void decSliceHelper::End() const { return array_ ? d_->ReadArrayEnd() : d_->ReadMapEnd(); }

}  // namespace codec
