#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "base/stream.h"
#include "codec/codec.h"
#include "tests/support/matchers.h"
#include "tests/support/must.h"

namespace codec {

inline void PrintTo(const Any& value, std::ostream* out) {
  *out << TypeName(value.type()) << ' ' << Format(value.Held());
}

}  // namespace codec

namespace test {

// The bytes that pairs of hexadecimal digits stand for. Blanks are skipped.
inline std::string Unhex(std::string digits) {
  std::erase(digits, ' ');
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

inline std::string Repeat(std::string_view text, size_t count) {
  std::string repeated;
  while (count-- > 0) repeated += text;
  return repeated;
}

template <typename T>
Result<std::string> Encoded(const T& value, const codec::Handle& handle) {
  codec::Bytes out;
  RETURN_IF_ERROR(codec::NewEncoderBytes(&out, handle).Encode(value));
  return std::string(base::AsText(out));
}

template <typename Target>
Result<void> DecodeInto(Target target, std::string_view input, const codec::Handle& handle) {
  return codec::NewDecoderBytes(base::AsBytes(input), handle).Decode(std::move(target));
}

template <typename T>
Result<T> Decoded(std::string_view input, const codec::Handle& handle) {
  T value{};
  RETURN_IF_ERROR(DecodeInto(&value, input, handle));
  return Result<T>(std::in_place, std::move(value));
}

// What `input` makes of a copy of `start`, which thus says what type to decode it as.
inline Result<codec::Any> DecodedOver(codec::Any start, std::string_view input,
                                      const codec::Handle& handle) {
  if (!start.has_value()) return Decoded<codec::Any>(input, handle);
  RETURN_IF_ERROR(DecodeInto(start.Mutable(), input, handle));
  return start;
}

// Matches a successful Encoded whose bytes are given in hexadecimal.
inline auto GivesHex(std::string digits) { return IsOkAndHolds(Unhex(std::move(digits))); }

// Matches a failure of Decode or Encode by what follows the format and the position.
inline auto FailsBecause(const std::string& reason) {
  return FailsWith(testing::EndsWith(": " + reason));
}

// A source that gives at most `piece` bytes at a time, and at its end fails if it has an `error`.
class PiecewiseReader : public base::Reader {
 public:
  PiecewiseReader(std::string bytes, size_t piece, std::string error = {})
      : bytes_(std::move(bytes)), piece_(piece), error_(std::move(error)) {}

  Result<size_t> Read(std::span<uint8_t> buffer) override {
    ++reads_;
    const size_t count = std::min({buffer.size(), piece_, bytes_.size() - position_});
    if (count == 0 && !error_.empty()) return Fail("{}", error_);
    std::copy_n(bytes_.data() + position_, count, buffer.begin());
    position_ += count;
    return count;
  }

  size_t position() const { return position_; }
  size_t reads() const { return reads_; }

 protected:
  size_t position_ = 0;

 private:
  std::string bytes_;
  size_t piece_;
  std::string error_;
  size_t reads_ = 0;
};

}  // namespace test
