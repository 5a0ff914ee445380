// What a descriptor adds to the primitives library's transform, and what threads give a batch.
#include "bench/support.h"
#include "dft/interface/descriptor.h"
#include "primitives/dft.h"
#include "service/threads.h"

namespace zor::bench {
namespace {

constexpr int length = 1024;

template <class T>
constexpr int precision_of = sizeof(T) == sizeof(double) ? ZORE_DOUBLE : ZORE_SINGLE;

void primitives_entry(benchmark::State& state) {
  primitives::VrxDftSpec<double>* spec = nullptr;
  primitives::vrx_dft_create_c2c(&spec, length, primitives::scale_none, 0);
  std::int32_t work_bytes = 0;
  primitives::vrx_dft_get_buffer_size_c2c(spec, &work_bytes);
  Array<double> data = random_array<double>(2 * length);
  Array<std::byte> work(static_cast<std::byte*>(zor_serv_malloc(work_bytes + 1, 4096)),
                        zor_serv_free);
  for (auto _ : state) {
    primitives::vrx_dft_fwd_c2c(data.get(), data.get(), spec, work.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, transform_operations(length));
  primitives::vrx_dft_free_c2c(spec);
}

// One transform of the given length in place through an ordinary descriptor, on one thread.
template <class T>
void descriptor_compute(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ThreadLimit limit(1);
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, precision_of<T>, ZORE_COMPLEX, 1, n);
  ZoreCommitDescriptor(handle);
  Array<T> data = random_array<T>(2 * std::size_t(n));
  for (auto _ : state) {
    ZoreComputeForward(handle, data.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, transform_operations(n));
  ZoreFreeDescriptor(&handle);
}

// 256 transforms of 256 points, out of place, on the given number of threads.
void batch(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const ThreadLimit limit(threads);
  constexpr int n = 256, count = 256;
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 1, n);
  ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, count);
  ZoreSetValue(handle, ZORE_INPUT_DISTANCE, n);
  ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, n);
  ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  ZoreCommitDescriptor(handle);
  Array<double> in = random_array<double>(2 * n * count);
  Array<double> out = random_array<double>(2 * n * count);
  for (auto _ : state) {
    ZoreComputeForward(handle, in.get(), out.get());
    benchmark::DoNotOptimize(out[0]);
  }
  report_speed(state, count * transform_operations(n), threads);
  ZoreFreeDescriptor(&handle);
}

// One complex transform in place of `rank` lengths of n points, divided among `threads`.
template <class T = double>
void complex_in_place(benchmark::State& state, int rank, int n, int threads) {
  const ThreadLimit limit(threads);
  const int lengths[] = {n, n, n};
  int points = 1;
  for (int k = 0; k < rank; ++k) points *= n;
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, precision_of<T>, ZORE_COMPLEX, rank, lengths);
  ZoreCommitDescriptor(handle);
  Array<T> data = random_array<T>(2 * points);
  for (auto _ : state) {
    ZoreComputeForward(handle, data.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, transform_operations(points), threads);
  ZoreFreeDescriptor(&handle);
}

// The double ones on the given number of threads.
void complex_plane(benchmark::State& state) {
  complex_in_place(state, 2, 512, static_cast<int>(state.range(0)));
}
void complex_cube(benchmark::State& state) {
  complex_in_place(state, 3, 64, static_cast<int>(state.range(0)));
}
// The small squares and cubes, whose every side is 16 or less.
void complex_square_16(benchmark::State& state) {
  complex_in_place(state, 2, 16, static_cast<int>(state.range(0)));
}
void complex_cube_8(benchmark::State& state) {
  complex_in_place(state, 3, 8, static_cast<int>(state.range(0)));
}
// Squares of the given side on one thread; on SSE4.2 sides of 65 to 255 points but the powers of
// two run their columns through the plan-node engine of their precision.
template <class T>
void complex_square(benchmark::State& state) {
  complex_in_place<T>(state, 2, static_cast<int>(state.range(0)), 1);
}

