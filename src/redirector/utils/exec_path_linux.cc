#include <sys/auxv.h>

#include "redirector/utils/exec_path.h"

namespace redirector::utils {

// Not /proc/self/exe, which stays with the old file when an upgrade moves or deletes that.
Result<std::string> ExecPath() {
  const unsigned long address = ::getauxval(AT_EXECFN);
  if (address == 0) return FailCall("getauxval", "AT_EXECFN");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): getauxval returns addresses as integers.
  return reinterpret_cast<const char*>(address);
}

}  // namespace redirector::utils
