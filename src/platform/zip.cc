#include "platform/zip.h"

#include <sys/stat.h>
#include <zip.h>

#include "base/scope_guard.h"
#include "base/text.h"
#include "platform/inflate.h"

namespace platform {
namespace {

std::string ErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const base::ScopeGuard release([&] { zip_error_fini(&error); });
  return zip_error_strerror(&error);
}

// The Unix mode that an entry records, or the nearest to what it records instead.
mode_t EntryMode(std::string_view name, uint8_t system, uint32_t attributes) {
  constexpr uint32_t kDosReadOnly = 0x01;
  constexpr uint32_t kDosDirectory = 0x10;

  const auto recorded = static_cast<mode_t>(attributes >> 16);
  if ((system == ZIP_OPSYS_UNIX || system == ZIP_OPSYS_OS_X) && recorded != 0) {
    return name.ends_with('/') ? S_IFDIR | (recorded & 0777) : recorded;
  }
  if (name.ends_with('/') || (attributes & kDosDirectory) != 0) return S_IFDIR | 0777;
  return (attributes & kDosReadOnly) != 0 ? 0444 : 0666;
}

ZipEntry::Type TypeOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return ZipEntry::Type::kDirectory;
  return S_ISLNK(mode) ? ZipEntry::Type::kSymlink : ZipEntry::Type::kRegular;
}

class FileReader final : public base::Reader {
 public:
  explicit FileReader(zip_file* file) : file_(file) {}

  Result<size_t> Read(std::span<uint8_t> buffer) override {
    const zip_int64_t count = zip_fread(file_, buffer.data(), buffer.size());
    if (count < 0) return Fail("{}", zip_file_strerror(file_));
    return static_cast<size_t>(count);
  }

 private:
  zip_file* file_;
};

}  // namespace

ZipEntry::ZipEntry(Handle handle, bool deflated, std::string name, mode_t mode, Sum recorded)
    : handle_(std::move(handle)),
      data_(std::make_unique<FileReader>(handle_.get())),
      name_(std::move(name)),
      type_(TypeOfMode(mode)),
      permissions_(mode & 0777),
      recorded_(recorded) {
  if (deflated) data_ = Inflate(std::move(data_));
}

Result<size_t> ZipEntry::Read(std::span<uint8_t> buffer) {
  Result<size_t> count = ReadChecked(buffer);
  if (!count) return Fail("zip: {}: {}", base::Quote(name_), count.error());
  return count;
}

Result<size_t> ZipEntry::ReadChecked(std::span<uint8_t> buffer) {
  ASSIGN_OR_RETURN(const size_t count, data_->Read(buffer));
  read_ = {.size = read_.size + count, .crc = Crc32(read_.crc, buffer.first(count))};
  if (read_.size > recorded_.size) return Fail("longer than its recorded size");
  if (count > 0 || buffer.empty()) return count;

  if (read_.size < recorded_.size) return Fail("shorter than its recorded size");
  if (read_.crc != recorded_.crc) return Fail("CRC error");
  return 0;
}

Result<void> ZipEntry::Close() && {
  const int code = zip_fclose(handle_.release());
  if (code != ZIP_ER_OK) return Fail("zip: {}: {}", base::Quote(name_), ErrorText(code));
  return {};
}

Result<ZipArchive> ZipArchive::Open(const std::filesystem::path& path) {
  int code = ZIP_ER_OK;
  Handle handle(zip_open(path.c_str(), ZIP_RDONLY, &code), zip_discard);
  if (!handle) return Fail("zip: {}: {}", path.native(), ErrorText(code));
  return ZipArchive(std::move(handle));
}

uint64_t ZipArchive::size() const {
  return static_cast<uint64_t>(zip_get_num_entries(handle_.get(), 0));
}

Result<ZipEntry> ZipArchive::OpenEntry(uint64_t index) {
  zip_stat_t status;
  uint8_t system = 0;
  uint32_t attributes = 0;
  if (zip_stat_index(handle_.get(), index, ZIP_FL_ENC_RAW, &status) != 0 ||
      zip_file_get_external_attributes(handle_.get(), index, 0, &system, &attributes) != 0) {
    return Fail("zip: entry {}: {}", index, zip_strerror(handle_.get()));
  }
  const char* const name = status.name;
  // Inflate is twice as fast as libzip. Some writers store no stream at all for an empty entry.
  const bool deflated = status.comp_method == ZIP_CM_DEFLATE && status.comp_size > 0;
  ZipEntry::Handle entry(zip_fopen_index(handle_.get(), index, deflated ? ZIP_FL_COMPRESSED : 0),
                         zip_fclose);
  if (!entry) return Fail("zip: {}: {}", base::Quote(name), zip_strerror(handle_.get()));
  return ZipEntry(std::move(entry), deflated, name, EntryMode(name, system, attributes),
                  {.size = status.size, .crc = status.crc});
}

Result<void> ZipArchive::Close() && {
  if (zip_close(handle_.get()) != 0) return Fail("zip: {}", zip_strerror(handle_.get()));
  // NOLINTNEXTLINE(bugprone-unused-return-value): zip_close has freed it.
  handle_.release();
  return {};
}

}  // namespace platform
