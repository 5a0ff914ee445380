// One long complex transform, out of place, on one thread and on a team: powers of two from 2^16.
#include "bench/support.h"
#include "dft/interface/descriptor.h"
#include "service/threads.h"

namespace zor::bench {
namespace {

void long_transform(benchmark::State& state) {
  const int n = 1 << state.range(0);
  const int threads = static_cast<int>(state.range(1));
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 1, n);
  ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  ZoreCommitDescriptor(handle);
  Array<double> in = random_array<double>(2 * static_cast<std::size_t>(n));
  Array<double> out = random_array<double>(2 * static_cast<std::size_t>(n));
  for (auto _ : state) {
    ZoreComputeForward(handle, in.get(), out.get());
    benchmark::DoNotOptimize(out[0]);
  }
  report_speed(state, transform_operations(n), threads);
  ZoreFreeDescriptor(&handle);
}

BENCHMARK(long_transform)
    ->ArgsProduct({{16, 17, 18, 19, 20, 21, 22}, {1, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor::bench
