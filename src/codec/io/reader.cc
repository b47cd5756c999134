/*
 * Carries out the reads that one window cannot serve, and the bookkeeping that a change of window
 * needs. Consumed bytes are accounted for either by the pointers into the window or by
 * before_window_ and tracked_, and SetWindow carries them from the one to the other. Searches
 * likewise collect a run in run_ only when it reaches the end of a window. safeReadx and
 * decByteSlice build on these reads to fill storage that outlives the window.
 */
#include "codec/io/reader.h"

#include <algorithm>
#include <deque>

namespace codec {

void decReader::readb(std::span<uint8_t> out) {
  if (out.size() > available()) return FillPastWindow(out);
  // A caller may decode into the very bytes that it decodes from.
  if (!out.empty()) std::memmove(out.data(), Take(out.size()).data(), out.size());
}

// Serves the end of a window, where loading eight bytes at once would run past it. The bytes keep
// their input order, so 01 02 with a width of 2 becomes 0x0102 after the swap and shift in
// ReadUint.
uint64_t decReader::ReadShortWord(size_t width) {
  std::array<uint8_t, sizeof(uint64_t)> bytes{};
  readb(std::span(bytes).first(width));
  return std::bit_cast<uint64_t>(bytes);
}

std::string_view decReader::readTo(const bitset256& accept) {
  run_.clear();
  while (next_ != end_ || Refill()) {
    const uint8_t* stop = std::find_if(next_, end_, [&](uint8_t b) { return !accept.isset(b); });
    std::string_view run = base::AsText(Take(stop - next_));
    // The run may go on in the next window, so this part is copied before Refill replaces it: "12"
    // and then "3x" give "123".
    if (stop == end_) {
      run_ += run;
      continue;
    }
    if (!run_.empty()) run = run_ += run;
    // The byte that ended the run has left the source, which may want it back.
    Take(1);
    unreadn1();
    return run;
  }
  return run_;
}

std::string_view decReader::readUntil(uint8_t stop) {
  run_.clear();
  while (next_ != end_ || Refill()) {
    const size_t found = base::AsText({next_, end_}).find(static_cast<char>(stop));
    if (found == std::string_view::npos) {
      run_ += base::AsText(Take(available()));
      continue;
    }
    const std::string_view run = base::AsText(Take(found + 1));
    return run_.empty() ? run : std::string_view(run_ += run);
  }
  errorv(base::ErrEOF);
}

void decReader::track() {
  tracking_ = true;
  tracked_from_ = next_;
  tracked_.clear();
}

base::ByteView decReader::stopTrack() {
  tracking_ = false;
  const base::ByteView in_window(tracked_from_, next_);
  return tracked_.empty() ? in_window : base::AsBytes(tracked_ += base::AsText(in_window));
}

void decReader::Restart(base::ByteView window) {
  tracking_ = false;
  SetWindow(window);
  // Comes last, because SetWindow has just stored the count of the old input here.
  before_window_ = 0;
}

void decReader::SetWindow(base::ByteView window) {
  // The tracked bytes and the count must be settled while the pointers still describe the old
  // window.
  if (tracking_) tracked_ += base::AsText({tracked_from_, next_});
  before_window_ = numread();
  begin_ = next_ = tracked_from_ = window.data();
  end_ = begin_ + window.size();
}

void decReader::CountDirect(base::ByteView bytes) {
  if (tracking_) tracked_ += base::AsText(bytes);
  before_window_ += bytes.size();
}

bool decReader::StepBack() {
  if (next_ == begin_) return false;
  --next_;
  // A byte given back no longer counts as consumed, even if track was called right behind it.
  tracked_from_ = std::min(tracked_from_, next_);
  return true;
}

void bytesDecReader::unreadn1() {
  if (!StepBack()) errorv(errBytesDecReaderCannotUnread);
}

base::ByteView bytesDecReader::ReadPastWindow(size_t /*count*/) {
  errorv(available() == 0 ? base::ErrEOF : base::ErrUnexpectedEOF);
}

Bytes safeReadx(decReader& reader, size_t count, int64_t max_init_len) {
  if (count <= reader.available()) return Bytes::Copy(reader.readx(count));

  const size_t step = max_init_len > 0 ? static_cast<size_t>(max_init_len) : kDefaultInitBytes;
  Bytes piece = Bytes::Make(std::min(count, step));
  reader.readb(piece);
  if (piece.size() == count) return piece;

  // A deque grows without copying what it holds and without reserving ahead.
  std::deque<uint8_t> held(piece.begin(), piece.end());
  while (held.size() < count) {
    // With a count of 100 and a step of 7, fourteen pieces bring 98 bytes and the last is cut to
    // 2.
    piece.Recut(std::min(count - held.size(), step));
    reader.readb(piece);
    held.insert(held.end(), piece.begin(), piece.end());
  }
  Bytes all = Bytes::Make(count);
  std::ranges::copy(held, all.begin());
  return all;
}

Bytes decByteSlice(decReader& reader, size_t count, int64_t max_init_len, Bytes buffer) {
  if (count == 0) return Bytes::Make(0);
  // Capacity decides, not size, so a short buffer with enough room behind it is reused.
  if (count > buffer.capacity()) return safeReadx(reader, count, max_init_len);
  buffer.Recut(count);
  reader.readb(buffer);
  return buffer;
}

}  // namespace codec
