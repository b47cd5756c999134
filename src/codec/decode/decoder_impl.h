#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "codec/decode/driver.h"
#include "codec/decode/slice_helper.h"
#include "codec/fastpath/type_lists.h"
#include "codec/function_cache.h"
#include "codec/handle.h"
#include "codec/io/reader.h"
#include "codec/io/stream_reader.h"
#include "codec/nesting.h"

namespace codec {

// The inside of a Decoder, which drivers and fast paths call back into. Failures are raised.
class DecoderImpl {
 public:
  explicit DecoderImpl(const Handle& handle);

  // For the Decoder in front of it, which is what a Selfer gets to see.
  void Reset(base::Reader& reader);
  void ResetBytes(base::ByteView bytes);
  void MustDecode(Decoder& front, Value target);
  Error KeepFailure(const std::exception& failure);

  const BasicHandle& options() const { return *h_; }
  decDriver& driver() const { return *d_; }
  decReader& reader() const { return *r_; }
  bool hasElemSeparators() const { return esep_; }

  // Decodes the next value into `target`, by the shortest way that its exact type allows.
  void decode(Value target);
  // The general way: follows pointers and calls `fn`, or else the function of the type that it
  // arrives at, which may be a fast path if `chkAll` is set.
  void decodeValue(Value rv, const codecFn* fn, bool chkAll);
  // Skips the next value.
  void swallow();

  // The encoding of the next value, valid until the next read.
  base::ByteView nextValueBytes();

  // A text with these bytes, from the intern table if there is one.
  std::string string(std::string_view bytes);
  // A byte string cannot be a map key, so it becomes the text with the same bytes.
  void MakeKey(Any& key);

  // decInferLen, but less if earlier containers still owe the elements that they got room for.
  size_t FirstLength(int64_t count, size_t unit);
  // Raises if the options do not allow dropping the elements that an array cannot take.
  void arrayCannotExpand(size_t length, size_t needed) const;

  // The decode functions of the kinds. kInt and kUint serve every width.
  void kBool(const codecFnInfo& f, Value rv);
  void kInt(const codecFnInfo& f, Value rv);
  void kUint(const codecFnInfo& f, Value rv);
  void kFloat32(const codecFnInfo& f, Value rv);
  void kFloat64(const codecFnInfo& f, Value rv);
  void kString(const codecFnInfo& f, Value rv);
  void kArray(const codecFnInfo& f, Value rv);
  void kSlice(const codecFnInfo& f, Value rv);
  void kMap(const codecFnInfo& f, Value rv);
  void kStruct(const codecFnInfo& f, Value rv);
  void kInterface(const codecFnInfo& f, Value rv);
  void kErr(const codecFnInfo& f, Value rv);

  // The decode functions of the types that have a coding of their own.
  void kTime(const codecFnInfo& f, Value rv);
  void raw(const codecFnInfo& f, Value rv);
  void rawExt(const codecFnInfo& f, Value rv);
  void ext(const codecFnInfo& f, Value rv);
  void selferUnmarshal(const codecFnInfo& f, Value rv);
  void binaryUnmarshal(const codecFnInfo& f, Value rv);
  void textUnmarshal(const codecFnInfo& f, Value rv);
  void jsonUnmarshal(const codecFnInfo& f, Value rv);

  CODEC_DECLARE_DECODE_METHODS

 private:
  void resetCommon(decReader& reader);
  void ResetBudget();
  bool DecodeExactType(Value target);
  const codecFn& FunctionFor(const Type* type) { return cf_.get(StripPointers(type), true, true); }

  void DecodeByteSequence(const codecFnInfo& f, Value rv);
  void DecodeByteList(Value rv);
  void DecodeList(const codecFnInfo& f, Value rv);
  void DecodeQueue(Value rv);

  void DecodeMapEntries(Value rv, int64_t count);
  void DecodeMapKey(Value key, const codecFn& fn);
  void DecodeMapValue(Value map, Value key, Value value, const codecFn& fn);

  void DecodeRecordFromMap(const typeInfo& ti, Value rv, bool keep_unknown);
  void DecodeRecordFromArray(const typeInfo& ti, Value rv);
  void DecodeField(const structFieldInfo& field, Value record);
  std::string_view decStructFieldKey(valueType keyType);
  void structFieldNotFound(std::optional<size_t> index, std::string_view key);

  Any NewList(const Type* type);
  Any kInterfaceNaked(const codecFnInfo& f);
  Any NakedContainer(const Type* type);
  Any NakedArray();
  Any NakedExt();
  void SwallowMap();
  void SwallowArray();

  const Handle* h_;
  const bool esep_;
  codecFner cf_;
  Decoder* front_ = nullptr;

  bytesDecReader rb_;
  ioDecReader ri_;
  bufioDecReader bi_;
  decReader* r_ = &rb_;
  std::unique_ptr<decDriver> d_;

  std::optional<Error> err_{errDecoderNotInitialized};
  bool decoding_ = false;
  int64_t remainingDepth_ = 0;                     // What is left of MaxDepth.
  int64_t remaining_nesting_ = kMaxDecodeNesting;  // And of the stack's limit.
  size_t room_granted_ = 0;                        // To elements that had yet to arrive.

  decNaked n_;
  std::string number_key_;
  std::optional<std::set<std::string, std::less<>>> is_;  // The intern table.
};

// `target` as something that can be decoded into in place; invalid if it is not.
Value isDecodeable(Value target);

}  // namespace codec
