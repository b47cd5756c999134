// A stand-in that adds only what this project uses.
#pragma once

#include_next <fcntl.h>

// A command that Linux does not know. system_calls.cc takes it.
#define F_FULLFSYNC 0x7f00
