// Plays the kernel's side of the protocol, to force orders of requests that a real mount produces
// only by chance.

#include "redirector/server.h"

#include <gmock/gmock.h>
#include <linux/fuse.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <chrono>
#include <latch>
#include <new>
#include <thread>

#include "redirector/node_table.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/eventually.h"

namespace redirector {
namespace {

using namespace std::chrono_literals;

// 501 and 502 recur as text in the volumes of `view_`, so Alice's lookups end in /alice/corvane
// and Bob's in /bob/corvane. The other two users own no volume.
constexpr uid_t kAlice = 501;
constexpr uid_t kBob = 502;
constexpr uid_t kSlowUser = 503;
constexpr uid_t kHungryUser = 504;  // Memory runs out for whatever is asked for this user.

template <typename Record>
std::string Pack(const Record& record) {
  // The protocol exchanges structs in the host's own layout, so a record's bytes are already its
  // wire form.
  return {reinterpret_cast<const char*>(&record), sizeof(record)};
}

template <typename Record>
Record Unpack(std::string_view bytes) {
  // Starts from zeros, and `copy` takes no more than `bytes` holds. The empty body of a failed
  // request thus unpacks to a record of zeros, for example with nodeid 0.
  Record record{};
  bytes.copy(reinterpret_cast<char*>(&record), sizeof(record));
  return record;
}

// Holds one end of a socket pair as the kernel would hold its side of the connection, while a
// thread runs Serve on the other. Replies are taken in the order in which they arrive and are not
// matched to requests, so a test with several requests in flight must know which is answered
// first.
class Server : public testing::Test {
 protected:
  struct Reply {
    int error = 0;
    std::string body;
  };

  void SetUp() override {
    std::array<int, 2> ends{};
    // SOCK_SEQPACKET keeps message boundaries: one send is one request and one recv is one reply.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends.data()), 0);
    kernel_.emplace(ends[0]);
    // The thread keeps the Descriptor for as long as Serve runs. Without std::ref it would be
    // given a copy of `view_`, not the view that the tests shut down.
    server_ = std::jthread(Serve, Descriptor(ends[1]), std::ref(view_));
    // INIT has to come before any other request. Its reply is consumed here, or the first Call of
    // a test would take it for its own.
    Call(FUSE_INIT, 0, Pack(fuse_init_in{.major = 7, .minor = 31}));
  }

  // A fresh server, that has handed out no node yet, for the same view.
  void Restart() {
    // Closing this end is what makes Serve return, so it must precede the join, which would
    // otherwise wait for ever.
    kernel_.reset();
    server_.join();
    SetUp();
  }

  void Send(fuse_opcode opcode, NodeId node, const std::string& body, uid_t caller = 0) {
    const auto size = static_cast<uint32_t>(sizeof(fuse_in_header) + body.size());
    // `len` counts the header too, and must equal the size of the message.
    const fuse_in_header header{
        .len = size, .opcode = opcode, .unique = ++requests_, .nodeid = node, .uid = caller};
    EXPECT_EQ(::send(kernel_->get(), (Pack(header) + body).data(), size, 0), size);
  }

  Reply Receive() {
    std::string bytes(4096, '\0');
    bytes.resize(::recv(kernel_->get(), bytes.data(), bytes.size(), 0));
    // The header carries a negated error number: -ENOENT on the wire becomes ENOENT here, and 0
    // stays 0.
    return {-Unpack<fuse_out_header>(bytes).error, bytes.substr(sizeof(fuse_out_header))};
  }

  // Takes the next reply, whichever request it answers, so no earlier request may be about to be
  // answered.
  Reply Call(fuse_opcode opcode, NodeId node, const std::string& body = "", uid_t caller = 0) {
    Send(opcode, node, body, caller);
    return Receive();
  }

  fuse_entry_out Lookup(uid_t caller, const std::string& name) {
    // The protocol wants the name with its terminating null. A lookup that succeeds also adds one
    // to the node's count, which Forget gives back.
    return Unpack<fuse_entry_out>(Call(FUSE_LOOKUP, kRootNode, name + '\0', caller).body);
  }

  // FORGET has no reply, so this must not wait for one. A request sent afterwards may overtake it
  // on another thread, hence the Eventually in the tests.
  void Forget(NodeId node, uint64_t lookups) {
    Send(FUSE_FORGET, node, Pack(fuse_forget_in{.nlookup = lookups}));
  }

