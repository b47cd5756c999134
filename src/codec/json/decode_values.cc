// The values of JSON that are not containers.

#include <utility>

#include "base/text.h"
#include "codec/fastpath/fastpath.h"
#include "codec/json/decode_driver.h"
#include "codec/json/numbers.h"
#include "codec/json/strings.h"
#include "codec/json/time_text.h"
#include "codec/number_text.h"
#include "codec/raw.h"

namespace codec {
namespace {

// Whether a map key that was read as `naked` stays a text: else two keys one double apart, such as
// 2^64 and 2^64 + 1, would become one entry.
bool IsInexactKey(std::string_view text, const decNaked& naked) {
  // Only a double can have lost digits of the text, so other kinds need no comparison.
  return naked.v == valueTypeFloat && !SameDecimal(text, naked.f);
}

}  // namespace

bool jsonDecDriver::DecodeBool() {
  char first = ValueToken();
  const bool quoted = first == '"' && c_ == containerMapKey;
  // The token is the quotation mark here, so the letter comes from the reader. readLit then drops
  // the held mark and compares the letters after the first.
  if (quoted) first = static_cast<char>(r_->readn1());
  if (first != 't' && first != 'f') errorf("decode bool: got first char {}", first);
  readLit(first == 't' ? "true" : "false");
  if (quoted) r_->readn1();
  return first == 't';
}

int64_t jsonDecDriver::DecodeInt64() { return SignedFromText(decNumBytes()); }

uint64_t jsonDecDriver::DecodeUint64() { return UnsignedFromText(decNumBytes()); }

double jsonDecDriver::DecodeFloat64() { return ValueOrRaise(ParseFloat(decNumBytes())); }

Time jsonDecDriver::DecodeTime() {
  if (TryDecodeAsNil()) return {};
  return ValueOrRaise(ParseTime(DecodeStringAsBytes()));
}

std::string_view jsonDecDriver::DecodeStringAsBytes() {
  if (TryDecodeAsNil()) return {};
  const char token = ValueToken();
  if (token == 't' || token == 'f') return DecodeBool() ? "true" : "false";
  if (token != '"') {
    // A copy, because a record's key has to outlast the reading of the colon.
    bs_ = decNumBytes();
    if (bs_.empty()) errorf("decode string: got first char {}", token);
    // The characters of numbers also make words such as "--" and "e", which are no value at all.
    if (!IsFloatText(bs_)) errorf("decode string: parsing {}: invalid syntax", base::Quote(bs_));
    return bs_;
  }
  // The opening mark is held in tok_ and is out of the reader, so dropping it leaves ReadQuoted at
  // the first character. The returned view is of bs_, which the next text overwrites.
  tok_.reset();
  bs_.clear();
  ReadQuoted(*r_, bs_);
  return bs_;
}

Bytes jsonDecDriver::DecodeBytes(Bytes buffer) {
  if (h_->RawBytesExt != nullptr) {
    const extWrapper ext(nullptr, h_->RawBytesExt);
    DecodeExt(ValueOf(buffer), 0, &ext);
    return buffer;
  }
  // A list of numbers such as [1, 2, 3] is accepted for bytes too.
  if (ValueToken() == '[') return fastpathT::DecSliceUint8V(std::move(buffer), true, *d_).value;
  // Has to come before DecodeStringAsBytes, which turns null into an empty text. That would give
  // an empty buffer instead of null bytes.
  if (TryDecodeAsNil()) return {};

  const std::string_view text = DecodeStringAsBytes();
  Result<Bytes> bytes = DecodeBase64(text, std::move(buffer));
  if (!bytes) errorf("error decoding base64 binary '{}': {}", text, bytes.error());
  return *std::move(bytes);
}

// The view is good until the next call, which may write into the same memory.
base::ByteView jsonDecDriver::DecodeBytesView() {
  // What an extension returns may be shared, so it is not offered for overwriting.
  b2_ = DecodeBytes(h_->RawBytesExt == nullptr ? std::move(b2_) : Bytes());
  return b2_;
}

uint64_t jsonDecDriver::DecodeExt(Value rv, uint64_t xtag, const Ext* ext) {
  if (ext == nullptr) {
    auto& raw = rv.Ref<RawExt>();
    raw.Tag = xtag;
    d_->decode(ValueOf(raw.Value));
  } else {
    Any decoded;
    d_->decode(ValueOf(decoded));
    ValueOrRaise(ext->UpdateExt(rv, decoded));
  }
  return 0;
}

void jsonDecDriver::DecodeNaked(decNaked& naked) {
  naked.v = ContainerType();
  // A map or a list returns with its opening mark still held, for ReadMapStart or ReadArrayStart
  // to consume. A null is consumed here, and naked.v is valueTypeNil already.
  if (naked.v == valueTypeMap || naked.v == valueTypeArray || TryDecodeAsNil()) return;
  if (naked.v == valueTypeString) return DecodeNakedText(naked);
  if (const char token = ValueToken(); token == 't' || token == 'f') {
    naked.v = valueTypeBool;
    naked.b = DecodeBool();
    return;
  }

  const std::string_view text = decNumBytes();
  // In "[1,]" the token after the comma is ']', which cannot be part of a number, so the text is
  // empty.
  if (text.empty()) errorf("decode number from empty string");
  if (const auto stored = nakedNum(text, h_->PreferFloat, h_->SignedInteger, naked); !stored) {
    errorf("decode number from {}: {}", text, stored.error());
  }
  // The bare key 18446744073709551617 would round to 2^64, so it is kept as a text. An ordinary
  // value stays the rounded double.
  if (c_ == containerMapKey && IsInexactKey(text, naked)) {
    naked.v = valueTypeString;
    naked.s = Text(text);
  }
}

void jsonDecDriver::DecodeNakedText(decNaked& naked) {
  const std::string_view text = DecodeStringAsBytes();
  // Only keys are converted back. In {"12":"12"} the key becomes a number and the value stays a
  // text.
  const bool may_be_quoted = c_ == containerMapKey && h_->MapKeyAsString && !text.empty();
  if (may_be_quoted && text == "null") {
    naked.v = valueTypeNil;
  } else if (may_be_quoted && (text == "true" || text == "false")) {
    naked.v = valueTypeBool;
    naked.b = text == "true";
  } else if (!may_be_quoted || !nakedNum(text, h_->PreferFloat, h_->SignedInteger, naked) ||
             IsInexactKey(text, naked)) {
    // nakedNum has to run before IsInexactKey, which looks at what it has stored. Whatever it left
    // in naked.v is replaced here if the key was refused or is inexact.
    naked.v = valueTypeString;
    naked.s = Text(text);
  }
}

std::string jsonDecDriver::Text(std::string_view bytes) {
  return c_ == containerMapKey ? d_->string(bytes) : std::string(bytes);
}

}  // namespace codec
