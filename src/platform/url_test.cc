#include "platform/url.h"

#include "tests/support/matchers.h"
#include "tests/support/must.h"

namespace platform {
namespace {

TEST(Url, NormalisesWithoutEscapingTwice) {
  const Url url = test::Must(Url::Parse("HTTPS://example.test/a b/c%2Bd.zip?sig=x%2F"));
  EXPECT_EQ(url.scheme, "https");
  EXPECT_EQ(url.text, "https://example.test/a%20b/c%2Bd.zip?sig=x%2F");
  EXPECT_EQ(url.path, "/a b/c+d.zip");

  using namespace std::string_literals;
  for (const std::string& text :
       {"no-scheme"s, "http://a/\0b"s, "file:///a%00b"s, "http://a/\n"s}) {
    EXPECT_FALSE(Url::Parse(text)) << text;
  }
}

TEST(Url, FormsAreSortedAndEscaped) {
  EXPECT_EQ(EncodeForm({{"b", "x y&=+~\n\xc3"}, {"a", ""}}), "a=&b=x+y%26%3D%2B~%0A%C3");
}

}  // namespace
}  // namespace platform
