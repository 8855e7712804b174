// The URL parser, with and without a base. Property: the serialisation of a
// parsed URL parses again, to the same URL.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "url/url.h"

namespace {

bool same(const url::Url& a, const url::Url& b) {
  return a.scheme == b.scheme && a.username == b.username && a.password == b.password && a.host == b.host &&
         a.port == b.port && a.opaque_path == b.opaque_path && a.path == b.path && a.query == b.query &&
         a.fragment == b.fragment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the base: none, a special URL, an opaque one, a file URL.
  static constexpr std::string_view kBases[] = {"", "https://user:pw@example.com:8080/a/b/c?q=1#f",
                                                "sc://host/dir/file?x", "file:///C:/dir/file"};
  const std::string_view base_text = kBases[data[0] % std::size(kBases)];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  url::Url base;
  const url::Url* base_ptr = nullptr;
  if (!base_text.empty()) {
    auto parsed_base = url::parse(base_text);
    FUZZ_CHECK(parsed_base, "a base does not parse");
    base = std::move(*parsed_base);
    base_ptr = &base;
  }
  const auto parsed = url::parse(input, base_ptr);
  if (!parsed) return 0;
  const std::string href = parsed->href();
  const auto again = url::parse(href);
  FUZZ_CHECK(again, "a serialised URL does not parse");
  FUZZ_CHECK(again->href() == href, "a serialised URL serialises differently");
  FUZZ_CHECK(same(*again, *parsed), "a serialised URL parses to another URL");
  // The same without the fragment.
  const std::string bare = parsed->href(url::Url::Fragment::kExclude);
  const auto bare_again = url::parse(bare);
  FUZZ_CHECK(bare_again, "a serialised URL without its fragment does not parse");
  FUZZ_CHECK(bare_again->href() == bare, "a serialised URL without its fragment serialises differently");
  return 0;
}
