// The triangular solve that the LU factorisation asks for: L X = B, L unit lower triangular.
#include "bench/support.h"
#include "blas/kernels/trsm/solvers.h"

namespace zor::bench {
namespace {

void unit_lower_solve(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const auto a = random_array<double>(std::size_t(m) * m);
  // Small entries below the diagonal keep X of the size of B over repeated solves.
  for (std::size_t at = 0; at < std::size_t(m) * m; ++at) a[at] /= m;
  const auto b = random_array<double>(std::size_t(m) * n);
  const double alpha = 1;
  for (auto _ : state) {
    blas::zor_blas_dtrsm_kernel_driver("Left", "Lower", "No transpose", "Unit", &m, &n, &alpha,
                                       a.get(), &m, b.get(), &m);
    benchmark::DoNotOptimize(b.get());
  }
  report_speed(state, double(m) * (m - 1) * n);
}

BENCHMARK(unit_lower_solve)->Args({256, 2000})->Args({64, 2000})->Args({1000, 1000});

}  // namespace
}  // namespace zor::bench
