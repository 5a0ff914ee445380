// Batches of short complex transforms that lie side by side (distance 1), in place on one thread,
// through the mixed-radix backend of one variant alone, AVX-512's, AVX2's or AVX's: the shape of
// the column passes of the multi-dimensional transforms, which other backends may take first as
// whole transforms.
#include <type_traits>

#include "bench/support.h"
#include "dft/backends/mixed_radix.h"
#include "dft/interface/descriptor.h"
#include "service/threads.h"
#include "tests/support/variants.h"

namespace zor::bench {
namespace {

template <Variant V, class T>
void side_by_side(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int transforms = static_cast<int>(state.range(1));
  const ThreadLimit limit(1);
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, std::is_same_v<T, double> ? ZORE_DOUBLE : ZORE_SINGLE, ZORE_COMPLEX,
                       1, n);
  const int strides[2] = {0, transforms};
  ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, transforms);
  ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides);
  ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides);
  ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1);
  ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1);
  static constexpr const dft::DftBackendRecord* mixed_radix[] = {&dft::mixrad_record<V, T>,
                                                                 nullptr};
  dft::dft_of(handle)->candidates = mixed_radix;
  if (!test::processor_runs(V) || ZoreCommitDescriptor(handle) != 0) {
    state.SkipWithError("no mixed-radix kernels of this variant here");
    ZoreFreeDescriptor(&handle);
    return;
  }
  Array<T> data = random_array<T>(2 * static_cast<std::size_t>(n) * transforms);
  for (auto _ : state) {
    ZoreComputeForward(handle, data.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, transforms * transform_operations(n));
  ZoreFreeDescriptor(&handle);
}

// Lengths of one pass, three passes, and three passes beyond 1024 points.
void shapes(benchmark::internal::Benchmark* family) {
  family->Args({64, 1024})->Args({1000, 1024})->Args({4096, 256})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(side_by_side<Variant::v1, double>)->Apply(shapes);
BENCHMARK(side_by_side<Variant::v2, double>)->Apply(shapes);
BENCHMARK(side_by_side<Variant::v3, double>)->Apply(shapes);
BENCHMARK(side_by_side<Variant::v1, float>)->Apply(shapes);
BENCHMARK(side_by_side<Variant::v2, float>)->Apply(shapes);
BENCHMARK(side_by_side<Variant::v3, float>)->Apply(shapes);

}  // namespace
}  // namespace zor::bench
