/*
 * Checks parse_ipv4 through serialize_ipv4 on every number form, checks the inputs it must reject,
 * and checks which hosts ends_in_number flags.
 */
#include "url/ipv4.h"

#include <gtest/gtest.h>

namespace url {
namespace {

TEST(Ipv4Test, ParsesEveryNumberForm) {
  struct Case {
    std::string_view input, want;
  };
  // A bare "0x" has no digits and reads as zero, giving 0.0.0.0.
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"127.1", "127.0.0.1"},
      {"0x7f.0.0.1", "127.0.0.1"},
      {"0177.0.0.1", "127.0.0.1"},
      {"2130706433", "127.0.0.1"},
      {"0xffffffff", "255.255.255.255"},
      {"1.2.3.4.", "1.2.3.4"},  // one trailing dot is allowed
      {"0x", "0.0.0.0"},
      {"1.65535", "1.0.255.255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto address = parse_ipv4(c.input);
    ASSERT_TRUE(address) << address.error();
    EXPECT_EQ(serialize_ipv4(*address), c.want);
  }
}

TEST(Ipv4Test, RejectsOutOfRangeAndNonNumbers) {
  // "09" is an octal part with a digit above 7. The 23-digit number fails after saturating, not by
  // overflowing.
  for (std::string_view input : {"256.0.0.1", "1.2.3.4.5", "4294967296", "1.2.16777216", "09",
                                 "0xg", "1..2", "", "99999999999999999999999"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(parse_ipv4(input));
  }
}

TEST(Ipv4Test, DetectsHostsEndingInANumber) {
  struct Case {
    std::string_view input;
    bool want;
  };
  // "a.09" is flagged even though it cannot parse as IPv4, so such a host must then fail.
  const Case cases[] = {
      {"example.com", false}, {"example.1", true}, {"a.0x1f", true}, {"a.0x", true},
      {"a.1.", true},         {".", false},        {"a.09", true},   {"a.1a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(ends_in_number(c.input), c.want);
  }
}

}  // namespace
}  // namespace url
