/*
 * Serves reads that outrun the window from a source that may give fewer bytes than it is asked
 * for. ioDecReader refills a window of one byte, bufioDecReader a whole buffer. Longer reads
 * collect in scratch_ or go to the caller's storage through decReadFull. Either way the last byte
 * read ends up in the window, ready to be given back.
 */
#include "codec/io/stream_reader.h"

#include <algorithm>

namespace codec {

void StreamReader::Restart(base::Reader& source, int64_t max_init_len) {
  decReader::Restart({});
  source_ = &source;
  max_init_len_ = max_init_len;
  // A long read may have put larger storage here, which a new input lets go.
  if (scratch_.capacity() != kScratchSize) scratch_ = Bytes::Make(kScratchSize);
}

std::span<uint8_t> StreamReader::TakeInto(std::span<uint8_t> out) {
  const size_t count = std::min(out.size(), available());
  std::ranges::copy(Take(count), out.begin());
  return out.subspan(count);
}

void StreamReader::decReadFull(std::span<uint8_t> out) {
  SetWindow({});
  for (std::span<uint8_t> rest = out; !rest.empty();) {
    const size_t count = ReadSource(rest);
    if (count == 0) errorv(base::ErrEOF);
    rest = rest.subspan(count);
  }
  // The last byte goes through the window, so that it can be given back.
  CountDirect(out.first(out.size() - 1));
  Hold(out.back());
  Take(1);
}

void StreamReader::Hold(uint8_t byte) {
  // The old window may be held_ itself, and SetWindow copies its consumed byte if tracking, so
  // held_ must change only afterwards.
  SetWindow({&held_, 1});
  held_ = byte;
}

base::ByteView StreamReader::ReadPastWindow(size_t count) {
  // This does not lead back here: the count exceeds what is available, so decByteSlice reads
  // through readb.
  scratch_ = decByteSlice(*this, count, max_init_len_, scratch_);
  return scratch_;
}

void ioDecReader::reset(base::Reader& source, int64_t max_init_len) {
  Restart(source, max_init_len);
  scanner_ = dynamic_cast<ByteScanner*>(&source);
}

void ioDecReader::unreadn1() {
  if (scanner_ != nullptr) {
    ValueOrRaise(scanner_->UnreadByte());
    // The source has the byte again. Stepping back corrects the count and the tracking, and the
    // emptied window makes the next read ask the source.
    StepBack();
    return SetWindow({});
  }
  if (StepBack()) return;
  errorv(available() == 0 ? errDecUnreadByteNothingToRead : errDecUnreadByteLastByteNotRead);
}

bool ioDecReader::Refill() {
  uint8_t byte = 0;
  if (scanner_ != nullptr) {
    const Result<uint8_t> scanned = scanner_->ReadByte();
    if (!scanned && scanned.error() == base::ErrEOF) return false;
    byte = ValueOrRaise(scanned);
  } else if (ReadSource({&byte, 1}) == 0) {
    return false;
  }
  Hold(byte);
  return true;
}

void bufioDecReader::reset(base::Reader& source, int64_t max_init_len, size_t buffer_size) {
  Restart(source, max_init_len);
  buf_.resize(buffer_size);
  err_.reset();
}

void bufioDecReader::unreadn1() {
  if (err_) errorv(*err_);
  if (!StepBack()) errorv(errDecUnreadByteNothingToRead);
}

bool bufioDecReader::Refill() {
  // Saves tracked bytes before the read overwrites buf_.
  SetWindow({});
  SetWindow(std::span(buf_).first(ReadSource(buf_)));
  return available() > 0;
}

void bufioDecReader::FillPastWindow(std::span<uint8_t> out) {
  for (out = TakeInto(out); !out.empty(); out = TakeInto(out)) {
    // With a buffer of 4 and 2 bytes at hand, a request for 7 has 5 left and goes direct; one for
    // 5 refills for its last 3.
    if (out.size() > buf_.size()) return decReadFull(out);
    if (!Refill()) errorv(base::ErrEOF);
  }
}

size_t bufioDecReader::ReadSource(std::span<uint8_t> out) {
  if (!err_) {
    const Result<size_t> count = source().Read(out);
    if (count && *count > 0) return *count;
    err_ = count ? Error(base::ErrEOF) : count.error();
  }
  if (*err_ == base::ErrEOF) return 0;
  errorv(*err_);
}

}  // namespace codec
