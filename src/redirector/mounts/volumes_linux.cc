#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "redirector/descriptor.h"
#include "redirector/mounts/mount_table.h"
#include "redirector/mounts/volumes.h"

namespace redirector::mounts {

Result<std::vector<Volume>> getMountedVolumes() {
  static constexpr const char* kPath = "/proc/self/mounts";
  const Descriptor file(::open(kPath, O_RDONLY | O_CLOEXEC));
  if (!file) return FailCall("open", kPath);

  std::string table;
  std::array<char, 4096> buffer{};
  while (const ssize_t size = ::read(file.get(), buffer.data(), buffer.size())) {
    if (size < 0) return FailCall("read", kPath);
    table.append(buffer.data(), size);
  }
  return ParseMountTable(table);
}

}  // namespace redirector::mounts
