#include "base/base64.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Base64Test, EncodesWithPaddingAndDecodesBack) {
  struct Case {
    std::string_view bytes, text;
  };
  static constexpr Case kCases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"\xff\xfe\xfd", "//79"},
      {"\xfb\xef", "++8="},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base64_encode(c.bytes), c.text);
    auto decoded = base64_decode(c.text);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, c.bytes);
  }
}

TEST(Base64Test, StrictDecodingRefusesEverythingButCanonicalPaddedText) {
  static constexpr std::string_view kBad[] = {
      "Zg",          // padding missing
      "Zg=",         // padding short
      "Zg===",       // too long
      "Zh==",        // unused bits set: not canonical
      "Zm9=",        // same, one pad
      "Zm9v\n",      // white space
      " Zm9v",       // white space
      "Zm 9v",       // white space inside
      "Zm-_",        // URL-safe alphabet
      "Z=9v",        // padding inside
      "====",        // padding only
      "Zm9vYg==Zm9v" // data after padding
  };
  for (std::string_view text : kBad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(base64_decode(text));
  }
}

TEST(Base64Test, UnpaddedFormOfHashStrings) {
  EXPECT_EQ(base64_decode_unpadded("Zm9vYg").value_or("<error>"), "foob");
  EXPECT_EQ(base64_decode_unpadded("Zm8").value_or("<error>"), "fo");
  EXPECT_FALSE(base64_decode_unpadded("Zm9vY"));   // impossible length
  EXPECT_FALSE(base64_decode_unpadded("Zg=="));    // padding is not part of it
  EXPECT_FALSE(base64_decode_unpadded("Zh"));      // not canonical
}

TEST(Base64Test, RoundTripsEveryByteValueAndLength) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    bytes += static_cast<char>(i * 7);
    auto back = base64_decode(base64_encode(bytes));
    ASSERT_TRUE(back) << fmt::format("length {}: {}", bytes.size(), back.error());
    ASSERT_EQ(*back, bytes);
  }
}

TEST(Base64EncodeTest, MatchesTheStandardAlphabetWithPadding) {
  struct Case {
    std::string_view in, want;
  };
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
    EXPECT_EQ(base64_encode(c.in), c.want);
  }
}

}  // namespace
}  // namespace base
