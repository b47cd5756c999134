/*
 * Implements the two ready-made extensions. extWrapper passes each call to the half that owns it,
 * and reports an error itself when that half is null. addExtWrapper calls its two functions
 * directly for binary formats, and for text formats runs the same functions with their bytes
 * carried in an Any.
 */
#include "codec/ext.h"

namespace codec {

extWrapper::extWrapper(std::shared_ptr<const BytesExt> binary,
                       std::shared_ptr<const InterfaceExt> text)
    : binary_(std::move(binary)), text_(std::move(text)) {}

Result<Bytes> extWrapper::WriteExt(Value value) const {
  if (binary_ == nullptr) return Fail("BytesExt.WriteExt is not supported");
  return binary_->WriteExt(value);
}

Result<void> extWrapper::ReadExt(Value target, base::ByteView data) const {
  if (binary_ == nullptr) return Fail("BytesExt.ReadExt is not supported");
  return binary_->ReadExt(target, data);
}

Result<Any> extWrapper::ConvertExt(Value value) const {
  if (text_ == nullptr) return Fail("InterfaceExt.ConvertExt is not supported");
  return text_->ConvertExt(value);
}

Result<void> extWrapper::UpdateExt(Value target, const Any& decoded) const {
  if (text_ == nullptr) return Fail("InterfaceExt.UpdateExt is not supported");
  return text_->UpdateExt(target, decoded);
}

// encFn_ must hold a function, because an empty std::function throws when called.
Result<Bytes> addExtWrapper::WriteExt(Value value) const { return encFn_(value); }

Result<void> addExtWrapper::ReadExt(Value target, base::ByteView data) const {
  return decFn_(target, data);
}

Result<Any> addExtWrapper::ConvertExt(Value value) const {
  ASSIGN_OR_RETURN(Bytes data, WriteExt(value));
  return Any(std::move(data));
}

Result<void> addExtWrapper::UpdateExt(Value target, const Any& decoded) const {
  // As gives null for another held type, so nothing is converted: a JSON "AQ==" arrives as a
  // string and is refused.
  const auto* data = decoded.As<Bytes>();
  if (data == nullptr) {
    return Fail("extension needs a byte string, got {}", TypeName(decoded.type()));
  }
  return ReadExt(target, *data);
}

}  // namespace codec
