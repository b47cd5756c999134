#include "redirector/server.h"

#include <fcntl.h>
#include <fuse_lowlevel.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "redirector/node_table.h"
#include "redirector/open_listings.h"

namespace redirector {
namespace {

static_assert(kRootNode == FUSE_ROOT_ID);

// What the handlers share.
struct State {
  root& file_system;
  NodeTable nodes;
  OpenListings listings;
  std::time_t started = std::time(nullptr);
};

State& StateOf(fuse_req_t request) { return *static_cast<State*>(fuse_req_userdata(request)); }

uid_t CallerOf(fuse_req_t request) { return fuse_req_ctx(request)->uid; }

// The inode number of a name: its FNV-1a hash, kept clear of 0 and of the root's number.
ino_t InodeOf(NodeId parent, std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325 ^ parent;
  for (const unsigned char byte : name) hash = (hash ^ byte) * 0x100000001b3;
  return hash > kRootNode ? hash : hash + kRootNode + 1;
}

struct stat StatusOf(const State& state, ino_t inode, const Attributes& attributes) {
  struct stat status = {};
  status.st_ino = inode;
  status.st_mode = attributes.mode;
  status.st_nlink = 1;
  status.st_atime = status.st_mtime = status.st_ctime = state.started;
  return status;
}

double ValidityOf(const Attributes& attributes) {
  return std::chrono::duration<double>(attributes.validity).count();
}

void ReplyAttributes(fuse_req_t request, ino_t inode, const Attributes& attributes) {
  const struct stat status = StatusOf(StateOf(request), inode, attributes);
  fuse_reply_attr(request, &status, ValidityOf(attributes));
}

void OnLookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
  State& state = StateOf(request);
  Result<symlink> link = state.file_system.Lookup(CallerOf(request), name);
  if (!link) {
    fuse_reply_err(request, link.error().number());
    return;
  }