void real_primitives_entry(benchmark::State& state) {
  primitives::VrxDftSpec<double>* spec = nullptr;
  primitives::vrx_dft_create_r2c(&spec, length, primitives::scale_none, 0);
  std::int32_t work_bytes = 0;
  primitives::vrx_dft_get_buffer_size_r2c(spec, &work_bytes);
  Array<double> data = random_array<double>(length + 2);
  Array<std::byte> work(static_cast<std::byte*>(zor_serv_malloc(work_bytes + 1, 4096)),
                        zor_serv_free);
  for (auto _ : state) {
    primitives::vrx_dft_fwd_r2c_pairs(data.get(), data.get(), spec, work.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, transform_operations(length) / 2);
  primitives::vrx_dft_free_r2c(spec);
}

// The same for a real transform, whose spectrum takes two more values in place.
template <class T>
void real_descriptor_compute(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ThreadLimit limit(1);
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, precision_of<T>, ZORE_REAL, 1, n);
  ZoreCommitDescriptor(handle);
  Array<T> data = random_array<T>(std::size_t(n) + 2);
  for (auto _ : state) {
    ZoreComputeForward(handle, data.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, transform_operations(n) / 2);
  ZoreFreeDescriptor(&handle);
}

// One real transform of 512 x 512 points, out of place, on the given number of threads.
template <class T>
void real_plane(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const ThreadLimit limit(threads);
  constexpr int n = 512, half = n / 2 + 1;
  const int lengths[] = {n, n};
  const int real_strides[] = {0, n, 1};
  const int spectrum_strides[] = {0, half, 1};
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, precision_of<T>, ZORE_REAL, 2, lengths);
  ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  ZoreSetValue(handle, ZORE_INPUT_STRIDES, real_strides);
  ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, spectrum_strides);
  ZoreCommitDescriptor(handle);
  Array<T> in = random_array<T>(n * n);
  Array<T> out = random_array<T>(2 * half * n);
  for (auto _ : state) {
    ZoreComputeForward(handle, in.get(), out.get());
    benchmark::DoNotOptimize(out[0]);
  }
  report_speed(state, transform_operations(n * n) / 2, threads);
  ZoreFreeDescriptor(&handle);
}

// One real transform of 65536 x 4 points in place, its real rows padded to the spectrum's, on the
// given number of threads: the columns of 65536 points take the power-of-two drivers.
void real_long_columns(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const ThreadLimit limit(threads);
  constexpr int n = 65536, m = 4, half = m / 2 + 1;
  const int lengths[] = {n, m};
  const int real_strides[] = {0, 2 * half, 1};
  const int spectrum_strides[] = {0, half, 1};
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, ZORE_SINGLE, ZORE_REAL, 2, lengths);
  ZoreSetValue(handle, ZORE_INPUT_STRIDES, real_strides);
  ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, spectrum_strides);
  ZoreCommitDescriptor(handle);
  Array<float> data = random_array<float>(std::size_t(2) * half * n);
  for (auto _ : state) {
    ZoreComputeForward(handle, data.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, transform_operations(n * m) / 2, threads);
  ZoreFreeDescriptor(&handle);
}

// One small real square of n x n points, out of place on one thread: the rows of reals to the
// pairs of their half spectra, then the columns.
template <class T>
void real_square(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int lengths[] = {n, n};
  const int real_strides[] = {0, n, 1};
  const int spectrum_strides[] = {0, n / 2 + 1, 1};
  const ThreadLimit limit(1);
  ZoreDescriptorHandle handle = nullptr;
  (sizeof(T) == 8 ? ZoreCreateDescriptor_d_md : ZoreCreateDescriptor_s_md)(&handle, ZORE_REAL, 2,
                                                                           lengths);
  ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  ZoreSetValue(handle, ZORE_INPUT_STRIDES, real_strides);
  ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, spectrum_strides);
  ZoreCommitDescriptor(handle);
  Array<T> in = random_array<T>(std::size_t(n) * n);
  Array<T> out = random_array<T>(std::size_t(n + 2) * n);
  for (auto _ : state) {
    ZoreComputeForward(handle, in.get(), out.get());
    benchmark::DoNotOptimize(out[0]);
  }
  report_speed(state, transform_operations(n * n) / 2);
  ZoreFreeDescriptor(&handle);
}

// One transform of the given length in place, created through the one-dimensional constructor of
// its precision, on the given number of threads.
template <class T, int Domain>
void one_dimensional(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  (sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(&handle, Domain, n);
  ZoreCommitDescriptor(handle);
  Array<T> data = random_array<T>(2 * n + 2);
  for (auto _ : state) {
    ZoreComputeForward(handle, data.get());
    benchmark::DoNotOptimize(data[0]);
  }
  const double operations = transform_operations(n) / (Domain == ZORE_REAL ? 2 : 1);
  report_speed(state, operations, threads);
  ZoreFreeDescriptor(&handle);
}

// `count` complex transforms of the given length side by side, out of place, created through the
// one-dimensional constructor of their precision, on one thread.
template <class T>
void one_dimensional_batch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const ThreadLimit limit(1);
  ZoreDescriptorHandle handle = nullptr;
  (sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(&handle, ZORE_COMPLEX,
                                                                           n);
  ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, count);
  ZoreSetValue(handle, ZORE_INPUT_DISTANCE, n);
  ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, n);
  ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  ZoreCommitDescriptor(handle);
  Array<T> in = random_array<T>(2 * std::size_t(n) * count);
  Array<T> out = random_array<T>(2 * std::size_t(n) * count);
  for (auto _ : state) {
    ZoreComputeForward(handle, in.get(), out.get());
    benchmark::DoNotOptimize(out[0]);
  }
  report_speed(state, count * transform_operations(n));
  ZoreFreeDescriptor(&handle);
}

