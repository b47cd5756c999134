// The operation tables that descriptors point to, one instance for each type.

#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "codec/reflect/any.h"
#include "codec/reflect/map.h"
#include "codec/reflect/traits.h"
#include "codec/reflect/type.h"

namespace codec::internal {

// The lambdas capture nothing, so they convert to plain function pointers and the whole table is
// built at compile time. The caller must pass addresses that really hold a T.
template <typename T>
consteval LifetimeOps MakeLifetimeOps() {
  LifetimeOps ops{
      .set_zero = [](void* p) { At<T>(p) = T(); },
      .move_assign = [](void* to, void* from) { At<T>(to) = std::move(At<T>(from)); },
  };
  // In-place types are built in memory that the caller provides and must later destroy. Others
  // live behind a shared_ptr<void>, which remembers how to delete its T, so they get no destroy.
  if constexpr (Any::kHoldsInPlace<T>) {
    // NOLINTBEGIN(bugprone-multi-level-implicit-pointer-conversion): a pointer is an object too.
    ops.construct = [](void* p) -> void* { return ::new (p) T(); };
    // This must compile for every in-place type, so kHoldsInPlace may not admit one that cannot be
    // copied.
    ops.copy_construct = [](void* p, const void* from) -> void* {
      return ::new (p) T(At<T>(from));
    };
    ops.move_construct = [](void* p, void* from) -> void* {
      return ::new (p) T(std::move(At<T>(from)));
    };
    // NOLINTEND(bugprone-multi-level-implicit-pointer-conversion)
    ops.destroy = [](void* p) { std::destroy_at(static_cast<T*>(p)); };
  } else {
    ops.make = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    if constexpr (std::is_copy_constructible_v<T>) {
      ops.clone = [](const void* from) -> std::shared_ptr<void> {
        return std::make_shared<T>(At<T>(from));
      };
    }
  }
  return ops;
}

// Loading extends the sign: an int8_t of -1 becomes 64 one bits, and storing those gives -1 again.
// Storing keeps only the low bits, so 300 put into a uint8_t becomes 44; range checks belong
// before the call.
template <typename T>
inline constexpr IntegerOps kIntegerOps{
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): int8_t is a number, and keeps its sign.
    .load = [](const void* p) { return static_cast<uint64_t>(At<T>(p)); },
    .store = [](void* p, uint64_t bits) { At<T>(p) = static_cast<T>(bits); },
};

template <typename Pointer, typename Target = Shape<Pointer>::Elem>
consteval PointerOps MakePointerOps() {
  using Plain = std::remove_const_t<Target>;
  PointerOps ops{
      .target = [](const void* p) -> void* {
        // The const is cast away so that one signature serves all targets; to_const tells the
        // caller when it must not write there.
        return const_cast<Plain*>(std::to_address(At<Pointer>(p)));
      },
      .make = nullptr,
      .to_const = std::is_const_v<Target>,
  };
  // Plain has no const, so a shared_ptr<const T> matches neither branch. Like a T*, it keeps the
  // null make.
  if constexpr (std::is_same_v<Pointer, std::shared_ptr<Plain>>) {
    ops.make = [](void* p) { At<Pointer>(p) = std::make_shared<Plain>(); };
  } else if constexpr (std::is_same_v<Pointer, std::unique_ptr<Plain>>) {
    ops.make = [](void* p) { At<Pointer>(p) = std::make_unique<Plain>(); };
  }
  return ops;
}

template <typename Pointer>
inline constexpr PointerOps kPointerOps = MakePointerOps<Pointer>();

template <typename List>
inline constexpr ListOps kListOps{
    .capacity = [](const void* p) { return At<List>(p).capacity(); },
    .element = [](const void* p, size_t i) -> void* { return std::addressof(At<List>(p)[i]); },
    .make = [](void* p, size_t size) { At<List>(p) = List::Make(size); },
    .recut = [](void* p, size_t size) { At<List>(p).Recut(size); },
    .reallocate = [](void* p, size_t capacity) { At<List>(p).Reallocate(capacity); },
};

// An index is a place in the entry array, good only until the map changes: erasing entry 1 of 4
// moves entry 3 into its place. Setting moves from both the key and the value, so the caller's
// objects are left without their old contents.
template <typename M, typename K = M::key_type, typename V = M::mapped_type>
inline constexpr MapOps kMapOps{
    .make = [](void* p, size_t room) { At<M>(p) = M::Make(room); },
    .key = [](const void* p, size_t i) -> const void* { return &At<M>(p).begin()[i].first; },
    .value = [](const void* p, size_t i) -> const void* { return &At<M>(p).begin()[i].second; },
    .find = [](const void* p, const void* key) -> void* { return At<M>(p).Find(At<K>(key)); },
    .set = [](void* p, void* key,
              void* value) { At<M>(p).Set(std::move(At<K>(key)), std::move(At<V>(value))); },
    .erase = [](void* p, const void* key) { At<M>(p).Erase(At<K>(key)); },
};

// The type_identity argument carries no data; it lets T and kDirection be deduced from the queue
// type.
template <typename T, ChanDir kDirection>
consteval QueueOps MakeQueueOps(std::type_identity<Queue<T, kDirection>>) {
  using Q = Queue<T, kDirection>;
  QueueOps ops{
      .direction = kDirection,
      .identity = [](const void* p) { return At<Q>(p).identity(); },
      .make = [](void* p) { At<Q>(p) = Q::Make(); },
  };
  // Send and Drain exist only for the directions that allow them, so each lambda is compiled only
  // there. A two-way queue gets both.
  if constexpr (kDirection != ChanDir::kReceive) {
    ops.send = [](const void* p, void* element) {
      // The element is moved out even if the queue is closed and the result is false.
      return At<Q>(p).Send(std::move(At<T>(element)));
    };
  }
  if constexpr (kDirection != ChanDir::kSend) {
    // Wrapping the Slice<T> in an Any keeps T out of the signature.
    ops.drain = [](const void* p, base::Duration timeout) { return Any(At<Q>(p).Drain(timeout)); };
  }
  return ops;
}

template <typename Q>
inline constexpr QueueOps kQueueOps = MakeQueueOps(std::type_identity<Q>());

}  // namespace codec::internal
