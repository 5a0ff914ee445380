// The two-dimensional complex backend: the shapes it takes on each variant and its results in
// them at several thread counts, the threads it leaves, the shared barrier, splits and two-phase
// step of the multi-dimensional teams, and what a refused allocation or a failing member does.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/md_team.h"
#include "dft/backends/two_dim.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/md_cases.h"
#include "tests/dft/refusals.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/time_limit.h"

namespace zor::dft::test {
namespace {

bool wide_variant() { return zor_serv_processor_variant() <= Variant::v3; }

template <class T>
const DftBackendRecord* two_dim_of() {
  return of_running_variant([]<Variant V>() -> const DftBackendRecord* {
    if constexpr (V == Variant::v1 || V == Variant::v2 || V == Variant::v3) {
      return &two_dim_record<V, T>;
    } else {
      return nullptr;
    }
  });
}

// The backend, then the generic record for what it declines.
template <class T>
BackendList<1> private_list() {
  return with_generic<T, false>(two_dim_of<T>());
}

// Rank two once unit lengths are gone, the fastest dimension contiguous on both sides, both
// lengths 16 or more and the slower one made of the backend's factors.
bool taken(const LayoutCase& c) {
  const std::vector<int> lengths = without_unit_lengths(c.lengths);
  if (c.split || c.real || lengths.size() != 2 || lengths[0] < 16 || lengths[1] < 16) return false;
  if (!unit_last(c.strides_in) || !unit_last(c.strides_out)) return false;
  return zor_dft_two_dim_length(lengths[0], zor_serv_processor_variant());
}

std::vector<LayoutCase> own_cases() {
  const auto single = [](LayoutCase c) {
    c.precision = ZORE_SINGLE;
    return c;
  };
  return {
      {.name = "the smallest square", .lengths = {16, 16}},
      {.name = "a prime row and a tail column", .lengths = {18, 17}, .in_place = false},
      {.name = "rows of 15", .lengths = {32, 15}},
      {.name = "columns of 17", .lengths = {17, 16}},
      {.name = "columns of 20 (AVX-512's further lengths)", .lengths = {20, 20}},
      {.name = "columns of 7 x 7 x 7", .lengths = {343, 16}, .transforms = 2, .in_place = false},
      {.name = "a batch scaled back",
       .lengths = {64, 24},
       .transforms = 5,
       .in_place = false,
       .scale_backward = 1.0 / (64 * 24)},
      {.name = "padded rows at offsets",
       .lengths = {24, 40},
       .in_place = false,
       .strides_in = {3, 44, 1},
       .strides_out = {1, 42, 1},
       .scale_forward = 0.5},
      {.name = "a unit length among three", .lengths = {16, 1, 36}, .in_place = false},
      {.name = "a wide batch", .lengths = {96, 128}, .transforms = 3},
      single(
          {.name = "single, columns of a block and a half", .lengths = {16, 20}, .transforms = 3}),
      single({.name = "single, padded",
              .lengths = {30, 33},
              .in_place = false,
              .strides_in = {0, 40, 1},
              .strides_out = {5, 36, 1},
              .scale_forward = 0.25}),
  };
}

class TwoDimLayouts : public testing::TestWithParam<int> {};

TEST_P(TwoDimLayouts, TakesExactlyItsShapesAndComputesThem) {
  if (!wide_variant()) GTEST_SKIP() << "no two-dimensional backend on this variant";
  const ThreadLimit limit(GetParam());
  const BackendList<1> z = private_list<double>();
  const BackendList<1> c = private_list<float>();
  std::vector<LayoutCase> cases = own_cases();
  for (const LayoutCase& k : complex_layout_cases()) {
    if (!k.one_dimensional && !k.split) cases.push_back(k);
  }
  for (const LayoutCase& k : cases) {
    const DftBackendRecord* const* list = k.precision == ZORE_DOUBLE ? z.records : c.records;
    SCOPED_TRACE(k.name);
    check_layout(k, {taken(k) ? list[0] : list[1], list});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, TwoDimLayouts, testing::Values(1, 3, 8));

TEST(TwoDimBackend, TakesColumnLengthsOfItsFactors) {
  expect_length_rule(zor_dft_two_dim_length, Variant::v2,
                     {{16, true, true},
                      {17, false, false},
                      {19, false, false},
                      {20, true, false},
                      {21, true, false},
                      {26, false, false},
                      {343, true, true},
                      {2304, true, true},
                      {50176, true, false},
                      {65536, true, true},
                      {65537, false, false}});
  int taken = 0;
  for (int n = 16; n <= 65536; ++n) taken += zor_dft_two_dim_length(n, Variant::v2);
  EXPECT_EQ(taken, 613);
}

int test_cores = 0;
std::int64_t test_caches[3] = {};  // last level, level 1, level 2
TtlInterfaceTable injected() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return test_cores; };
  table.cache_size = [](int level) { return test_caches[level]; };
  return table;
}

TEST(TwoDimBackend, LeavesThreadsByPagesCoresAndCaches) {
  struct Case {
    int n1, n2, count, placement, threads;
    Variant variant;
    std::int64_t last_level;
    int expected;
  };
  const TtlInterfaceTable table = injected();
  test_cores = 4;
  test_caches[1] = 32768;
  test_caches[2] = 262144;
  for (const Case k : std::vector<Case>{
           // 8 pages; 64 KiB against half of four level-2 caches: the cores.
           {64, 64, 1, dft_in_place, 8, Variant::v2, 1 << 25, 4},
           // AVX-512 bounds by half its last level instead.
           {64, 64, 1, dft_in_place, 8, Variant::v1, 1 << 16, 8},
           {64, 64, 1, dft_in_place, 8, Variant::v1, 1 << 18, 4},
           // Half the level-1 cache or less: one thread.
           {16, 16, 1, dft_in_place, 8, Variant::v2, 1 << 25, 1},
           // 4096 pages of a 1024 x 1024 transform: the caller's count.
           {1024, 1024, 1, dft_in_place, 64, Variant::v2, 1 << 25, 64},
           // 2^33 bytes a side, which 32 bits would not hold.
           {32768, 32768, 8, dft_not_in_place, 16, Variant::v2, 1 << 25, 16},
       }) {
    test_caches[0] = k.last_level;
    DftDimRecord dims[2] = {{k.n1, 1, 1, 0, 0}, {k.n2, k.n1, k.n1, 0, 0}};
    DftDimRecord batch{k.count, k.n1 * k.n2, k.n1 * k.n2, 0, 0};
    DftDescriptor d{};
    d.working_dims = {2, dims};
    d.working_batch = {1, &batch};
    d.placement = k.placement;
    d.threads = k.threads;
    d.threading = &table;
    EXPECT_EQ(zor_dft_two_dim_threads(&d, 16, k.variant), k.expected)
        << k.n1 << " x " << k.n2 << " x " << k.count;
  }
}

TEST(MdTeam, BalancedAndChunkedSplits) {
  const auto shares = [](auto split, std::ptrdiff_t items, int parts) {
    std::vector<std::ptrdiff_t> counts;
    std::ptrdiff_t next = 0;
    for (int p = 0; p < parts; ++p) {
      const DftSlice s = split(items, parts, p);
      if (s.count > 0) EXPECT_EQ(s.first, next);
      next = s.first + s.count;
      counts.push_back(s.count);
    }
    return counts;
  };
  const auto balanced = [](std::ptrdiff_t n, int k, int p) {
    return zor_dft_balanced_slice(n, k, p);
  };
  const auto chunked = [](std::ptrdiff_t n, int k, int p) {
    return zor_dft_thread_slice(n, k, p, 1);
  };
  using Counts = std::vector<std::ptrdiff_t>;
  EXPECT_EQ(shares(balanced, 10, 4), (Counts{3, 3, 2, 2}));
  EXPECT_EQ(shares(balanced, 3, 5), (Counts{1, 1, 1, 0, 0}));
  EXPECT_EQ(shares(chunked, 10, 4), (Counts{3, 3, 3, 1}));
  EXPECT_EQ(shares(chunked, 5, 4), (Counts{2, 2, 1, 0}));
}

// One call's buffers in turn from the frame while each ends below its 16 KiB, at its alignment
// past the ones before: the group records of three threads, then a spill plane of 12 x 48 values.
// One that does not fit, as the records of 128 threads, is asked
// of the allocator and leaves the frame to the next. A size that cannot be had, also one beyond 32
// bits, gives null, and is asked for whole, not cut to a size that the frame would hold.
TEST(MdTeam, FrameAreaHoldsWhatFitsAndAsksForTheRest) {
  const auto at = [](void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  {
    const zor::test::FailingAllocator counting;
    DftFrameArea area;
    void* const records = area.take(3 * 128, 64);
    void* const spill = area.take(12 * 48 * 16, 4096);
    EXPECT_EQ(at(records) % 4096, 0u);
    EXPECT_EQ(at(spill) - at(records), 4096u);
    EXPECT_EQ(counting.requests(), 0);
    void* const rest = area.take(16384 - 4096 - 12 * 48 * 16, 1);
    EXPECT_NE(rest, nullptr);
    EXPECT_GT(counting.requests(), 0) << "a buffer that ends at the frame's end lies outside it";
  }
  {
    const zor::test::FailingAllocator counting;
    DftFrameArea area;
    void* const records = area.take(128 * 128, 64);
    const int asked = counting.requests();
    EXPECT_GT(asked, 0);
    void* const spill = area.take(4096, 4096);
    EXPECT_EQ(counting.requests(), asked);
    EXPECT_NE(records, nullptr);
    EXPECT_EQ(at(spill) % 4096, 0u);
  }
  const zor::test::FailingAllocator refusing = zor::test::FailingAllocator::always();
  DftFrameArea area;
  EXPECT_EQ(area.take(SIZE_MAX, 4096), nullptr);
  const std::size_t beyond = (std::size_t{1} << (8 * sizeof(std::size_t) - 1)) + 64;
  EXPECT_EQ(area.take(beyond, 64), nullptr);
  EXPECT_GT(refusing.requests(), 0);
}

// Inner descriptors that count their calls and fail on one first array.
std::atomic<int> calls{0};
const void* failing_at = nullptr;
DftStatus counted(DftDescriptor*, void* first, void*, void*, void*, int) {
  calls.fetch_add(1);
  return first == failing_at ? dft_internal_error : dft_ok;
}

struct FakeSet {
  DftDescriptor inner[5] = {};
  DftMd2dInnerSet set;
  FakeSet() {
    for (DftDescriptor& d : inner) d.compute_forward = d.compute_backward = counted;
    set = {&inner[0], &inner[1], &inner[2], &inner[3], &inner[4]};
  }
};

// A group of four through three slabs of 10 x 10, one row failing in the first: the failing
// member reports it, the others finish every slab, and nobody waits for ever.
TEST(MdTeam, AMemberThatFailsKeepsMeetingItsGroup) {
  const ThreadLimit limit(4);
  const FakeSet fake;
  std::vector<double> data(2 * 100 * 3);
  const DftMdSlab slab = {10, 10, 10, 10};
  ServSpinLock lock;
  for (const bool fail : {false, true}) {
    calls = 0;
    failing_at = fail ? data.data() + 2 * 70 : nullptr;
    std::atomic<int> members{0};
    const int status = ttl_parallel_syncable_nested_team(true, 4, 1, [&](const TtlGroupPlace& p) {
      members.fetch_add(1);
      return zor_dft_md_run_share({0, 3}, p, lock, [&](std::ptrdiff_t i) {
        double* at = data.data() + 2 * 100 * i;
        return zor_dft_md_two_phase_step(fake.set, slab, 4, p.block, p.group_size, p.index_in_group,
                                         true, lock, at, at);
      });
    });
    if (members != 4) GTEST_SKIP() << "no team of four threads here";
    EXPECT_EQ(status, fail ? dft_internal_error : dft_ok);
    // Per slab: 10 rows, then columns 0-3, 4-7 and the tail 8-9 by members 0, 1 and 2. Member 2
    // (rows 6 to 8) fails at row 7: it skips row 8, its tail and its 3 rows and tail of the two
    // later slabs.
    EXPECT_EQ(calls, fail ? 3 * 13 - 2 - 2 * 4 : 3 * 13);
  }
}

// A last-level cache of 8 KiB: every transform is shared by all threads as one group.
TtlInterfaceTable tiny_cache() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return 2; };
  table.cache_size = [](int) -> std::int64_t { return 8192; };
  return table;
}

