#include "login_autofill/host_match.h"

#include <gtest/gtest.h>

namespace login_autofill {
namespace {

TEST(NormalizeHostTest, ReducesHostsAddressesAndUrls) {
  struct Case {
    std::string_view input;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"https://www.Example.COM:8443/login?x=1", "example.com"},
      {"  WWW.example.com./path  ", "example.com"},
      {"accounts.example.com:443", "accounts.example.com"},
      {"https://", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"www.www.example.com", "www.example.com"},  // one "www." only
      {"www.", "www"},                             // trailing dots go first
      {"https://www./", ""},
      {"https://bücher.example/", "xn--bcher-kva.example"},
      {"http://[::1]:8080/", "[::1]"},
      {"mailto:someone@example.com", "mailto"},  // no "://": plain text up to ":"
      {"file:///etc/passwd", std::nullopt},      // a URL without a host
      {"\u3000example.org\u3000", "example.org"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(normalize_host(c.input), c.want);
  }
}

TEST(EntryMatchesHostTest, ComparesNormalisedHostsExactly) {
  vault::VaultEntry entry;
  entry.site_url = "https://www.example.com/login";
  entry.related_urls = {"not a host/", "", "https://other.example:8443"};
  struct Case {
    std::string_view host;
    bool want;
  };
  const Case cases[] = {
      {"example.com", true},
      {"www.example.com", true},
      {"EXAMPLE.COM:8080", true},
      {"login.example.com", false},  // no sub-domain matching
      {"com", false},
      {"other.example", true},       // a related address
      {"not a host", true},          // related addresses are only normalised, never validated
      {"   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(entry_matches_host(entry, c.host), c.want);
  }
}

}  // namespace
}  // namespace login_autofill
