#include "bench/support.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "bench/peak.h"
#include "tests/support/variants.h"

namespace zor::bench {
namespace {

// Operations a second, in the best of many short runs over half a second. An idle processor runs
// slowly at first, so the runs follow a quarter of a second of the same loop.
double measure_peak(int threads) {
  const int rounds = threads == 1 ? 200'000 : 2'000'000;
  for (const double start = omp_get_wtime(); omp_get_wtime() - start < 0.25;) {
#pragma omp parallel num_threads(threads)
    peak_loop(rounds);
  }
  double best = 0;
  for (const double first = omp_get_wtime(); omp_get_wtime() - first < 0.5;) {
    double operations = 0;
    const double start = omp_get_wtime();
#pragma omp parallel num_threads(threads) reduction(+ : operations)
    operations += peak_loop(rounds);
    best = std::max(best, operations / (omp_get_wtime() - start));
  }
  return best;
}

double peak(int threads) {
  static std::map<int, double> peaks;
  if (!peaks.contains(threads)) peaks[threads] = measure_peak(threads);
  return peaks[threads];
}

}  // namespace

void report_speed(benchmark::State& state, double operations, int threads) {
  constexpr auto per_second = benchmark::Counter::kIsIterationInvariantRate;
  state.counters["GFLOP"] = benchmark::Counter(operations / 1e9, per_second);
  state.counters["%peak"] = benchmark::Counter(100 * operations / peak(threads), per_second);
}

}  // namespace zor::bench

int main(int argument_count, char** arguments) {
  if (!zor::test::pose_as_requested_variant(argument_count, arguments)) {
    std::puts("This processor lacks the variant.");
    return 0;
  }
  benchmark::Initialize(&argument_count, arguments);
  std::printf("Peak of one thread: %.1f GFLOP/s\n", zor::bench::peak(1) / 1e9);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
