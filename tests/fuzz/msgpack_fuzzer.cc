/*
 * Fuzzes the MessagePack format: the low three bits of one byte set its options, and FuzzCodec
 * gets the rest.
 */
#include "tests/fuzz/codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto bits = data.ConsumeIntegral<uint8_t>();
  codec::MsgpackHandle handle;
  handle.RawToString = (bits & 1) != 0;
  handle.NoFixedNum = (bits & 2) != 0;
  handle.WriteExt = (bits & 4) != 0;
  test::FuzzCodec(data, handle);
  return 0;
}
