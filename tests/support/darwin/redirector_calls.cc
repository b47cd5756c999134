// The macOS calls of the redirector, answered by the Linux kernel, so that its macOS build can
// serve real mounts.

#include <mach-o/dyld.h>
#include <mntent.h>
#include <sys/auxv.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

int getmntinfo(struct statfs** records, int /*flags*/) {
  static std::vector<struct statfs> buffer;
  buffer.clear();
  std::FILE* table = ::setmntent("/proc/self/mounts", "r");
  if (table == nullptr) return 0;
  while (const mntent* entry = ::getmntent(table)) {
    struct statfs& record = buffer.emplace_back();
    std::string_view type = entry->mnt_type;
    if (type.starts_with("fuse.")) type.remove_prefix(std::strlen("fuse."));
    type.copy(record.f_fstypename, sizeof(record.f_fstypename) - 1);
    std::string_view(entry->mnt_dir).copy(record.f_mntonname, sizeof(record.f_mntonname) - 1);
    if (const char* owner = ::hasmntopt(entry, "user_id")) {
      std::sscanf(owner, "user_id=%u", &record.f_owner);
    }
  }
  ::endmntent(table);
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
  return __real_open(path, flags);  // The redirector creates no files, so it passes no mode.
}
