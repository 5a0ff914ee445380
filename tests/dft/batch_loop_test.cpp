// The batch loop: which batches it takes by the cache rule of each member, its results with
// offsets and distances in every placement, and what a refused allocation does.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dft/backends/batch_loop.h"
#include "dft/backends/generic.h"
#include "dft/backends/split.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"

namespace zor::dft::test {
namespace {

using enum Variant;

// A machine of 4 cores in each of 2 packages, with a last-level cache of `last_level` bytes.
std::int64_t last_level = 0;
TtlInterfaceTable injected() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return 4; };
  table.get_packages = [] { return 2; };
  table.cache_size = [](int level) { return level == 0 ? last_level : std::int64_t{32768}; };
  return table;
}

TEST(BatchLoop, TakesBatchesThatDoNotFitAThreadsShareOfTheCache) {
  struct Case {
    int n, transforms, placement, threads;
    std::int64_t last_level;
    DftCacheShare rule;
    std::int64_t element_bytes;
    bool taken;
  };
  const TtlInterfaceTable table = injected();
  constexpr auto divided = DftCacheShare::divided;
  constexpr auto multiplied = DftCacheShare::multiplied;
  for (const Case c : std::vector<Case>{
           // 1 MiB over 2 threads: 512 KiB, 32768 double elements in place, 16384 out of place.
           {32768, 3, dft_in_place, 2, 1 << 20, divided, 16, true},
           {32767, 3, dft_in_place, 2, 1 << 20, divided, 16, false},
           {16384, 3, dft_not_in_place, 2, 1 << 20, divided, 16, true},
           {16383, 3, dft_not_in_place, 2, 1 << 20, divided, 16, false},
           // 9 threads share 4 cores and span 2 rounds of the 8 cores: 128 KiB each.
           {8192, 3, dft_in_place, 9, 1 << 20, divided, 16, true},
           {8191, 3, dft_in_place, 9, 1 << 20, divided, 16, false},
           {16384, 3, dft_in_place, 9, 1 << 20, divided, 8, true},
           // Two transforms or fewer are never looped.
           {1 << 20, 2, dft_in_place, 2, 1 << 20, divided, 16, false},
           // Multiplied: 64 KiB by 2 threads, 16384 single elements in place.
           {16384, 3, dft_in_place, 2, 1 << 16, multiplied, 8, true},
           {16383, 3, dft_in_place, 2, 1 << 16, multiplied, 8, false},
           {32768, 5, dft_in_place, 1, 1 << 20, multiplied, 8, false},
           {131072, 5, dft_in_place, 1, 1 << 20, multiplied, 8, true},
       }) {
    last_level = c.last_level;
    DftDimRecord dims{c.n, 1, 1, 0, 0};
    DftDescriptor d{};
    d.domain = dft_complex;
    d.storage_complex = dft_interleaved;
    d.transforms = c.transforms;
    d.working_dims = {1, &dims};
    d.placement = c.placement;
    d.threads = c.threads;
    d.threading = &table;
    EXPECT_EQ(zor_dft_batch_loop_takes(&d, c.rule, c.element_bytes), c.taken)
        << c.n << " x " << c.transforms << " on " << c.threads;
  }
}

bool has_member() {
  const Variant v = zor_serv_processor_variant();
  return v == v1 || v == v2;
}

template <class T>
const DftBackendRecord* loop_of() {
  return zor_serv_processor_variant() == v1 ? &batch_loop_record<v1, T> : &batch_loop_record<v2, T>;
}

// The loop, then what takes the rest of one-dimensional creation.
template <class T>
struct PrivateList {
  const DftBackendRecord* records[4] = {loop_of<T>(), &split_batch_record,
                                        &generic_complex_record<T, DftCreation::one_dimensional>,
                                        nullptr};
};

bool unit(const std::vector<int>& strides) { return strides.empty() || strides[1] == 1; }

class BatchLoopLayouts : public testing::TestWithParam<int> {};

// With a last-level cache of 16 KiB a thread's share holds at most 1024 double elements in place:
// the loop takes the batches of transforms as long as its share holds or longer, with offsets.
TEST_P(BatchLoopLayouts, TakesItsBatchesAndComputesThem) {
  if (!has_member()) GTEST_SKIP() << "no batch loop in this variant's lists";
  const ThreadLimit limit(GetParam());
  last_level = 16384;
  const TtlInterfaceTable table = injected();
  const PrivateList<double> z;
  const PrivateList<float> c;
  std::vector<LayoutCase> cases = {
      {.name = "a batch in place", .lengths = {1500}, .transforms = 3},
      {.name = "offsets and gaps",
       .lengths = {1200},
       .transforms = 4,
       .in_place = false,
       .strides_in = {7, 1},
       .strides_out = {3, 1},
       .distance_in = 1210,
       .distance_out = 1300,
       .scale_forward = 0.5},
      {.name = "in place with an offset", .lengths = {2000}, .transforms = 3, .strides_in = {5, 1}},
      {.name = "two transforms", .lengths = {3000}, .transforms = 2},
      {.name = "short transforms", .lengths = {300}, .transforms = 5},
      {.name = "strided",
       .lengths = {2000},
       .transforms = 3,
       .strides_in = {0, 2},
       .distance_in = 4000},
      {.name = "split", .lengths = {2000}, .transforms = 3, .split = true},
      {.name = "single",
       .lengths = {4500},
       .precision = ZORE_SINGLE,
       .transforms = 3,
       .in_place = false},
  };
  const int threads = GetParam();
  const int share = 16384 / std::min(threads, 4) / ((threads + 7) / 8);
  for (LayoutCase& k : cases) {
    k.one_dimensional = true;
    const bool single = k.precision == ZORE_SINGLE;
    const DftCandidateList list = single ? c.records : z.records;
    const int fit = share / (single ? 8 : 16) / (k.in_place ? 1 : 2);
    // AVX-512's single member multiplies, and takes none of these.
    const bool multiplies = single && zor_serv_processor_variant() == v1;
    const bool taken =
        k.transforms > 2 && unit(k.strides_in) && !k.split && !multiplies && k.lengths[0] >= fit;
    check_layout(k, {taken ? list[0] : nullptr, list, &table});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, BatchLoopLayouts, testing::Values(1, 3));

// Each allocation of commit and compute refused in turn.
TEST(BatchLoop, SurvivesAnyRefusedAllocation) {
  if (!has_member()) GTEST_SKIP() << "no batch loop in this variant's lists";
  last_level = 16384;
  const TtlInterfaceTable table = injected();
  const PrivateList<double> list;
  expect_survives_every_refusal([&](RefusalRun& run) {
    constexpr int n = 3000;
    run.step(ZoreCreateDescriptor_d_1d(&run.handle, ZORE_COMPLEX, n));
    if (run.ok()) {
      dft_of(run.handle)->candidates = list.records;
      dft_of(run.handle)->threading = &table;
    }
    run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, 3));
    run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, n));
    run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, n));
    run.step(ZoreCommitDescriptor(run.handle));
    std::vector<double> data(2 * n * 3, 0.5);
    run.step(ZoreComputeForward(run.handle, data.data()));
    if (run.ok()) EXPECT_EQ(data[4 * n], 1500.0) << run.refused;
  });
}

}  // namespace
}  // namespace zor::dft::test
