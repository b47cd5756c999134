/*
 * Builds a root folder on a tmpfs in a mount namespace of its own, fills it and moves the calling
 * thread into it by chroot. Descriptors opened beforehand keep the machine's root within reach,
 * for copying programs in and for the way back. Undoing relies on the order of the members: the
 * thread leaves the chroot first, then the tmpfs is detached, and the temporary folder goes last.
 * Failed system calls become exceptions through Check, except in the undoing, which aborts.
 */
#include "tests/e2e/redirector/sandbox.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace test {
namespace {

namespace fs = std::filesystem;

void Mount(const char* source, const fs::path& target, const char* type, unsigned long flags,
           const std::string& options = "") {
  Check(::mount(source, target.c_str(), type, flags, options.c_str()), "mount");
}

base::UniqueFd OpenFolder(const char* path) {
  return base::UniqueFd(Check(::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC), "open"));
}

void ShareLibraries(const fs::path& root) {
  for (const fs::path folder : {"/usr", "/bin", "/lib", "/lib64"}) {
    // Not every machine has all four, /lib64 for example.
    if (!fs::exists(folder)) continue;
    const fs::path inside = root / folder.filename();
    fs::create_directory(inside);
    Mount(folder.c_str(), inside, nullptr, MS_BIND);
    // A new bind mount ignores MS_RDONLY, so it takes a second call to make it read-only.
    Mount(nullptr, inside, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY);
  }
  WriteFile(root / "etc/ld.so.cache", ReadFile("/etc/ld.so.cache"));
}

void CopyDevice(const fs::path& device, const fs::path& root, fs::perms permissions) {
  struct stat status = {};
  Check(::stat(device.c_str(), &status), "stat");
  const fs::path copy = root / device.relative_path();
  Check(::mknod(copy.c_str(), S_IFCHR, status.st_rdev), "mknod");
  // mknod applies the umask, which would turn 0666 into 0644, so the permissions are set
  // separately.
  fs::permissions(copy, permissions);
}

void Furnish(const fs::path& root) {
  for (const char* name : {"corvane", "dev", "etc", "proc", "tmp", "var/run"}) {
    fs::create_directories(root / name);
  }
  // The umask has made the folder 0755, and ordinary users must be able to write here.
  fs::permissions(root / "tmp", fs::perms::all);
  ShareLibraries(root);
  Mount("proc", root / "proc", "proc", 0);
  CopyDevice("/dev/null", root, fs::perms{0666});
  CopyDevice("/dev/full", root, fs::perms{0666});  // The C library's filler in set-uid programs.
  // Only root can open it, so a redirector started by a user depends on its set-uid bit.
  CopyDevice("/dev/fuse", root, fs::perms{0600});

  std::string users = "root:x:0:0::/:\n";
  for (const uid_t uid : {kAlice, kBob, kCarol, kDave}) {
    users += fmt::format("user{0}:x:{0}:{0}::/:\n", uid);
  }
  WriteFile(root / "etc/passwd", users);
  WriteFile(root / "etc/nsswitch.conf", "passwd: files\n");
}

}  // namespace

// Tries things out rather than just asking: where it gets as far as unshare, the caller is left in
// a new mount namespace.
std::optional<std::string> Sandbox::Obstacle() {
  if (::geteuid() != kRoot) return "root";
  if (!base::UniqueFd(::open("/dev/fuse", O_RDWR | O_CLOEXEC))) return "/dev/fuse";
  if (::unshare(CLONE_NEWNS) != 0) return "the right to make a mount namespace";
  if (::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1) return "set-uid programs that work";
  return std::nullopt;
}

// If a step throws, the members set so far undo the earlier steps. Each undoing is therefore
// registered as soon as it may be needed.
Sandbox::Sandbox() {
  ::umask(022);
  // This also gives the thread a root and working folder of its own, so the chroot below leaves
  // other threads where they are.
  Check(::unshare(CLONE_NEWNS), "unshare");
  // In a chroot "/" may be no mount point. Then the tmpfs below can show outside, but stays empty
  // of mounts there.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 && errno != EINVAL) {
    Check(-1, "mount");
  }

  const fs::path& root = folder_.path();
  Mount("sandbox", root, "tmpfs", 0, "mode=755");
  // Neither undoing may fail quietly: folder_ is removed next, with all that is mounted in it.
  unmount_.emplace([&root] {
    if (::umount2(root.c_str(), MNT_DETACH) != 0) std::abort();
  });
  Mount(nullptr, root, nullptr, MS_PRIVATE);
  Furnish(root);

  // These must be opened before the chroot, after which the same paths lead inside.
  outer_root_ = OpenFolder("/");
  outer_working_folder_ = OpenFolder(".");
  leave_.emplace([this] {
    // No path leads out of the chroot, so the way back goes through the descriptor.
    if (::fchdir(outer_root_.get()) != 0 || ::chroot(".") != 0 ||
        ::fchdir(outer_working_folder_.get()) != 0) {
      std::abort();
    }
  });
  Check(::chroot(root.c_str()), "chroot");
  // chroot leaves the working folder outside, and relative paths would still start there.
  Check(::chdir("/"), "chdir");
}

void Sandbox::Install(const fs::path& source, const fs::path& path, mode_t mode) const {
  const fs::path draft = path.native() + ".new";
  fs::create_directories(path.parent_path());
  // With descriptor 7, "/build/x" is read as "/proc/self/fd/7/build/x", which starts at the
  // machine's root. This needs /proc in the sandbox.
  fs::copy_file(fmt::format("/proc/self/fd/{}{}", outer_root_.get(), source.native()), draft);
  // The mode is set on the draft, so `path` never names a half-written file or one without its
  // set-uid bit.
  fs::permissions(draft, static_cast<fs::perms>(mode));
  fs::rename(draft, path);
}

void Sandbox::MountCvfs(const fs::path& path, uid_t owner) {
  fs::create_directories(path);
  const int connection = Check(::open("/dev/fuse", O_RDWR | O_CLOEXEC), "open");
  // The mount lasts only while its connection is open, so the sandbox keeps the descriptor.
  connections_.emplace_back(connection);
  Mount("cvfs", path, "fuse.cvfuse", 0,
        fmt::format("fd={},rootmode=40000,user_id={},group_id=0,allow_other", connection, owner));
}

// The file-system uid is the one that FUSE reports, and unlike the others it belongs to one thread.
ActingAs::ActingAs(uid_t user) { ::setfsuid(user); }
// Goes back to root, not to the user before, so a nested use would end the outer one too.
ActingAs::~ActingAs() { ::setfsuid(kRoot); }

// Hands the outcome back, so that a call can be checked where its result is used.
int Check(int outcome, const char* call) {
  if (outcome == -1) throw std::system_error(errno, std::generic_category(), call);
  return outcome;
}

}  // namespace test
