#include "updater/util/unzip.h"

#include "tests/support/faults.h"
#include "tests/support/matchers.h"
#include "tests/support/recording_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"
#include "updater/util/file.h"

namespace util {
namespace {

namespace fs = std::filesystem;
using test::FailsWith;
using test::ZipItem;
using testing::ElementsAre;
using testing::HasSubstr;

ZipItem Link(std::string name, std::string target) { return {name, target, S_IFLNK | 0777}; }

// Deflates to several buffers' worth.
std::string Numbers() {
  std::string text;
  for (uint32_t i = 0; i < 100'000; ++i) text += std::to_string(i * 2'654'435'761U);
  return text;
}

class Extraction : public testing::Test {
 protected:
  Extraction() : umask_(::umask(022)) {}
  ~Extraction() override { ::umask(umask_); }

  Result<void> Extract(const std::vector<ZipItem>& items) {
    fs::remove_all(out_);
    test::WriteFile(zip_, test::MakeZip(items));
    return Unzip(zip_, out_, log_);
  }

  mode_t umask_;
  test::TempDir dir_;
  fs::path zip_ = dir_ / "a.zip";
  fs::path out_ = dir_ / "out";
  test::RecordingLog log_;
};

TEST_F(Extraction, KeepsContentModesAndLinks) {
  const std::string large = Numbers() + std::string(1'000'000, 'x');
  std::string deep;  // Deeper than the directories that extraction keeps open.
  for (int i = 0; i < 40; ++i) deep += fmt::format("{}/", i);
  ASSERT_OK(Extract({{"early/run", large, S_IFREG | S_ISUID | 0755},
                     {"early/", "", S_IFDIR | 0700},
                     {"own/", "", S_IFDIR | 0750},
                     {"twice", "the first", S_IFREG | 0600},
                     {.name = "own/../twice", .data = "second", .deflate = false},
                     {"/rooted", ""},
                     {.name = "streamless", .edit_stream = [](std::string& s) { s.clear(); }},
                     {"dos/", "", 0},
                     {"dos/file", "", 0},
                     {"own/in/first", "1"},
                     {"own/beside", "2"},
                     {"own/in/again", "3"},
                     {deep + "bottom", "4"},
                     {deep + "../beside", "5"},
                     {"own/in/later", "6"},
                     {deep + "again", "7"},
                     Link("link", "Versions/Current")}));
  EXPECT_TRUE(test::ReadFile(out_ / "early/run") == large);
  EXPECT_EQ(test::ReadFile(out_ / "twice"), "second");
  EXPECT_THAT(test::ListDir(out_ / "own/in"), ElementsAre("again", "first", "later"));
  EXPECT_THAT(test::ListDir(out_ / deep), ElementsAre("again", "bottom"));
  EXPECT_EQ(test::ReadFile(out_ / deep / "../beside"), "5");
  EXPECT_EQ(fs::read_symlink(out_ / "link"), "Versions/Current");
  for (const auto& [name, mode] : std::map<std::string, mode_t>{{"early/run", 0755},
                                                                {"early", 0755},
                                                                {"own", 0750},
                                                                {"twice", 0600},
                                                                {"rooted", 0644},
                                                                {"dos", 0755},
                                                                {"dos/file", 0644}}) {
    EXPECT_EQ(test::ModeOf(out_ / name), mode) << name;
  }
}

TEST_F(Extraction, NeverWritesOutside) {
  test::WriteFile(dir_ / "victim", "intact");
  const std::pair<std::vector<ZipItem>, std::string> cases[] = {
      {{{"../victim", "x"}}, R"("../victim" lies outside)"},
      {{{"/a/../../victim", "x"}}, "lies outside"},
      {{{"../out-beside/", "", S_IFDIR | 0755}}, "lies outside"},
      {{Link("up", ".."), {"up/victim", "x"}}, R"("up/victim" lies below a symbolic link)"},
      {{Link("a/up", "../.."), {"a/up/b/c/", "", S_IFDIR | 0755}}, "lies below a symbolic link"},
      {{{"a/x", "x"}, Link("a/up", "../.."), {"a/up/victim", "x"}}, "lies below a symbolic link"},
      {{{"a/b/x", "x"}, Link("a/b/up", "../../.."), {"a/b/up/victim", "x"}},
       "lies below a symbolic link"},
      {{Link("same", "../victim"), {"same", "x"}}, "symbolic links"},
      {{Link("same", "../created"), {"./same", "x"}}, "symbolic links"},
      {{{"same", "x"}, Link("same", "../victim")}, "file exists"},
      {{Link("huge", std::string(100'000, 'a'))}, "not a valid symbolic link"},
  };
  for (const auto& [items, message] : cases) {
    EXPECT_THAT(Extract(items), FailsWith(HasSubstr(message)));
    EXPECT_EQ(test::ReadFile(dir_ / "victim"), "intact");
    EXPECT_THAT(test::ListDir(dir_.path()), ElementsAre("a.zip", "out", "victim"));
  }
}

TEST_F(Extraction, DamageAndFailedWritesAreFailures) {
  const std::pair<const char*, ZipItem> cases[] = {
      {"CRC", {.damaged = true}},
      {"longer than recorded", {.size_error = -1}},
      {"shorter than recorded", {.size_error = 1}},
      {"last byte cut", {.edit_stream = [](std::string& s) { s.pop_back(); }}},
      {"half cut", {.edit_stream = [](std::string& s) { s.resize(s.size() / 2); }}},
      {"all cut", {.edit_stream = [](std::string& s) { s.clear(); }}},
      {"no such block type", {.edit_stream = [](std::string& s) { s[0] = 7; }}},
      {"corrupt", {.edit_stream = [](std::string& s) { s.replace(1000, 100, 100, '\xff'); }}},
  };
  const std::string data = Numbers();
  for (auto [what, item] : cases) {
    item.name = "a";
    item.data = data;
    for (const bool deflate : {false, true}) {
      item.deflate = deflate;
      EXPECT_THAT(Extract({item}), FailsWith(testing::StartsWith(R"(zip: "a": )")))
          << what << ", deflate=" << deflate;
    }
  }
  for (const auto& faults :
       {test::Faults{.failing_write = "a"}, test::Faults{.failing_close = "a"}}) {
    const test::ScopedFaults injected(faults);
    EXPECT_THAT(Extract({{"a", "abc"}}), FailsWith(HasSubstr("out/a: ")));
  }
  test::WriteFile(zip_, "not an archive");
  EXPECT_THAT(Unzip(zip_, out_, log_), FailsWith(HasSubstr("Not a zip archive")));
}

TEST_F(Extraction, ReplacesTheBundleOnlyWithWhatTheCheckAccepts) {
  const fs::path bundle = dir_ / "A.app";
  test::WriteFile(bundle / "old", "");
  const auto unzip_over = [&](const std::vector<ZipItem>& items) {
    test::WriteFile(zip_, test::MakeZip(items));
    test::WriteFile(dir_ / "a.zip.unzipped/A.app/stale", "");
    const auto check = [](const fs::path& content, const fs::path&) { return IsDirReal(content); };
    const Result<void> result = UnzipOver(zip_, "A.app", bundle, check, {}, log_);
    EXPECT_THAT(test::ListDir(dir_.path()), ElementsAre("A.app", "a.zip"));
    return result;
  };

  EXPECT_THAT(unzip_over({Link("A.app", "/")}), FailsWith("Path is a symlink"));
  EXPECT_FALSE(
      unzip_over({{"A.app/new", ""}, {.name = "A.app/bad", .data = "x", .damaged = true}}));
  EXPECT_THAT(test::ListDir(bundle), ElementsAre("old"));
  EXPECT_OK(unzip_over({{"A.app/new", ""}}));
  EXPECT_THAT(test::ListDir(bundle), ElementsAre("new"));
}

}  // namespace
}  // namespace util