// Each allocation of commit and compute refused in turn, on several threads, forward and
// backward: a status, no hang and nothing left behind. Teams of eight form groups of two, and
// with the small cache every team is one group, whose members must meet at each transform's
// barrier also after one of them failed.
TEST(TwoDimBackend, SurvivesAnyRefusedAllocation) {
  if (!wide_variant()) GTEST_SKIP() << "no two-dimensional backend on this variant";
  const DftBackendRecord* alone[] = {two_dim_of<double>(), nullptr};
  const TtlInterfaceTable small = tiny_cache();
  for (const TtlInterfaceTable* table : {&ttl_interface, &small}) {
    for (const int threads : {1, 3, 8}) {
      const std::string name =
          std::to_string(threads) + " threads" + (table == &small ? ", a small cache" : "");
      SCOPED_TRACE(name);
      const zor::test::TimeLimit time_limit(300, "refusals on " + name);
      const ThreadLimit limit(threads);
      expect_survives_every_refusal([&](RefusalRun& run) {
        const int lengths[2] = {48, 64};
        run.step(ZoreCreateDescriptor_d_md(&run.handle, ZORE_COMPLEX, 2, lengths));
        if (run.ok()) {
          dft_of(run.handle)->candidates = alone;
          dft_of(run.handle)->threading = table;
        }
        run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
        run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, 3));
        run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, 3072));
        run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, 3072));
        run.step(ZoreCommitDescriptor(run.handle));
        std::vector<double> in(2 * 3072 * 3, 0.5), out(2 * 3072 * 3);
        run.step(ZoreComputeForward(run.handle, in.data(), out.data()));
        if (run.ok()) EXPECT_EQ(out[2 * 3072 * 2], 1536.0) << run.refused;
        // Back from the spectrum of the constant: 3072 times it.
        run.step(ZoreComputeBackward(run.handle, out.data(), in.data()));
        if (run.ok()) EXPECT_NEAR(in[2 * 3072 * 3 - 2], 1536.0, 1e-9) << run.refused;
      });
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
