/*
 * Maps stored or requested text to a theme id: first an exact kThemes match, then one renamed id,
 * otherwise the default.
 */
#include "theme/themes.h"

#include <algorithm>

namespace theme {

std::string_view normalize_theme_id(std::string_view text) {
  const auto known = std::ranges::find(kThemes, text, &Theme::id);
  if (known != kThemes.end()) return known->id;
  if (text == "calm-green") return "emerald-canopy";
  return kDefaultThemeId;
}

}  // namespace theme
