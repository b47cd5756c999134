#include "base/stream.h"

#include <algorithm>
#include <array>
#include <memory>

namespace base {
namespace {

Result<uint64_t> CopyThrough(std::span<uint8_t> buffer, Reader& from, Writer& to) {
  uint64_t total = 0;
  while (true) {
    ASSIGN_OR_RETURN(const size_t count, from.Read(buffer));
    if (count == 0) return total;
    RETURN_IF_ERROR(to.Write(buffer.first(count)));
    total += count;
  }
}

}  // namespace

Result<size_t> BytesReader::Read(std::span<uint8_t> buffer) {
  const size_t count = std::min(buffer.size(), rest_.size());
  std::ranges::copy(rest_.first(count), buffer.begin());
  rest_ = rest_.subspan(count);
  return count;
}

Result<void> StringWriter::Write(ByteView bytes) {
  bytes_ += AsText(bytes);
  return {};
}

Result<uint64_t> Copy(Reader& from, Writer& to) {
  // Large enough to make system calls rare, small enough to stay in the processor's cache.
  using Buffer = std::array<uint8_t, size_t{128} * 1024>;
  return CopyThrough(*std::make_unique_for_overwrite<Buffer>(), from, to);
}

Result<std::string> ReadAll(Reader& from) {
  std::array<uint8_t, 4096> buffer{};  // What is read whole is small.
  StringWriter all;
  RETURN_IF_ERROR(CopyThrough(buffer, from, all));
  return std::move(all).str();
}

}  // namespace base
