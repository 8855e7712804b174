// A parsed URL (URL Standard record) with its serialisation, and the parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace url {

// One URL as the URL Standard's basic parser produces it. Members hold the
// already percent-encoded components; assigning them directly bypasses all
// validation, so callers that edit a URL must put encoded text in.
struct Url {
  std::string scheme;  // lower-case, without ":"
  std::string username;
  std::string password;
  // Serialised host: a lower-case ASCII domain, dotted IPv4, "[...]" IPv6,
  // an opaque host, or "" (the empty host, e.g. "file:///x"). Absent for
  // URLs without an authority ("mailto:a@b", "foo:/x").
  std::optional<std::string> host;
  // Explicit port; never the scheme's default port, which the parser drops.
  std::optional<std::uint16_t> port;
  // Set for URLs whose path is one opaque string ("mailto:a@b", "data:,x");
  // `path` is then empty.
  std::optional<std::string> opaque_path;
  // The path segments, each written with the "/" before it: "/a/b" for the
  // segments "a" and "b", "/" for one empty segment, "" for none.
  std::string path;
  std::optional<std::string> query;     // without "?"
  std::optional<std::string> fragment;  // without "#"

  // True for http, https, ws, wss, ftp and file.
  bool is_special() const;
  // The scheme's default port (http 80, https 443, ws 80, wss 443, ftp 21).
  std::optional<std::uint16_t> default_port() const;
  // `port`, else `default_port()`.
  std::optional<std::uint16_t> port_or_default() const;

  // Replace the query or fragment with `text` (UTF-8, without "?" or "#"),
  // percent-encoded as the parser encodes it; tabs and newlines are dropped
  // and invalid UTF-8 becomes U+FFFD. Text that is already encoded stays as
  // it is. To remove a query or fragment with its "?" or "#", reset the
  // member.
  void set_query(std::string_view text);
  void set_fragment(std::string_view text);

  // Whether the serialisation ends with the fragment.
  enum class Fragment { kInclude, kExclude };

  // The serialisation ("href").
  std::string href(Fragment fragment = Fragment::kInclude) const;

  // The URL API's getters, each as JavaScript's URL object returns it.
  std::string protocol() const;  // scheme + ":"
  std::string hostname() const;  // host, or "" when absent
  std::string host_and_port() const;  // "host" getter: hostname + ":port"
  std::string port_text() const;  // "" when no explicit port
  std::string pathname() const;
  std::string search() const;  // "?" + query, or "" when absent or empty
  std::string hash() const;    // "#" + fragment, or "" when absent or empty

 private:
  void append_pathname(std::string& out) const;
};

// URL Standard "basic URL parser" (UTF-8, no state override). Parses `input`
// (UTF-8; invalid sequences count as U+FFFD) against `base`, which may be
// null for absolute URLs. Leading and trailing C0 controls and spaces and
// every tab and newline are ignored. On failure returns a short lower-case
// reason ("invalid host", "relative URL without a base", ...).
[[nodiscard]] Result<Url> parse(std::string_view input, const Url* base = nullptr);

}  // namespace url
