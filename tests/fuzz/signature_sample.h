#pragma once

#include <string>
#include <string_view>

#include "tests/support/signer.h"

// What the signature fuzzer and its seeds agree on.
namespace test {

inline constexpr std::string_view kSampleMessage = "a release";

// With a key that is the same in every run, and so no secret.
inline Signer SampleSigner() { return Signer(std::string(32, '\0')); }

}  // namespace test
