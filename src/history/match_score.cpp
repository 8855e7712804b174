/*
 * Ranks a visited URL against typed text by prefix only: 0 when it matches, 1 otherwise.
 */
#include "history/match_score.h"

#include <string>

#include "history/unicode_lower.h"

namespace history {

int omnibox_match_score(std::string_view lower_query, std::string_view url) {
  const std::string lowered = to_lower_unicode(url);
  const std::string_view u = lowered;
  const auto scheme_end = u.find("://");
  std::string_view rest = scheme_end == std::string_view::npos ? u : u.substr(scheme_end + 3);
  if (u.starts_with(lower_query) || rest.starts_with(lower_query)) return 0;
  while (rest.starts_with("www.")) rest.remove_prefix(4);
  return rest.starts_with(lower_query) ? 0 : 1;
}

}  // namespace history
