// A stand-in that declares only what this project uses.
#pragma once

#include <stddef.h>
#include <sys/types.h>

#define CTL_KERN 1
#define KERN_PROC 14
#define KERN_PROC_ALL 0

// The padding fixes where the two named fields lie: kp_proc takes 40 + 4 + 252 = 296 bytes, so
// e_ppid is at 296 + 264 = 560.
struct kinfo_proc {
  struct {
    char before[40];
    pid_t p_pid;
    char after[252];
  } kp_proc;
  struct {
    char before[264];
    pid_t e_ppid;
    char after[84];
  } kp_eproc;
};
static_assert(sizeof(kinfo_proc) == 648 && offsetof(kinfo_proc, kp_eproc.e_ppid) == 560);

extern "C" int sysctl(int* name, unsigned length, void* out, size_t* size, void* in,
                      size_t in_size);
