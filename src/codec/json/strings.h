// JSON's quoted texts, and base 64.

#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/error.h"
#include "codec/io/reader.h"
#include "codec/io/writer.h"
#include "codec/reflect/slice.h"

namespace codec {

// Writes `text` in quotation marks. A byte that is not UTF-8 becomes U+FFFD.
void quoteStr(std::string_view text, bool html_as_is, encWriter& writer);

// Reads the rest of a text whose opening quotation mark has been consumed, and appends it to `out`.
// A Unicode escape that stands for no character, such as a surrogate that is not half of a pair,
// gives U+FFFD by itself; other bytes are not checked.
void ReadQuoted(decReader& reader, std::string& out);

// Base 64 with the standard alphabet and padding. Decoding skips line breaks, and uses the storage
// of `buffer` if that is large enough.
void AppendBase64(base::ByteView bytes, std::string& out);
[[nodiscard]] Result<Bytes> DecodeBase64(std::string_view text, Bytes buffer);

}  // namespace codec
