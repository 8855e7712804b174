// The keystrokes of the address-bar benchmarks: twenty realistic words
// letter by letter, a typo of each letter by letter, and rare one- and
// two-character texts (the start of a typo, a rare letter, LIKE's
// wildcards).
#pragma once

#include <string>
#include <vector>

#include "profile_generator.h"

namespace history::bench {

// One- and two-character texts that occur in few or no rows of a generated
// profile, and a few that occur in many.
inline const std::vector<std::string>& short_texts() {
  static const std::vector<std::string> kShort{
      "gt", "cf", "dt", "yu", "gr", "qz", "xj", "zq", "kx", "vq", "jj", "wq", "fz", "pq", "hx", "zx",
      "bk", "dk", "tg", "mf", "ql", "qw", "vb", "yy", "q",  "j",  "z",  "x",  "Q",  "Z",  "GT", "Yu",
      "%",  "_",  "\\", "%_", "1%", "\u00fc", "\u00e9", "\u65e5", "\u00df", "\u00c9t", "\u0436", "k\u00fc"};
  return kShort;
}

inline std::vector<std::string> keystrokes() {
  std::vector<std::string> typed;
  for (const auto& w : typed_words()) {
    for (std::size_t n = 1; n <= w.size(); ++n) typed.push_back(w.substr(0, n));
  }
  for (const auto& w : typo_words()) {
    for (std::size_t n = 1; n <= w.size(); ++n) typed.push_back(w.substr(0, n));
  }
  for (const auto& s : short_texts()) typed.push_back(s);
  return typed;
}

}  // namespace history::bench
