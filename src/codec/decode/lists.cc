// Decoding into lists, arrays and queues of any element type.

#include <algorithm>
#include <utility>

#include "codec/decode/decoder_impl.h"
#include "codec/decode/growth.h"

namespace codec {
namespace {

// A list that is being filled. New storage reaches the target only in Finish, so a failure leaves
// the target with the storage that it had.
class GrowingList {
 public:
  // Until Detach, list_ is the target itself, so elements are written in place.
  explicit GrowingList(Value target) : target_(target.Underlying()), list_(target_) {}
  GrowingList(const GrowingList&) = delete;
  GrowingList& operator=(const GrowingList&) = delete;

  // Elements that cannot be copied were moved out of the target, and go back to it.
  ~GrowingList() {
    const LifetimeOps& elem = target_.type()->elem()->lifetime;
    // Finish clears detached_, so anything is moved back only if it did not run. Elements past the
    // target's length have no place there and are dropped with the copy.
    if (!detached_.has_value() || elem.copy_construct != nullptr || elem.clone != nullptr) return;
    for (size_t i = 0; i < std::min(target_.Len(), list_.Len()); ++i) {
      target_.Index(i).MoveFrom(list_.Index(i));
    }
  }

  Value list() const { return list_; }

  // Makes the list `length` long, in new storage if it has to; `keep` carries the elements over.
  void Start(size_t length, bool keep) {
    // A list that fits stays in its storage; one that cannot be set keeps its length as well.
    if (length <= list_.Cap()) {
      if (list_.CanSet()) list_.Recut(length);
      return;
    }
    if (!target_.CanSet()) errorf("cannot decode into non-settable slice");
    Detach();
    // Cut to zero first, so that Reallocate has no elements to carry over.
    if (!keep) list_.Recut(0);
    list_.Reallocate(length);
    list_.Recut(length);
  }

  // Makes the list longer by one element.
  void expandSliceRV() {
    const size_t length = list_.Len() + 1;
    if (length == 0) errorf("expand slice: slice overflow");
    if (!target_.CanSet()) errorf("expand slice: cannot change");
    if (length > list_.Cap()) {
      // Detaching first makes Reallocate act on the copy and not on the target.
      Detach();
      list_.Reallocate(growCap(list_.Cap(), list_.type()->elem()->size, 1));
    }
    list_.Recut(length);
  }

  // Cuts the list to the `length` elements that arrived, and stores it.
  void Finish(size_t length) {
    if (!target_.CanSet()) return;
    // An empty input thus gives an empty list, not a null one.
    if (list_.IsNull()) list_.MakeList(0);
    list_.Recut(length);
    if (detached_.has_value()) target_.MoveFrom(list_);
    detached_ = Any();
  }

 private:
  void Detach() {
    if (detached_.has_value()) return;
    detached_ = Any::CopyOf(target_);
    list_ = detached_.Mutable();
  }

