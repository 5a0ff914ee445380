// The forward direct codelets of the double plan-node engine (SSE4.2): a batch of rows out of
// place, source and destination together in the first-level cache.
#include "bench/support.h"
#include "dft/engine/codelets/codelets.h"

namespace zor::bench {
namespace {

using dft::DftDirectLeaf;
using dft::DftZ;

void direct_rows(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int count = 1024 / n > 1 ? 1024 / n : 1;
  const Array<double> src = random_array<double>(2 * static_cast<std::size_t>(n) * count);
  const Array<double> dst = random_array<double>(2 * static_cast<std::size_t>(n) * count);
  DftDirectLeaf leaf{};
  leaf.n = n, leaf.in_step = leaf.out_step = n;
  const dft::DftDirect codelet =
      dft::v4::forward_codelets[1].direct[dft::dft_engine_direct_index(n) - 1];
  for (auto _ : state) {
    codelet(&leaf, reinterpret_cast<DftZ*>(dst.get()), reinterpret_cast<const DftZ*>(src.get()),
            nullptr, 0, count, 0);
    benchmark::DoNotOptimize(dst.get());
    benchmark::ClobberMemory();
  }
  report_speed(state, count * transform_operations(n));
}

BENCHMARK(direct_rows)->Arg(16)->Arg(25)->Arg(32)->Arg(52)->Arg(60)->Arg(64)->Arg(128);

}  // namespace
}  // namespace zor::bench
