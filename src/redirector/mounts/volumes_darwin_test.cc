#include <sys/mount.h>

#include <cerrno>
#include <thread>

#include "redirector/mounts/volumes.h"
#include "tests/support/matchers.h"

namespace {

// What getmntinfo is to answer.
std::vector<struct statfs> table;
int table_errno = 0;

}  // namespace

// Like the real one, it refills one buffer on each call and leaves errno alone when it succeeds.
int getmntinfo(struct statfs** records, int flags) {
  EXPECT_EQ(flags, MNT_NOWAIT);
  static std::vector<struct statfs> buffer;
  buffer = std::vector(table);
  *records = buffer.data();
  if (table_errno != 0) errno = table_errno;
  return static_cast<int>(buffer.size());
}

namespace redirector::mounts {
namespace {

using test::FailsWith;
using test::IsOkAndHolds;
using testing::ElementsAre;
using testing::IsEmpty;

class DarwinVolumes : public testing::Test {
 protected:
  DarwinVolumes() {
    table = {{.f_owner = 0, .f_fstypename = "apfs", .f_mntonname = "/"},
             {.f_owner = 4294967295, .f_fstypename = "cvfuse", .f_mntonname = "/caf\xc3\xa9 1\0x"}};
    table_errno = 0;
  }
};

TEST_F(DarwinVolumes, CopiesTheRecordsForManyThreadsAtOnce) {
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([] {
      for (int round = 0; round < 200; ++round) {
        ASSERT_THAT(getMountedVolumes(),
                    IsOkAndHolds(ElementsAre(Volume{"/", "apfs", "0"},
                                             Volume{"/caf\xc3\xa9 1", "cvfuse", "4294967295"})));
      }
    });
  }
}

TEST_F(DarwinVolumes, FailsByTheErrnoOfTheCallAndNotByItsCount) {
  table_errno = ENOENT;
  const auto failed = getMountedVolumes();
  ASSERT_THAT(failed, FailsWith("Failure calling getmntinfo: No such file or directory"));
  EXPECT_EQ(failed.error().number(), EIO);

  table.clear();
  table_errno = 0;
  errno = EPERM;
  EXPECT_THAT(getMountedVolumes(), IsOkAndHolds(IsEmpty()));
}

}  // namespace
}  // namespace redirector::mounts
