// A stand-in that declares only what this project uses.
#pragma once

#include <spawn.h>

// A flag that glibc accepts and ignores.
#define POSIX_SPAWN_CLOEXEC_DEFAULT POSIX_SPAWN_USEVFORK
