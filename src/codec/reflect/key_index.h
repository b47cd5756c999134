#pragma once

#include <absl/functional/function_ref.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace codec::internal {

// Finds the position of a Map's entry by the hash of its key. It never sees the keys, so one
// compiled hash table serves every Map type, and growing it hashes nothing again.
class KeyIndex {
 public:
  // Whether the entry at a position has the key that is being looked for.
  using Matches = absl::FunctionRef<bool(size_t position)>;

  KeyIndex();
  ~KeyIndex();

  void Reserve(size_t count);
  std::optional<size_t> Find(size_t hash, Matches matches) const;

  // The position that Find would give; if there is none, adds `position` and returns it.
  size_t FindOrAdd(size_t hash, Matches matches, size_t position);

  // Forgets the entry at `position`, whose place the one at `last` takes. That one need not have
  // been added.
  void Erase(size_t position, size_t last);

 private:
  struct Table;

  Table& table();

  std::unique_ptr<Table> table_;  // Null until it is needed: many maps stay empty.
};

}  // namespace codec::internal
