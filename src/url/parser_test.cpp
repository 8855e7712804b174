/*
 * Tests the URL parser and Url's serialisation and getters. The web-platform-tests urltestdata
 * corpus is run case by case through check_wpt_case, which parses the base first and compares all
 * ten getter values. The same corpus is reused to check that each successful href parses back to
 * itself. Hand-written tables then pin down default ports, absent versus empty hosts, dot-segment
 * removal, exact error text, the query and fragment setters and the replacement of invalid UTF-8.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "url/url.h"
#include "url/wpt_data.h"

namespace url {
namespace {

using nlohmann::json;

// One urltestdata entry: parse against the base (when given) and compare
// every component the URL API exposes. Returns whether all matched; each
// mismatch is reported.
bool check_wpt_case(const json& c) {
  const std::string input = c["input"];
  // The base is dumped as JSON, so a missing base shows as null in the trace.
  SCOPED_TRACE("input: " + input + " base: " + c["base"].dump());
  std::optional<Url> base;
  if (!c["base"].is_null()) {
    auto parsed_base = parse(c["base"].get<std::string>());
    // A base that fails to parse fails the case instead of parsing the input without a base, which
    // would test something else.
    if (!parsed_base) {
      ADD_FAILURE() << "base does not parse: " << parsed_base.error();
      return false;
    }
    base = std::move(*parsed_base);
  }
  auto result = parse(input, base ? &*base : nullptr);
  if (c.value("failure", false)) {
    // gtest evaluates the streamed message only when the expectation fails, which is exactly when
    // result holds a URL, so result-> is reached only then.
    EXPECT_FALSE(result) << "parsed as " << result->href();
    return !result;
  }
  if (!result) {
    ADD_FAILURE() << "failed: " << result.error();
    return false;
  }
  // Each getter is paired with the corpus column of the same name; host_and_port is the API's
  // "host" getter, hostname the bare host.
  const std::pair<std::string, std::string> components[] = {
      {result->href(), c["href"]},          {result->protocol(), c["protocol"]},
      {result->username, c["username"]},    {result->password, c["password"]},
      {result->host_and_port(), c["host"]}, {result->hostname(), c["hostname"]},
      {result->port_text(), c["port"]},     {result->pathname(), c["pathname"]},
      {result->search(), c["search"]},      {result->hash(), c["hash"]},
  };
  bool all_equal = true;
  for (const auto& [got, want] : components) {
    // EXPECT_EQ runs for every component, so all mismatches of one case are reported, not just the
    // first.
    EXPECT_EQ(got, want);
    all_equal = all_equal && got == want;
  }
  return all_equal;
}

TEST(ParserTest, PassesWebPlatformTestsCorpus) {
  // The test fails through the individual expectations; the tally only prints totals.
  testing::Tally tally;
  for (const json& c : testing::wpt_cases(testing::load_wpt_json("urltestdata.json"))) {
    ++(check_wpt_case(c) ? tally.passed : tally.failed);
  }
  std::cout << tally.summary("urltestdata") << "\n";
}

TEST(ParserTest, SerialisationParsesBackToItself) {
  const auto cases = testing::wpt_cases(testing::load_wpt_json("urltestdata.json"));
  for (const json& c : cases) {
    // Failure cases have no href to reparse.
    if (c.value("failure", false)) continue;
    const std::string href = c["href"];
    SCOPED_TRACE(href);
    // No base is needed because href always starts with the scheme and ":".
    auto reparsed = parse(href);
    ASSERT_TRUE(reparsed) << reparsed.error();
    EXPECT_EQ(reparsed->href(), href);
  }
}

TEST(ParserTest, ExposesComponentsConsumersNeed) {
  // Leading spaces, a trailing newline, upper-case scheme and host and a ".." segment: scheme and
  // host come out lower-case, userinfo keeps its case, and "/a/../b" becomes "/b".
  auto u = parse("  HTTPS://User:Pw@WWW.Example.COM:8443/a/../b?q=1#frag \n");
  ASSERT_TRUE(u) << u.error();
  EXPECT_EQ(u->scheme, "https");
  EXPECT_EQ(u->host, "www.example.com");
  EXPECT_EQ(u->port, 8443);
  EXPECT_EQ(u->port_or_default(), 8443);
  EXPECT_EQ(u->path, "/b");
  EXPECT_EQ(u->query, "q=1");
  EXPECT_EQ(u->fragment, "frag");
  // kExclude drops only "#frag"; the userinfo stays in the serialisation.
  EXPECT_EQ(u->href(Url::Fragment::kExclude), "https://User:Pw@www.example.com:8443/b?q=1");
}

TEST(ParserTest, SetsAndRemovesQueryAndFragment) {
  auto u = parse("https://h/p?old#frag");
  ASSERT_TRUE(u) << u.error();
  // Traced: spaces become %20, "'" becomes %27 because https is special, the tab is dropped, and
  // the UTF-8 bytes C3 A9 become %C3%A9.
  u->set_query("a=1&b='c d'\t\xC3\xA9");
  EXPECT_EQ(u->href(), "https://h/p?a=1&b=%27c%20d%27%C3%A9#frag");
  // Neither "%" nor "+" is in kSpecialQuerySet, so the escape passes through.
  u->set_query("x=%41+y");  // already encoded: unchanged
  // Resetting the member removes the "#" as well, unlike setting it to "".
  u->fragment.reset();
  EXPECT_EQ(u->href(), "https://h/p?x=%41+y");
  u->query.reset();
  // The backtick is in kFragmentSet and becomes %60.
  u->set_fragment("a b`");
  EXPECT_EQ(u->href(), "https://h/p#a%20b%60");
  auto opaque = parse("foo:bar");
  ASSERT_TRUE(opaque) << opaque.error();
  opaque->set_query("it's");  // "'" is encoded in special URLs only
  EXPECT_EQ(opaque->href(), "foo:bar?it's");
}

TEST(ParserTest, DefaultPortIsDroppedButStillKnown) {
  struct Case {
    std::string_view input;
    std::optional<std::uint16_t> port, port_or_default;
  };
  // http on port 80 equals the default, so port is absent while port_or_default is still 80. foo
  // is not special, and file is special with no default port.
  const Case cases[] = {
      {"http://h:80/", std::nullopt, 80},
      {"https://h/", std::nullopt, 443},
      {"http://[::1]:11434", 11434, 11434},
      {"ftp://h/", std::nullopt, 21},
      {"foo://h/", std::nullopt, std::nullopt},
      {"file:///x", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto u = parse(c.input);
    ASSERT_TRUE(u) << u.error();
    EXPECT_EQ(u->port, c.port);
    EXPECT_EQ(u->port_or_default(), c.port_or_default);
  }
}

TEST(ParserTest, HostIsAbsentOrEmptyWhereTheUrlHasNone) {
  struct Case {
    std::string_view input;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"mailto:a@example.com", std::nullopt},
      {"data:text/plain,hi", std::nullopt},
      {"foo:/x", std::nullopt},
      {"file:///etc/hosts", ""},
      {"file://localhost/etc", ""},
      {"foo://", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto u = parse(c.input);
    ASSERT_TRUE(u) << u.error();
    EXPECT_EQ(u->host, c.host);
  }
}

TEST(ParserTest, ResolvesDotSegments) {
  struct Case {
    std::string_view input, href;
  };
  const Case cases[] = {
      {"https://h/a/./b/../c", "https://h/a/c"},
      {"https://h/a/%2e%2E/b", "https://h/b"},
      {"https://h/..", "https://h/"},
      {"foo://h/a/..", "foo://h/"},  // a final ".." leaves an empty segment
      {"foo://h/..", "foo://h/"},
      {"file:///C:/..", "file:///C:/"},  // a drive letter is never removed
      {"file:///x:@h/../y", "file:///y"},  // "x:@h" is no drive letter
      {"https://h/{}^`|", "https://h/%7B%7D%5E%60|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto u = parse(c.input);
    ASSERT_TRUE(u) << u.error();
    EXPECT_EQ(u->href(), c.href);
  }
}

TEST(ParserTest, FailsWithAReason) {
  struct Case {
    std::string_view input, error;
  };
  // Reasons are compared as exact strings, so rewording an error message breaks this table.
  const Case cases[] = {
      {"example.com", "relative URL without a base"},
      {"", "relative URL without a base"},
      {"http://", "missing host"},
      {"https://ex ample.com/", "invalid host: forbidden code point in host"},
      {"http://h:65536/", "port out of range"},
      {"http://h:8x/", "invalid port"},
      {"http://[::1/", "invalid host: unclosed IPv6 address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto u = parse(c.input);
    ASSERT_FALSE(u);
    EXPECT_EQ(u.error(), c.error);
  }
}

TEST(ParserTest, ReplacesInvalidUtf8WithReplacementCharacter) {
  // Traced: the lone \xFF and the \xC3 cut off by "?" each become one U+FFFD (EF BF BD), while the
  // surrogate bytes \xED\xA0\x80 become three, one per byte.
  auto u = parse("https://h/p\xFF?q\xC3#f\xED\xA0\x80");
  ASSERT_TRUE(u) << u.error();
  EXPECT_EQ(u->href(), "https://h/p%EF%BF%BD?q%EF%BF%BD#f%EF%BF%BD%EF%BF%BD%EF%BF%BD");
}

}  // namespace
}  // namespace url
