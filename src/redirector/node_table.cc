#include "redirector/node_table.h"

#include <algorithm>

namespace redirector {

NodeId NodeTable::Remember(const Node& node) {
  const std::scoped_lock lock(mutex_);
  if (const auto known = ids_.find(node.link.Readlink()); known != ids_.end()) {
    ++entries_.at(known->second).lookups;
    return known->second;
  }

  // Memory may run out at either insertion, and then both maps stay as they were.
  const NodeId id = last_id_ + 1;
  const auto entry = entries_.try_emplace(id, Entry{.node = node, .lookups = 1}).first;
  try {
    ids_.try_emplace(node.link.Readlink(), id);
  } catch (...) {
    entries_.erase(entry);
    throw;
  }
  last_id_ = id;
  return id;
}

void NodeTable::Forget(NodeId id, uint64_t lookups) {
  const std::scoped_lock lock(mutex_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return;
  Entry& entry = found->second;
  entry.lookups -= std::min(lookups, entry.lookups);
  if (entry.lookups > 0) return;
  ids_.erase(entry.node.link.Readlink());
  entries_.erase(found);
}

std::optional<NodeTable::Node> NodeTable::Find(NodeId id) const {
  const std::scoped_lock lock(mutex_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return std::nullopt;
  return found->second.node;
}

}  // namespace redirector
