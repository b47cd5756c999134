#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codec/decode/decoder_impl.h"
#include "codec/json/container_state.h"
#include "codec/json/handle.h"

namespace codec {

class jsonDecDriver final : public decDriver {
 public:
  jsonDecDriver(DecoderImpl& decoder, const JsonHandle& handle) : d_(&decoder), h_(&handle) {}

  void reset() override;
  void uncacheRead() override;

  valueType ContainerType() override;
  bool TryDecodeAsNil() override;

  bool DecodeBool() override;
  int64_t DecodeInt64() override;
  uint64_t DecodeUint64() override;
  double DecodeFloat64() override;
  Time DecodeTime() override;
  std::string DecodeString() override { return Text(DecodeStringAsBytes()); }
  std::string_view DecodeStringAsBytes() override;
  Bytes DecodeBytes(Bytes buffer) override;
  base::ByteView DecodeBytesView() override;
  uint64_t DecodeExt(Value rv, uint64_t xtag, const Ext* ext) override;
  void DecodeNaked(decNaked& naked) override;

  int64_t ReadArrayStart() override;
  int64_t ReadMapStart() override;
  bool CheckBreak() override;
  void ReadArrayElem() override;
  void ReadArrayEnd() override { Expect(']', "read array end", containerArrayEnd); }
  void ReadMapElemKey() override;
  void ReadMapElemValue() override { Expect(':', "read map value", containerMapValue); }
  void ReadMapEnd() override { Expect('}', "read map end", containerMapEnd); }

 private:
  // The first byte after white space, which stays held. 0 at the end of the input.
  char Token();
  // The same where a value has to follow: raises base::ErrEOF at the end of the input.
  char ValueToken();

  // Consumes `mark`, or raises a failure of `operation`.
  void Expect(char mark, std::string_view operation, containerState state);
  // Consumes true, false or null, whose first letter is the token.
  void readLit(std::string_view literal);
  // Consumes a number, quoted or not, without checking its text.
  std::string_view decNumBytes();

  std::string Text(std::string_view bytes);
  void DecodeNakedText(decNaked& naked);

  DecoderImpl* d_;
  const JsonHandle* h_;
  decReader* r_ = nullptr;
  containerState c_ = containerNone;
  std::optional<uint8_t> tok_;  // Has left the reader, but is still to be consumed.
  std::string bs_;              // The last text.
  Bytes b2_;                    // The last result of DecodeBytesView.
};

}  // namespace codec
