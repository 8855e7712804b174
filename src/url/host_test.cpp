#include "url/host.h"

#include <gtest/gtest.h>

#include <iostream>

#include "url/url.h"
#include "url/wpt_data.h"

namespace url {
namespace {

using nlohmann::json;

// Whether `c` passes the way web-platform-tests checks it: the input as the
// host of "https://" + input + "/x"; a null output means the URL must not
// parse. Mismatches are reported only when `report` is set.
bool host_case_passes(const json& c, bool report) {
  const std::string input = c["input"];
  auto result = parse("https://" + input + "/x");
  if (c["output"].is_null()) {
    if (result && report) ADD_FAILURE() << input << ": parsed with host " << result->hostname();
    return !result;
  }
  if (!result) {
    if (report) ADD_FAILURE() << input << ": failed: " << result.error();
    return false;
  }
  const bool ok = result->hostname() == c["output"] && result->pathname() == "/x";
  if (!ok && report) {
    ADD_FAILURE() << input << ": host " << result->hostname() << ", want " << c["output"];
  }
  return ok;
}

// Runs corpus `name`; entries excepted in src/url/wpt_exceptions.json must
// still fail (an exception that is no longer needed is reported).
void run_host_corpus(std::string_view name) {
  const auto exceptions = testing::load_exceptions(name);
  testing::Tally tally;
  for (const json& c : testing::wpt_cases(testing::load_wpt_json(name))) {
    const std::string input = c["input"];
    // The empty host cannot be written into a URL.
    if (input.empty()) continue;
    if (exceptions.contains(input)) {
      EXPECT_FALSE(host_case_passes(c, false)) << input << ": passes now, remove its exception";
      ++tally.excepted;
      continue;
    }
    ++(host_case_passes(c, true) ? tally.passed : tally.failed);
  }
  std::cout << tally.summary(name.substr(0, name.find('.'))) << "\n";
}

TEST(HostTest, PassesWebPlatformTestsToAsciiCorpus) { run_host_corpus("toascii.json"); }

TEST(HostTest, PassesWebPlatformTestsIdnaCorpus) { run_host_corpus("IdnaTestV2.json"); }

TEST(HostTest, ParsesEachKindOfHost) {
  struct Case {
    std::string_view input;
    bool is_opaque;
    std::string_view want;
  };
  const Case cases[] = {
      {"EXAMPLE.com", false, "example.com"},
      {"B\xC3\xBC" "cher.de", false, "xn--bcher-kva.de"},
      {"%42%C3%BC" "cher.de", false, "xn--bcher-kva.de"},  // decoded before IDNA
      {"0x7f.1", false, "127.0.0.1"},
      {"[0:0:0:0:0:0:0:1]", false, "[::1]"},
      {"[::FFFF:192.168.0.1]", true, "[::ffff:c0a8:1]"},
      {"Ex%41mple\xC3\xA9", true, "Ex%41mple%C3%A9"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto host = parse_host(c.input, c.is_opaque);
    ASSERT_TRUE(host) << host.error();
    EXPECT_EQ(*host, c.want);
  }
}

TEST(HostTest, RejectsInvalidHosts) {
  const std::string_view inputs[] = {
      "a b", "a<b", "%00x", "x%25", "1.2.3.256", "1.2.3.4.5", "0x100000000", "[::1", "[1::2::3]",
      "xn--a.\xC3\x9F",  // invalid Punycode next to a label that needs IDNA
  };
  for (std::string_view input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(parse_host(input, false));
  }
}

TEST(HostTest, OpaqueHostsRejectOnlyForbiddenCodePoints) {
  EXPECT_TRUE(parse_host("a%b", true));
  EXPECT_FALSE(parse_host("a b", true));
  EXPECT_FALSE(parse_host("a|b", true));
}

TEST(HostTest, DomainToAsciiLowerCasesAsciiWithoutValidation) {
  auto ascii = domain_to_ascii("XN--A.Example");
  ASSERT_TRUE(ascii) << ascii.error();
  EXPECT_EQ(*ascii, "xn--a.example");
  EXPECT_FALSE(domain_to_ascii(""));
  EXPECT_FALSE(domain_to_ascii("\xE2\x80\x8D.example"));  // zero-width joiner, CheckJoiners
}

}  // namespace
}  // namespace url

// The executable carries only the part of ICU's data that host names need;
// a build that lost it must fail here, not turn hosts into wrong names.
TEST(HostTest, IdnaDataIsLinkedIn) {
  const auto checked = url::check_idna_data();
  EXPECT_TRUE(checked.has_value()) << checked.error();
}
