/*
 * Replaces a file by writing a new one under a random name in the same directory and renaming it
 * into place. The order is fixed: write, flush, close, rename. A failure at one of these steps is
 * logged and returned, and the temporary file is removed on the way out.
 */
#include "updater/util/safe_write.h"

#include "base/open_file.h"
#include "base/scope_guard.h"
#include "updater/util/file.h"
#include "updater/util/move.h"
#include "updater/util/random_id.h"

namespace util {
namespace {

Result<base::OpenFile> openTempFile(std::string_view prefix, mode_t mode) {
  ASSIGN_OR_RETURN(const std::string name, RandomID(prefix));
  // O_EXCL makes the open fail if the name exists, even as a symbolic link, so no other file is
  // overwritten.
  return base::OpenFile::Open(name, O_WRONLY | O_CREAT | O_EXCL, mode != 0 ? mode : 0600);
}

}  // namespace

Result<void> safeWriteToFile(const SafeWriter& writer, mode_t mode, base::Log& log) {
  const std::string& name = writer.GetFilename().native();
  if (name.empty()) return Fail("No filename");
  log.Debugf("Writing to {}", name);

  // The prefix is the whole target path, which keeps both names on one file system, as rename
  // needs.
  Result<base::OpenFile> temp = openTempFile(name + "-", mode);
  const std::string temp_name = temp ? temp->path().native() : "";
  log.Debugf("Temporary file generated: {}", temp_name);
  RETURN_IF_ERROR(temp);
  // Set up only once the file exists; a failed open has returned by now.
  base::ScopeGuard remove_temp([&] { RemoveFileAtPath(temp_name); });

  if (Result<void> written = writer.WriteTo(*temp); !written) {
    log.Errorf("Error writing temporary file {}: {}", temp_name, written.error());
    return written;
  }
  // Else a power cut could leave the new name on a file whose data never reached the drive.
  if (Result<void> flushed = FlushFile(*temp); !flushed) {
    log.Errorf("Error flushing temporary file {}: {}", temp_name, flushed.error());
    return flushed;
  }
  if (Result<void> closed = temp->Close(); !closed) {
    log.Errorf("Error closing temporary file {}: {}", temp_name, closed.error());
    return closed;
  }
  if (Result<void> renamed = Rename(temp_name, name); !renamed) {
    log.Errorf("Error renaming temporary file {} to {}: {}", temp_name, name, renamed.error());
    return renamed;
  }
  // The temporary name is gone after the rename, so nothing is left to remove.
  remove_temp.Dismiss();
  log.Debugf("Wrote to {}", name);
  return {};
}

}  // namespace util
