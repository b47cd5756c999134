#pragma once

#include <filesystem>

#include "redirector/error.h"

namespace redirector::utils {

// Where the running program lies. Make it at start-up, since it notes the working directory.
//
// Whoever starts the program chooses that path, through a symbolic or a hard link, and can put
// anything there afterwards. Never open or run it with more rights than that user has.
class Executable {
 public:
  Executable();

  // The absolute path by which the program was started, with its symbolic links resolved as they
  // stand now: after an upgrade it leads to the new version.
  [[nodiscard]] Result<std::filesystem::path> BinPath() const;

 private:
  Result<std::filesystem::path> started_as_;
};

}  // namespace redirector::utils
