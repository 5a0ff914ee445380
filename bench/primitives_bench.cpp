// The primitives layer's transforms by route: the prime 1009 through the chirp convolution (the
// layer's target: 5% of the peak, counting 5 n log2 n), a factorised length, a direct one.
#include "bench/support.h"
#include "primitives/dft.h"

namespace zor::bench {
namespace {

void complex_double(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  primitives::VrxDftSpec<double>* spec = nullptr;
  if (primitives::vrx_dft_create_c2c(&spec, n, primitives::scale_none, 0) !=
      primitives::VrxStatus::ok) {
    state.SkipWithError("no record");
    return;
  }
  std::int32_t work_bytes = 0;
  primitives::vrx_dft_get_buffer_size_c2c(spec, &work_bytes);
  Array<double> data = random_array<double>(2 * n);
  Array<std::byte> work(static_cast<std::byte*>(zor_serv_malloc(work_bytes + 1)), zor_serv_free);
  for (auto _ : state) {
    primitives::vrx_dft_fwd_c2c(data.get(), data.get(), spec, work.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, transform_operations(n));
  primitives::vrx_dft_free_c2c(spec);
}

BENCHMARK(complex_double)->Arg(1009)->Arg(1000)->Arg(89);

}  // namespace
}  // namespace zor::bench
