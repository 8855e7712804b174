/*
 * Table tests for the text helpers: trimming stops at characters that are not White_Space,
 * validation rejects truncated, surrogate and overlong sequences, append_utf8 is checked at each
 * boundary between its 1- to 4-byte encodings, and ASCII case folding leaves non-letter bytes
 * alone, including UTF-8 bytes.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(TextTest, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string_view in, want;
  };
  // Several cases mix ASCII and multi-byte White_Space, so both the inline ASCII path and the ICU
  // path run at each end.
  const Case cases[] = {
      {"  a b\t", "a b"},
      {"\xE3\x80\x80x\xC2\xA0", "x"},           // ideographic space, no-break space
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},       // zero-width space is not White_Space
      {"\xC2\x85\n\x0B\x0C", ""},               // next line, line feed, vertical tab, form feed
      {" \xE3\x80\x80 \xC2\xA0x y\xE2\x80\xA9\t\xE3\x80\x80 ", "x y"},  // mixed runs at both ends
      {"\x1Cx\x1F", "\x1Cx\x1F"},                 // separators are not White_Space
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(base::trim_unicode_whitespace(c.in), c.want);
  }
}

TEST(TextTest, ValidatesUtf8) {
  EXPECT_TRUE(base::is_valid_utf8("h\xC3\xA9llo \xF0\x9F\x98\x80"));
  EXPECT_FALSE(base::is_valid_utf8("\xC3"));
  EXPECT_FALSE(base::is_valid_utf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(base::is_valid_utf8("\xC0\xAF"));      // overlong
  EXPECT_EQ(base::to_utf8_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(TextTest, AppendsCodePointsAsUtf8) {
  struct Case {
    char32_t c;
    std::string_view want;
  };
  // The pairs sit on either side of 0x80, 0x800 and 0x10000, where append_utf8 moves to a longer
  // encoding. The first case gives an explicit length so that the NUL byte is counted.
  const Case cases[] = {
      {U'\0', std::string_view("\0", 1)}, {0x7F, "\x7F"},         {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},                {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},     {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    // The leading a shows that the function appends rather than overwrites.
    std::string out = "a";
    base::append_utf8(out, c.c);
    EXPECT_EQ(out.substr(1), c.want) << static_cast<std::uint32_t>(c.c);
    EXPECT_EQ(out[0], 'a');
  }
}

}  // namespace

namespace base {
namespace {

TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lowercase("HeLLo-\xc3\x84Z@[`{"), "hello-\xc3\x84z@[`{");
  EXPECT_TRUE(ascii_iequals("TRUE", "true"));
  EXPECT_TRUE(ascii_iequals("", ""));
  EXPECT_FALSE(ascii_iequals("true", "tru"));
  // @ and ` come just before A and a, and [ and { just after Z and z, so an off-by-one range check
  // would fold them together.
  EXPECT_FALSE(ascii_iequals("@", "`"));  // neighbours of the letter ranges
  EXPECT_FALSE(ascii_iequals("[", "{"));
}

}  // namespace
}  // namespace base
