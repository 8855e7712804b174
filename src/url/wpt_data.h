// Test helpers: the web-platform-tests URL corpora in tests/data/wpt-url/,
// the exceptions our ICU forces on them, and the pass/fail summary line.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace url::testing {

// The parsed JSON file `name` of tests/data/wpt-url/; the test fails and an
// empty array is returned when it cannot be read.
nlohmann::json load_wpt_json(std::string_view name);

// The object entries of a corpus; the strings between them are comments.
std::vector<nlohmann::json> wpt_cases(const nlohmann::json& corpus);

// Inputs of corpus `name` that src/url/wpt_exceptions.json excepts, each
// with its reason. Only entries that fail because the machine's ICU carries
// older Unicode data than the corpus belong there.
std::map<std::string, std::string> load_exceptions(std::string_view name);

// Counts of one corpus run; `summary` prints
// "wpt <name>: N passed, N failed" (plus ", N excepted" when any were).
struct Tally {
  int passed = 0;
  int failed = 0;
  int excepted = 0;
  std::string summary(std::string_view name) const;
};

}  // namespace url::testing
