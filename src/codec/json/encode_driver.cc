/*
 * Writes JSON through one of two drivers, picked by the handle's options. The compact one sends
 * its text straight to the writer, and the generic one builds on it to add line breaks,
 * indentation and quotation marks. Both derive commas from c_, the last container operation, so
 * the Write calls have to come in document order. reset comes before any output, as it fetches the
 * writer and copies the options.
 */
#include "codec/json/encode_driver.h"

#include <cstdlib>

#include "codec/json/strings.h"
#include "codec/json/time_text.h"

namespace codec {

std::unique_ptr<encDriver> JsonHandle::newEncDriver(EncoderImpl& encoder) const {
  if (typical()) return std::make_unique<jsonEncDriver>(encoder, *this);
  return std::make_unique<jsonEncDriverGeneric>(encoder, *this);
}

bool JsonHandle::recreateEncDriver(const encDriver& current) const {
  const bool generic = dynamic_cast<const jsonEncDriverGeneric*>(&current) != nullptr;
  // Equal flags mean a mismatch: a generic driver where the compact one suffices, or a compact one
  // where the options now need the generic.
  return generic == typical();
}

void jsonEncDriver::reset() {
  w_ = &e_->writer();
  c_ = containerNone;
  tw_ = h_->TermWhitespace;
}

void jsonEncDriver::atEndOfEncode() {
  if (tw_) w_->writen1(' ');
}

void jsonEncDriver::EncodeString(charEncoding /*encoding*/, std::string_view text) {
  quoteStr(text, h_->HTMLCharsAsIs, *w_);
}

void jsonEncDriver::EncodeTime(const Time& time) {
  if (time.IsZero()) return EncodeNil();
  bs_.assign(1, '"');
  // A time that cannot be written raises here, before any part of it reaches the writer.
  ValueOrRaise(AppendTime(time, bs_));
  w_->writestr(bs_ += '"');
}

void jsonEncDriver::EncodeStringBytes(charEncoding encoding, const Bytes& bytes) {
  // Null bytes are written as null, but empty ones as "".
  if (bytes.is_null()) return EncodeNil();
  if (encoding != cRAW) return EncodeString(encoding, base::AsText(bytes));
  if (h_->RawBytesExt != nullptr) {
    return EncodeExt(ValueOf(bytes), 0, extWrapper(nullptr, h_->RawBytesExt));
  }
  bs_.assign(1, '"');
  AppendBase64(bytes, bs_);
  w_->writestr(bs_ += '"');
}

void jsonEncDriver::EncodeExt(Value value, uint64_t /*xtag*/, const Ext& ext) {
  e_->encode(ValueOrRaise(ext.ConvertExt(value)).Held());
}

void jsonEncDriverGeneric::reset() {
  jsonEncDriver::reset();
  // std::abs works on an int here, so an Indent of -128 gives 128 tabs without overflow.
  indent_.assign(std::abs(h_->Indent), h_->Indent < 0 ? '\t' : ' ');
  dl_ = 0;
  ks_ = h_->MapKeyAsString;
  is_ = h_->IntegerAsString;
}

void jsonEncDriverGeneric::atEndOfEncode() {
  if (tw_) w_->writen1(indent_.empty() ? ' ' : '\n');
}

void jsonEncDriverGeneric::EncodeInt(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  // The unsigned 0 - bits gives 2^63 for INT64_MIN, whose negation has no place in int64_t.
  Write(NumberText(value, b_), QuotesInteger(value < 0 ? 0 - bits : bits));
}

void jsonEncDriverGeneric::EncodeUint(uint64_t value) {
  Write(NumberText(value, b_), QuotesInteger(value));
}

void jsonEncDriverGeneric::WriteArrayStart(size_t length) {
  ++dl_;
  jsonEncDriver::WriteArrayStart(length);
}

void jsonEncDriverGeneric::WriteArrayElem() {
  // The comma comes first, so that it ends the line of the element before.
  jsonEncDriver::WriteArrayElem();
  writeIndent();
}

void jsonEncDriverGeneric::WriteArrayEnd() {
  LeaveLevel(containerArrayStart);
  jsonEncDriver::WriteArrayEnd();
}

void jsonEncDriverGeneric::WriteMapStart(size_t length) {
  ++dl_;
  jsonEncDriver::WriteMapStart(length);
}

void jsonEncDriverGeneric::WriteMapElemKey() {
  jsonEncDriver::WriteMapElemKey();
  writeIndent();
}

void jsonEncDriverGeneric::WriteMapElemValue() {
  jsonEncDriver::WriteMapElemValue();
  if (!indent_.empty()) w_->writen1(' ');
}

void jsonEncDriverGeneric::WriteMapEnd() {
  LeaveLevel(containerMapStart);
  jsonEncDriver::WriteMapEnd();
}

void jsonEncDriverGeneric::Write(std::string_view text, bool quoted) {
  quoted = quoted || (ks_ && c_ == containerMapKey);
  if (quoted) w_->writen1('"');
  w_->writestr(text);
  if (quoted) w_->writen1('"');
}

bool jsonEncDriverGeneric::QuotesInteger(uint64_t magnitude) const {
  // With 'L', 2^53 itself stays bare and 2^53 + 1 is quoted.
  return is_ == 'A' || (is_ == 'L' && magnitude > uint64_t{1} << 53);
}

void jsonEncDriverGeneric::writeIndent() {
  if (indent_.empty()) return;
  w_->writen1('\n');
  for (size_t level = 0; level < dl_; ++level) w_->writestr(indent_);
}

void jsonEncDriverGeneric::LeaveLevel(containerState start) {
  if (dl_ > 0) --dl_;
  // If nothing was written inside, c_ is still the start, and an empty list stays "[]". The level
  // has dropped before this, so the closing mark lines up with the line that opened the container.
  if (c_ != start) writeIndent();
}

}  // namespace codec
