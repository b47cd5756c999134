/*
 * Throws errors as a Failure and turns a caught exception back into an error, with the context in
 * front unless callers compare that error by identity.
 */
#include "codec/failure.h"

#include "base/stream.h"

namespace codec {
namespace {

bool KeepsIdentity(const Error& error) {
  return error == base::ErrEOF || error == base::ErrUnexpectedEOF ||
         error == errDecoderNotInitialized || error == errEncoderNotInitialized;
}

}  // namespace

void errorv(const Error& error) { throw Failure(error); }

void errorv(const base::ErrorValue& error) { throw Failure(Error(error)); }

Error panicValToErr(const std::exception& failure, std::string_view context) {
  const auto* own = dynamic_cast<const Failure*>(&failure);
  // Exceptions of other types, such as std::bad_alloc, carry no Error, so their text is used.
  if (own == nullptr) return Error(fmt::format("{}: {}", context, failure.what()));
  if (KeepsIdentity(own->error())) return own->error();
  return Error(fmt::format("{}: {}", context, own->error()));
}

}  // namespace codec