  uint64_t OpenDirectory() {
    return Unpack<fuse_open_out>(Call(FUSE_OPENDIR, kRootNode, Pack(fuse_open_in{})).body).fh;
  }

  // Reads with room for one entry, and moves `offset` on.
  std::string ReadOneEntry(uint64_t handle, uint64_t& offset, uid_t caller) {
    // An entry is 24 bytes and its name, padded to a multiple of 8: "private" takes 31, so 32. Two
    // entries need 64 and do not fit into 40.
    const fuse_read_in request{.fh = handle, .offset = offset, .size = 40};
    const std::string body = Call(FUSE_READDIR, kRootNode, Pack(request), caller).body;
    if (body.empty()) return "";
    const auto entry = Unpack<fuse_dirent>(body);
    // `off` is where the entry after this one begins, which the next read has to ask for.
    offset = entry.off;
    return body.substr(FUSE_NAME_OFFSET, entry.namelen);
  }

  std::latch slow_user_found_{1};
  // Atomic because several of the server's threads may read the clock at once.
  std::atomic<int> hours_ = 0;
  root view_{RunModeFor(""),
             // The clock moves on an hour whenever it is read, so that every lookup searches.
             {.now = [this] { return std::chrono::steady_clock::time_point() + ++hours_ * 1h; },
              .lookup_user =
                  [this](uid_t uid) {
                    // Blocks only the thread that serves this request, until the test counts the
                    // latch down.
                    if (uid == kSlowUser) slow_user_found_.wait();
                    if (uid == kHungryUser) throw std::bad_alloc();
                    return User{.uid = uid};
                  },
              .list_volumes =
                  [] {
                    return std::vector<mounts::Volume>{{"/alice/corvane", "cvfuse", "501"},
                                                       {"/bob/corvane", "cvfuse", "502"}};
                  }}};
  uint64_t requests_ = 0;
  std::jthread server_;
  std::optional<Descriptor> kernel_;  // Closed first, which ends the server.
};

TEST_F(Server, ANodeKeepsItsTargetWhateverIsLookedUpAfterIt) {
  const NodeId alices = Lookup(kAlice, "private").nodeid;
  const NodeId bobs = Lookup(kBob, "private").nodeid;
  // A second lookup of the same target gives the same node, not a new one.
  EXPECT_EQ(Lookup(kAlice, "private").nodeid, alices);
  // From here on the view lists nothing, so the targets below can only come from the nodes
  // themselves.
  view_.Shutdown();
  EXPECT_EQ(Call(FUSE_READLINK, alices).body, "/alice/corvane/private");
  EXPECT_EQ(Call(FUSE_READLINK, bobs).body, "/bob/corvane/private");
}

TEST_F(Server, FreesANodeWithItsLastLookupAndNeverReusesItsId) {
  const NodeId kept = Lookup(kAlice, "team").nodeid;
  const NodeId freed = Lookup(kBob, "team").nodeid;
  Lookup(kAlice, "team");
  Lookup(kBob, "team");
  // Both nodes were looked up twice. Forgetting one lookup leaves `kept` with one, and forgetting
  // two leaves `freed` with none.
  Forget(kept, 1);
  Forget(freed, 2);

  EXPECT_TRUE(test::Eventually([&] { return Call(FUSE_READLINK, freed).error == ESTALE; }));
  EXPECT_EQ(Call(FUSE_READLINK, kept).body, "/alice/corvane/team");
  const NodeId fresh = Lookup(kBob, "team").nodeid;
  EXPECT_NE(fresh, freed);
  EXPECT_EQ(Call(FUSE_READLINK, fresh).body, "/bob/corvane/team");
}

TEST_F(Server, LetsTheKernelKeepNothingButTheAttributesOfTheRoot) {
  for (const fuse_entry_out& entry : {Lookup(kAlice, "team"), Lookup(0, "CVFS_NOT_RUNNING")}) {
    // A failed lookup would unpack to zeros and pass the checks below, so this first shows that
    // there is an entry.
    EXPECT_NE(entry.nodeid, 0);
    EXPECT_EQ(entry.entry_valid + entry.entry_valid_nsec, 0);
    EXPECT_EQ(entry.attr_valid + entry.attr_valid_nsec, 0);
  }
  const Reply reply = Call(FUSE_GETATTR, kRootNode, Pack(fuse_getattr_in{}));
  EXPECT_EQ(Unpack<fuse_attr_out>(reply.body).attr_valid, 60);
}

TEST_F(Server, FinishesAListingAsItBeganAndStartsAfreshAtOffsetZero) {
  const uint64_t handle = OpenDirectory();
  uint64_t offset = 0;
  EXPECT_EQ(ReadOneEntry(handle, offset, kAlice), "private");
  // The first read has fixed the listing: the other names must still come, though the view is now
  // empty.
  view_.Shutdown();
  for (const char* name : {"public", "team", ""}) {
    EXPECT_EQ(ReadOneEntry(handle, offset, kAlice), name);
  }
  // Offset 0 rewinds the same handle, which must then ask the view again and find nothing.
  offset = 0;
  EXPECT_EQ(ReadOneEntry(handle, offset, kAlice), "");
}

TEST_F(Server, ASlowRequestDoesNotHoldUpOthers) {
  Send(FUSE_LOOKUP, kRootNode, std::string("team") + '\0', kSlowUser);
  // With a single thread this would hang, since the request before it is still blocked. Alice's
  // reply is the only one that can arrive before the latch opens.
  EXPECT_NE(Lookup(kAlice, "team").nodeid, 0);
  slow_user_found_.count_down();
  EXPECT_EQ(Receive().error, ENOENT);
}

TEST_F(Server, AnswersARequestThatMemoryRunsOutForAndGoesOn) {
  EXPECT_EQ(Call(FUSE_LOOKUP, kRootNode, std::string("team") + '\0', kHungryUser).error, ENOMEM);
  // The exception must end neither the process nor the serving of later requests.
  EXPECT_NE(Lookup(kAlice, "team").nodeid, 0);
}

// Each allocation fails in turn, in a server that has yet to fill its tables.
TEST_F(Server, LeavesNoTraceOfALookupThatMemoryRanOutFor) {
  size_t failing = 1;
  for (;; ++failing) {
    Restart();
    {
      const test::ScopedAllocationFault fault(failing);
      const Reply reply = Call(FUSE_LOOKUP, kRootNode, std::string("team") + '\0', kAlice);
      // The fault did not fire, so the lookup makes fewer than `failing` allocations and each of
      // them has had its turn.
      if (!fault.fired()) {
        EXPECT_EQ(reply.error, 0);
        break;
      }
      EXPECT_EQ(reply.error, ENOMEM) << "allocation " << failing;
    }
    const NodeId id = Lookup(kAlice, "team").nodeid;
    EXPECT_EQ(Call(FUSE_READLINK, id).body, "/alice/corvane/team") << "allocation " << failing;
    // One lookup is given back. Had the failed one been counted as well, the node would outlive
    // this.
    Forget(id, 1);
    EXPECT_TRUE(test::Eventually([&] { return Call(FUSE_READLINK, id).error == ESTALE; }));
    // Nor is a node left that the failed lookup made.
    for (NodeId other = kRootNode + 1; other < id; ++other) {
      // Relies on ids being handed out upwards: a node left by the failed lookup would have an id
      // below `id`.
      EXPECT_EQ(Call(FUSE_READLINK, other).error, ESTALE) << "allocation " << failing;
    }
  }
  EXPECT_GT(failing, 1) << "No allocation failed";
}

TEST_F(Server, LeavesNoTraceOfAReadThatMemoryRanOutFor) {
  size_t failing = 1;
  for (;; ++failing) {
    Restart();
    // Opened before the fault is set, so that only the read can fail.
    const uint64_t handle = OpenDirectory();
    {
      const test::ScopedAllocationFault fault(failing);
      const fuse_read_in request{.fh = handle, .size = 40};
      const Reply reply = Call(FUSE_READDIR, kRootNode, Pack(request), kAlice);
      if (!fault.fired()) {
        EXPECT_EQ(reply.error, 0);
        break;
      }
      EXPECT_EQ(reply.error, ENOMEM) << "allocation " << failing;
    }
    // As after a read that worked.
    uint64_t offset = 1;
    // The listing goes on after "private", the entry at offset 0. A list that the failed read had
    // left half filled would lack a name here.
    for (const char* name : {"public", "team", ""}) {
      EXPECT_EQ(ReadOneEntry(handle, offset, kAlice), name) << "allocation " << failing;
    }
  }
  // Still 1 if the very first round met no fault, in which case the loop has tested nothing.
  EXPECT_GT(failing, 1) << "No allocation failed";
}

}  // namespace
}  // namespace redirector
