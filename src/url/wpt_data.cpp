#include "url/wpt_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "base/text.h"

namespace url::testing {
namespace {

bool is_surrogate_escape(std::string_view text, size_t at, unsigned low, unsigned high) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return false;
  unsigned value = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    const int digit = base::ascii_hex_value(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value >= low && value <= high;
}

// The corpora hold a few unpaired surrogates ("\ud800"), which JSON allows
// but UTF-8 cannot carry. Browsers turn them into U+FFFD before the URL
// parser sees them; so does this.
std::string replace_lone_surrogate_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A high surrogate followed at once by a low one is a valid pair, so all 12 characters are
    // copied; 11 here plus the loop's increment skip the pair.
    if (is_surrogate_escape(text, i, 0xD800, 0xDBFF) &&
        is_surrogate_escape(text, i + 6, 0xDC00, 0xDFFF)) {
      out.append(text.substr(i, 12));
      i += 11;
    } else if (is_surrogate_escape(text, i, 0xD800, 0xDFFF)) {
      out += "\\ufffd";
      i += 5;
    } else {
      out.append(text.substr(i, 2));  // any other escape, e.g. "\\\\"
      ++i;
    }
  }
  return out;
}

}  // namespace

nlohmann::json load_wpt_json(std::string_view name) {
  const std::string path = std::string(ORVANTA_SOURCE_DIR) + "/tests/data/wpt-url/" + std::string(name);
  std::ifstream in(path);
  if (!in) {
    // ADD_FAILURE marks the test failed but lets it continue; the empty array makes the caller run
    // no cases.
    ADD_FAILURE() << "cannot open " << path;
    return nlohmann::json::array();
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // With exceptions off, a syntax error gives a discarded value rather than a throw, and that
  // value is checked next.
  auto corpus = nlohmann::json::parse(replace_lone_surrogate_escapes(text), nullptr,
                                      /*allow_exceptions=*/false);
  if (corpus.is_discarded()) {
    ADD_FAILURE() << "cannot parse " << path;
    return nlohmann::json::array();
  }
  return corpus;
}

std::map<std::string, std::string> load_exceptions(std::string_view name) {
  // The path is fixed and `name` only filters entries. An unreadable file parses to a discarded
  // value, which is not an array, so it is reported here.
  const std::string path = std::string(ORVANTA_SOURCE_DIR) + "/src/url/wpt_exceptions.json";
  std::ifstream in(path);
  const auto list = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::map<std::string, std::string> out;
  for (const auto& entry : list) {
    // A missing key reads as an empty string. When an input repeats, the later entry's reason
    // overwrites the earlier one.
    if (entry.value("file", "") == name) out[entry.value("input", "")] = entry.value("reason", "");
  }
  return out;
}

std::string Tally::summary(std::string_view name) const {
  std::string out = "wpt " + std::string(name) + ": " + std::to_string(passed) + " passed, " +
                    std::to_string(failed) + " failed";
  // The excepted part appears only when at least one case was excepted.
  if (excepted > 0) out += ", " + std::to_string(excepted) + " excepted";
  return out;
}

std::vector<nlohmann::json> wpt_cases(const nlohmann::json& corpus) {
  std::vector<nlohmann::json> cases;
  for (const auto& entry : corpus) {
    if (entry.is_object()) cases.push_back(entry);
  }
  return cases;
}

}  // namespace url::testing
