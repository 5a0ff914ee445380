// The dot product and the matrix product, as a share of the peak of the threads they use.
#include <zor_blas.h>

#include "bench/support.h"
#include "service/threads.h"

namespace zor::bench {
namespace {

void dot(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), one = 1;
  const Array<double> x = random_array<double>(n), y = random_array<double>(n);
  const ThreadLimit threads(1);
  for (auto _ : state) benchmark::DoNotOptimize(DDOT(&n, x.get(), &one, y.get(), &one));
  report_speed(state, 2.0 * n);
}

// Arguments: m, n, k, the two letters as 0 for "N" and 1 for "T", and the threads.
void product(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const int k = static_cast<int>(state.range(2));
  const char* transa = state.range(3) ? "T" : "N";
  const char* transb = state.range(4) ? "T" : "N";
  const int team = static_cast<int>(state.range(5));
  const int lda = state.range(3) ? k : m, ldb = state.range(4) ? n : k;
  const Array<double> a = random_array<double>(static_cast<std::size_t>(m) * k);
  const Array<double> b = random_array<double>(static_cast<std::size_t>(k) * n);
  Array<double> c = random_array<double>(static_cast<std::size_t>(m) * n);
  const double alpha = 1, beta = 1;
  const ThreadLimit threads(team);
  for (auto _ : state) {
    DGEMM(transa, transb, &m, &n, &k, &alpha, a.get(), &lda, b.get(), &ldb, &beta, c.get(), &m);
    benchmark::ClobberMemory();
  }
  report_speed(state, 2.0 * m * n * k, team);
}

void square_products(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"m", "n", "k", "ta", "tb", "threads"});
  for (const int size : {16, 64, 256}) benchmark->Args({size, size, size, 0, 0, 1});
  for (const int size : {1000, 2000}) {
    for (const int ta : {0, 1}) {
      for (const int tb : {0, 1}) benchmark->Args({size, size, size, ta, tb, 1});
    }
  }
  benchmark->Args({2000, 2000, 64, 0, 0, 1});
  benchmark->Args({2000, 32, 2000, 0, 0, 1});
  benchmark->Args({2000, 2000, 2000, 0, 0, 8});
  // Without the level-3 framework: the square shares copies of A, the flat deep one of B.
  benchmark->Args({1000, 1000, 1000, 0, 0, 4});
  benchmark->Args({1000, 1000, 60, 0, 0, 4});
}

BENCHMARK(dot)->Arg(1000);
BENCHMARK(product)->Apply(square_products)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor::bench
