// What users see in the mount.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <set>
#include <thread>

#include "tests/e2e/redirector/fixture.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Every test of this class runs once for each value that Ways() gives.
class View : public EveryWayTest {};
INSTANTIATE_TEST_SUITE_P(, View, View::Ways(), View::Name);

// Root and Dave are answered as users without a mount, Alice gets her own links, and the stranger
// gets errors. Root does have a mount, under /root, and is still answered like Dave, who gets his
// only at the end.
TEST_P(View, ShowsEachKindOfUserTheirOwnAnswer) {
  sandbox_->MountCvfs("/root/corvane", kRoot);
  sandbox_->MountCvfs("/home/stranger/corvane", kStranger);
  const Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves());

  for (const uid_t user : {kRoot, kDave}) {
    EXPECT_THAT(ListAs(user, "/corvane"), ElementsAre("CVFS_NOT_RUNNING"));
    EXPECT_EQ(ReadLinkAs(user, "/corvane/team"), "ENOENT");
    EXPECT_EQ(ReadLinkAs(user, "/corvane/CVFS_NOT_RUNNING"), "/dev/null");

    // Neither that link nor that ENOENT is left in the kernel for the next user.
    EXPECT_EQ(ReadLinkAs(kAlice, "/corvane/CVFS_NOT_RUNNING"), "ENOENT");
    EXPECT_EQ(ReadLinkAs(kAlice, "/corvane/team"), kAlicesTeam);
    EXPECT_THAT(ListAs(kAlice, "/corvane"), ElementsAre("private", "public", "team"));
  }

  // The answer is EIO where Dave's was ENOENT, so a failure is told apart from having no mount.
  EXPECT_THAT(ListAs(kStranger, "/corvane"), ElementsAre("EIO"));
  EXPECT_EQ(ReadLinkAs(kStranger, "/corvane/team"), "EIO");
  EXPECT_EQ(ReadLinkAs(kStranger, "/corvane/CVFS_NOT_RUNNING"), "/dev/null");

  // Mounted while the daemon runs: Dave had ENOENT above and must now get his link without a
  // restart.
  sandbox_->MountCvfs("/home/dave/corvane", kDave);
  EXPECT_EQ(ReadLinkAs(kDave, "/corvane/.cvfs_status"), "/home/dave/corvane/.cvfs_status");
}

TEST_P(View, NeverGivesAUserTheLinkOfAnotherWhoAsksAtTheSameTime) {
  sandbox_->MountCvfs("/Volumes/Corvane 1", kBob);
  // The kernel's mount table writes a space as \040 and a backslash as \134. This name holds the
  // four characters \040 themselves, which must not come back as a space.
  sandbox_->MountCvfs("/home/a\tb\nc\\040/corvane", kCarol);
  const Daemon daemon({.user = starter()});
  ASSERT_TRUE(Serves());

  const auto ask = [](uid_t user, std::string_view team, std::string_view not_running) {
    for (int round = 0; round < 1000; ++round) {
      ASSERT_EQ(ReadLinkAs(user, "/corvane/team"), team) << user;
      ASSERT_EQ(ReadLinkAs(user, "/corvane/CVFS_NOT_RUNNING"), not_running) << user;
    }
  };
  {
    // The array joins its threads as it leaves this block, so all lookups, up to 10,000 (5 users,
    // 1000 rounds, 2 links), are over before the daemon is checked.
    const std::jthread users[] = {
        std::jthread(ask, kAlice, kAlicesTeam, "ENOENT"),
        std::jthread(ask, kBob, "/Volumes/Corvane 1/team", "ENOENT"),
        std::jthread(ask, kCarol, "/home/a\tb\nc\\040/corvane/team", "ENOENT"),
        std::jthread(ask, kDave, "ENOENT", "/dev/null"),
        std::jthread(ask, kRoot, "ENOENT", "/dev/null"),
    };
  }
  ExpectServingAsStarter(daemon);
  ExpectCleanEnd(daemon, SIGTERM);
}

using Nodes = RedirectorTest;

TEST_F(Nodes, AreReadOnlyAndNumberedAlikeInListingAndLookup) {
  const Daemon daemon;
  ASSERT_TRUE(Serves());
  EXPECT_THAT(RedirectorMounts(), ElementsAre(HasSubstr(" /corvane fuse ro,nosuid,nodev")));
  const ActingAs alice(kAlice);

  struct stat status = {};
  ASSERT_EQ(::stat("/corvane", &status), 0);
  EXPECT_EQ(status.st_mode, S_IFDIR | 0555);
  EXPECT_EQ(status.st_ino, 1);

  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir("/corvane"), ::closedir);
  ASSERT_NE(folder, nullptr);
  // Starting from 0 and the root's 1, an entry that has either number, or repeats another entry's,
  // does not grow the set. Alice's three links must bring it to 5.
  std::set<ino_t> inodes = {0, 1};
  while (const dirent* entry = ::readdir(folder.get())) {
    // Looks at the link itself, not its target, to compare the lookup's number with the listing's.
    ASSERT_EQ(::fstatat(::dirfd(folder.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(entry->d_type, DT_LNK);
    EXPECT_EQ(status.st_mode, S_IFLNK | 0555);
    EXPECT_EQ(status.st_nlink, 1);
    EXPECT_EQ(status.st_ino, entry->d_ino);
    inodes.insert(entry->d_ino);
  }
  EXPECT_EQ(inodes.size(), 5);
}

}  // namespace
}  // namespace test
