/*
 * Checks strip_tracking_params on mixed cases: case-insensitive names, percent-encoded names,
 * fragments, empty query pieces, re-encoding, URL normalisation and unparsable or relative text.
 * It also checks that each listed name is removed.
 */
#include "history/tracking_params.h"

#include <gtest/gtest.h>

namespace history {
namespace {

TEST(StripTrackingParamsTest, RemovesTrackingParamsAndFragment) {
  struct Case {
    const char* in;
    const char* want;
  };
  // "?&&q&" keeps only q, re-encoded as "q=". "%20" and "+" both decode to a space and re-encode
  // as "+". An uppercase scheme and host are lowered and the default port 443 dropped. Names that
  // only contain "ref" stay.
  const Case kCases[] = {
      {"https://example.com/a?utm_source=x", "https://example.com/a"},
      {"https://example.com/a?UTM_Source=x&Gclid=1", "https://example.com/a"},
      {"https://example.com/a?q=1&utm_medium=mail", "https://example.com/a?q=1"},
      {"https://example.com/a?q=1#top", "https://example.com/a?q=1"},
      {"https://example.com/a#top", "https://example.com/a"},
      {"https://example.com/a?", "https://example.com/a"},  // an empty query loses its "?"
      {"https://example.com/a?&&q&", "https://example.com/a?q="},
      {"https://example.com/a?q=a+b%20c&ref=x", "https://example.com/a?q=a+b+c"},
      {"https://example.com/a?utm%5Fsource=x&k=%E2%82%AC", "https://example.com/a?k=%E2%82%AC"},
      {"https://example.com/a?refx=1&xref=2", "https://example.com/a?refx=1&xref=2"},
      {"HTTPS://Example.COM:443/a", "https://example.com/a"},
      {"not a url", "not a url"},
      {"example.com/a?utm_source=x", "example.com/a?utm_source=x"},  // relative: unchanged
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(strip_tracking_params(c.in), c.want);
  }
}

TEST(StripTrackingParamsTest, EveryListedNameIsRemoved) {
  for (std::string_view name : kTrackingQueryParams) {
    SCOPED_TRACE(name);
    // The extra k=v pair shows that removal keeps the other parameters and their order.
    EXPECT_EQ(strip_tracking_params("https://e.example/?k=v&" + std::string(name) + "=1"), "https://e.example/?k=v");
  }
}

}  // namespace
}  // namespace history
