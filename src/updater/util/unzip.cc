#include "updater/util/unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// A smaller file is left to the flush of the whole file system, which writes many together: on its
// own it costs more than it saves.
constexpr uint64_t kOwnFlushSize = uint64_t{256} * 1024;

// The failure of the call `operation` on `name` in `parent`, with the errno value `code`.
std::unexpected<Error> FailIn(const char* operation, const base::OpenFile& parent,
                              const std::string& name, int code) {
  return Fail(base::SystemError{operation, (parent.path() / name).native(), code});
}

// The elements of the path that the entry `name` has below the destination, with "." and ".."
// resolved by the name alone.
Result<std::vector<std::string>> EntryElements(std::string_view name) {
  std::vector<std::string> elements;
  for (const auto part : std::views::split(name, '/')) {
    const std::string_view element(part.begin(), part.end());
    if (element.empty() || element == ".") continue;
    if (element != "..") {
      elements.emplace_back(element);
    } else if (elements.empty()) {
      return Fail("Entry {} lies outside the destination", base::Quote(name));
    } else {
      elements.pop_back();
    }
  }
  return elements;
}

// The destination's directories, reached by descriptors: a path is never resolved from the top
// again, and no symbolic link on the way is followed. Links are looked for on the disk rather than
// among the earlier names, because the file system may take different names for the same.
class Tree {
 public:
  explicit Tree(base::OpenFile root) : root_(std::move(root)) {}

  const base::OpenFile& root() const { return root_; }

  // The directory that `dirs` lead to, with the missing ones created with `mode`. It stays valid
  // until the next call. `name` is the entry's.
  Result<const base::OpenFile*> Dir(std::span<const std::string> dirs, mode_t mode,
                                    const std::string& name) {
    // An archive lists a directory's entries together, and mostly near its parent's, so the
    // directories on the way to the last one stay open, as deep as a bound allows.
    size_t same = 0;
    while (same < open_.size() && same < dirs.size() && open_[same].name == dirs[same]) ++same;
    const base::OpenFile* parent = same == 0 ? &root_ : &open_[same - 1].dir;
    if (same == dirs.size()) return parent;
    open_.erase(open_.begin() + static_cast<ptrdiff_t>(same), open_.end());

    for (const std::string& element : dirs.subspan(same)) {
      ASSIGN_OR_RETURN(base::OpenFile dir, OpenDir(*parent, element, mode, name));
      if (open_.size() < kMostOpen) {
        parent = &open_.emplace_back(element, std::move(dir)).dir;
      } else {
        // Deeper down, only the last is kept, and the way to it is walked again each time.
        parent = &deeper_.emplace(std::move(dir));
      }
    }
    return parent;
  }

 private:
  static constexpr size_t kMostOpen = 32;

  // A directory on the way, and its name in its parent.
  struct Opened {
    std::string name;
    base::OpenFile dir;
  };

  static Result<base::OpenFile> OpenDir(const base::OpenFile& parent, const std::string& element,
                                        mode_t mode, const std::string& name) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
    Result<base::OpenFile> dir = base::OpenFile::OpenAt(parent, element, kFlags);
    if (!dir && base::HasErrno(dir.error(), ENOENT)) {
      if (::mkdirat(parent.fd(), element.c_str(), mode) != 0 && errno != EEXIST) {
        return FailIn("mkdir", parent, element, errno);
      }
      dir = base::OpenFile::OpenAt(parent, element, kFlags);
    }
    if (!dir && IsLink(parent, element)) {
      return Fail("Entry {} lies below a symbolic link", base::Quote(name));
    }
    return dir;
  }

  static bool IsLink(const base::OpenFile& parent, const std::string& element) {
    struct stat status{};
    return ::fstatat(parent.fd(), element.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
  }

  base::OpenFile root_;
  std::vector<Opened> open_;  // From the top, at most kMostOpen.
  std::optional<base::OpenFile> deeper_;
};

