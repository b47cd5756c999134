#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "base/bytes.h"
#include "base/error.h"

namespace base {

// For consumers that needed more than their input held: before a value, and inside one.
inline constexpr ErrorValue ErrEOF{"EOF"};
inline constexpr ErrorValue ErrUnexpectedEOF{"unexpected EOF"};

// A source of bytes, used by one thread at a time.
class Reader {
 public:
  virtual ~Reader() = default;

  // Fills the front of `buffer` and returns how many bytes that were, which may be fewer than fit.
  // Unless `buffer` is empty, 0 means that the input has ended.
  [[nodiscard]] virtual Result<size_t> Read(std::span<uint8_t> buffer) = 0;
};

// A destination for bytes, used by one thread at a time.
class Writer {
 public:
  virtual ~Writer() = default;

  // Takes all of `bytes`, or fails.
  [[nodiscard]] virtual Result<void> Write(ByteView bytes) = 0;
};

// Reads bytes in memory, which must outlive it.
class BytesReader final : public Reader {
 public:
  explicit BytesReader(ByteView bytes) : rest_(bytes) {}

  Result<size_t> Read(std::span<uint8_t> buffer) override;

 private:
  ByteView rest_;
};

// Collects what is written to it.
class StringWriter final : public Writer {
 public:
  Result<void> Write(ByteView bytes) override;

  const std::string& str() const& { return bytes_; }
  std::string str() && { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Copies the rest of `from` in constant memory and returns the number of bytes.
[[nodiscard]] Result<uint64_t> Copy(Reader& from, Writer& to);

// The rest of `from`.
[[nodiscard]] Result<std::string> ReadAll(Reader& from);

}  // namespace base
