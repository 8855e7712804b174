#include "history/visit_eligibility.h"

#include <gtest/gtest.h>

#include <string>

namespace history {
namespace {

TEST(ShouldRecordHistoryUrlTest, AcceptsOnlyPlainWebPages) {
  struct Case {
    std::string url;
    bool want;
  };
  const Case kCases[] = {
      {"https://example.com/", true},
      {"http://example.com/a?b=c", true},
      {"  https://example.com/  ", true},  // judged trimmed
      {"https://EXAMPLE.com/", true},
      {"", false},
      {" \t ", false},
      {"HTTPS://example.com/", false},  // scheme compared case-sensitively
      {"ftp://example.com/", false},
      {"orvanta://history", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
      {"https://", false},  // a draft
      {"http:/", false},
      {"https://example.com/?u=DATA:text", false},
      {"https://example.com/x;charset=UTF-8;base64,AAAA", false},
      {"https://ads.doubleclick.net/pixel", false},
      {"https://DoubleClick.net./pixel", false},
      {"https://notdoubleclick.net/", true},
      {"https://example.com/" + std::string(2048 - 20, 'a'), true},  // exactly 2048 bytes
      {"https://example.com/" + std::string(2049 - 20, 'a'), false},
      {"  https://example.com/" + std::string(2048 - 20, 'a') + "  ", true},  // length after trimming
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url.substr(0, 60));
    EXPECT_EQ(should_record_history_url(c.url), c.want);
  }
}

}  // namespace
}  // namespace history
