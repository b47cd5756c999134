#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "redirector/root.h"

namespace redirector {

// What the kernel calls a node in its requests.
using NodeId = uint64_t;

inline constexpr NodeId kRootNode = 1;

// The links that the kernel knows. Any number of threads may use it at once.
//
// The kernel keeps one entry per name for all users, and reads a link in a request of its own after
// looking it up. So an id stands for one target and is never given to another: whatever other users
// look up in between, the link that a caller reads is the one that was made for that caller.
class NodeTable {
 public:
  struct Node {
    symlink link;
    ino_t inode = 0;  // The number that stat shows.
  };

  // Counts one lookup of `node`. Nodes with the same target share their id. Throws std::bad_alloc
  // if memory runs out, and then remembers nothing.
  NodeId Remember(const Node& node);

  // Takes back `lookups` lookups, and frees the node when none is left.
  void Forget(NodeId id, uint64_t lookups);

  std::optional<Node> Find(NodeId id) const;

 private:
  struct Entry {
    Node node;
    uint64_t lookups = 0;
  };

  mutable std::mutex mutex_;
  NodeId last_id_ = kRootNode;
  std::unordered_map<NodeId, Entry> entries_;
  std::unordered_map<std::string, NodeId> ids_;  // By target.
};

}  // namespace redirector
