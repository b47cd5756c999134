// A stand-in that declares only what this project uses.
#pragma once

#define RENAME_SWAP 2u

extern "C" int renamex_np(const char* from, const char* to, unsigned flags);
