#include "login_autofill/host_match.h"

#include "base/text.h"
#include "url/url.h"

namespace login_autofill {
namespace {

std::string without_www(std::string host) {
  if (host.size() > 3 && host.starts_with("www.")) host.erase(0, 4);
  return host;
}

std::optional<std::string> host_of_url(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed || !parsed->host || parsed->host->empty()) return std::nullopt;
  return without_www(base::ascii_lowercase(*parsed->host));
}

std::optional<std::string> host_of_plain_text(std::string_view text) {
  text = text.substr(0, text.find('/'));
  text = text.substr(0, text.find(':'));
  text = base::trim_unicode_whitespace(text);
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return without_www(base::ascii_lowercase(text));
}

}  // namespace

std::optional<std::string> normalize_host(std::string_view text) {
  // Texts from JSON are always UTF-8; anything else is read leniently.
  if (!base::is_valid_utf8(text)) return normalize_host(base::to_utf8_lossy(text));
  text = base::trim_unicode_whitespace(text);
  if (text.empty()) return std::nullopt;
  if (text.find("://") != std::string_view::npos) return host_of_url(text);
  return host_of_plain_text(text);
}

bool entry_matches_host(const vault::VaultEntry& entry, std::string_view host) {
  const auto h = normalize_host(host);
  return h && entry_matches_normalized_host(entry, *h);
}

bool entry_matches_normalized_host(const vault::VaultEntry& entry, std::string_view normalized_host) {
  if (normalize_host(entry.site_url) == normalized_host) return true;
  for (const std::string& related : entry.related_urls) {
    if (normalize_host(related) == normalized_host) return true;
  }
  return false;
}

}  // namespace login_autofill
