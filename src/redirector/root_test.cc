#include "redirector/root.h"

#include <gmock/gmock.h>

namespace redirector {
namespace {

using namespace std::chrono_literals;
using mounts::Volume;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uid_t kUser = 501;
constexpr uid_t kUnknownUser = 999;

std::string ErrorName(const Error& error) {
  return error.number() == ENOENT ? "ENOENT" : error.number() == EIO ? "EIO" : "other";
}

// The target, or the name of the error.
std::string Resolve(root& view, std::string_view name, uid_t caller = kUser) {
  const Result<symlink> link = view.Lookup(caller, name);
  return link ? link->Readlink() : ErrorName(link.error());
}

// The names, or the name of the error.
std::vector<std::string> List(root& view, uid_t caller = kUser) {
  const Result<Listing> listing = view.ReadDirAll(caller);
  if (!listing) return {ErrorName(listing.error())};
  return {listing->begin(), listing->end()};
}

class Root : public testing::Test {
 protected:
  root MakeRoot(std::string_view mode = "") {
    return root(RunModeFor(mode), {.now = [this] { return now_; },
                                   .lookup_user = [](uid_t uid) -> Result<User> {
                                     if (uid == kUnknownUser) return Fail("unknown user");
                                     return User{.uid = uid};
                                   },
                                   .list_volumes = [this] { return volumes_; }});
  }

  void MountOnly(const std::string& path) {
    volumes_ = std::vector<Volume>{{path, "cvfuse", "501"}};
  }

  std::chrono::steady_clock::time_point now_;
  Result<std::vector<Volume>> volumes_ = std::vector<Volume>{{"/Volumes/Corvane", "cvfuse", "501"}};
};

TEST_F(Root, ListsThreeNamesAndResolvesEighteen) {
  root view = MakeRoot();
  EXPECT_THAT(List(view), ElementsAre("private", "public", "team"));
  for (const std::string name :
       {"private", "public", "team", ".cvfs_error", ".cvfs_status", ".cvfs_metrics",
        ".cvfs_profiles", "cvfs.error.txt", "cvfs.nologin.txt", ".cvfs_edit_history",
        ".cvfs_reset_caches", ".cvfs_open_file_count", ".cvfs_enable_debug_server",
        ".cvfs_disable_debug_server", ".cvfs_enable_auto_journals", ".cvfs_disable_auto_journals",
        ".cvfs_enable_block_prefetching", ".cvfs_disable_block_prefetching"}) {
    EXPECT_EQ(Resolve(view, name), "/Volumes/Corvane/" + name);
  }
  for (const char* name : {"Private", "privat", ".cvfs_", "CVFS_NOT_RUNNING"}) {
    EXPECT_EQ(Resolve(view, name), "ENOENT") << name;
  }
}

TEST_F(Root, ChoosesTheFirstMountOfTheRunModeInByteOrder) {
  const struct {
    std::string_view mode;
    std::vector<std::string> paths;
    std::string_view team;
  } cases[] = {
      {"", {"/Volumes/Corvane", "/Users/u/corvane", "/A/other"}, "/Users/u/corvane/team"},
      {"", {"/\xc3\xa9/corvane", "/z/corvane"}, "/z/corvane/team"},
      {"", {"/Volumes/Corvane 1"}, "/Volumes/Corvane 1/team"},
      {"", {"/mycorvane//./fs/"}, "/mycorvane/fs/team"},
      {"", {"/corvanex/Corvane"}, "/corvanex/Corvane/team"},
      {"", {"/u/corvanex", "/u/corvanex/corvane"}, "ENOENT"},
      {"", {"/corvane.devel", "/Volumes/CorvaneDevel"}, "ENOENT"},
      {"devel", {"/corvane", "/corvane.devel"}, "/corvane.devel/team"},
      {"devel", {"/Volumes/CorvaneDevel"}, "/Volumes/CorvaneDevel/team"},
      {"staging", {"/corvane.devel", "/x/CorvaneStaging"}, "/x/CorvaneStaging/team"},
      {"Devel", {"/a/corvane.devel", "/b/corvane"}, "/b/corvane/team"},
  };
  for (const auto& [mode, paths, team] : cases) {
    volumes_->clear();
    for (const std::string& path : paths) volumes_->push_back({path, "cvfuse", "501"});
    root view = MakeRoot(mode);
    EXPECT_EQ(Resolve(view, "team"), team) << mode << ' ' << paths.front();
  }
}

TEST_F(Root, OffersOnlyNotRunningWhenNoMountIsFound) {
  const std::vector<Volume> volumes = {{"/a/corvane", "cvfuse", "0"},
                                       {"/b/corvane", "cvfuse", "5010"},
                                       {"/c/corvane", "apfs", "501"},
                                       {"/d/corvane", "cvfuse", "999"}};
  const struct {
    uid_t caller;
    Result<std::vector<Volume>> volumes;
    std::string_view lookup, listing;
  } cases[] = {
      {0, volumes, "ENOENT", "CVFS_NOT_RUNNING"},
      {kUser, volumes, "ENOENT", "CVFS_NOT_RUNNING"},
      {kUnknownUser, volumes, "EIO", "EIO"},
      {kUser, FailCall("open", "table", ENOENT), "EIO", "EIO"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    volumes_ = test.volumes;
    root view = MakeRoot();
    EXPECT_EQ(Resolve(view, "CVFS_NOT_RUNNING", test.caller), "/dev/null");
    EXPECT_EQ(Resolve(view, "private", test.caller), test.lookup);
    EXPECT_EQ(Resolve(view, "other", test.caller), test.lookup);
    EXPECT_THAT(List(view, test.caller), ElementsAre(test.listing));
  }
}

TEST_F(Root, KeepsAFoundMountForFiveSecondsAndAFailureNotAtAll) {
  root view = MakeRoot();
  MountOnly("/old/corvane");
  EXPECT_EQ(Resolve(view, "team"), "/old/corvane/team");
  EXPECT_EQ(Resolve(view, "team", kUser + 1), "ENOENT");

  volumes_->clear();
  now_ += 5s;
  EXPECT_EQ(Resolve(view, "team"), "/old/corvane/team");
  now_ += 1ns;  // The hit just now did not renew the entry.
  EXPECT_EQ(Resolve(view, "team"), "ENOENT");

  MountOnly("/new/corvane");
  EXPECT_EQ(Resolve(view, "team"), "/new/corvane/team");
  volumes_->clear();
  EXPECT_EQ(Resolve(view, "team"), "/new/corvane/team");
}

TEST_F(Root, IsEmptyAfterShutdown) {
  root view = MakeRoot();
  ASSERT_EQ(Resolve(view, "team"), "/Volumes/Corvane/team");
  view.Shutdown();
  for (const uid_t caller : {uid_t{0}, kUser, kUnknownUser}) {
    EXPECT_EQ(Resolve(view, "team", caller), "ENOENT");
    EXPECT_EQ(Resolve(view, "CVFS_NOT_RUNNING", caller), "ENOENT");
    EXPECT_THAT(List(view, caller), IsEmpty());
  }
}

}  // namespace
}  // namespace redirector
