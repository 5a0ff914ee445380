// What the benchmarks share: their data, and speeds as a share of the measured peak.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <random>

#include "service/memory.h"

namespace zor::bench {

// Call after the timing loop, with the operations of one iteration. Reports GFLOP/s and the percent
// of the double-precision peak that so many threads reach together in this run. A benchmark on
// several threads must be registered with UseRealTime().
void report_speed(benchmark::State& state, double operations, int threads = 1);

// The customary count for a complex transform; a real one counts half.
inline double transform_operations(double n) { return 5 * n * std::log2(n); }

template <class T>
using Array = std::unique_ptr<T[], decltype(&zor_serv_free)>;

// Values in [-1, 1), aligned to a cache line.
template <class T>
Array<T> random_array(std::size_t count) {
  Array<T> array(static_cast<T*>(zor_serv_malloc(count * sizeof(T))), zor_serv_free);
  static std::minstd_rand generator;
  std::uniform_real_distribution<T> uniform(-1, 1);
  for (std::size_t at = 0; at < count; ++at) array[at] = uniform(generator);
  return array;
}

}  // namespace zor::bench
