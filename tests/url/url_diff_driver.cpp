// Reads one JSON array [input, base or null] per line and writes one JSON
// line per input: null when the URL does not parse, else [href, hostname,
// the query re-serialised as application/x-www-form-urlencoded]. The Node
// side of the differential test writes the same with URL and URLSearchParams.
#include <nlohmann/json.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "url/form_urlencoded.h"
#include "url/url.h"

namespace {

nlohmann::json describe(const std::string& input, const std::optional<std::string>& base_text) {
  std::optional<url::Url> base;
  if (base_text) {
    auto parsed_base = url::parse(*base_text);
    if (!parsed_base) return nullptr;
    base = std::move(*parsed_base);
  }
  auto parsed = url::parse(input, base ? &*base : nullptr);
  if (!parsed) return nullptr;
  const std::string params =
      url::serialize_form_urlencoded(url::parse_form_urlencoded(parsed->query.value_or("")));
  return nlohmann::json::array({parsed->href(), parsed->hostname(), params});
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const auto request = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!request.is_array() || request.size() != 2 || !request[0].is_string()) {
      std::cerr << "bad request line: " << line << "\n";
      return 2;
    }
    std::optional<std::string> base;
    if (request[1].is_string()) base = request[1].get<std::string>();
    std::cout << describe(request[0].get<std::string>(), base).dump(
                     -1, ' ', false, nlohmann::json::error_handler_t::replace)
              << "\n";
  }
  return 0;
}
