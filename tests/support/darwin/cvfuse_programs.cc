// Stands in for the kernel extension's load_cvfuse or mount_cvfuse, according to the name that it
// is started by. Each run adds a line to /tmp/cvfuse.log: the name, the arguments, the environment
// and the effective uid.

#include <fmt/format.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

namespace {

// Makes a busy device and a free one.
bool Load() {
  struct stat fuse = {};
  return ::stat("/dev/fuse", &fuse) == 0 && ::mknod("/dev/cvfuse0", S_IFREG | 0600, 0) == 0 &&
         ::mknod("/dev/cvfuse1", S_IFCHR | 0600, fuse.st_rdev) == 0;
}

bool Mount(const char* descriptor, const char* mountpoint) {
  const std::string options =
      fmt::format("fd={},rootmode=40000,user_id=0,group_id=0,allow_other", descriptor);
  return ::mount("corvane-redirector", mountpoint, "fuse", MS_RDONLY, options.c_str()) == 0;
}

void Log(const std::string& name, std::span<char*> arguments) {
  std::ofstream log("/tmp/cvfuse.log", std::ios::app);
  log << name;
  for (const char* argument : arguments) log << ' ' << argument;
  for (char** variable = environ; *variable != nullptr; ++variable) log << ' ' << *variable;
  log << " euid=" << ::geteuid() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = std::filesystem::path(argv[0]).filename();
  Log(name, std::span(argv, argc).subspan(1));
  const bool done = name == "load_cvfuse" ? Load() : argc == 5 && Mount(argv[3], argv[4]);
  return done ? EXIT_SUCCESS : EXIT_FAILURE;
}
