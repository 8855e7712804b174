/*
 * Checks what host_for_url returns for parsed hosts and for fallbacks, and that its result feeds
 * tracker classification.
 */
#include "urlutil/host_for_url.h"

#include <gtest/gtest.h>

#include "urlutil/host_classification.h"

namespace urlutil {
namespace {

TEST(HostForUrlTest, ReturnsTheSerialisedHostOrTheInput) {
  struct Case {
    std::string_view text, want;
  };
  const Case cases[] = {
      {"https://WWW.Example.COM:8443/path?q#f", "www.example.com"},
      {"http://B\xC3\xBC" "cher.de/", "xn--bcher-kva.de"},
      {"http://[0:0::1]:11434/", "[::1]"},
      {"http://0x7f.1/", "127.0.0.1"},
      {"https://example.com./", "example.com."},
      {"  https://example.com  ", "example.com"},
      {"foo://Opaque.Host/x", "Opaque.Host"},  // non-special hosts keep their case
      {"example.com", "example.com"},          // no scheme: not a URL
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"file:///etc/hosts", "file:///etc/hosts"},  // empty host
      {"https://", "https://"},
      {"https://exa mple.com/", "https://exa mple.com/"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(host_for_url(c.text), c.want);
  }
}

TEST(HostForUrlTest, FeedsTrackerClassification) {
  EXPECT_TRUE(host_is_ad_tracker(host_for_url("https://Stats.G.DoubleClick.net/pixel?x=1")));
  // Without a scheme the text comes back as it is, and it still lies under a listed tracker
  // domain.
  EXPECT_TRUE(host_is_ad_tracker(host_for_url("securepubads.doubleclick.net")));
  // Only the parsed host counts; the tracker domain inside the query string is ignored.
  EXPECT_FALSE(host_is_ad_tracker(host_for_url("https://www.google.com/search?q=doubleclick.net")));
}

}  // namespace
}  // namespace urlutil
