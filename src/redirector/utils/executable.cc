/*
 * Makes the path given to exec absolute when an Executable is constructed, and resolves its
 * symbolic links only when BinPath is called.
 */
#include "redirector/utils/executable.h"

#include <system_error>

#include "redirector/utils/exec_path.h"

namespace redirector::utils {
namespace {

namespace fs = std::filesystem;

Result<fs::path> AbsoluteExecPath() {
  const Result<std::string> reported = ExecPath();
  if (!reported) return std::unexpected(reported.error());
  std::error_code error;
  fs::path path = fs::absolute(*reported, error);
  if (error) return FailCall("locate", *reported, error.value());
  return path;
}

}  // namespace

Executable::Executable() : started_as_(AbsoluteExecPath()) {}

Result<fs::path> Executable::BinPath() const {
  // The constructor cannot return an error, so a failure at start-up is kept and returned by every
  // call.
  if (!started_as_) return started_as_;
  std::error_code error;
  fs::path path = fs::canonical(*started_as_, error);
  if (error) return FailCall("resolve", started_as_->native(), error.value());
  return path;
}

}  // namespace redirector::utils
