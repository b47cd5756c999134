#include <mach-o/dyld.h>

#include <cstdint>
#include <vector>

#include "redirector/utils/exec_path.h"

namespace redirector::utils {

Result<std::string> ExecPath() {
  uint32_t size = 0;
  ::_NSGetExecutablePath(nullptr, &size);  // Fails, and tells the size that it needs.
  std::vector<char> path(size + 1);
  if (::_NSGetExecutablePath(path.data(), &size) != 0) return Fail("cannot find executable path");
  return path.data();
}

}  // namespace redirector::utils
