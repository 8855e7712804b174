// Ranking of address-bar suggestions: addresses that begin with the typed
// text come first.
#pragma once

#include <string_view>

namespace history {

// 0 when `url`, fully lower-cased, begins with `lower_query`, or its part
// after the first "://" does, with or without any leading "www." labels;
// 1 otherwise. `lower_query` must already be lower-cased.
int omnibox_match_score(std::string_view lower_query, std::string_view url);

}  // namespace history
