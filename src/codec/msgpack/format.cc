/*
 * Names descriptors for failure messages and narrows extension tags to a byte, raising for those
 * above 255.
 */
#include "codec/msgpack/format.h"

#include "codec/failure.h"

namespace codec {

std::string_view mpdesc(uint8_t bd) {
  if (bd == mpNil) return "nil";
  if (bd == mpFalse) return "false";
  if (bd == mpTrue) return "true";
  if (bd == mpFloat || bd == mpDouble) return "float";
  if (IsUintForm(bd)) return "uint";
  // Fixnums count as int, the positive ones too, so 05 is named int but cc05 uint.
  if (IsIntForm(bd)) return "int";
  if (msgpackContainerStr.Has(bd)) return "string|bytes";
  if (msgpackContainerBin.Has(bd)) return "bytes";
  if (msgpackContainerList.Has(bd)) return "array";
  if (msgpackContainerMap.Has(bd)) return "map";
  if (IsExtForm(bd)) return "ext";
  return "unknown";
}

uint8_t ExtTagByte(uint64_t tag) {
  if (tag > 0xff) errorf("ext: tag must be <= 0xff; got: {}", tag);
  return static_cast<uint8_t>(tag);
}

}  // namespace codec
