// The single-thread product of the variant's dgemm driver, as a share of one thread's peak.
#include "bench/support.h"
#include "blas/kernels/kernels.h"

namespace zor::bench {
namespace {

// Arguments: m, n, k and the two letters as 0 for "N" and 1 for "T".
void single_thread_product(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const int k = static_cast<int>(state.range(2));
  const char* transa = state.range(3) ? "T" : "N";
  const char* transb = state.range(4) ? "T" : "N";
  const int lda = state.range(3) ? k : m, ldb = state.range(4) ? n : k;
  const auto a = random_array<double>(std::size_t(m) * k);
  const auto b = random_array<double>(std::size_t(k) * n);
  const auto c = random_array<double>(std::size_t(m) * n);
  const double alpha = 1, beta = 1;
  for (auto _ : state) {
    blas::zor_blas_dgemm_kernel_driver(transa, transb, &m, &n, &k, &alpha, a.get(), &lda, b.get(),
                                       &ldb, &beta, c.get(), &m);
    benchmark::ClobberMemory();
  }
  report_speed(state, 2.0 * m * n * k);
}

void shapes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"m", "n", "k", "ta", "tb"});
  for (const int size : {16, 64, 256}) benchmark->Args({size, size, size, 0, 0});
  for (const int size : {1000, 2000}) {
    for (const int ta : {0, 1}) {
      for (const int tb : {0, 1}) benchmark->Args({size, size, size, ta, tb});
    }
  }
  benchmark->Args({2000, 2000, 64, 0, 0});
  benchmark->Args({2000, 32, 2000, 0, 0});
}

BENCHMARK(single_thread_product)->Apply(shapes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor::bench
