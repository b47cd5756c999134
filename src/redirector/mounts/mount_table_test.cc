#include "redirector/mounts/mount_table.h"

#include <gmock/gmock.h>

namespace redirector::mounts {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(MountTable, NamesFuseMountsByTheirSubtypeAndOwner) {
  EXPECT_THAT(
      ParseMountTable("/dev/vda / ext4 rw,relatime 0 0\n"
                      "cvfs /a fuse.cvfuse rw,user_id=501,group_id=20 0 0\n"
                      " /no-source fuse.cvfuse rw,user_id=4294967295 0 0\n"
                      "too few\n"
                      "cvfs /unended fuse.other rw,user_id=7 0 0"),
      ElementsAre(Volume{"/", "ext4", "0"}, Volume{"/a", "cvfuse", "501"},
                  Volume{"/no-source", "cvfuse", "4294967295"}, Volume{"/unended", "other", "7"}));
  EXPECT_THAT(ParseMountTable(""), IsEmpty());
}

TEST(MountTable, TakesTheOwnerFromNothingThatAUserCanChoose) {
  EXPECT_THAT(ParseMountTable("x,user_id=1 /a,user_id=2 fuse.cvfuse x_user_id=3,user_id=4 0 0\n"
                              "x /b cvfuse user_id=5 0 0\n"),
              ElementsAre(Volume{"/a,user_id=2", "cvfuse", "4"}, Volume{"/b", "cvfuse", "0"}));
}

TEST(MountTable, UndoesEscapesOnce) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(/Volumes/Corvane\0401)", "/Volumes/Corvane 1"},
      {R"(/a\011b\012)", "/a\tb\n"},
      {R"(/a\134040)", R"(/a\040)"},
      {R"(/a\089\777\04)", R"(/a\089\777\04)"},
      {"/caf\xc3\xa9\xff", "/caf\xc3\xa9\xff"},
  };
  for (const auto& [field, path] : cases) {
    EXPECT_THAT(ParseMountTable("x " + field + " tmpfs rw 0 0\n"),
                ElementsAre(Volume{path, "tmpfs", "0"}))
        << field;
  }
}

}  // namespace
}  // namespace redirector::mounts
