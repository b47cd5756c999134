#include "codec/reflect/key_index.h"

#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "codec/failure.h"

namespace codec::internal {
namespace {

// Half a word each, which keeps the index of a large map in the processor's cache.
struct Slot {
  Slot(size_t full_hash, size_t at)
      : hash(static_cast<uint32_t>(full_hash)), position(static_cast<uint32_t>(at)) {}

  uint32_t hash;
  uint32_t position;
};

struct Probe {
  Probe(size_t full_hash, KeyIndex::Matches test)
      : hash(static_cast<uint32_t>(full_hash)), matches(test) {}

  uint32_t hash;
  KeyIndex::Matches matches;
};

struct SlotHash {
  using is_transparent = void;

  // The table takes its bits from a whole word.
  size_t operator()(const auto& item) const { return item.hash * size_t{0x1'0000'0001}; }
};

struct SlotEqual {
  using is_transparent = void;

  bool operator()(Slot a, Slot b) const { return a.position == b.position; }
  bool operator()(Slot slot, const Probe& probe) const {
    return slot.hash == probe.hash && probe.matches(slot.position);
  }
};

}  // namespace

struct KeyIndex::Table {
  absl::flat_hash_set<Slot, SlotHash, SlotEqual> slots;
  std::vector<uint32_t> hashes;  // By position, so that moving an entry need not read a long key.
};

KeyIndex::KeyIndex() = default;
KeyIndex::~KeyIndex() = default;

void KeyIndex::Reserve(size_t count) {
  if (count == 0) return;
  table().slots.reserve(count);
  table().hashes.reserve(count);
}

std::optional<size_t> KeyIndex::Find(size_t hash, Matches matches) const {
  if (table_ == nullptr) return std::nullopt;
  const auto found = table_->slots.find(Probe(hash, matches));
  if (found == table_->slots.end()) return std::nullopt;
  return found->position;
}

size_t KeyIndex::FindOrAdd(size_t hash, Matches matches, size_t position) {
  if (position > std::numeric_limits<uint32_t>::max()) errorf("too many map entries");
  auto& [slots, hashes] = table();
  while (hashes.size() <= position) hashes.push_back(0);
  hashes[position] = static_cast<uint32_t>(hash);

  bool added = false;
  const auto slot = slots.lazy_emplace(Probe(hash, matches), [&](const auto& construct) {
    construct(hash, position);
    added = true;
  });
  // Reading a new slot back would wait for its cache line.
  return added ? position : slot->position;
}

void KeyIndex::Erase(size_t position, size_t last) {
  auto& [slots, hashes] = table();
  slots.erase(Slot(hashes[position], position));
  if (last >= hashes.size() || slots.erase(Slot(hashes[last], last)) == 0) return;
  hashes[position] = hashes[last];
  slots.insert(Slot(hashes[position], position));
}

KeyIndex::Table& KeyIndex::table() {
  if (table_ == nullptr) table_ = std::make_unique<Table>();
  return *table_;
}

}  // namespace codec::internal
