#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/stream.h"

struct evp_md_ctx_st;

namespace platform {

// A running digest of everything that is written to it.
class Hasher final : public base::Writer {
 public:
  enum class Algorithm { kMD5, kSHA256, kSHA512 };

  [[nodiscard]] static Result<Hasher> Start(Algorithm algorithm);

  Result<void> Write(base::ByteView bytes) override;

  [[nodiscard]] Result<std::vector<uint8_t>> Finish() &&;

 private:
  using Context = std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)>;

  explicit Hasher(Context context) : context_(std::move(context)) {}

  Context context_;
};

}  // namespace platform
