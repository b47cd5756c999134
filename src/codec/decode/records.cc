/*
 * Decodes a map or an array of the input into the fields of a record. A map is matched by key, an
 * array by position, and both hand each match to DecodeField. A map entry without a field is
 * collected as raw bytes if unknown fields are kept; otherwise it goes, like a surplus array
 * element, to structFieldNotFound, which raises or skips it. Unless something raises, each value
 * is consumed, so the reader stands before the next one.
 */
#include <array>
#include <charconv>
#include <utility>

#include "codec/decode/decoder_impl.h"

namespace codec {
namespace {

// The fewest digits that read back as `number`, without an exponent.
[[gnu::noinline]] std::string PlainDecimal(double number) {
  // A sign, a zero and the point bring that to 327, so the result needs no error check.
  std::array<char, 384> text;  // The smallest double has 324 places.
  const auto end = std::to_chars(text.begin(), text.end(), number, std::chars_format::fixed);
  return {text.data(), end.ptr};
}

}  // namespace

void DecoderImpl::kStruct(const codecFnInfo& f, Value rv) {
  const valueType next = d_->ContainerType();
  const bool keep_unknown =
      h_->DecodeUnknownFields && rv.type()->hooks->set_unknown_fields != nullptr;
  if (next == valueTypeMap) return DecodeRecordFromMap(*f.ti, rv, keep_unknown);
  if (keep_unknown) errorf("can use UnknownFieldHandler only when decoding into a map");
  if (next == valueTypeArray) return DecodeRecordFromArray(*f.ti, rv);
  errorf("only encoded map or array can be decoded into a struct");
}

void DecoderImpl::DecodeRecordFromMap(const typeInfo& ti, Value rv, bool keep_unknown) {
  const int64_t count = d_->ReadMapStart();
  UnknownFieldSet unknown;
  for (size_t j = 0; d_->HasElement(count, j); ++j) {
    if (esep_) d_->ReadMapElemKey();
    const std::string_view key = decStructFieldKey(ti.keyType);
    if (esep_) d_->ReadMapElemValue();

    if (const int index = ti.indexForEncName(key); index >= 0) {
      DecodeField(ti.sfiSort[index], rv);
    } else if (keep_unknown) {
      const std::string name(key);  // The next read ends the view.
      unknown.add(name, nextValueBytes());
    } else {
      structFieldNotFound(std::nullopt, key);
    }
  }
  d_->ReadMapEnd();
  // A map announced as empty leaves the record's earlier unknown fields alone.
  if (keep_unknown && count != 0) {
    rv.type()->hooks->set_unknown_fields(rv.address(), std::move(unknown));
  }
}

void DecoderImpl::DecodeRecordFromArray(const typeInfo& ti, Value rv) {
  const int64_t count = d_->ReadArrayStart();
  for (size_t j = 0; d_->HasElement(count, j); ++j) {
    if (esep_) d_->ReadArrayElem();
    // Fields beyond the end of a short array keep their values.
    if (j < ti.sfiSrc.size()) {
      DecodeField(ti.sfiSrc[j], rv);
    } else {
      structFieldNotFound(j, {});
    }
  }
  d_->ReadArrayEnd();
}

void DecoderImpl::DecodeField(const structFieldInfo& field, Value record) {
  if (d_->TryDecodeAsNil()) return field.setToZeroValue(record);
  decodeValue(field.field(record, true), nullptr, true);
}

// The view lasts only until the next read or the next number key. Numbers are matched as text, so
// the integer 7 finds the field whose encoded name is the digit 7.
std::string_view DecoderImpl::decStructFieldKey(valueType keyType) {
  switch (keyType) {
    case valueTypeInt:
      return number_key_ = std::to_string(d_->DecodeInt64());
    case valueTypeUint:
      return number_key_ = std::to_string(d_->DecodeUint64());
    case valueTypeFloat:
      return number_key_ = PlainDecimal(d_->DecodeFloat64());
    default:
      return d_->DecodeStringAsBytes();
  }
}

void DecoderImpl::structFieldNotFound(std::optional<size_t> index, std::string_view key) {
  // Only an array element passes an index, so index 0 still raises, while an empty map key is
  // skipped even with ErrorIfNoField set.
  if (h_->ErrorIfNoField && index) {
    errorf("no matching struct field found when decoding stream array at index {}", *index);
  }
  if (h_->ErrorIfNoField && !key.empty()) {
    errorf("no matching struct field found when decoding stream map with key {}", key);
  }
  swallow();
}

}  // namespace codec
