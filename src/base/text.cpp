/*
 * UTF-8 helpers built on ICU's U8_NEXT and U8_PREV macros: validation, trimming Unicode
 * White_Space from both ends, and lossy repair with U+FFFD, plus ASCII lower-casing. Each walks
 * the bytes with an int32_t index. It handles ASCII bytes inline and hands only bytes of 0x80 and
 * above to ICU, which reports a malformed sequence as a negative code point.
 */
#include "base/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace base {

bool is_valid_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const auto n = static_cast<int32_t>(s.size());
  int32_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    UChar32 c;
    // U8_NEXT moves i past the sequence, or past the bad bytes, and sets c negative on error,
    // which ends validation.
    U8_NEXT(p, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

namespace {

// White_Space among the ASCII characters: tab, line feed, vertical tab, form
// feed, carriage return and space; everything else goes to ICU.
bool is_ascii_white_space(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const auto n = static_cast<int32_t>(s.size());
  int32_t begin = 0;
  while (begin < n) {
    if (p[begin] < 0x80) {
      if (!is_ascii_white_space(p[begin])) break;
      ++begin;
      continue;
    }
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(p, next, n, c);
    // A malformed sequence stops the trim, so bad bytes at either end are kept rather than
    // dropped.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  int32_t end = n;
  while (end > begin) {
    if (p[end - 1] < 0x80) {
      if (!is_ascii_white_space(p[end - 1])) break;
      --end;
      continue;
    }
    int32_t prev = end;
    UChar32 c;
    // U8_PREV steps prev back from end to the start of the previous sequence, never below index 0.
    U8_PREV(p, 0, prev, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = prev;
  }
  return s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

std::string to_utf8_lossy(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const auto n = static_cast<int32_t>(s.size());
  std::string out;
  out.reserve(s.size());
  int32_t i = 0;
  while (i < n) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0) {
      // Each malformed stretch that U8_NEXT skips becomes one U+FFFD, so a, 0xFF, b comes out as
      // a, U+FFFD, b.
      out += "\xEF\xBF\xBD";
    } else {
      out.append(s.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
  }
  return out;
}

}  // namespace base

namespace base {

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  ascii_lowercase_in_place(out);
  return out;
}

void ascii_lowercase_in_place(std::string& s) {
  for (char& c : s) c = ascii_lower(c);
}

}  // namespace base
