// The LU factorisation of square matrices, counted as 2 n^3 / 3, on one thread and on a team.
#include <cstring>
#include <vector>

#include "bench/support.h"
#include "lapack/lu.h"
#include "service/threads.h"

namespace zor::bench {
namespace {

// Arguments: n and the threads.
void factor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int team = static_cast<int>(state.range(1));
  const ThreadLimit threads(team);
  const std::size_t count = std::size_t(n) * n;
  const auto original = random_array<double>(count);
  const auto a = random_array<double>(count);
  std::vector<int> ipiv(n);
  int info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(a.get(), original.get(), count * sizeof(double));
    state.ResumeTiming();
    lapack::zor_lapack_dgetrf(&n, &n, a.get(), &n, ipiv.data(), &info);
    benchmark::DoNotOptimize(a.get());
  }
  report_speed(state, 2.0 * n * n * n / 3, team);
}

BENCHMARK(factor)
    ->ArgNames({"n", "threads"})
    ->Args({100, 1})
    ->Args({300, 1})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Args({300, 8})
    ->Args({500, 8})
    ->Args({1000, 8})
    ->Args({2000, 8})
    ->Args({6000, 8})
    ->UseRealTime();

}  // namespace
}  // namespace zor::bench
