/*
 * Picks the encode and decode functions for a type and caches the choice. A coding of the type's
 * own comes first, then a fast path if allowed, and last the general function for its kind.
 */
#include "codec/function_cache.h"

#include <optional>

#include "codec/decode/decoder_impl.h"
#include "codec/encode/encoder_impl.h"
#include "codec/fastpath/table.h"
#include "codec/raw.h"

namespace codec {
namespace {

using E = EncoderImpl;
using D = DecoderImpl;

// The functions of a type that has a coding of its own, in the order of precedence.
std::optional<codecFn> ChooseSpecial(const Handle& handle, const typeInfo& ti, bool checkSelfer) {
  const Type* rt = ti.rt;
  const Hooks& hooks = *rt->hooks;
  codecFnInfo info{.ti = &ti, .addrF = true};
  if (checkSelfer && hooks.decode_self != nullptr) {
    return codecFn{info, &E::selferMarshal, &D::selferUnmarshal};
  }
  if (rt == TypeOf<Time>()) return codecFn{info, &E::kTime, &D::kTime};
  // Unlike its neighbours, Raw leaves addrF unset, so its decode function does not ask for a
  // target that can be set.
  if (rt == TypeOf<Raw>()) return codecFn{{.ti = &ti}, &E::raw, &D::raw};
  if (rt == TypeOf<RawExt>()) return codecFn{info, &E::rawExt, &D::rawExt};
  if (const extTypeTagFn* entry = handle.getExt(rt)) {
    info.xfFn = &entry->Conversion();
    info.xfTag = entry->tag;
    return codecFn{info, &E::ext, &D::ext};
  }
  if (handle.isBinary() && hooks.binary.marshal != nullptr) {
    return codecFn{info, &E::binaryMarshal, &D::binaryUnmarshal};
  }
  if (handle.isJson() && hooks.json.marshal != nullptr) {
    return codecFn{info, &E::jsonMarshal, &D::jsonUnmarshal};
  }
  // Also reached by a JSON handle when the type has no JSON hook; where it has both, the JSON hook
  // above wins.
  if (!handle.isBinary() && hooks.text.marshal != nullptr) {
    return codecFn{info, &E::textMarshal, &D::textUnmarshal};
  }
  return std::nullopt;
}

// A named type borrows the methods of its underlying type but keeps its own `ti`, from which the
// list encoder learns whether to write a map.
std::optional<codecFn> ChooseFastPath(const typeInfo& ti) {
  const Type* plain = ti.rt->underlying != nullptr ? ti.rt->underlying() : ti.rt;
  const fastpathE* entry = fastpathAV().Find(plain);
  if (entry == nullptr) return std::nullopt;
  return codecFn{{.ti = &ti}, entry->encfn, entry->decfn};
}

codecFn ChooseByKind(const typeInfo& ti) {
  const codecFnInfo info{.ti = &ti};
  const Kind kind = ti.rt->kind;
  if (IsSigned(kind)) return {info, &E::kInt, &D::kInt};
  if (IsUnsigned(kind)) return {info, &E::kUint, &D::kUint};
  switch (kind) {
    case Kind::kBool:
      return {info, &E::kBool, &D::kBool};
    case Kind::kFloat32:
      return {info, &E::kFloat32, &D::kFloat32};
    case Kind::kFloat64:
      return {info, &E::kFloat64, &D::kFloat64};
    case Kind::kString:
      return {info, &E::kString, &D::kString};
    case Kind::kArray:
      // Arrays, lists and queues share one encode function, which can tell them apart by `seq`.
      return {{.ti = &ti, .seq = seqTypeArray}, &E::kSlice, &D::kArray};
    case Kind::kList:
      return {{.ti = &ti, .seq = seqTypeSlice}, &E::kSlice, &D::kSlice};
    case Kind::kQueue:
      return {{.ti = &ti, .seq = seqTypeChan}, &E::kSlice, &D::kSlice};
    case Kind::kMap:
      return {info, &E::kMap, &D::kMap};
    case Kind::kAny:
      return {info, &E::kErr, &D::kInterface};
    case Kind::kRecord: {
      // Its marshalers do not suit the format, and an empty map would lose it.
      if (!ti.rt->lists_fields) return {info, &E::kErr, &D::kErr};
      // A record with no fields to omit and no unknown fields to add can take the simpler encode
      // function.
      const bool plain = !ti.anyOmitEmpty && ti.rt->hooks->get_unknown_fields == nullptr;
      return {{.ti = &ti, .addrF = true},
              plain ? &E::kStructNoOmitemptyOrUnknownFields : &E::kStruct,
              &D::kStruct};
    }
    default:
      return {info, &E::kErr, &D::kErr};
  }
}

}  // namespace

// Both flags belong to the cache key, because they can change the answer: a map type may have a
// fast path with checkFastpath and get kMap without it. Nodes of a forward_list stay where they
// are when others are added, so references returned earlier remain valid.
const codecFn& codecFner::get(const Type* rt, bool checkFastpath, bool checkCodecSelfer) {
  for (const codecRtidFn& known : s_) {
    if (known.rtid == rt && known.checkFastpath == checkFastpath &&
        known.checkCodecSelfer == checkCodecSelfer) {
      return known.fn;
    }
  }

  const typeInfo& ti = h_->getTypeInfo(rt);
  std::optional<codecFn> fn = ChooseSpecial(*h_, ti, checkCodecSelfer);
  if (!fn && checkFastpath) fn = ChooseFastPath(ti);
  s_.push_front({rt, checkFastpath, checkCodecSelfer, fn ? *fn : ChooseByKind(ti)});
  return s_.front().fn;
}

}  // namespace codec
