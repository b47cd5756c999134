/*
 * Fuzzes the JSON format: the low six bits of one byte set its own options, and FuzzCodec gets the
 * rest of the data.
 */
#include "tests/fuzz/codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto bits = data.ConsumeIntegral<uint8_t>();
  codec::JsonHandle handle;
  handle.Indent = static_cast<int8_t>(bits & 1);
  handle.IntegerAsString = (bits & 2) != 0 ? 'L' : '\0';
  handle.HTMLCharsAsIs = (bits & 4) != 0;
  handle.PreferFloat = (bits & 8) != 0;
  handle.TermWhitespace = (bits & 16) != 0;
  handle.MapKeyAsString = (bits & 32) != 0;
  test::FuzzCodec(data, handle);
  return 0;
}
