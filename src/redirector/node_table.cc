#include "redirector/node_table.h"

#include <algorithm>

namespace redirector {

NodeId NodeTable::Remember(const Node& node) {
  const std::scoped_lock lock(mutex_);
  const auto [position, is_new] = ids_.try_emplace(node.link.Readlink());
  NodeId& id = position->second;
  if (is_new) {
    id = ++last_id_;
    entries_[id].node = node;
  }
  ++entries_[id].lookups;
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