// `count` complex transforms of the given length side by side (distance 1), in place, created
// through the ordinary constructor, on one thread: the backend the routing chooses takes them.
template <class T>
void side_by_side(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const ThreadLimit limit(1);
  ZoreDescriptorHandle handle = nullptr;
  ZoreCreateDescriptor(&handle, precision_of<T>, ZORE_COMPLEX, 1, n);
  const int strides[] = {0, count};
  ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, count);
  ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1);
  ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1);
  ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides);
  ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides);
  ZoreCommitDescriptor(handle);
  Array<T> data = random_array<T>(2 * std::size_t(n) * count);
  for (auto _ : state) {
    ZoreComputeForward(handle, data.get());
    benchmark::DoNotOptimize(data[0]);
  }
  report_speed(state, count * transform_operations(n));
  ZoreFreeDescriptor(&handle);
}

// `count` real transforms of the given length side by side (distance 1), out of place, created
// through the one-dimensional constructor, forward on one thread; a real transform counts half the
// operations of a complex one.
template <class T>
void real_side_by_side(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const ThreadLimit limit(1);
  ZoreDescriptorHandle handle = nullptr;
  (sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d : ZoreCreateDescriptor_s_1d)(&handle, ZORE_REAL, n);
  const int strides[] = {0, count};
  ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, count);
  ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1);
  ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1);
  ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides);
  ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides);
  ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  ZoreCommitDescriptor(handle);
  Array<T> in = random_array<T>(std::size_t(n) * count);
  Array<T> out = random_array<T>(std::size_t(n + 2) * count);
  for (auto _ : state) {
    ZoreComputeForward(handle, in.get(), out.get());
    benchmark::DoNotOptimize(out[0]);
  }
  report_speed(state, count * transform_operations(n) / 2);
  ZoreFreeDescriptor(&handle);
}

BENCHMARK(primitives_entry);
BENCHMARK(descriptor_compute<double>)
    ->Arg(12)
    ->Arg(24)
    ->Arg(48)
    ->Arg(60)
    ->Arg(64)
    ->Arg(96)
    ->Arg(168)
    ->Arg(1000)
    ->Arg(1024)
    ->Arg(1155)
    ->Arg(4096)
    ->Arg(15015)
    ->Arg(65536);
BENCHMARK(descriptor_compute<float>)->Arg(1024)->Arg(65536);
BENCHMARK(batch)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(complex_plane)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(complex_cube)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(complex_square_16)->Arg(1);
BENCHMARK(complex_square<double>)->Arg(128)->Arg(200);
BENCHMARK(complex_cube_8)->Arg(1);
BENCHMARK(complex_square<float>)->Arg(128)->Arg(200);
BENCHMARK(real_primitives_entry);
BENCHMARK(real_descriptor_compute<double>)->Arg(1024)->Arg(1155)->Arg(15015)->Arg(65536);
BENCHMARK(real_descriptor_compute<float>)->Arg(1024)->Arg(65536);
BENCHMARK(real_plane<double>)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(real_plane<float>)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(real_square<double>)->Arg(16);
BENCHMARK(real_side_by_side<double>)->Args({64, 1024})->Args({64, 1032})->Args({64, 64});
BENCHMARK(real_side_by_side<float>)->Args({64, 1024});
BENCHMARK(real_long_columns)->Arg(1)->Arg(8)->UseRealTime();
BENCHMARK(one_dimensional<double, ZORE_REAL>)->Args({65536, 1})->UseRealTime();
BENCHMARK(one_dimensional<double, ZORE_COMPLEX>)
    ->Args({24, 1})
    ->Args({60, 1})
    ->Args({96, 1})
    ->Args({1000, 1})
    ->Args({1024, 1})
    ->Args({32768, 1})
    ->Args({65536, 1})
    ->Args({65536, 8})
    ->Args({1 << 20, 8})
    ->UseRealTime();
BENCHMARK(one_dimensional<float, ZORE_COMPLEX>)->Args({1024, 1})->Args({65536, 1})->UseRealTime();
// The fixed lengths 168 and 96, the latter in one pair and in a batch of 64, a batch of 256
// transforms of 256 points, and 64 of 64 in both precisions.
BENCHMARK(one_dimensional_batch<double>)
    ->Args({168, 1})
    ->Args({96, 2})
    ->Args({96, 64})
    ->Args({256, 256})
    ->Args({64, 64})
    ->UseRealTime();
BENCHMARK(one_dimensional_batch<float>)->Args({64, 64})->UseRealTime();
BENCHMARK(side_by_side<float>)->Args({64, 1024});

}  // namespace
}  // namespace zor::bench
