// The options that every format has. All are off, or 0, until they are set.

#pragma once

#include <cstdint>

#include "base/duration.h"
#include "codec/reflect/type.h"

namespace codec {

inline constexpr int64_t defaultMaxDepth = 100;

struct RPCOptions {
  // Has no effect on the codec.
  bool RPCNoBuffer = false;
};

struct DecodeOptions {
  // What a map and an array become in an empty Any, as in TypeOf<Map<std::string, Any>>(). Unset,
  // they become a Map<Any, Any> and a Slice<Any>.
  const Type* MapType = nullptr;
  const Type* SliceType = nullptr;

  // The most elements or bytes that are allocated on the word of an announced length, before they
  // have arrived. Unset, it is 256 KiB worth, or 4096 elements of 64 bytes or more.
  int64_t MaxInitLen = 0;

  // How many values may be open at once, counting those that go into an Any (two for each level of
  // containers), that are skipped, or that a Selfer decodes. Unset, it is defaultMaxDepth.
  int64_t MaxDepth = 0;

  // Reads a stream through a buffer of this size, and so beyond the last value. Unset, a decoder
  // takes from the stream only what it needs.
  int64_t ReaderBufferSize = 0;

  // Hands the entries that match no field to a record that is an UnknownFieldHandler.
  bool DecodeUnknownFields = false;

  // Fail instead of skipping an entry without a field, and an element that an array cannot take.
  bool ErrorIfNoField = false;
  bool ErrorIfNoArrayExpand = false;

  // An unsigned integer becomes an int64_t in an Any, not a uint64_t.
  bool SignedInteger = false;

  // Start afresh instead of decoding into what a map entry, a list element or an Any holds. A list
  // in an Any always starts afresh, and keeps only its type.
  bool MapValueReset = false;
  bool SliceElementReset = false;
  bool InterfaceReset = false;

  // Takes the texts of map keys from a table that lives as long as the decoder. Each std::string
  // still owns its bytes, so the results are the same.
  bool InternString = false;

  // Without a SliceType, an array becomes a FixedArray in an empty Any.
  bool PreferArrayOverSlice = false;

  // A nil removes its key from the map instead of storing the zero value.
  bool DeleteOnNilMapValue = false;
};

struct EncodeOptions {
  // Writes a stream through a buffer of this size, which is emptied after every value.
  int64_t WriterBufferSize = 0;

  // How long to wait for a queue to be closed before taking what it holds. Negative: for ever.
  base::Duration ChanRecvTimeout{};

  // Writes every record as an array of its fields, as if it were marked "toarray".
  bool StructToArray = false;

  // Writes map entries in the order of their keys, so that equal values give equal bytes.
  bool Canonical = false;

  // Fails at once on a record that points to itself. Otherwise only the nesting limit ends it.
  bool CheckCircularRef = false;

  // Makes "omitempty" look into pointers, any values and records, as "omitemptyrecursive" does.
  bool RecursiveEmptyCheck = false;

  // Allows Raw values, which are written unchecked.
  bool Raw = false;

  // Writes the entries that an UnknownFieldHandler holds among the record's own.
  bool EncodeUnknownFields = false;
};

}  // namespace codec
