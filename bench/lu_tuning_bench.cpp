// The task graph's tuned values, tried one by one on a team: what the LU tuning trees choose from.
// Arguments: m, n, threads, the two block widths, the narrow percentage, the panel team and the
// update team (early and late alike), and the switch percentage.
#include <cstring>
#include <vector>

#include "bench/support.h"
#include "lapack/lu.h"
#include "lapack/task_graph.h"
#include "service/threads.h"

namespace zor::bench {
namespace {

void task_graph(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const int team_limit = static_cast<int>(state.range(2));
  lapack::LuTunedParams params{};
  params.width = static_cast<int>(state.range(3));
  params.narrow_width = std::min(params.width, static_cast<int>(state.range(4)));
  params.narrow_percentage = static_cast<int>(state.range(5));
  const int panel = static_cast<int>(state.range(6)), update = static_cast<int>(state.range(7));
  params.teams = {panel, update, panel, update};
  params.switch_percentage = static_cast<int>(state.range(8));
  const int team = lapack::zor_lapack_dgetrf_team_for(params, m, n, team_limit);
  const std::size_t count = std::size_t(m) * n;
  const auto original = random_array<double>(count);
  const auto a = random_array<double>(count);
  std::vector<int> ipiv(std::min(m, n));
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(a.get(), original.get(), count * sizeof(double));
    int info = 0, granted = 0;
    state.ResumeTiming();
    if (team > 1) {
      lapack::zor_lapack_dgetrf_task_graph_run(params, team, &m, &n, a.get(), &m, ipiv.data(),
                                               &info, granted);
    } else {
      lapack::zor_lapack_dgetrf_recursive(&m, &n, a.get(), &m, ipiv.data(), &info);
    }
  }
  const double k = std::min(m, n), big = std::max(m, n);
  report_speed(state, k * k * (big - k / 3), team_limit);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"m", "n", "t", "nb", "nb2", "pct", "pt", "ut", "sw"});
  for (const int threads : {4, 8}) {
    for (const int n : {1500, 3000, 5000}) {
      for (const int width : {112, 160, 256}) {
        for (const auto& [panel, update] : {std::pair{2, 1}, {2, 2}, {4, 2}, {4, 4}}) {
          benchmark->Args({n, n, threads, width, width, 60, panel, update, 60});
        }
      }
    }
  }
}

BENCHMARK(task_graph)->Apply(sizes)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace zor::bench
