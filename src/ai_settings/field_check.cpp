#include "ai_settings/field_check.h"

#include <unicode/utf8.h>

#include <cstdint>

#include "ai_settings/providers.h"
#include "base/text.h"
#include "data/settings.h"

namespace ai_settings {
namespace {

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Controls and the white-space characters a pasted key or address must not
// hold.
bool is_control_or_space(char32_t c) {
  return is_control(c) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// True when no code point of `text` satisfies `bad`. Bytes that are not
// UTF-8 count as bad: such a value cannot be a model name, key or address.
template <class Pred>
bool free_of(std::string_view text, Pred bad) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto n = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0 || bad(static_cast<char32_t>(c))) return false;
  }
  return true;
}

bool starts_with_ascii_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (base::ascii_lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool acceptable(std::string_view key, std::string_view v) {
  namespace settings = data::settings;
  if (key == settings::kAiModel.key) return v.size() <= 80 && free_of(v, is_control);
  if (key == settings::kAiApiKey.key) return v.size() <= 400 && free_of(v, is_control_or_space);
  if (key == settings::kAiProvider.key) return v == kProviderOff || find_provider(v) != nullptr;
  if (key == settings::kAiBaseUrl.key) {
    if (v.empty()) return true;
    return v.size() <= 200 && free_of(v, is_control_or_space) &&
           (starts_with_ascii_ci(v, "http://") || starts_with_ascii_ci(v, "https://"));
  }
  return false;
}

}  // namespace

std::optional<std::string> sanitize_ai_field(std::string_view key, std::string_view value) {
  const std::string_view trimmed = base::trim_unicode_whitespace(value);
  if (!acceptable(key, trimmed)) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace ai_settings
