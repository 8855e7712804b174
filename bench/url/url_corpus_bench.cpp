// Parses and serialises every URL of a corpus file (one per line) and prints
// the CPU time per URL of the best of several rounds (on a shared machine
// wall-clock time mostly measures the other processes). Driven by compare_node.js, which
// writes the corpus and times Node's URL on the same inputs.
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "url/url.h"

namespace {

double cpu_ns() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cout << "usage: url_corpus_bench <corpus-file> [rounds]; "
                 "run node bench/url/compare_node.js <this program> for the Node comparison\n";
    return 0;
  }
  std::ifstream in(argv[1]);
  std::vector<std::string> urls;
  for (std::string line; std::getline(in, line);) urls.push_back(line);
  if (urls.empty()) {
    std::cerr << "empty corpus\n";
    return 1;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  double best = std::numeric_limits<double>::max();
  size_t sink = 0;
  for (int round = 0; round < rounds; ++round) {
    const double start = cpu_ns();
    for (const std::string& s : urls) {
      auto parsed = url::parse(s);
      if (parsed) sink += parsed->href().size();
    }
    best = std::min(best, (cpu_ns() - start) / static_cast<double>(urls.size()));
  }
  std::cout << best << " ns/url (" << urls.size() << " urls, checksum " << sink << ")\n";
  return 0;
}