Result<void> ExtractDir(const base::OpenFile& parent, const std::string& name, mode_t mode) {
  if (::mkdirat(parent.fd(), name.c_str(), mode) == 0) return {};
  const int code = errno;
  // Whatever an earlier entry put there will do, as long as it leads to a directory.
  struct stat status{};
  if (code == EEXIST && ::fstatat(parent.fd(), name.c_str(), &status, 0) == 0 &&
      S_ISDIR(status.st_mode)) {
    return {};
  }
  return FailIn("mkdir", parent, name, code);
}

Result<void> ExtractSymlink(platform::ZipEntry& entry, const base::OpenFile& parent,
                            const std::string& name) {
  std::string text;
  for (std::array<uint8_t, PATH_MAX> buffer{};;) {
    ASSIGN_OR_RETURN(const size_t count, entry.Read(buffer));
    if (count == 0) break;
    text += base::AsText(std::span(buffer).first(count));
    if (text.size() >= PATH_MAX || text.contains('\0')) {
      return Fail("Entry {} is not a valid symbolic link", base::Quote(entry.name()));
    }
  }
  if (::symlinkat(text.c_str(), parent.fd(), name.c_str()) != 0) {
    return FailIn("symlink", parent, name, errno);
  }
  return {};
}

Result<void> ExtractRegular(platform::ZipEntry& entry, const base::OpenFile& parent,
                            const std::string& name) {
  // O_NOFOLLOW: an earlier entry of the same name may have been a link.
  ASSIGN_OR_RETURN(base::OpenFile file,
                   base::OpenFile::OpenAt(parent, name, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW,
                                          entry.permissions()));
  ASSIGN_OR_RETURN(const uint64_t size, base::Copy(entry, file));
  if (size >= kOwnFlushSize) RETURN_IF_ERROR(StartFlush(file));
  return file.Close();
}

Result<void> ExtractEntry(platform::ZipEntry entry, Tree& tree, base::Log& log) {
  using Type = platform::ZipEntry::Type;
  const base::ScopeGuard close_entry([&] {
    if (const Result<void> closed = std::move(entry).Close(); !closed) {
      log.Warningf("Error in unzip closing file: {}", closed.error());
    }
  });

  ASSIGN_OR_RETURN(const std::vector<std::string> elements, EntryElements(entry.name()));
  const bool is_dir = entry.type() == Type::kDirectory;
  if (elements.empty()) {
    if (is_dir) return {};
    return Fail("Entry {} names the destination itself", base::Quote(entry.name()));
  }
  ASSIGN_OR_RETURN(const base::OpenFile* const parent,
                   tree.Dir(std::span(elements).first(elements.size() - 1),
                            is_dir ? entry.permissions() : kParentMode, entry.name()));
  const std::string& name = elements.back();
  if (is_dir) return ExtractDir(*parent, name, entry.permissions());
  return entry.type() == Type::kSymlink ? ExtractSymlink(entry, *parent, name)
                                        : ExtractRegular(entry, *parent, name);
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
  // The flush at the end writes the archive too when it has just been downloaded: the drive may as
  // well begin with it while the entries are inflated. A failure of this hint changes nothing.
  if (const Result<base::OpenFile> file = base::OpenFile::Open(source)) (void)StartFlush(*file);
  const base::ScopeGuard close_archive([&] {
    if (const Result<void> closed = std::move(archive).Close(); !closed) {
      log.Warningf("Error in unzip closing zip file: {}", closed.error());
    }
  });

  RETURN_IF_ERROR(CreateDirs(destination, kParentMode));
  ASSIGN_OR_RETURN(base::OpenFile root, base::OpenFile::Open(destination, O_RDONLY | O_DIRECTORY));
  Tree tree(std::move(root));
  for (uint64_t index = 0; index < archive.size(); ++index) {
    ASSIGN_OR_RETURN(platform::ZipEntry entry, archive.OpenEntry(index));
    RETURN_IF_ERROR(ExtractEntry(std::move(entry), tree, log));
  }
  return FlushFileSystem(tree.root());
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
