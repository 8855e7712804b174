/*
 * Checks encode_base64 against fixed input and output pairs that cover every padding length, empty
 * input, high bytes and embedded zero bytes.
 */
#include "internal_pages/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(EncodeBase64Test, MatchesTheStandardAlphabetWithPadding) {
  struct Case {
    std::string_view in, want;
  };
  // The explicit length in the last case keeps all four zero bytes, which a plain literal would
  // cut at the first.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"{}", "e30="},
      {"\xFB\xFF", "+/8="},  // the last two letters of the alphabet; high bytes unsigned
      {"\xFF\xFE\xFD", "//79"},
      {std::string_view("\0\0\0\0", 4), "AAAAAA=="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(internal_pages::encode_base64(c.in), c.want);
  }
}

}  // namespace
