#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "codec/reflect/key_index.h"
#include "codec/reflect/keyed_hash.h"
#include "codec/reflect/value.h"

namespace codec {
namespace internal {

template <typename K>
size_t HashKey(const K& key) {
  if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
    return KeyedHash(static_cast<uint64_t>(key));
  } else if constexpr (std::is_floating_point_v<K> || std::same_as<K, std::string>) {
    return KeyedHash(key);
  } else {
    return Hash(ValueOf(key));
  }
}

template <typename K>
bool SameKey(const K& a, const K& b) {
  if constexpr (std::is_scalar_v<K> || std::same_as<K, std::string>) {
    return a == b;
  } else {
    return Equal(ValueOf(a), ValueOf(b));
  }
}

// Whether a lookup could find `key`: not if it is or contains a NaN.
template <typename K>
bool CanBeFound(const K& key) {
  return std::same_as<K, std::string> || SameKey(key, key);
}

}  // namespace internal

// A hash map that tells null (encoded as nil) from empty, and whose copies share their entries.
// It iterates in no promised order; adding or erasing invalidates iterators and references.
//
// Keys compare as Equal has it, so a NaN key makes a new entry every time. A key that is or
// contains a list or a map raises a Failure. A record serves as a key by its std::hash, if it has
// both that and operator==, and else by its listed and unknown fields; a class that lists none
// needs both. Keys that this does not tell apart collide, and many of them take quadratic time.
template <typename K, typename V>
class Map {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using const_iterator = const value_type*;
  using iterator = const_iterator;

  // The null map.
  Map() = default;
  Map(std::initializer_list<value_type> entries) : Map(Make(entries.size())) {
    for (const auto& [key, value] : entries) Set(key, value);
  }

  // An empty map with room for `room` entries. Never null.
  static Map Make(size_t room = 0) {
    Map map;
    map.table_ = std::make_shared<Table>();
    map.Reserve(room);
    return map;
  }

  // Makes room for `room` entries in all, in a map that is not null.
  void Reserve(size_t room) {
    table_->entries.reserve(room);
    table_->index.Reserve(room);
  }

  bool is_null() const { return table_ == nullptr; }
  bool empty() const { return size() == 0; }
  size_t size() const { return is_null() ? 0 : table_->entries.size(); }
  size_t capacity() const { return is_null() ? 0 : table_->entries.capacity(); }
  const_iterator begin() const { return is_null() ? nullptr : table_->entries.data(); }
  const_iterator end() const { return begin() + size(); }

  // The value under `key`, or null.
  V* Find(const K& key) const {
    const std::optional<size_t> position = PositionOf(key);
    return position ? &table_->entries[*position].second : nullptr;
  }

  // Adds the entry, or replaces both the key and the value of an equal one. This and operator[]
  // first turn a null map into a new one.
  V& Set(const K& key, V value) { return Set(K(key), std::move(value)); }
  V& Set(K&& key, V value) {
    if (is_null()) *this = Make();
    auto& entries = table_->entries;
    const size_t hash = internal::HashKey(key);
    value_type& added = entries.emplace_back(std::move(key), std::move(value));
    // Such keys hash alike, so indexing them would take quadratic time, and to no use.
    if (!internal::CanBeFound(added.first)) return added.second;

    const size_t last = entries.size() - 1;
    const size_t position = table_->index.FindOrAdd(hash, HasKey{this, &added.first}, last);
    if (position != last) ReplaceByLast(position);
    return entries[position].second;
  }

  V& operator[](const K& key) {
    V* found = Find(key);
    return found != nullptr ? *found : Set(key, V());
  }

  void Erase(const K& key) {
    const std::optional<size_t> position = PositionOf(key);
    if (!position) return;
    table_->index.Erase(*position, size() - 1);
    ReplaceByLast(*position);
  }

  // Compares the entries. The null map differs from an empty one.
  bool operator==(const Map& other) const { return Equal(ValueOf(*this), ValueOf(other)); }

 private:
  struct Table {
    std::vector<value_type> entries;
    internal::KeyIndex index;
  };

  struct HasKey {
    bool operator()(size_t position) const {
      return internal::SameKey(map->table_->entries[position].first, *key);
    }

    const Map* map;
    const K* key;
  };

  std::optional<size_t> PositionOf(const K& key) const {
    if (is_null()) return std::nullopt;
    return table_->index.Find(internal::HashKey(key), HasKey{this, &key});
  }

  void ReplaceByLast(size_t position) {
    auto& entries = table_->entries;
    if (position + 1 < entries.size()) entries[position] = std::move(entries.back());
    entries.pop_back();
  }

  std::shared_ptr<Table> table_;
};

}  // namespace codec
