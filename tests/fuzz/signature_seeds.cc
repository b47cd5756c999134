// Writes valid signatures into a folder. They depend on the build's signature context.

#include "tests/fuzz/signature_sample.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  const test::Signer signer = test::SampleSigner();
  // A second form of the header, a map with named fields, so that the seeds cover both.
  const std::string as_map =
      "\x84\xa4type\x02\xa4vers\x81\xa5major\x01\xa1x\x91\x80\xadsender_public" +
      test::MsgpackBin(signer.public_key());

  for (const auto& [name, header] : {std::pair{"array", signer.Header()}, {"map", as_map}}) {
    // Signing reads the message to its end, so each form needs a new reader.
    base::BytesReader message(base::AsBytes(test::kSampleMessage));
    const std::string packets = signer.Packets(header, message);
    // The fuzzer tries its input both as packets and as armored text, so both are written.
    test::WriteFile(dir / fmt::format("{}.packets", name), packets);
    test::WriteFile(dir / fmt::format("{}.armored", name), test::Armor(packets));
  }
  return 0;
}