  const NodeTable::Node node{.link = *std::move(link), .inode = InodeOf(parent, name)};
  const fuse_entry_param entry{
      .ino = state.nodes.Remember(node),
      .attr = StatusOf(state, node.inode, symlink::Attr()),
      .attr_timeout = ValidityOf(symlink::Attr()),
      .entry_timeout = 0,  // The kernel would serve a kept entry to every user.
  };
  // The kernel will not forget a lookup whose answer it never got.
  if (fuse_reply_entry(request, &entry) != 0) state.nodes.Forget(entry.ino, 1);
}

void OnForget(fuse_req_t request, fuse_ino_t id, uint64_t lookups) {
  StateOf(request).nodes.Forget(id, lookups);
  fuse_reply_none(request);
}

void OnGetAttr(fuse_req_t request, fuse_ino_t id, fuse_file_info* /*file*/) {
  if (id == kRootNode) {
    ReplyAttributes(request, kRootNode, root::Attr());
  } else if (const auto node = StateOf(request).nodes.Find(id)) {
    ReplyAttributes(request, node->inode, symlink::Attr());
  } else {
    fuse_reply_err(request, ESTALE);
  }
}

void OnReadLink(fuse_req_t request, fuse_ino_t id) {
  if (const auto node = StateOf(request).nodes.Find(id)) {
    fuse_reply_readlink(request, node->link.Readlink().c_str());
  } else {
    fuse_reply_err(request, ESTALE);
  }
}

void OnOpenDir(fuse_req_t request, fuse_ino_t /*id*/, fuse_file_info* file) {
  file->fh = StateOf(request).listings.Open();
  fuse_reply_open(request, file);
}

// A read from the start makes a fresh listing; any other goes on with the handle's.
Result<Listing> ListingFor(fuse_req_t request, OpenListings::Handle handle, off_t offset) {
  State& state = StateOf(request);
  if (const auto kept = state.listings.Find(handle); kept && offset != 0) return *kept;
  Result<Listing> listing = state.file_system.ReadDirAll(CallerOf(request));
  if (listing) state.listings.Store(handle, *listing);
  return listing;
}

// An offset is the index of an entry.
void OnReadDir(fuse_req_t request, fuse_ino_t id, size_t size, off_t offset, fuse_file_info* file) {
  const Result<Listing> listing = ListingFor(request, file->fh, offset);
  if (!listing) {
    fuse_reply_err(request, listing.error().number());
    return;
  }

  std::string reply(size, '\0');
  size_t used = 0;
  for (auto index = static_cast<size_t>(offset); index < listing->size(); ++index) {
    const std::string name((*listing)[index]);
    const struct stat status = StatusOf(StateOf(request), InodeOf(id, name), symlink::Attr());
    const size_t needed = fuse_add_direntry(request, reply.data() + used, size - used, name.c_str(),
                                            &status, static_cast<off_t>(index + 1));
    if (needed > size - used) break;
    used += needed;
  }
  fuse_reply_buf(request, reply.data(), used);
}

void OnReleaseDir(fuse_req_t request, fuse_ino_t /*id*/, fuse_file_info* file) {
  StateOf(request).listings.Close(file->fh);
  fuse_reply_err(request, 0);
}

// libfuse is C, through which no exception may pass. A request that memory runs out for fails.
template <auto kHandler>
struct Guarded;

template <typename... Arguments, void (*kHandler)(fuse_req_t, Arguments...)>
struct Guarded<kHandler> {
  static void Handle(fuse_req_t request, Arguments... arguments) noexcept {
    try {
      kHandler(request, arguments...);
    } catch (const std::bad_alloc&) {
      fuse_reply_err(request, ENOMEM);
    }
  }
};

constexpr fuse_lowlevel_ops kHandlers = {
    .lookup = Guarded<OnLookup>::Handle,
    .forget = OnForget,  // Allocates nothing, and is never answered.
    .getattr = Guarded<OnGetAttr>::Handle,
    .readlink = Guarded<OnReadLink>::Handle,
    .opendir = OnOpenDir,
    .readdir = Guarded<OnReadDir>::Handle,
    .releasedir = OnReleaseDir,
};

// libfuse tells why it failed only in its log. Each thread keeps the last message that it logged,
// in room that needs no allocation.
thread_local std::array<char, 256> complaint{};

void KeepComplaint(fuse_log_level /*level*/, const char* format, va_list arguments) {
  std::vsnprintf(complaint.data(), complaint.size(), format, arguments);
}

// Such as "serve: error creating thread: Resource temporarily unavailable". `code` is the error
// number to name if libfuse has logged nothing.
std::unexpected<Error> FailServing(int code) {
  std::string_view reason = complaint.data();
  if (reason.empty()) return Fail("serve: {}", std::generic_category().message(code));
  if (reason.starts_with("fuse: ")) reason.remove_prefix(std::string_view("fuse: ").size());
  if (reason.ends_with('\n')) reason.remove_suffix(1);
  return Fail("serve: {}", reason);
}

using Session = std::unique_ptr<fuse_session, decltype(&fuse_session_destroy)>;

Session NewSession(State& state) {
  std::string name = "corvane-redirector";
  std::array<char*, 2> argv = {name.data(), nullptr};
  fuse_args arguments = FUSE_ARGS_INIT(1, argv.data());
  Session session(fuse_session_new(&arguments, &kHandlers, sizeof(kHandlers), &state),
                  fuse_session_destroy);
  fuse_opt_free_args(&arguments);
  return session;
}

}  // namespace

Result<void> Serve(const Descriptor& connection, root& file_system) {
  fuse_set_log_func(KeepComplaint);
  complaint.front() = '\0';

  State state{.file_system = file_system};
  const Session session = NewSession(state);
  if (!session) return FailServing(ENOMEM);
  // Given such a path, libfuse mounts nothing and takes the descriptor over. It gets a copy, so
  // that the connection outlives a failure here until the caller has removed the mount.
  Descriptor copy(::fcntl(connection.get(), F_DUPFD_CLOEXEC, 0));
  if (!copy) return FailServing(errno);
  const std::string path = fmt::format("/dev/fd/{}", copy.get());
  if (fuse_session_mount(session.get(), path.c_str()) != 0) return FailServing(EINVAL);
  copy.Release();

  // Negative error numbers, or -1 if it could not start its threads.
  if (const int code = fuse_session_loop_mt(session.get(), nullptr); code != 0) {
    return FailServing(-code);
  }
  return {};
}

}  // namespace redirector
