#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/decode/decoder_impl.h"
#include "codec/msgpack/format.h"
#include "codec/msgpack/handle.h"

namespace codec {

class msgpackDecDriver final : public decDriver {
 public:
  msgpackDecDriver(DecoderImpl& decoder, const MsgpackHandle& handle) : d_(&decoder), h_(&handle) {}

  void reset() override;
  void uncacheRead() override;

  valueType ContainerType() override;
  bool TryDecodeAsNil() override;

  bool DecodeBool() override;
  int64_t DecodeInt64() override;
  uint64_t DecodeUint64() override;
  double DecodeFloat64() override;
  Time DecodeTime() override;
  std::string DecodeString() override { return std::string(DecodeStringAsBytes()); }
  std::string_view DecodeStringAsBytes() override { return base::AsText(DecodeBytesView()); }
  Bytes DecodeBytes(Bytes buffer) override;
  base::ByteView DecodeBytesView() override;
  uint64_t DecodeExt(Value rv, uint64_t xtag, const Ext* ext) override;
  void DecodeNaked(decNaked& naked) override;

  int64_t ReadArrayStart() override { return readContainerLen(msgpackContainerList); }
  int64_t ReadMapStart() override { return readContainerLen(msgpackContainerMap); }

 private:
  // The descriptor of the next value, which stays held.
  uint8_t readNextBd() {
    if (!bdRead_) bd_ = r_->readn1();
    bdRead_ = true;
    return bd_;
  }

  // The same, but consumes it.
  uint8_t TakeBd() {
    const uint8_t bd = readNextBd();
    bdRead_ = false;
    return bd;
  }

  // The bits of the integer that starts with `bd`, extended to 64 as its form says.
  uint64_t ReadInteger(uint8_t bd, std::string_view what);

  // These consume the descriptor. The first gives -1 for nil.
  int64_t readContainerLen(const msgpackContainerType& ct);
  size_t ReadBytesLen();
  size_t readExtLen();

  Time decodeTime(size_t length);
  void DecodeNakedExt(decNaked& naked);

  DecoderImpl* d_;
  const MsgpackHandle* h_;
  decReader* r_ = nullptr;
  uint8_t bd_ = 0;
  bool bdRead_ = false;  // Whether `bd_` has left the reader but its value is still to come.
  Bytes scratch_;        // For bytes that come as an array of integers.
};

}  // namespace codec
