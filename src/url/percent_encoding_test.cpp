/*
 * Tests percent encoding in two ways. The web-platform-tests percent-encoding corpus goes through
 * the parser, and the constant sets are checked directly. The decoder's handling of incomplete
 * escapes is tested last.
 */
#include "url/percent_encoding.h"

#include <gtest/gtest.h>

#include "url/url.h"
#include "url/wpt_data.h"

namespace url {
namespace {

// The UTF-8 column of the web-platform-tests corpus, through a URL's query
// and fragment as that project checks it.
TEST(PercentEncodingTest, PassesWebPlatformTestsUtf8Cases) {
  for (const auto& c : testing::wpt_cases(testing::load_wpt_json("percent-encoding.json"))) {
    const std::string input = c["input"];
    const std::string want = c["output"]["utf-8"];
    SCOPED_TRACE(input);
    // The same input goes into the query and the fragment of a special URL, so both the
    // special-query and fragment encodings are checked.
    auto u = parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    ASSERT_TRUE(u) << u.error();
    EXPECT_EQ(u->search(), "?" + want);
    EXPECT_EQ(u->hash(), "#" + want);
  }
}

TEST(PercentEncodingTest, EncodesOnlyTheSetAndNonAscii) {
  // kQuerySet leaves "'" as it is, while kSpecialQuerySet encodes it.
  EXPECT_EQ(percent_encode("a b\"#<>'", kQuerySet), "a%20b%22%23%3C%3E'");
  EXPECT_EQ(percent_encode("a b\"#<>'", kSpecialQuerySet), "a%20b%22%23%3C%3E%27");
  EXPECT_EQ(percent_encode("?^`{}", kPathSet), "%3F%5E%60%7B%7D");
  EXPECT_EQ(percent_encode("@:/", kUserinfoSet), "%40%3A%2F");
  // 0x7F is in the C0 set, and C3 A9 are encoded because every set encodes bytes at or above 0x80.
  EXPECT_EQ(percent_encode("\x7F\xC3\xA9~", kC0ControlSet), "%7F%C3%A9~");
  // With kPlus the space becomes "+", "~" is in the form set, and "*-._" are not.
  EXPECT_EQ(percent_encode("a b*-._~", kFormUrlencodedSet, Space::kPlus), "a+b*-._%7E");
}

TEST(PercentEncodingTest, DecodesOnlyCompleteEscapes) {
  struct Case {
    std::string_view input, want;
  };
  const Case cases[] = {
      {"%41%62", "Ab"}, {"%c3%A9", "\xC3\xA9"}, {"%", "%"}, {"%4", "%4"},
      {"%zz", "%zz"},   {"100%", "100%"},       {"%%41", "%A"}, {"%00", std::string_view("\0", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(percent_decode(c.input), c.want);
  }
}

}  // namespace
}  // namespace url
