// What a work buffer costs a call, from the cache and from the heap.
#include "bench/support.h"

namespace zor::bench {
namespace {

void cached_buffer(benchmark::State& state) {
  for (auto _ : state) zor_serv_deallocate(zor_serv_allocate(state.range(0)));
}

void aligned_block(benchmark::State& state) {
  for (auto _ : state) zor_serv_free(zor_serv_malloc(state.range(0)));
}

BENCHMARK(cached_buffer)->Arg(16 << 10)->Arg(4 << 20);
BENCHMARK(aligned_block)->Arg(16 << 10)->Arg(4 << 20);

}  // namespace
}  // namespace zor::bench
