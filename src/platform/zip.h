#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/stream.h"

struct zip;
struct zip_file;

namespace platform {

// One entry of a ZipArchive, which must outlive it. Reading yields its data; a wrong CRC-32 or size
// is a read failure, at the latest at the end.
class ZipEntry final : public base::Reader {
 public:
  enum class Type { kRegular, kDirectory, kSymlink };

  // As the archive has it, and so not to be trusted.
  const std::string& name() const { return name_; }
  Type type() const { return type_; }
  // Without the set-id and sticky bits.
  mode_t permissions() const { return permissions_; }

  Result<size_t> Read(std::span<uint8_t> buffer) override;
  [[nodiscard]] Result<void> Close() &&;

 private:
  friend class ZipArchive;
  using Handle = std::unique_ptr<zip_file, int (*)(zip_file*)>;

  struct Sum {
    uint64_t size = 0;
    uint32_t crc = 0;
  };

  ZipEntry(Handle handle, bool deflated, std::string name, mode_t mode, Sum recorded);
  Result<size_t> ReadChecked(std::span<uint8_t> buffer);

  Handle handle_;
  std::unique_ptr<base::Reader> data_;  // Reads from `handle_`.
  std::string name_;
  Type type_;
  mode_t permissions_;
  Sum recorded_;
  Sum read_;
};

// A zip file, open for reading.
class ZipArchive {
 public:
  [[nodiscard]] static Result<ZipArchive> Open(const std::filesystem::path& path);

  uint64_t size() const;

  // Entries count from 0, in the order of the central directory.
  [[nodiscard]] Result<ZipEntry> OpenEntry(uint64_t index);
  [[nodiscard]] Result<void> Close() &&;

 private:
  using Handle = std::unique_ptr<zip, void (*)(zip*)>;

  explicit ZipArchive(Handle handle) : handle_(std::move(handle)) {}

  Handle handle_;
};

}  // namespace platform
