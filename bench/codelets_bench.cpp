// The small whole-transform codelets, one call on data in the first-level cache.
#include "bench/support.h"
#include "primitives/codelets/tables.h"

namespace zor::bench {
namespace {

using primitives::VrxCdlFftTable;

void complex_double(benchmark::State& state) {
  // The benchmark argument is the base-two logarithm of the length, so the range 3 to 6 times 8,
  // 16, 32 and 64 points.
  const int order = static_cast<int>(state.range(0));
  const VrxCdlFftTable<double>& table = *primitives::vrx_cdl_fft_table<double>;
  // The table may stop below a registered order, so this test must precede the indexing of
  // complex_fwd; the skip returns before anything is timed or reported.
  if (order >= table.complex_orders) return state.SkipWithError("no codelet of this length");
  const int n = 1 << order;
  const Array<double> data = random_array<double>(2 * n);
  const Array<double> result = random_array<double>(2 * n);
  for (auto _ : state) {
    table.complex_fwd[order](data.get(), result.get());
    benchmark::DoNotOptimize(result.get());
    benchmark::ClobberMemory();
  }
  report_speed(state, transform_operations(n));
}

BENCHMARK(complex_double)->DenseRange(3, 6);

void split_double(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const VrxCdlFftTable<double>& table = *primitives::vrx_cdl_fft_table<double>;
  if (order >= table.split_orders) return state.SkipWithError("no codelet of this length");
  const int n = 1 << order;
  const Array<double> data = random_array<double>(2 * n);
  const Array<double> result = random_array<double>(2 * n);
  for (auto _ : state) {
    // Real parts fill the first n values and imaginary parts the next n: for order 3, data[2]
    // pairs with data[10].
    table.split_fwd[order](data.get(), data.get() + n, result.get(), result.get() + n);
    benchmark::DoNotOptimize(result.get());
    benchmark::ClobberMemory();
  }
  report_speed(state, transform_operations(n));
}

BENCHMARK(split_double)->DenseRange(3, 6);

}  // namespace
}  // namespace zor::bench
