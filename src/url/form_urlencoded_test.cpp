/*
 * Table tests for parsing and serialising form-encoded pairs.
 */
#include "url/form_urlencoded.h"

#include <gtest/gtest.h>

namespace url {
namespace {

TEST(FormUrlencodedTest, ParsesPairs) {
  struct Case {
    std::string_view input;
    FormPairs want;
  };
  // The cases cover empty pieces being dropped, a piece with no '=', an empty name, an invalid
  // escape such as "%zz" kept as text, names kept in their case, and a lone 0xFF byte becoming the
  // UTF-8 bytes of U+FFFD.
  const Case cases[] = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"&&a=1&", {{"a", "1"}}},
      {"flag", {{"flag", ""}}},
      {"=v", {{"", "v"}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"a+b=c%20d+e", {{"a b", "c d e"}}},
      {"%2B=%zz", {{"+", "%zz"}}},
      {"UTM_Source=x", {{"UTM_Source", "x"}}},
      {"x=%FF", {{"x", "\xEF\xBF\xBD"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parse_form_urlencoded(c.input), c.want);
  }
}

TEST(FormUrlencodedTest, SerialisesPairs) {
  struct Case {
    FormPairs pairs;
    std::string_view want;
  };
  // '~' is escaped as %7E while '*' stays as it is, and empty pairs still write their '='.
  const Case cases[] = {
      {{}, ""},
      {{{"a", "1"}, {"b", ""}}, "a=1&b="},
      {{{"a b", "c&d=e"}}, "a+b=c%26d%3De"},
      {{{"q", "caf\xC3\xA9 ~*"}}, "q=caf%C3%A9+%7E*"},
      {{{"", ""}, {"", ""}}, "=&="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(serialize_form_urlencoded(c.pairs), c.want);
  }
}

}  // namespace
}  // namespace url
