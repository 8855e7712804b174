#include "history/unicode_lower.h"

#include <unicode/locid.h>
#include <algorithm>
#include <unicode/unistr.h>

#include "base/text.h"

namespace history {

std::string to_lower_unicode(std::string_view text) {
  const bool ascii = std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return base::ascii_lowercase(text);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace history
