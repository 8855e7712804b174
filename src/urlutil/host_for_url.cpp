/*
 * Returns the host url::parse finds in the text, or the whole text when parsing fails or yields no
 * host or an empty one.
 */
#include "urlutil/host_for_url.h"

#include "url/url.h"

namespace urlutil {

std::string host_for_url(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed || !parsed->host || parsed->host->empty()) return std::string(text);
  return std::move(*parsed->host);
}

}  // namespace urlutil
