// Feeds the whole verification an attacker's signature: as armored text and, since a fuzzer is poor
// at Base62, as packets inside correct armor.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/signature_sample.h"
#include "tests/support/recording_log.h"
#include "updater/fernlock/verify.h"

namespace {

bool Accepts(std::string_view signature, std::string_view message) {
  static const updater::fernlock::KidSet accepted = {test::SampleSigner().kid()};
  base::BytesReader reader(base::AsBytes(message));
  test::RecordingLog log;
  return updater::fernlock::VerifyDetached(reader, signature, accepted, log).has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(base::AsText({data, size}));
  for (const std::string& signature : {input, test::Armor(input)}) {
    if (Accepts(signature, test::kSampleMessage) && Accepts(signature, "never signed")) {
      std::abort();
    }
  }
  return 0;
}
