#include "updater/util/move.h"

#include <cerrno>
#include <cstdio>

#include "base/system_error.h"
#include "base/text.h"
#include "platform/system.h"
#include "updater/util/file.h"
#include "updater/util/random_id.h"

namespace util {

namespace fs = std::filesystem;

namespace {

// Moves `old` to a new name beside `installed`. There, and not in a temporary directory, no
// clean-up can take what may be the only copy.
Result<fs::path> Park(const fs::path& old, const fs::path& installed) {
  ASSIGN_OR_RETURN(fs::path parked, RandomID(installed.native() + "-"));
  RETURN_IF_ERROR(Rename(old, parked));
  return parked;
}

// Puts `incoming` in the place of `installed`, and returns where the old content is now.
Result<fs::path> Replace(const fs::path& incoming, const fs::path& installed) {
  const int code = platform::system::Exchange(incoming.c_str(), installed.c_str());
  if (code == 0) return incoming;
  if (code == ENOENT) return Fail(RenameError{incoming, installed, code});
  if (code != ENOTSUP) return Fail(RenameError{installed, incoming, code});

  ASSIGN_OR_RETURN(fs::path parked, Park(installed, installed));
  const Result<void> moved = Rename(incoming, installed);
  if (moved) return parked;
  if (const Result<void> restored = Rename(parked, installed); !restored) {
    return Fail("{}; putting the old copy back: {}", moved.error(), restored.error());
  }
  return Fail(moved.error());
}

// Puts the replaced content of `destination` back from `old`, and drops the new.
Result<void> Undo(const fs::path& old, const fs::path& destination, const Commit& commit) {
  ASSIGN_OR_RETURN(const fs::path withdrawn, Replace(old, destination));
  (void)commit();  // The caller has a failure to tell already.
  RemoveFileAtPath(withdrawn);
  return {};
}

Result<void> CommitOrUndo(const fs::path& old, const fs::path& destination, const Commit& commit) {
  Result<void> committed = commit();
  if (committed) return {};

  const Result<void> undone = Undo(old, destination, commit);
  if (undone) return committed;
  (void)Park(old, destination);
  return Fail("{}; putting the old copy back: {}", committed.error(), undone.error());
}

// Moves the replaced content of `destination` from `old` to `aside`, or else undoes the
// replacement.
Result<void> SetAside(const fs::path& old, const fs::path& destination, const fs::path& aside,
                      const Commit& commit, base::Log& log) {
  const Result<void> moved = Rename(old, aside);
  if (moved) return {};

  Result<void> undone = Undo(old, destination, commit);
  if (undone) return Fail(RenameError{destination, aside, moved.error().As<RenameError>()->code});
  if (!FileExists(destination).value_or(false)) return undone;
  // The new content is in place and stays, so the move has happened.
  log.Warningf("Error setting the old destination aside: {}", moved.error());
  return {};
}

}  // namespace

std::string RenameError::Message() const {
  return fmt::format("rename {} {}: {}", from.native(), to.native(), base::ErrnoText(code));
}

Result<void> Rename(const fs::path& from, const fs::path& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  const int code = errno;
  return Fail(RenameError{from, to, code});
}

Result<void> MoveFile(const fs::path& source, const fs::path& destination, const fs::path& tmp_dir,
                      base::Log& log, const Commit& commit) {
  const bool occupied = FileExists(destination).value_or(false);
  const fs::path aside = tmp_dir / destination.filename();
  if (!occupied) {
    RETURN_IF_ERROR(MakeParentDirs(destination, 0700, log));
  } else if (tmp_dir.empty()) {
    log.Infof("Removing existing destination path: {}", destination.native());
  } else {
    log.Infof("Moving existing destination {} to {}", base::Quote(destination.native()),
              base::Quote(aside.native()));
  }

  log.Infof("Moving {} to {}", source.native(), destination.native());
  if (!occupied) {
    RETURN_IF_ERROR(Rename(source, destination));
    return commit();
  }
  ASSIGN_OR_RETURN(const fs::path old, Replace(source, destination));
  RETURN_IF_ERROR(CommitOrUndo(old, destination, commit));
  return tmp_dir.empty() ? RemoveAll(old) : SetAside(old, destination, aside, commit, log);
}

}  // namespace util
