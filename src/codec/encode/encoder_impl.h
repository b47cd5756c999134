#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/encode/driver.h"
#include "codec/encoder.h"
#include "codec/fastpath/type_lists.h"
#include "codec/function_cache.h"
#include "codec/handle.h"
#include "codec/io/writer.h"
#include "codec/nesting.h"

namespace codec {

// The inside of an Encoder, which drivers and fast paths call back into. Failures are raised.
class EncoderImpl {
 public:
  explicit EncoderImpl(const Handle& handle);

  // For the Encoder in front of it, which is what a Selfer gets to see.
  void Reset(base::Writer& writer);
  void ResetBytes(Bytes& out);
  void MustEncode(Encoder& front, Value value);
  Error KeepFailure(const std::exception& failure);

  const BasicHandle& options() const { return *h_; }
  encDriver& driver() const { return *e_; }
  encWriter& writer() const { return *w_; }
  bool hasElemSeparators() const { return esep_; }

  // Writes `value` by the shortest way that its exact type allows.
  void encode(Value value);
  // The general way: follows pointers and any values and calls `fn`, or else the function of the
  // type that it arrives at, which may be a fast path if `checkFastpath` is set.
  void encodeValue(Value rv, const codecFn* fn, bool checkFastpath);
  // Writes a scalar or a time, ignoring the hooks and the extension that its type may have.
  void EncodeByKind(Value value);
  // Writes bytes that are already encoded. None become a nil, or the container around them would
  // be one value short.
  void asis(base::ByteView encoded) { encoded.empty() ? e_->EncodeNil() : w_->writeb(encoded); }

  // A second encoder with the same handle, which goes on at this one's level of nesting.
  Encoder NestedEncoder(Bytes& out) const;

  // The encode functions of the kinds. kInt and kUint serve every width.
  void kBool(const codecFnInfo& f, Value rv);
  void kInt(const codecFnInfo& f, Value rv);
  void kUint(const codecFnInfo& f, Value rv);
  void kFloat32(const codecFnInfo& f, Value rv);
  void kFloat64(const codecFnInfo& f, Value rv);
  void kString(const codecFnInfo& f, Value rv);
  void kSlice(const codecFnInfo& f, Value rv);
  void kMap(const codecFnInfo& f, Value rv);
  void kStruct(const codecFnInfo& f, Value rv);
  void kStructNoOmitemptyOrUnknownFields(const codecFnInfo& f, Value rv);
  void kErr(const codecFnInfo& f, Value rv);

  // The encode functions of the types that have a coding of their own.
  void kTime(const codecFnInfo& f, Value rv);
  void raw(const codecFnInfo& f, Value rv);
  void rawExt(const codecFnInfo& f, Value rv);
  void ext(const codecFnInfo& f, Value rv);
  void selferMarshal(const codecFnInfo& f, Value rv);
  void binaryMarshal(const codecFnInfo& f, Value rv);
  void textMarshal(const codecFnInfo& f, Value rv);
  void jsonMarshal(const codecFnInfo& f, Value rv);

  CODEC_DECLARE_ENCODE_METHODS

 private:
  // One entry of a record that is being written as a map.
  struct structField {
    std::string_view name;
    bool known = true;
    Value val;                  // Of a known field.
    base::ByteView encodedVal;  // Of an unknown one.
  };

  void resetCommon(encWriter& writer);
  bool EncodeShortcut(Value value);
  bool EncodeExactType(Value value);
  void EncodeCheckingCycle(Value record, const codecFn* fn, bool checkFastpath);
  void marshal(const Hooks::Marshaler& marshaler, Value rv, bool as_is, charEncoding encoding);

  // The function for the elements of a container; null if it depends on each element.
  const codecFn* FunctionFor(const Type* type);
  void EncodeList(Value list, bool as_map);
  void kMapCanonical(Value map, const codecFn* value_fn);

  void MergeUnknownFields(const UnknownFieldSet& unknown, size_t first);
  void EncodeRecordAsArray(const typeInfo& ti, Value record);
  void EncodeRecordEntry(valueType keyType, structField entry);
  void encStructFieldKey(valueType keyType, std::string_view name);
  bool IsOmitted(const structFieldInfo& field, Value value) const;

  const Handle* h_;
  const bool esep_;
  codecFner cf_;
  Encoder* front_ = nullptr;

  bytesEncAppender wb_;
  ioEncWriter wi_;
  encWriter* w_ = nullptr;
  std::unique_ptr<encDriver> e_;

  std::optional<Error> err_{errEncoderNotInitialized};
  int64_t remaining_nesting_ = kMaxEncodeNesting;
  std::vector<Value> ci_;            // Under CheckCircularRef, the records being encoded.
  std::vector<structField> fields_;  // The entries of the records being encoded, as a stack.
};

}  // namespace codec
