/*
 * Reads and writes the site allowlist held in one setting value. Pieces of the stored text are
 * normalised to lower-case ASCII hosts within DNS length limits and collected in a std::set, which
 * sorts and merges them; serialize_allowlist joins that set back with commas. set_site_allowlisted
 * reads, edits and rewrites the whole value, while allowlist_rule_exceptions reads the same value
 * more loosely for the blocking rules.
 */
#include "data/allowlist.h"

#include <algorithm>

#include "base/text.h"
#include "data/settings.h"

namespace data {
namespace {

bool is_host_char(char c) {
  // Only lower-case letters pass, so this runs after lower-casing; the dot lets empty labels and
  // leading dots through.
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// DNS limits: no name is longer than 253 characters, no label than 63. A
// longer "host" names no site; and since every content-blocking rule carries
// the whole list, one such entry would weigh on every start.
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

bool fits_dns_limits(std::string_view host) {
  if (host.size() > kMaxHostLength) return false;
  // Runs while begin <= size so the label after the last dot is measured too; a leading dot or
  // ".." gives an empty label, which passes.
  for (std::size_t begin = 0; begin <= host.size();) {
    const std::size_t dot = std::min(host.find('.', begin), host.size());
    if (dot - begin > kMaxLabelLength) return false;
    begin = dot + 1;
  }
  return true;
}

// Calls `each(piece)` for every piece of `text` between the `separators`.
template <class F>
void for_each_piece(std::string_view text, std::string_view separators, F&& each) {
  for (;;) {
    // Every call sees at least one piece: empty text gives one empty piece and adjacent separators
    // give empty pieces between them, so callers must drop those.
    const std::size_t end = text.find_first_of(separators);
    each(text.substr(0, end));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::optional<std::string> normalize_allowlist_host(std::string_view text) {
  // Invalid UTF-8 holds non-ASCII bytes, which a host may not contain anyway.
  if (!base::is_valid_utf8(text)) return std::nullopt;
  std::string_view trimmed = base::trim_unicode_whitespace(text);
  while (!trimmed.empty() && trimmed.back() == '.') trimmed.remove_suffix(1);
  // Length is checked before copying, so a megabyte of input is refused without a lower-cased copy
  // being made.
  if (trimmed.empty() || !fits_dns_limits(trimmed)) return std::nullopt;
  std::string host(trimmed);
  base::ascii_lowercase_in_place(host);
  if (!std::ranges::all_of(host, is_host_char)) return std::nullopt;
  return host;
}

std::set<std::string> parse_allowlist(std::string_view text) {
  std::set<std::string> hosts;
  // A carriage return is no separator but is trimmed off by normalize_allowlist_host, so
  // "a.com\r\nb.com" still yields two hosts.
  for_each_piece(text, ",\n ", [&](std::string_view piece) {
    if (auto host = normalize_allowlist_host(piece)) hosts.insert(std::move(*host));
  });
  return hosts;
}

std::vector<std::string> allowlist_rule_exceptions(std::string_view stored) {
  const std::string text = base::to_utf8_lossy(stored);
  std::vector<std::string> hosts;
  for_each_piece(text, ",\n", [&](std::string_view piece) {
    piece = base::trim_unicode_whitespace(piece);
    if (!piece.empty()) hosts.emplace_back(piece);
  });
  return hosts;
}

std::string serialize_allowlist(const std::set<std::string>& hosts) {
  std::string out;
  for (const std::string& host : hosts) {
    if (!out.empty()) out += ',';
    out += host;
  }
  return out;
}

bool is_site_allowlisted(storage::Database& db, std::string_view host) {
  const auto normalized = normalize_allowlist_host(host);
  if (!normalized) return false;
  const auto stored = get_setting(db, settings::kAdBlockAllowlist.key);
  // !stored is a failed read, !*stored a missing row; both answer false.
  if (!stored || !*stored) return false;
  return parse_allowlist(**stored).contains(*normalized);
}

Result<void> set_site_allowlisted(storage::Database& db, std::string_view host, bool allowlisted) {
  auto normalized = normalize_allowlist_host(host);
  // A rejected host returns success before anything is read, so the stored text stays exactly as
  // it was.
  if (!normalized) return {};
  auto stored = get_setting(db, settings::kAdBlockAllowlist.key);
  if (!stored) return fail(std::move(stored).error());
  // A missing row reads as an empty list.
  std::set<std::string> hosts = parse_allowlist(stored->value_or(""));
  if (allowlisted) {
    hosts.insert(std::move(*normalized));
  } else {
    hosts.erase(*normalized);
  }
  return set_setting(db, settings::kAdBlockAllowlist.key, serialize_allowlist(hosts));
}

}  // namespace data
