// Small helpers the benchmarks share: thread CPU time and the statistics
// they report over repetitions or over single timed calls.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// CPU time of the calling thread in milliseconds, which other processes on
// a busy machine do not inflate (page reads from the OS cache count, as
// system time).
inline double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The value below which a share `p` (0 to 1) of `v` lies; 1 gives the largest.
inline double percentile(std::vector<double> v, double p) {
  std::ranges::sort(v);
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// Statistics over repetitions, for ComputeStatistics: the machine is shared,
// so the fastest repetition is the least disturbed one, and the slowest
// shows how far the disturbance went.
inline double fastest(const std::vector<double>& v) { return *std::ranges::min_element(v); }
inline double slowest(const std::vector<double>& v) { return *std::ranges::max_element(v); }

}  // namespace bench
