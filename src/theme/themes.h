// The browser's themes: their ids, display names and the id a stored or
// requested theme stands for.
#pragma once

#include <array>
#include <string_view>

namespace theme {

struct Theme {
  std::string_view id;    // stored under `theme`
  std::string_view name;  // shown in the configuration page's theme list
};

// Every theme, in the order the configuration page lists them.
inline constexpr std::array<Theme, 15> kThemes{{
    {"orvanta-park", "Orvanta Park"},
    {"silver-linen", "Silver Linen"},
    {"emerald-canopy", "Emerald Canopy"},
    {"midnight-lagoon", "Midnight Lagoon"},
    {"sakura-drift", "Sakura Drift"},
    {"desert-mirage", "Desert Mirage"},
    {"arctic-glass", "Arctic Glass"},
    {"volcanic-ember", "Volcanic Ember"},
    {"neon-dusk", "Neon Dusk"},
    {"moss-cathedral", "Moss Cathedral"},
    {"golden-hour", "Golden Hour"},
    {"ocean-veil", "Ocean Veil"},
    {"lavender-haze", "Lavender Haze"},
    {"obsidian-rain", "Obsidian Rain"},
    {"rainbow-prism", "Rainbow Prism"},
}};

inline constexpr std::string_view kDefaultThemeId = "orvanta-park";

// `text` when it is exactly one of the theme ids; "emerald-canopy" for its
// older name "calm-green"; otherwise the default theme. Matching is exact:
// case-sensitive and without trimming ("Neon-Dusk" is the default theme).
std::string_view normalize_theme_id(std::string_view text);

}  // namespace theme
