// A stand-in that declares only what this project uses.
#pragma once

#include <stdint.h>

#define PROC_ALL_PIDS 1
#define PROC_PIDPATHINFO_MAXSIZE 4096

extern "C" int proc_listpids(uint32_t type, uint32_t type_info, void* buffer, int size);
extern "C" int proc_pidpath(int pid, void* buffer, uint32_t size);
