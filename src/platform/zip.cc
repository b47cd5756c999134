#include "platform/zip.h"

#include <sys/stat.h>
#include <zip.h>

#include "base/scope_guard.h"
#include "base/text.h"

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

}  // namespace

ZipEntry::ZipEntry(Handle handle, std::string name, mode_t mode)
    : handle_(std::move(handle)),
      name_(std::move(name)),
      type_(TypeOfMode(mode)),
      permissions_(mode & 0777) {}

Result<size_t> ZipEntry::Read(std::span<uint8_t> buffer) {
  const zip_int64_t count = zip_fread(handle_.get(), buffer.data(), buffer.size());
  if (count < 0) return Fail("zip: {}: {}", base::Quote(name_), zip_file_strerror(handle_.get()));
  return static_cast<size_t>(count);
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
  const char* const name = zip_get_name(handle_.get(), index, ZIP_FL_ENC_RAW);
  uint8_t system = 0;
  uint32_t attributes = 0;
  if (name == nullptr ||
      zip_file_get_external_attributes(handle_.get(), index, 0, &system, &attributes) != 0) {
    return Fail("zip: entry {}: {}", index, zip_strerror(handle_.get()));
  }
  ZipEntry::Handle entry(zip_fopen_index(handle_.get(), index, 0), zip_fclose);
  if (!entry) return Fail("zip: {}: {}", base::Quote(name), zip_strerror(handle_.get()));
  return ZipEntry(std::move(entry), name, EntryMode(name, system, attributes));
}

Result<void> ZipArchive::Close() && {
  if (zip_close(handle_.get()) != 0) return Fail("zip: {}", zip_strerror(handle_.get()));
  // NOLINTNEXTLINE(bugprone-unused-return-value): zip_close has freed it.
  handle_.release();
  return {};
}

}  // namespace platform
