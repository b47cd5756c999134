// The macOS calls of the redirector, answered by the Linux kernel, so that its macOS build can
// serve real mounts.

#include <fcntl.h>
#include <mach-o/dyld.h>
#include <mntent.h>
#include <sys/auxv.h>
#include <sys/mount.h>
#include <sys/spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::vector<struct statfs> ReadTable() {
  std::vector<struct statfs> records;
  std::FILE* table = ::setmntent("/proc/self/mounts", "r");
  if (table == nullptr) std::abort();
  mntent fields = {};
  std::array<char, 4096> texts{};
  while (const mntent* entry = ::getmntent_r(table, &fields, texts.data(), texts.size())) {
    struct statfs& record = records.emplace_back();
    std::string_view type = entry->mnt_type;
    if (type.starts_with("fuse.")) type.remove_prefix(std::strlen("fuse."));
    type.copy(record.f_fstypename, sizeof(record.f_fstypename) - 1);
    std::string_view(entry->mnt_dir).copy(record.f_mntonname, sizeof(record.f_mntonname) - 1);
    std::string_view(entry->mnt_fsname)
        .copy(record.f_mntfromname, sizeof(record.f_mntfromname) - 1);
    if (const char* owner = ::hasmntopt(entry, "user_id")) {
      std::sscanf(owner, "user_id=%u", &record.f_owner);
    }
  }
  ::endmntent(table);
  return records;
}

}  // namespace

int getfsstat(struct statfs* records, int size, int /*flags*/) {
  const std::vector<struct statfs> table = ReadTable();
  const size_t count = std::min(table.size(), size / sizeof(struct statfs));
  std::copy_n(table.begin(), count, records);
  return static_cast<int>(count);
}

int getmntinfo(struct statfs** records, int /*flags*/) {
  static std::vector<struct statfs> buffer;
  buffer = ReadTable();
  *records = buffer.data();
  errno = 0;
  return static_cast<int>(buffer.size());
}

int unmount(const char* path, int flags) {
  constexpr int kDetach = 2;  // Of Linux's <sys/mount.h>, which the stand-in hides.
  return static_cast<int>(::syscall(SYS_umount2, path, flags == MNT_FORCE ? kDetach : 0));
}

int _NSGetExecutablePath(char* buffer, uint32_t* size) {
  const auto* path = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  const auto needed = static_cast<uint32_t>(std::strlen(path) + 1);
  if (*size < needed) {
    *size = needed;
    return -1;
  }
  std::memcpy(buffer, path, needed);
  return 0;
}

// The linker's --wrap option sends the program's calls of the following functions here.

// macOS changes the uid without signalling the other threads; see thread_uid_linux.cc.
extern "C" int __real_seteuid(uid_t uid);
extern "C" int __wrap_seteuid(uid_t uid) {
  if (::gettid() == ::getpid()) return __real_seteuid(uid);
  return static_cast<int>(::syscall(SYS_setresuid, -1, uid, -1));
}

// Linux's FUSE device is never busy, so a plain file in a device's place stands for one that is.
extern "C" int __real_open(const char* path, int flags, ...);
extern "C" int __wrap_open(const char* path, int flags, ...) {
  struct stat status = {};
  if (std::string_view(path).starts_with("/dev/cvfuse") && ::stat(path, &status) == 0 &&
      S_ISREG(status.st_mode)) {
    errno = EBUSY;
    return -1;
  }
  std::va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return __real_open(path, flags, mode);
}

// A read of the extension's device waits for the mount, where that of Linux's fails with EPERM.
// Once there is a mount, a read with no room for a request fails in another way.
extern "C" int __real_fuse_session_mount(struct fuse_session* session, const char* path);
extern "C" int __wrap_fuse_session_mount(struct fuse_session* session, const char* path) {
  const int device = std::atoi(path + std::strlen("/dev/fd/"));
  for (char byte = 0; ::read(device, &byte, 1) < 0 && errno == EPERM;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return __real_fuse_session_mount(session, path);
}

// Gives POSIX_SPAWN_CLOEXEC_DEFAULT its effect on all but the standard descriptors.
extern "C" decltype(posix_spawn) __real_posix_spawn;
extern "C" int __wrap_posix_spawn(pid_t* pid, const char* path,
                                  const posix_spawn_file_actions_t* actions,
                                  const posix_spawnattr_t* attributes, char* const* arguments,
                                  char* const* environment) {
  short flags = 0;
  ::posix_spawnattr_getflags(attributes, &flags);
  if ((flags & POSIX_SPAWN_CLOEXEC_DEFAULT) != 0) {
    ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  }
  return __real_posix_spawn(pid, path, actions, attributes, arguments, environment);
}
