/*
 * Checks parse_ipv6 through serialize_ipv6: canonical output for each compression case, and
 * rejection of malformed addresses.
 */
#include "url/ipv6.h"

#include <gtest/gtest.h>

namespace url {
namespace {

TEST(Ipv6Test, SerialisesInCanonicalForm) {
  struct Case {
    std::string_view input, want;
  };
  const Case cases[] = {
      {"0:0:0:0:0:0:0:1", "::1"},
      {"::", "::"},
      {"1::", "1::"},
      {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},  // the longer run is compressed
      {"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"},  // equal runs: the first one
      {"1:0:2:3:4:5:6:7", "1:0:2:3:4:5:6:7"},  // a single zero is not compressed
      {"ABCD:EF01::", "abcd:ef01::"},
      {"::ffff:1.2.3.4", "::ffff:102:304"},
      {"0001:02:003::", "1:2:3::"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto address = parse_ipv6(c.input);
    ASSERT_TRUE(address) << address.error();
    EXPECT_EQ(serialize_ipv6(*address), c.want);
  }
}

TEST(Ipv6Test, RejectsMalformedAddresses) {
  for (std::string_view input :
       {"", ":1", "1:", "1::2::3", "1:2:3:4:5:6:7:8:9", "1:2:3", "12345::", "::1.2.3",
        "::1.2.3.04", "::1.2.3.256", "1:2:3:4:5:6:7:1.2.3.4", "::g", "::1.2.3.4x"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(parse_ipv6(input));
  }
}

}  // namespace
}  // namespace url
