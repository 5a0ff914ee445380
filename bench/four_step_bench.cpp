// One long complex transform, out of place, on one thread and on a team: powers of two from 2^16
// as the rank-1 creator makes them, and 2^16 and 2^20 in both precisions and placements as the
// one-dimensional creators make them, which reach AVX-512's four-step backend.
#include "bench/support.h"
#include "dft/interface/descriptor.h"
#include "service/threads.h"

namespace zor::bench {
namespace {

template <class T>
void run(benchmark::State& state, ZoreDescriptorHandle handle, int n, int threads, bool in_place) {
  Array<T> in = random_array<T>(2 * static_cast<std::size_t>(n));
  Array<T> out = random_array<T>(2 * static_cast<std::size_t>(n));
  for (auto _ : state) {
    if (in_place) {
      ZoreComputeForward(handle, in.get());
    } else {
      ZoreComputeForward(handle, in.get(), out.get());
    }
    benchmark::DoNotOptimize(out[0]);
  }
  report_speed(state, transform_operations(n), threads);
  ZoreFreeDescriptor(&handle);
}

void long_transform(benchmark::State& state) {
  const int n = 1 << state.range(0);
  const int threads = static_cast<int>(state.range(1));
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 1, n);
  ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  ZoreCommitDescriptor(handle);
  run<double>(state, handle, n, threads, false);
}

template <class T>
void one_dimensional(benchmark::State& state) {
  const int n = 1 << state.range(0);
  const int threads = static_cast<int>(state.range(1));
  const bool in_place = state.range(2) != 0;
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  (sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(&handle, ZORE_COMPLEX,
                                                                           n);
  if (!in_place) ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  ZoreCommitDescriptor(handle);
  run<T>(state, handle, n, threads, in_place);
}

BENCHMARK(long_transform)
    ->ArgsProduct({{16, 17, 18, 19, 20, 21, 22}, {1, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(one_dimensional<double>)
    ->ArgsProduct({{16, 20}, {1, 8}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(one_dimensional<float>)
    ->ArgsProduct({{16, 20}, {1, 8}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor::bench
