// The yardstick for the redirector: a libfuse file system that does nothing but answer. Every name
// is the same link, and the kernel may keep no answer, so a readlink takes the same two round
// trips. Usage: idle_file_system MOUNTPOINT

#include <fuse_lowlevel.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

constexpr fuse_ino_t kLink = 2;

struct stat StatusOf(fuse_ino_t node) {
  struct stat status = {};
  status.st_ino = node;
  status.st_mode = (node == kLink ? S_IFLNK : S_IFDIR) | 0555;
  status.st_nlink = 1;
  return status;
}

void OnLookup(fuse_req_t request, fuse_ino_t /*parent*/, const char* /*name*/) {
  const fuse_entry_param entry{.ino = kLink, .attr = StatusOf(kLink)};
  fuse_reply_entry(request, &entry);
}

void OnGetAttr(fuse_req_t request, fuse_ino_t node, fuse_file_info* /*file*/) {
  const struct stat status = StatusOf(node);
  fuse_reply_attr(request, &status, node == kLink ? 0 : 60);
}

void OnReadLink(fuse_req_t request, fuse_ino_t /*node*/) {
  fuse_reply_readlink(request, "/home/alice/corvane/team");
}

constexpr fuse_lowlevel_ops kHandlers = {
    .lookup = OnLookup, .getattr = OnGetAttr, .readlink = OnReadLink};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return EXIT_FAILURE;
  std::string options = "-oallow_other,ro";
  std::array<char*, 3> words = {argv[0], options.data(), nullptr};
  fuse_args arguments = FUSE_ARGS_INIT(2, words.data());
  fuse_session* session = fuse_session_new(&arguments, &kHandlers, sizeof(kHandlers), nullptr);
  if (session == nullptr || fuse_session_mount(session, argv[1]) != 0) return EXIT_FAILURE;
  return fuse_session_loop_mt(session, nullptr);  // Serves until it is killed.
}
