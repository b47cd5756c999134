// A stand-in that declares only what this project uses.
#pragma once

#include <sys/types.h>

inline constexpr int MNT_NOWAIT = 2;
inline constexpr int MNT_FORCE = 0x80000;

struct statfs {
  uid_t f_owner;
  char f_fstypename[16];
  char f_mntonname[1024];
  char f_mntfromname[1024];
};

extern "C" {
int getfsstat(struct statfs* records, int size, int flags);
int getmntinfo(struct statfs** records, int flags);
int unmount(const char* path, int flags);
}
