#include "fernlock/verify.h"

#include "codec/codec.h"
#include "fernlock/armor.h"
#include "fernlock/errors.h"
#include "fernlock/frame.h"
#include "fernlock/signature_context.h"
#include "platform/hasher.h"

namespace fernlock {
namespace {

using platform::Hasher;

codec::MsgpackHandle codecHandle() {
  codec::MsgpackHandle handle;
  handle.WriteExt = true;
  return handle;
}

// Reads one packet after another.
class msgpackStream {
 public:
  using packetSeqno = uint64_t;

  explicit msgpackStream(base::Reader& source) : decoder_(codec::NewDecoder(source, handle_)) {}

  // Returns the packet's number, counted from 0.
  Result<packetSeqno> Read(codec::Bytes& packet) {
    RETURN_IF_ERROR(decoder_.Decode(&packet));
    return seqno_++;
  }

 private:
  const codec::MsgpackHandle handle_ = codecHandle();
  codec::Decoder decoder_;
  packetSeqno seqno_ = 0;
};

Result<void> decodeFromBytes(SignatureHeader& header, base::ByteView bytes) {
  const codec::MsgpackHandle handle = codecHandle();
  return codec::NewDecoderBytes(bytes, handle).Decode(&header);
}

Result<Bytes> hashHeader(base::ByteView encoded) {
  ASSIGN_OR_RETURN(Hasher hasher, Hasher::Start(Hasher::Algorithm::kSHA512));
  RETURN_IF_ERROR(hasher.Write(encoded));
  return std::move(hasher).Finish();
}

// The state of one verification.
struct verifyStream {
  explicit verifyStream(base::Reader& body) : mps(body) {}

  Result<void> readHeader(const VersionValidator& validator, MessageType type) {
    codec::Bytes encoded;
    if (!mps.Read(encoded)) return Fail(ErrFailedToReadHeaderBytes);
    ASSIGN_OR_RETURN(headerHash, hashHeader(encoded));
    RETURN_IF_ERROR(decodeFromBytes(header, encoded));
    return header.validate(validator, type);
  }

  msgpackStream mps;
  SignatureHeader header;
  Bytes headerHash;  // Of the very bytes that the header was decoded from.
};

Result<Bytes> HashMessage(base::ByteView header_hash, base::Reader& message) {
  ASSIGN_OR_RETURN(Hasher hasher, Hasher::Start(Hasher::Algorithm::kSHA512));
  RETURN_IF_ERROR(hasher.Write(header_hash));
  RETURN_IF_ERROR(base::Copy(message, hasher));
  return std::move(hasher).Finish();
}

std::string detachedSignatureInputFromHash(base::ByteView digest) {
  return std::string(kSignatureContext) + '\0' + std::string(base::AsText(digest));
}

}  // namespace

Result<Verified> Dearmor62VerifyDetachedReader(const VersionValidator& validator,
                                               base::Reader& message, std::string_view signature,
                                               const SigKeyring& keyring) {
  ASSIGN_OR_RETURN(const Dearmored parts, Armor62Open(signature));
  Verified verified;
  ASSIGN_OR_RETURN(verified.brand,
                   CheckArmor62(parts.header, parts.footer, MessageTypeDetachedSignature));
  ASSIGN_OR_RETURN(verified.signer,
                   VerifyDetachedReader(validator, message, base::AsBytes(parts.body), keyring));
  return verified;
}

Result<std::unique_ptr<SigningPublicKey>> VerifyDetachedReader(const VersionValidator& validator,
                                                               base::Reader& message,
                                                               base::ByteView signature,
                                                               const SigKeyring& keyring) {
  base::BytesReader body(signature);
  verifyStream stream(body);
  RETURN_IF_ERROR(stream.readHeader(validator, MessageTypeDetachedSignature));
  codec::Bytes signature_packet;
  RETURN_IF_ERROR(stream.mps.Read(signature_packet));

  std::unique_ptr<SigningPublicKey> key =
      keyring.LookupSigningPublicKey(stream.header.SenderPublic);
  if (!key) return Fail(ErrNoSenderKey);
  ASSIGN_OR_RETURN(const Bytes digest, HashMessage(stream.headerHash, message));
  RETURN_IF_ERROR(
      key->Verify(base::AsBytes(detachedSignatureInputFromHash(digest)), signature_packet));
  return key;
}

}  // namespace fernlock
