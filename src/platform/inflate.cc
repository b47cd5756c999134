#include "platform/inflate.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <array>
#include <utility>

namespace platform {
namespace {

class Inflater final : public base::Reader {
 public:
  explicit Inflater(std::unique_ptr<base::Reader> source) : source_(std::move(source)) {
    isal_inflate_init(&state_);
    state_.next_in = input_.data();
  }

  // Each round yields data, ends, fails or takes new input.
  Result<size_t> Read(std::span<uint8_t> buffer) override {
    const auto room = static_cast<uint32_t>(std::min<size_t>(buffer.size(), UINT32_MAX));
    state_.next_out = buffer.data();
    state_.avail_out = room;
    while (room > 0 && state_.block_state != ISAL_BLOCK_FINISH) {
      // Also without input: the library may hold output back from an earlier call.
      if (isal_inflate(&state_) != ISAL_DECOMP_OK) return Fail(ErrCorrupt);
      if (state_.avail_out < room || state_.block_state == ISAL_BLOCK_FINISH) break;
      if (state_.avail_in > 0) return Fail(ErrCorrupt);
      RETURN_IF_ERROR(Refill());
    }
    return room - state_.avail_out;
  }

 private:
  static constexpr base::ErrorValue ErrCorrupt{"corrupt deflate stream"};

  Result<void> Refill() {
    ASSIGN_OR_RETURN(const size_t count, source_->Read(input_));
    if (count == 0) return Fail(base::ErrUnexpectedEOF);
    state_.next_in = input_.data();
    state_.avail_in = static_cast<uint32_t>(count);
    return {};
  }

  std::unique_ptr<base::Reader> source_;
  // Neither is cleared: isal_inflate_init sets all of the state that is read before it is written,
  // and clearing both would cost more than inflating a small entry.
  inflate_state state_;
  std::array<uint8_t, size_t{64} * 1024> input_;
};

}  // namespace

std::unique_ptr<base::Reader> Inflate(std::unique_ptr<base::Reader> source) {
  return std::make_unique<Inflater>(std::move(source));
}

uint32_t Crc32(uint32_t crc, base::ByteView bytes) {
  return crc32_gzip_refl(crc, bytes.data(), bytes.size());
}

}  // namespace platform
