#include "history/visit_eligibility.h"

#include <string>

#include "base/text.h"
#include "urlutil/host_classification.h"
#include "urlutil/host_for_url.h"

namespace history {
namespace {

bool carries_inline_data(std::string_view url) {
  const std::string lower = base::ascii_lowercase(url);
  return lower.find("data:") != std::string::npos || lower.find("charset=utf-8;base64") != std::string::npos;
}

}  // namespace

bool should_record_history_url(std::string_view url) {
  const std::string_view t = base::trim_unicode_whitespace(url);
  if (t.empty() || t.size() > kMaxHistoryUrlLength) return false;
  if (!t.starts_with("http://") && !t.starts_with("https://")) return false;
  if (carries_inline_data(t)) return false;
  if (urlutil::is_draft_tab_url(t)) return false;
  return !urlutil::host_is_ad_tracker(urlutil::host_for_url(t));
}

}  // namespace history
