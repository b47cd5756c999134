#include "updater/util/unzip.h"

#include <unistd.h>

#include <array>
#include <climits>

#include "base/open_file.h"
#include "base/scope_guard.h"
#include "base/system_error.h"
#include "base/text.h"
#include "platform/zip.h"
#include "updater/util/file.h"
#include "updater/util/move.h"

namespace util {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kParentMode = 0755;

// Where the entry `name` belongs below `root`. Links are looked for on the disk rather than among
// the earlier names, because the file system may take different names for the same.
Result<fs::path> ContainedTarget(const fs::path& root, const std::string& name) {
  fs::path target = root;
  for (const fs::path& element : fs::path(name).relative_path().lexically_normal()) {
    if (element.empty() || element == ".") continue;
    if (element == "..") return Fail("Entry {} lies outside the destination", base::Quote(name));
    if (target != root) {
      const Result<struct stat> parent = LinkStatus(target);
      if (!parent && !base::HasErrno(parent.error(), ENOENT)) return Fail(parent.error());
      if (parent && S_ISLNK(parent->st_mode)) {
        return Fail("Entry {} lies below a symbolic link", base::Quote(name));
      }
    }
    target /= element;
  }
  return target;
}

Result<void> ExtractSymlink(platform::ZipEntry& entry, const fs::path& target) {
  std::string text;
  for (std::array<uint8_t, PATH_MAX> buffer{};;) {
    ASSIGN_OR_RETURN(const size_t count, entry.Read(buffer));
    if (count == 0) break;
    text += base::AsText(std::span(buffer).first(count));
    if (text.size() >= PATH_MAX || text.contains('\0')) {
      return Fail("Entry {} is not a valid symbolic link", base::Quote(entry.name()));
    }
  }
  if (::symlink(text.c_str(), target.c_str()) != 0) {
    return base::FailErrno("symlink", target.native());
  }
  return {};
}

Result<void> ExtractRegular(platform::ZipEntry& entry, const fs::path& target) {
  // O_NOFOLLOW: an earlier entry of the same name may have been a link.
  ASSIGN_OR_RETURN(
      base::OpenFile file,
      base::OpenFile::Open(target, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, entry.permissions()));
  RETURN_IF_ERROR(base::Copy(entry, file));
  RETURN_IF_ERROR(StartFlush(file));
  return file.Close();
}

Result<void> ExtractEntry(platform::ZipEntry entry, const fs::path& root, base::Log& log) {
  using Type = platform::ZipEntry::Type;
  const base::ScopeGuard close_entry([&] {
    if (const Result<void> closed = std::move(entry).Close(); !closed) {
      log.Warningf("Error in unzip closing file: {}", closed.error());
    }
  });

  ASSIGN_OR_RETURN(const fs::path target, ContainedTarget(root, entry.name()));
  if (entry.type() == Type::kDirectory) return CreateDirs(target, entry.permissions());
  RETURN_IF_ERROR(CreateDirs(target.parent_path(), kParentMode));
  return entry.type() == Type::kSymlink ? ExtractSymlink(entry, target)
                                        : ExtractRegular(entry, target);
}

Result<void> unzipOver(const fs::path& source, const fs::path& destination, base::Log& log) {
  if (destination.empty()) return Fail("Invalid destination {}", base::Quote(destination.native()));
  if (LinkStatus(destination)) {
    log.Infof("Removing existing unzip destination path: {}", destination.native());
    RETURN_IF_ERROR(RemoveAll(destination));
  }
  log.Infof("Unzipping {} to {}", base::Quote(source.native()), base::Quote(destination.native()));
  return Unzip(source, destination, log);
}

}  // namespace

Result<void> Unzip(const fs::path& source, const fs::path& destination, base::Log& log) {
  ASSIGN_OR_RETURN(platform::ZipArchive archive, platform::ZipArchive::Open(source));
  const base::ScopeGuard close_archive([&] {
    if (const Result<void> closed = std::move(archive).Close(); !closed) {
      log.Warningf("Error in unzip closing zip file: {}", closed.error());
    }
  });

  RETURN_IF_ERROR(CreateDirs(destination, kParentMode));
  ASSIGN_OR_RETURN(const base::OpenFile root, base::OpenFile::Open(destination));
  for (uint64_t index = 0; index < archive.size(); ++index) {
    ASSIGN_OR_RETURN(platform::ZipEntry entry, archive.OpenEntry(index));
    RETURN_IF_ERROR(ExtractEntry(std::move(entry), destination, log));
  }
  return FlushFileSystem(root);
}

fs::path ExtractionDir(const fs::path& source) {
  return fmt::format("{}.unzipped", source.native());
}

Result<fs::path> UnzipPath(const fs::path& source, base::Log& log) {
  fs::path dir = ExtractionDir(source);
  RETURN_IF_ERROR(unzipOver(source, dir, log));
  return dir;
}

Result<void> UnzipOver(const fs::path& source, const fs::path& path, const fs::path& destination,
                       const ContentCheck& check, const fs::path& tmp_dir, base::Log& log) {
  const base::ScopeGuard remove_dir([&] { RemoveFileAtPath(ExtractionDir(source)); });
  ASSIGN_OR_RETURN(const fs::path dir, UnzipPath(source, log));
  const fs::path content = dir / path;
  ASSIGN_OR_RETURN(const base::OpenFile root, base::OpenFile::Open(dir));
  RETURN_IF_ERROR(check(content, destination));
  return MoveFile(content, destination, tmp_dir, log, [&] { return FlushFileSystem(root); });
}

}  // namespace util
