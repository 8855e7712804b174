#include "login_autofill/host_match.h"

#include <algorithm>

#include "base/text.h"
#include "url/url.h"

namespace login_autofill {
namespace {

std::string without_www(std::string host) {
  if (host.size() > 3 && host.starts_with("www.")) host.erase(0, 4);
  return host;
}

bool is_plain_host_char(char c) {
  return base::is_ascii_alpha(c) || base::is_ascii_digit(c) || c == '-' || c == '.';
}

// The host of an http or https address of the common plain form, taken
// without running the URL parser: printable ASCII without "%" or "\", no
// user info, a port of at most five digits, and a host of letters, digits,
// "-" and "." whose labels need no IDNA work ("xn--") and whose last label
// cannot be read as an IPv4 number. For such text the URL Standard's host is
// the host text lower-cased. Anything else answers nothing and goes to the
// parser. Matching normalises every stored address on every request, and
// most of them look like this.
std::optional<std::string_view> plain_url_host(std::string_view text) {
  std::string_view rest;
  if (text.starts_with("https://")) {
    rest = text.substr(8);
  } else if (text.starts_with("http://")) {
    rest = text.substr(7);
  } else {
    return std::nullopt;
  }
  std::size_t authority_end = rest.size();
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '%' || c == '\\') return std::nullopt;
    if (authority_end == rest.size() && (c == '/' || c == '?' || c == '#')) authority_end = i;
  }
  const std::string_view authority = rest.substr(0, authority_end);
  const std::size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.size() > 5 || !std::ranges::all_of(port, base::is_ascii_digit)) return std::nullopt;
    if (!port.empty() && std::stoul(std::string(port)) > 65535) return std::nullopt;
  }
  if (host.empty() || !std::ranges::all_of(host, is_plain_host_char)) return std::nullopt;
  std::string_view last = host;
  if (last.ends_with('.')) last.remove_suffix(1);
  last = last.substr(last.rfind('.') == std::string_view::npos ? 0 : last.rfind('.') + 1);
  if (last.empty() || base::is_ascii_digit(last.front())) return std::nullopt;
  for (std::size_t at = 0; at < host.size();) {
    if (base::ascii_iequals(host.substr(at, 4), "xn--")) return std::nullopt;
    const std::size_t dot = host.find('.', at);
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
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
  // Plain addresses are printable ASCII: nothing to trim or to check.
  if (const auto host = plain_url_host(text)) return without_www(base::ascii_lowercase(*host));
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
