#pragma once

#include <cstdint>
#include <forward_list>

#include "codec/ext.h"
#include "codec/handle.h"
#include "codec/reflect/value.h"
#include "codec/type_info.h"

namespace codec {

// Which kind of sequence the list functions are working on.
enum seqType : uint8_t { seqTypeNone, seqTypeArray, seqTypeSlice, seqTypeChan };

// The facts that a type's functions are handed with each value.
struct codecFnInfo {
  const typeInfo* ti = nullptr;
  const Ext* xfFn = nullptr;  // The registered extension, and its tag.
  uint64_t xfTag = 0;
  seqType seq = seqTypeNone;
  bool addrF = false;  // The decode function needs a target that can be set.
};

using EncodeFn = void (EncoderImpl::*)(const codecFnInfo& f, Value rv);
using DecodeFn = void (DecoderImpl::*)(const codecFnInfo& f, Value rv);

// The encode and the decode function of one type.
struct codecFn {
  codecFnInfo i;
  EncodeFn fe = nullptr;
  DecodeFn fd = nullptr;
};

// Chooses the functions for each type that one decoder or encoder meets, and remembers them.
class codecFner {
 public:
  explicit codecFner(const Handle& handle) : h_(&handle) {}

  // Forgets the choices, so that changes to the handle take effect.
  void reset() { s_.clear(); }

  // Valid until reset. The flags allow the fast paths, and a type's coding itself as a Selfer.
  const codecFn& get(const Type* rt, bool checkFastpath, bool checkCodecSelfer);

 private:
  struct codecRtidFn {
    const Type* rtid;
    bool checkFastpath;
    bool checkCodecSelfer;
    codecFn fn;
  };

  const Handle* h_;
  std::forward_list<codecRtidFn> s_;  // Searched in order: a stream meets few types.
};

}  // namespace codec
