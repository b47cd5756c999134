// The tokens and the containers of JSON.

#include "codec/json/decode_driver.h"

namespace codec {
namespace {

constexpr bitset256 jsonCharWhitespaceSet(" \t\r\n");
constexpr bitset256 jsonNumSet("0123456789+-.eE");

}  // namespace

std::unique_ptr<decDriver> JsonHandle::newDecDriver(DecoderImpl& decoder) const {
  return std::make_unique<jsonDecDriver>(decoder, *this);
}

void jsonDecDriver::reset() {
  r_ = &d_->reader();
  c_ = containerNone;
  tok_.reset();
}

void jsonDecDriver::uncacheRead() {
  // A held byte has already left the reader, so it goes back before the input is read directly.
  if (tok_) r_->unreadn1();
  tok_.reset();
}

valueType jsonDecDriver::ContainerType() {
  switch (ValueToken()) {
    case '{':
      return valueTypeMap;
    case '[':
      return valueTypeArray;
    case 'n':
      return valueTypeNil;
    case '"':
      return valueTypeString;
    default:
      return valueTypeUnset;
  }
}

bool jsonDecDriver::TryDecodeAsNil() {
  if (ValueToken() != 'n') return false;
  readLit("null");
  return true;
}

int64_t jsonDecDriver::ReadArrayStart() {
  Expect('[', "read array", containerArrayStart);
  // JSON states no length in advance, so the end of the list shows only in CheckBreak.
  return -1;
}

int64_t jsonDecDriver::ReadMapStart() {
  Expect('{', "read map", containerMapStart);
  return -1;
}

bool jsonDecDriver::CheckBreak() {
  const char token = Token();
  // Either bracket counts as an end. In "[1}" it is ReadArrayEnd that then rejects the wrong one.
  return token == '}' || token == ']';
}

void jsonDecDriver::ReadArrayElem() {
  // No comma precedes the first element, and c_ is still containerArrayStart then. In "[1 2]" the
  // second element finds '2' in place of the comma.
  if (c_ != containerArrayStart) return Expect(',', "read array element", containerArrayElem);
  c_ = containerArrayElem;
}

void jsonDecDriver::ReadMapElemKey() {
  if (c_ != containerMapStart) return Expect(',', "read map key", containerMapKey);
  c_ = containerMapKey;
}

char jsonDecDriver::Token() {
  if (!tok_) tok_ = r_->skip(jsonCharWhitespaceSet);
  return static_cast<char>(tok_.value_or(0));
}

char jsonDecDriver::ValueToken() {
  const char token = Token();
  // Tests tok_ and not the character, because a NUL byte in the input gives 0 as well.
  if (!tok_) errorv(base::ErrEOF);
  return token;
}

void jsonDecDriver::Expect(char mark, std::string_view operation, containerState state) {
  if (const char token = Token(); token != mark) {
    errorf("{} - expect char '{}' but got char '{}'", operation, mark, token);
  }
  tok_.reset();
  c_ = state;
}

void jsonDecDriver::readLit(std::string_view literal) {
  // The first letter was the token and has left the reader, so for "null" only "ull" is read and
  // compared.
  const std::string_view expected = literal.substr(1);
  const std::string_view found = base::AsText(r_->readx(expected.size()));
  tok_.reset();
  if (found != expected) errorf("expecting {}: got {}", expected, found);
}

std::string_view jsonDecDriver::decNumBytes() {
  if (ValueToken() != '"') {
    // The first byte belongs to the number, so it has to be in the reader again. If it is not in
    // jsonNumSet, the result is empty, and callers have to test for that.
    uncacheRead();
    return r_->readTo(jsonNumSet);
  }
  tok_.reset();
  const std::string_view quoted = r_->readUntil('"');
  // The text from readUntil includes the closing quotation mark.
  return quoted.substr(0, quoted.size() - 1);
}

}  // namespace codec
