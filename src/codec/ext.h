// Extensions: conversions that the caller registers for a named type. Each function gets a handle
// to an object of that type, from which `Ref<T>()` or `Ref<const T>()` takes the object. A handle
// may call them from all the threads that use it.

#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "base/bytes.h"
#include "base/error.h"
#include "codec/reflect/type_of.h"

namespace codec {

// The half that binary formats use.
class BytesExt {
 public:
  virtual ~BytesExt() = default;

  // A null result is written as nil.
  [[nodiscard]] virtual Result<Bytes> WriteExt(Value value) const = 0;
  // `data` is valid only during the call.
  [[nodiscard]] virtual Result<void> ReadExt(Value target, base::ByteView data) const = 0;
};

// The half that text formats use.
class InterfaceExt {
 public:
  virtual ~InterfaceExt() = default;

  // Another value that is written in the place of `value`.
  [[nodiscard]] virtual Result<Any> ConvertExt(Value value) const = 0;
  // `decoded` is what that other value decodes to in an empty Any.
  [[nodiscard]] virtual Result<void> UpdateExt(Value target, const Any& decoded) const = 0;
};

class Ext : public BytesExt, public InterfaceExt {};

// Joins two halves. The operations of a half that is null fail.
class extWrapper final : public Ext {
 public:
  extWrapper(std::shared_ptr<const BytesExt> binary, std::shared_ptr<const InterfaceExt> text);

  Result<Bytes> WriteExt(Value value) const override;
  Result<void> ReadExt(Value target, base::ByteView data) const override;
  Result<Any> ConvertExt(Value value) const override;
  Result<void> UpdateExt(Value target, const Any& decoded) const override;

 private:
  std::shared_ptr<const BytesExt> binary_;
  std::shared_ptr<const InterfaceExt> text_;
};

// An extension made of two functions. In a text format a byte string stands for the value.
class addExtWrapper final : public Ext {
 public:
  using EncFn = std::function<Result<Bytes>(Value value)>;
  using DecFn = std::function<Result<void>(Value target, base::ByteView data)>;

  addExtWrapper(EncFn encFn, DecFn decFn) : encFn_(std::move(encFn)), decFn_(std::move(decFn)) {}

  Result<Bytes> WriteExt(Value value) const override;
  Result<void> ReadExt(Value target, base::ByteView data) const override;
  Result<Any> ConvertExt(Value value) const override;
  Result<void> UpdateExt(Value target, const Any& decoded) const override;

 private:
  EncFn encFn_;
  DecFn decFn_;
};

}  // namespace codec