  Value target_;
  Value list_;  // `target_`, or what `detached_` holds.
  Any detached_;
};

}  // namespace

void DecoderImpl::kArray(const codecFnInfo& f, Value rv) {
  // Nothing is copied back afterwards, so the list must share the array's elements. The function
  // is the one for the list type, but f stays that of the array and still tells that it cannot
  // grow.
  const Any list = rv.AsList();
  const codecFn& fn = cf_.get(list.type(), true, false);
  (this->*fn.fd)(f, list.Held());
}

void DecoderImpl::kSlice(const codecFnInfo& f, Value rv) {
  if (f.seq == seqTypeChan && rv.type()->queue->direction == ChanDir::kReceive) {
    errorf("receive-only channel cannot be decoded");
  }
  const valueType next = d_->ContainerType();
  if (next == valueTypeBytes || next == valueTypeString) return DecodeByteSequence(f, rv);
  return f.seq == seqTypeChan ? DecodeQueue(rv) : DecodeList(f, rv);
}

void DecoderImpl::DecodeByteSequence(const codecFnInfo& f, Value rv) {
  const Type* elem = rv.type()->elem();
  if (elem->kind != Kind::kUint8) {
    errorf("bytes/string in stream must decode into slice/array of bytes, not {}",
           TypeName(f.ti->rt));
  }
  if (f.seq != seqTypeChan && elem == TypeOf<uint8_t>()) return DecodeByteList(rv.Underlying());

  const base::ByteView bytes = d_->DecodeBytesView();
  if (f.seq == seqTypeChan) {
    if (rv.IsNull()) rv.MakeQueue();
    Any element = Any::Zero(elem);
    for (const uint8_t byte : bytes) {
      element.Mutable().SetUint(byte);
      rv.Send(element.Mutable());
    }
    return;
  }
  if (rv.CanSet()) rv.MakeList(bytes.size());
  // A target that cannot be set keeps its length: 5 bytes into 3 elements store the first 3, and 2
  // bytes leave the third as it was.
  for (size_t i = 0; i < std::min(bytes.size(), rv.Len()); ++i) rv.Index(i).SetUint(bytes[i]);
}

void DecoderImpl::DecodeByteList(Value rv) {
  auto& target = rv.Ref<Bytes>();
  // The result may be the target's own storage, in which case a target that cannot be set already
  // holds the bytes.
  Bytes bytes = d_->DecodeBytes(target);
  if (rv.CanSet()) {
    target = std::move(bytes);
  } else if (bytes.data() != target.data()) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), target.size()), target.begin());
  }
}

void DecoderImpl::DecodeList(const codecFnInfo& f, Value rv) {
  const decSliceHelper sequence(*d_);
  const Type* elem = rv.type()->elem();
  GrowingList target(rv);
  if (const int64_t count = sequence.count(); count > 0 && f.seq == seqTypeSlice) {
    // A count above the capacity is only a claim, so FirstLength decides how much of it gets room
    // now. Elements of immutable kinds are not carried over, since decoding replaces them.
    const bool fits = std::cmp_less_equal(count, rv.Cap());
    target.Start(fits ? count : FirstLength(count, elem->size), !IsImmutable(elem->kind));
  }

  const codecFn* fn = nullptr;
  size_t j = 0;
  for (; sequence.HasElement(j); ++j) {
    if (target.list().IsNull()) target.Start(decDefSliceCap, false);
    sequence.ElemContainerState(j);
    // This consumes a nil, so the branch for a full array must swallow only other values.
    const bool nil = d_->TryDecodeAsNil();
    if (j >= target.list().Len() && f.seq == seqTypeArray) {
      arrayCannotExpand(rv.Len(), j + 1);
      if (!nil) swallow();
      continue;
    }
    if (j >= target.list().Len()) target.expandSliceRV();

    const Value element = target.list().Index(j);
    // Without SliceElementReset the old element is decoded into and may keep parts that the input
    // does not mention.
    if (nil || h_->SliceElementReset) element.SetZero();
    if (nil) continue;
    if (fn == nullptr) fn = &FunctionFor(elem);
    decodeValue(element, fn, true);
  }
  sequence.End();
  // Drops what was made ahead: with room for 8 and 3 elements read, the length becomes 3.
  target.Finish(j);
}

void DecoderImpl::DecodeQueue(Value rv) {
  const decSliceHelper sequence(*d_);
  if (rv.IsNull()) rv.MakeQueue();
  const codecFn& fn = FunctionFor(rv.type()->elem());
  Any scratch = Any::Zero(rv.type()->elem());
  const Value element = scratch.Mutable();
  for (size_t j = 0; sequence.HasElement(j); ++j) {
    sequence.ElemContainerState(j);
    // One scratch element serves every send, so it is cleared to keep an earlier element out of
    // the next; a nil sends the zero value.
    element.SetZero();
    if (!d_->TryDecodeAsNil()) decodeValue(element, &fn, true);
    rv.Send(element);
  }
  sequence.End();
}

}  // namespace codec
