// Stands in for the kernel extension's load_cvfuse or mount_cvfuse, according to the name that it
// is started by. Each run adds a line to /tmp/cvfuse.log: the name, the arguments, the environment,
// the effective uid, the umask, the working directory and what its descriptors lead to.
//
// A test steers it with files. It waits at the step "load", "mount", "look" (where it keeps the new
// mount busy) or "end" for as long as /tmp/cvfuse.hold-STEP exists, and fails after mounting if
// /tmp/cvfuse.fail does.

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <thread>

namespace {

namespace fs = std::filesystem;

void Reach(const std::string& step) {
  while (fs::exists("/tmp/cvfuse.hold-" + step)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Makes a busy device and a free one.
bool Load() {
  Reach("load");
  struct stat fuse = {};
  return ::stat("/dev/fuse", &fuse) == 0 && ::mknod("/dev/cvfuse0", S_IFREG | 0600, 0) == 0 &&
         ::mknod("/dev/cvfuse1", S_IFCHR | 0600, fuse.st_rdev) == 0;
}

bool Mount(const char* descriptor, const char* mountpoint) {
  Reach("mount");
  const std::string options =
      fmt::format("fd={},rootmode=40000,user_id=0,group_id=0,allow_other", descriptor);
  if (::mount("corvane-redirector", mountpoint, "fuse.cvfuse", MS_RDONLY, options.c_str()) != 0) {
    return false;
  }
  ::close(std::atoi(descriptor));
  const int in_use = ::open(mountpoint, O_PATH);
  struct stat status = {};
  if (::fstat(in_use, &status) != 0) return false;  // Only the daemon can answer this.
  Reach("look");
  ::close(in_use);
  Reach("end");
  return !fs::exists("/tmp/cvfuse.fail");
}

void Log(const std::string& name, std::span<char*> arguments) {
  std::string line = name;
  for (const char* argument : arguments) line += fmt::format(" {}", argument);
  for (char** entry = environ; *entry != nullptr; ++entry) line += fmt::format(" {}", *entry);
  line += fmt::format(" euid={} umask={:o} cwd={}", ::geteuid(), ::umask(022),
                      fs::current_path().native());
  for (const fs::directory_entry& link : fs::directory_iterator("/proc/self/fd")) {
    const std::string target = fs::read_symlink(link);
    if (!target.starts_with("/proc/")) line += " " + target;
  }
  std::ofstream("/tmp/cvfuse.log", std::ios::app) << line + '\n';
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = fs::path(argv[0]).filename();
  Log(name, std::span(argv, argc).subspan(1));
  const bool done = name == "load_cvfuse" ? Load() : argc == 5 && Mount(argv[3], argv[4]);
  return done ? EXIT_SUCCESS : EXIT_FAILURE;
}
