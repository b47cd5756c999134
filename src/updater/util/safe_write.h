#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/log.h"
#include "base/stream.h"

namespace util {

// What safeWriteToFile writes, and where.
class SafeWriter {
 public:
  virtual ~SafeWriter() = default;

  virtual const std::filesystem::path& GetFilename() const = 0;
  [[nodiscard]] virtual Result<void> WriteTo(base::Writer& out) const = 0;
};

// Writes a temporary file beside the target, flushes it, and renames it over the target, which
// therefore holds either its old content or all of the new, even after a power cut. The directory
// must exist. A `mode` of 0 means 0600.
[[nodiscard]] Result<void> safeWriteToFile(const SafeWriter& writer, mode_t mode, base::Log& log);

// A file that is written in one piece.
class File final : public SafeWriter {
 public:
  File(std::filesystem::path name, std::string data, mode_t perm)
      : name_(std::move(name)), data_(std::move(data)), perm_(perm) {}

  [[nodiscard]] Result<void> Save(base::Log& log) const {
    return safeWriteToFile(*this, perm_, log);
  }

  const std::filesystem::path& GetFilename() const override { return name_; }
  Result<void> WriteTo(base::Writer& out) const override { return out.Write(base::AsBytes(data_)); }

 private:
  std::filesystem::path name_;
  std::string data_;
  mode_t perm_;
};

}  // namespace util
