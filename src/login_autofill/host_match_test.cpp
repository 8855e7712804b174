#include "login_autofill/host_match.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "url/url.h"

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

// The host of a URL exactly as the URL parser gives it, lower-cased and
// without one leading "www.".
std::optional<std::string> host_by_parser(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed || !parsed->host || parsed->host->empty()) return std::nullopt;
  std::string host = base::ascii_lowercase(*parsed->host);
  if (host.size() > 3 && host.starts_with("www.")) host.erase(0, 4);
  return host;
}

// Addresses of the plain http(s) form skip the URL parser; every address,
// plain or not, must come out as the parser has it, and match only its host.
TEST(NormalizeHostTest, AddressesGiveTheParsersHost) {
  const std::string_view schemes[] = {"http://", "https://", "HTTPS://", "ftp://", "https:///"};
  const std::string_view users[] = {"", "u:p@", "a@"};
  const std::string_view hosts[] = {
      "example.com", "WWW.Example.COM", "www.", "www", "a..b", ".a.b", "xn--bcher-kva.example",
      "xn--zz.example", "a.XN--bcher-kva", "1.2.3.4", "0x7f.1", "host.123", "host.0x1", "123abc.com",
      "-a-.b", "a.b.", "a_b.com", "ex%61mple.com", "[::1]", "b\u00fc.de", "exa\tmple.com", "", ".",
      "a.b..", "09.com", "a.09"};
  const std::string_view ports[] = {"", ":", ":80", ":443", ":8443", ":65535", ":65536", ":99999", ":x", ":08"};
  const std::string_view tails[] = {"", "/", "/path?q=%41#f", "?q", "#f", "\\x", "/a b", "@x"};
  for (auto scheme : schemes)
    for (auto user : users)
      for (auto host : hosts)
        for (auto port : ports)
          for (auto tail : tails) {
            const std::string text = std::string(scheme) + std::string(user) + std::string(host) + std::string(port) +
                               std::string(tail);
            const auto want = host_by_parser(text);
            ASSERT_EQ(normalize_host(text), want) << text;
            // Matching compares plain addresses in place: the same answers.
            vault::VaultEntry entry;
            entry.site_url = text;
            if (want) {
              ASSERT_TRUE(entry_matches_normalized_host(entry, *want)) << text;
            }
            ASSERT_FALSE(entry_matches_normalized_host(entry, "example.org")) << text;
            ASSERT_FALSE(entry_matches_normalized_host(entry, "EXAMPLE.COM")) << text;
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
