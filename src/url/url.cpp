/*
 * Implements Url's scheme lookup, setters, serialiser and getters. kSpecialSchemes is the one
 * table behind is_special and default_port; file is special but has no default port, marked by -1.
 * href builds the serialisation from the fields as they stand, and each getter is a small
 * projection of the same fields. pathname shares append_pathname with href.
 */
#include "url/url.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/text.h"
#include "url/percent_encoding.h"

namespace url {
namespace {

constexpr auto kSpecialSchemes = std::to_array<std::pair<std::string_view, int>>({
    {"file", -1},
    {"ftp", 21},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
});

// The match is exact, so the stored scheme must already be lower-case.
const std::pair<std::string_view, int>* find_special(std::string_view scheme) {
  for (const auto& entry : kSpecialSchemes) {
    if (entry.first == scheme) return &entry;
  }
  return nullptr;
}

std::string encode_component(std::string_view text, const PercentEncodeSet& set) {
  // Invalid UTF-8 is replaced first, then tabs and newlines are removed, and only then is the text
  // encoded. "%" is in neither query set nor the fragment set, so existing escapes survive.
  std::string clean = base::to_utf8_lossy(text);
  std::erase_if(clean, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  return percent_encode(clean, set);
}

}  // namespace

void Url::set_query(std::string_view text) {
  query = encode_component(text, is_special() ? kSpecialQuerySet : kQuerySet);
}

void Url::set_fragment(std::string_view text) { fragment = encode_component(text, kFragmentSet); }

bool Url::is_special() const { return find_special(scheme) != nullptr; }

std::optional<std::uint16_t> Url::default_port() const {
  const auto* entry = find_special(scheme);
  // Both an unknown scheme and file's -1 give no default port.
  if (entry == nullptr || entry->second < 0) return std::nullopt;
  return static_cast<std::uint16_t>(entry->second);
}

std::optional<std::uint16_t> Url::port_or_default() const {
  return port ? port : default_port();
}

// URL Standard, "URL serializer".
std::string Url::href(Fragment fragment_part) const {
  std::string out;
  // The 16 is a margin for "://", ":", "@", "?", "#" and port digits.
  size_t size = scheme.size() + username.size() + password.size() + 16;
  for (const auto* part : {&host, &opaque_path, &query, &fragment}) size += part->has_value() ? (*part)->size() : 0;
  out.reserve(size + path.size());
  out += scheme;
  out += ':';
  if (host) {
    out += "//";
    // The userinfo is written only when one part is non-empty: username "u" with an empty password
    // gives "u@".
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) {
        out += ':';
        out += password;
      }
      out += '@';
    }
    out += *host;
    if (port) {
      out += ':';
      out += std::to_string(*port);
    }
  } else if (!opaque_path && path.starts_with("//")) {
    // Keeps "web+demo:/.//not-a-host/" from reading back with a host.
    out += "/.";
  }
  append_pathname(out);
  if (query) {
    out += '?';
    out += *query;
  }
  if (fragment && fragment_part == Fragment::kInclude) {
    out += '#';
    out += *fragment;
  }
  return out;
}

void Url::append_pathname(std::string& out) const {
  out += opaque_path ? *opaque_path : path;
}

std::string Url::protocol() const { return scheme + ":"; }

std::string Url::hostname() const { return host.value_or(""); }

std::string Url::host_and_port() const {
  if (!port) return hostname();
  return hostname() + ":" + port_text();
}

std::string Url::port_text() const { return port ? std::to_string(*port) : ""; }

std::string Url::pathname() const {
  std::string out;
  append_pathname(out);
  return out;
}

std::string Url::search() const {
  // An empty query gives "" here, while href still writes "?".
  return query && !query->empty() ? "?" + *query : "";
}

std::string Url::hash() const {
  return fragment && !fragment->empty() ? "#" + *fragment : "";
}

}  // namespace url
