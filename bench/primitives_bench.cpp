// The primitives layer's transforms by route: the prime 1009 through the chirp convolution (the
// layer's target: 5% of the peak, counting 5 n log2 n), a factorised length, a direct one; and the
// powers of two, out of place, complex and real (counting half), in both precisions.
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

// The factorised lengths over the mixed-radix stages: 1000, 360 and 6000.
BENCHMARK(complex_double)->Arg(1009)->Arg(1000)->Arg(360)->Arg(6000)->Arg(89);

template <class T, primitives::VrxStorage Storage>
void power_of_two(benchmark::State& state) {
  using namespace primitives;
  const auto n = static_cast<std::int32_t>(state.range(0));
  const bool real = Storage == VrxStorage::real;
  VrxDftSpec<T>* spec = nullptr;
  if ((real ? vrx_dft_create_r2c<T> : vrx_dft_create_c2c<T>)(&spec, n, scale_none, 0) !=
      VrxStatus::ok) {
    state.SkipWithError("no record");
    return;
  }
  std::int32_t work_bytes = 0;
  (real ? vrx_dft_get_buffer_size_r2c<T> : vrx_dft_get_buffer_size_c2c<T>)(spec, &work_bytes);
  const std::size_t values = real ? n : 2 * std::size_t(n);
  Array<T> src = random_array<T>(values);
  Array<T> dst = random_array<T>(values);
  Array<std::byte> work(static_cast<std::byte*>(zor_serv_malloc(work_bytes + 1)), zor_serv_free);
  for (auto _ : state) {
    if constexpr (real) {
      vrx_dft_fwd_r2c_perm(src.get(), dst.get(), spec, work.get());
    } else {
      vrx_dft_fwd_c2c(src.get(), dst.get(), spec, work.get());
    }
    benchmark::DoNotOptimize(dst[0]);
  }
  report_speed(state, transform_operations(n) / (real ? 2 : 1));
  (real ? vrx_dft_free_r2c<T> : vrx_dft_free_c2c<T>)(spec);
}

void pow2_lengths(benchmark::internal::Benchmark* benchmark) {
  for (const int n : {1024, 4096, 65536, 1 << 20}) benchmark->Arg(n);
}

BENCHMARK(power_of_two<double, primitives::VrxStorage::complex>)->Apply(pow2_lengths);
BENCHMARK(power_of_two<float, primitives::VrxStorage::complex>)->Apply(pow2_lengths);
BENCHMARK(power_of_two<double, primitives::VrxStorage::real>)->Apply(pow2_lengths);
BENCHMARK(power_of_two<float, primitives::VrxStorage::real>)->Apply(pow2_lengths);

}  // namespace
}  // namespace zor::bench
