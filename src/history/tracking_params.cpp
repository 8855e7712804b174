/*
 * Canonicalises suggestion URLs: it parses the text, drops the fragment, removes listed tracking
 * parameters from the query and re-encodes what remains. Unparsable text comes back unchanged.
 */
#include "history/tracking_params.h"

#include <algorithm>

#include "base/text.h"
#include "url/form_urlencoded.h"
#include "url/url.h"

namespace history {
namespace {

bool is_tracking_param(std::string_view name) {
  // Names arrive decoded from parse_form_urlencoded, so "utm%5Fsource" is compared as
  // "utm_source".
  const std::string lower = base::ascii_lowercase(name);
  return std::ranges::find(kTrackingQueryParams, lower) != kTrackingQueryParams.end();
}

}  // namespace

std::string strip_tracking_params(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed) return std::string(text);
  parsed->fragment.reset();
  if (parsed->query) {
    url::FormPairs kept = url::parse_form_urlencoded(*parsed->query);
    std::erase_if(kept, [](const auto& pair) { return is_tracking_param(pair.first); });
    // When every parameter was removed, the "?" goes too.
    if (kept.empty()) {
      parsed->query.reset();
    } else {
      parsed->query = url::serialize_form_urlencoded(kept);
    }
  }
  return parsed->href();
}

}  // namespace history
