// The two-dimensional real backends: the general one's shapes on each variant and its results in
// them on teams of 1, 3 and 8 in every mode of sharing the work, the threads it leaves, the
// layouts it refuses to compute and what a refused allocation does; the same for the one of
// small interleaved batches and for the three-dimensional one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/real_three_dim.h"
#include "dft/backends/real_two_dim.h"
#include "dft/backends/real_two_dim_small.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/md_cases.h"
#include "tests/dft/refusals.h"
#include "tests/support/time_limit.h"

namespace zor::dft::test {
namespace {

bool wide_variant() { return zor_serv_processor_variant() <= Variant::v2; }

template <class T>
const DftBackendRecord* backend_of() {
  return of_running_variant([]<Variant V>() { return &real_two_dim_record<V, T>; });
}

// The backend, then the generic record for what it declines.
template <class T>
BackendList<1> private_list() {
  return with_generic<T, true>(backend_of<T>());
}

// A machine whose caches the thread decision does not know: the teams are as large as the work
// and the limit allow, whatever the size of the data.
TtlInterfaceTable no_caches() {
  TtlInterfaceTable table = ttl_interface;
  table.cache_size = [](int) { return std::int64_t{-1}; };
  return table;
}

// The default strides of rows of n0 reals and of their n0/2 + 1 spectrum values.
std::int64_t stride_of(const std::vector<int>& strides, std::int64_t dense) {
  return strides.empty() ? dense : strides[1];
}

// Whether the backend takes the case in one direction: real rows in forward, spectrum rows in
// backward, where the case's strides are taken the other way round.
bool taken(const LayoutCase& c, bool forward) {
  if (!c.real || c.lengths.size() != 2 || c.packed_format != 0) return false;
  if (!unit_last(c.strides_in) || !unit_last(c.strides_out)) return false;
  const std::int64_t n1 = c.lengths[0], n0 = c.lengths[1];
  if (n0 < 16 || n1 < 16 || n0 % 2 != 0) return false;
  if (!wide_variant() && (c.transforms != 1 || c.scale_forward != 1 || c.scale_backward != 1)) {
    return false;
  }
  const std::int64_t k = n0 / 2 + 1;
  const std::int64_t real = stride_of(c.strides_in, n0);
  const std::int64_t spectrum = c.in_place ? real : stride_of(c.strides_out, n0);
  const auto is1 = static_cast<std::uint32_t>(forward ? real : spectrum);
  const auto os1 = static_cast<std::uint32_t>(forward ? spectrum : real);
  return (is1 >= n0 && os1 >= k) || (os1 >= n0 && os1 % 2 == 0 && is1 >= k);
}

std::vector<LayoutCase> own_cases() {
  const auto single = [](LayoutCase c) {
    c.precision = ZORE_SINGLE;
    c.name += " (single)";
    return c;
  };
  std::vector<LayoutCase> cases = {
      // One leftover column forward, the Nyquist column alone backward.
      {.name = "the smallest square in place",
       .lengths = {16, 16},
       .strides_in = {0, 18, 1},
       .strides_out = {0, 9, 1}},
      {.name = "an odd column length and two leftover columns",
       .lengths = {17, 18},
       .transforms = 3,
       .in_place = false},
      // K = 12: no leftover forward, a whole block backward.
      {.name = "whole blocks of columns, a padded batch in place",
       .lengths = {20, 22},
       .transforms = 2,
       .strides_in = {0, 24, 1},
       .strides_out = {0, 12, 1},
       .distance_in = 520,
       .distance_out = 260},
      {.name = "a batch of two", .lengths = {16, 16}, .transforms = 2, .in_place = false},
      {.name = "a batch of seven", .lengths = {16, 20}, .transforms = 7, .in_place = false},
      {.name = "scaled both ways",
       .lengths = {24, 30},
       .in_place = false,
       .scale_forward = 1.0 / 720,
       .scale_backward = 0.5},
      // Backward, the real rows lie an odd number of reals apart: the columns go through a
      // buffer.
      strided_apart("real rows an odd stride apart", {18, 16}, {0, 17, 1}, {0, 16, 1}),
      strided_apart("padded rows at offsets", {32, 36}, {3, 40, 1}, {2, 21, 1}),
      // The unsigned stride tests let the rows run backwards.
      strided_apart("rows from the last", {16, 20}, {15 * 20, -20, 1}, {15 * 11, -11, 1}),
      {.name = "long rows", .lengths = {16, 256}, .in_place = false},
  };
  for (const std::size_t k : {0u, 1u, 3u, 6u}) cases.push_back(single(cases[k]));
  cases.push_back(single({.name = "eight-column blocks and a tail",
                          .lengths = {33, 48},
                          .transforms = 2,
                          .in_place = false}));
  for (LayoutCase& c : cases) c.real = true;
  return cases;
}

class RealTwoDimLayouts : public testing::TestWithParam<int> {};

TEST_P(RealTwoDimLayouts, TakesExactlyItsShapesAndComputesThem) {
  const ThreadLimit limit(GetParam());
  const TtlInterfaceTable table = no_caches();
  const BackendList<1> d = private_list<double>();
  const BackendList<1> s = private_list<float>();
  std::vector<LayoutCase> cases = own_cases();
  for (const LayoutCase& k : real_layout_cases()) {
    if (k.lengths.size() == 2 && !k.one_dimensional) cases.push_back(k);
  }
  for (const LayoutCase& k : cases) {
    const DftBackendRecord* const* list = k.precision == ZORE_DOUBLE ? d.records : s.records;
    SCOPED_TRACE(k.name);
    // A case that the backend takes in one direction only is the generic record's in the other.
    const bool forward = taken(k, true), backward = taken(k, false);
    const DftBackendRecord* expected = forward && backward     ? list[0]
                                       : !forward && !backward ? list[1]
                                                               : nullptr;
    check_layout(k, {expected, list, &table});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, RealTwoDimLayouts, testing::Values(1, 3, 8));

// ---- Small interleaved batches (AVX-512, AVX2 and AVX).

template <class T>
const DftBackendRecord* small_of() {
  return of_running_variant([]<Variant V>() -> const DftBackendRecord* {
    if constexpr (V <= Variant::v3) {
      return &real_two_dim_small_record<V, T>;
    } else {
      return nullptr;
    }
  });
}

int group_of(int precision) {
  const int bytes = zor_serv_processor_variant() == Variant::v1 ? 64 : 32;
  return bytes / (precision == ZORE_DOUBLE ? 8 : 4);
}

// Transforms side by side, element by element: rows of n0 at a stride of `count` elements.
LayoutCase interleaved(std::string name, int n1, int n0, int count, int precision = ZORE_DOUBLE) {
  const int k = n0 / 2 + 1;
  return {.name = std::move(name),
          .lengths = {n1, n0},
          .precision = precision,
          .transforms = count,
          .in_place = false,
          .strides_in = {0, count * n0, count},
          .strides_out = {0, count * k, count},
          .distance_in = 1,
          .distance_out = 1,
          .scale_forward = 0.5,
          .scale_backward = 1.0 / 64,
          .real = true};
}

bool small_takes(const LayoutCase& c) {
  if (!c.real || c.lengths.size() != 2 || c.in_place || c.packed_format != 0) return false;
  const int n0 = c.lengths[1];
  return n0 <= 512 && n0 % 2 == 0 && c.distance_in == 1 && c.distance_out == 1 &&
         c.transforms % group_of(c.precision) == 0;
}

class RealTwoDimSmallLayouts : public testing::TestWithParam<int> {};

TEST_P(RealTwoDimSmallLayouts, TakesInterleavedGroupsAndComputesThem) {
  if (!small_of<double>()) GTEST_SKIP() << "no backend of small batches on this variant";
  const ThreadLimit limit(GetParam());
  const DftBackendRecord* d[] = {
      small_of<double>(), &generic_real_record<double, DftCreation::multi_dimensional>, nullptr};
  const DftBackendRecord* s[] = {
      small_of<float>(), &generic_real_record<float, DftCreation::multi_dimensional>, nullptr};
  const int g = group_of(ZORE_DOUBLE);
  std::vector<LayoutCase> cases = {
      interleaved("one group", 6, 8, g),
      interleaved("three groups of odd columns", 5, 10, 3 * g),
      interleaved("the longest rows", 3, 512, g),
      interleaved("rows of two", 7, 2, 2 * g),
      interleaved("not whole groups", 4, 8, g + 2),
      interleaved("odd rows", 4, 9, g),
      interleaved("single, one group", 6, 12, 2 * g, ZORE_SINGLE),
      interleaved("single, four groups", 3, 16, 8 * g, ZORE_SINGLE),
  };
  for (const LayoutCase& k : real_layout_cases()) {
    if (k.lengths.size() == 2 && !k.one_dimensional) cases.push_back(k);
  }
  for (const LayoutCase& k : cases) {
    const DftBackendRecord* const* list = k.precision == ZORE_DOUBLE ? d : s;
    SCOPED_TRACE(k.name);
    check_layout(k, {small_takes(k) ? list[0] : list[1], list});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, RealTwoDimSmallLayouts, testing::Values(1, 3, 8));

TEST(RealTwoDimSmallBackend, SurvivesAnyRefusedAllocation) {
  if (!small_of<double>()) GTEST_SKIP() << "no backend of small batches on this variant";
  const DftBackendRecord* alone[] = {small_of<double>(), nullptr};
  const int g = group_of(ZORE_DOUBLE);
  const int count = 3 * g;
  // Rows of 64 in 40 columns: each group's backward buffer exceeds the frame's area.
  const int n0 = 64, n1 = 40, k = n0 / 2 + 1;
  for (const int threads : {1, 3, 8}) {
    const ThreadLimit limit(threads);
    expect_survives_every_refusal([&](RefusalRun& run) {
      const int lengths[2] = {n1, n0};
      run.step(ZoreCreateDescriptor_d_md(&run.handle, ZORE_REAL, 2, lengths));
      if (run.ok()) dft_of(run.handle)->candidates = alone;
      const int real_strides[3] = {0, count * n0, count};
      const int spectrum_strides[3] = {0, count * k, count};
      run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
      run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, count));
      run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, 1));
      run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, 1));
      run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, spectrum_strides));
      run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_STRIDES, real_strides));
      run.step(ZoreCommitDescriptor(run.handle));
      // A unit impulse at the zero frequency of every transform: every real value 1.
      std::vector<double> spectrum(2 * count * k * n1, 0.0), real(count * n0 * n1, 0.0);
      for (int t = 0; t < count; ++t) spectrum[2 * t] = 1.0;
      run.step(ZoreComputeBackward(run.handle, spectrum.data(), real.data()));
      if (run.ok()) EXPECT_EQ(real, std::vector<double>(real.size(), 1.0)) << run.refused;
    });
  }
}

struct Descriptor {
  ZoreDescriptorHandle handle = nullptr;
  ~Descriptor() { ZoreFreeDescriptor(&handle); }
  DftDescriptor* operator->() const { return dft_of(handle); }
};

// A real descriptor of rows of n0 and columns of n1 at the given column strides, committed by the
// generic record so that its working arrays are set, then offered to the backend's commit alone.
struct Offer {
  int n0, n1, stride_in, stride_out;
  int transforms = 1;
  int distance_in = 0, distance_out = 0;
  double scale = 1;
  int row_stride = 1;
};

int offer(const Offer& o, Descriptor& d) {
  const int lengths[2] = {o.n1, o.n0};
  EXPECT_EQ(ZoreCreateDescriptor_d_md(&d.handle, ZORE_REAL, 2, lengths), 0);
  const DftBackendRecord* generic[] = {&generic_real_record<double, DftCreation::multi_dimensional>,
                                       nullptr};
  d->candidates = generic;
  const int strides_in[3] = {0, o.stride_in, o.row_stride};
  const int strides_out[3] = {0, o.stride_out, 1};
  EXPECT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  EXPECT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, strides_in), 0);
  EXPECT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, strides_out), 0);
  EXPECT_EQ(ZoreSetValue(d.handle, ZORE_FORWARD_SCALE, o.scale), 0);
  if (o.transforms > 1) {
    EXPECT_EQ(ZoreSetValue(d.handle, ZORE_NUMBER_OF_TRANSFORMS, o.transforms), 0);
    EXPECT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_DISTANCE, o.distance_in), 0);
    EXPECT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_DISTANCE, o.distance_out), 0);
  }
  EXPECT_EQ(ZoreCommitDescriptor(d.handle), 0);
  const DftBackendRecord* record = backend_of<double>();
  return record->commit(record, dft_of(d.handle));
}

TEST(RealTwoDimBackend, TakesEvenRowsAndEitherColumnLayout) {
  enum { declines = dft_declines, takes = dft_ok, overlaps = dft_inconsistent_configuration };
  struct Case {
    Offer offer;
    int wide, narrow;
  };
  for (const Case& k : std::vector<Case>{
           {{16, 16, 16, 9}, takes, takes},        // rows of reals in, of spectra out
           {{16, 16, 9, 16}, takes, takes},        // the other way round
           {{18, 16, 18, 10}, takes, takes},       // rows of no power of two
           {{16, 17, 16, 9}, takes, takes},        // an odd column length
           {{16, 16, 9, 17}, declines, declines},  // an odd real stride, too short to read rows
           {{16, 16, 8, 16}, declines, declines},  // spectrum rows shorter than K
           {{16, 16, 16, 8}, declines, declines},
           {{17, 16, 17, 9}, declines, declines},  // odd rows
           {{14, 16, 14, 8}, declines, declines},
           {{16, 15, 16, 9}, declines, declines},
           {{16, 16, 32, 9, 1, 0, 0, 1, 2}, declines, declines},  // rows not contiguous
           {{16, 16, 16, 9, 2, 256, 144}, takes, declines},
           {{16, 16, 16, 9, 2, 16, 9}, takes, declines},  // distances of one row
           {{16, 16, 16, 9, 2, 15, 144}, declines, declines},
           {{16, 16, 16, 9, 1, 0, 0, 0.5}, takes, declines},
           {{16, 16, 16, 9, 1, 0, 0, NAN}, takes, declines},
           // Negative strides pass the lower bounds; spectrum rows closer than K overlap.
           {{16, 16, -16, -9}, takes, takes},
           {{16, 16, -16, -8}, overlaps, overlaps},
       }) {
    const Offer& o = k.offer;
    SCOPED_TRACE(testing::Message()
                 << o.n0 << " x " << o.n1 << ", strides " << o.stride_in << " and " << o.stride_out
                 << ", " << o.transforms << " transforms, scale " << o.scale);
    Descriptor d;
    const int status = offer(o, d);
    EXPECT_EQ(status, wide_variant() ? k.wide : k.narrow);
    if (status == dft_ok) {
      EXPECT_EQ(d->owner, backend_of<double>());
      EXPECT_EQ(d->array_count, 2);
    }
  }
}

int test_cores = 0;
std::int64_t test_level1 = 0;
TtlInterfaceTable injected() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return test_cores; };
  table.cache_size = [](int level) { return level == 1 ? test_level1 : std::int64_t{1} << 25; };
  return table;
}

TEST(RealTwoDimBackend, LeavesThreadsByWorkCoresAndLevelOne) {
  struct Case {
    int n0, n1, count, placement, threads;
    std::int64_t level1;
    int real_bytes, block, expected;
  };
  const TtlInterfaceTable table = injected();
  test_cores = 4;
  for (const Case k : std::vector<Case>{
           {32, 32, 1, dft_in_place, 8, 32768, 8, 4, 1},  // half the level-1 cache: one
           {64, 64, 1, dft_in_place, 8, 32768, 8, 4, 4},  // half four of them: the cores
           {1024, 1024, 1, dft_not_in_place, 200, 32768, 8, 4, 129},
           {1024, 1024, 1, dft_not_in_place, 64, 32768, 8, 4, 64},
           {64, 64, 1, dft_in_place, 16, -1, 8, 4, 9},  // no cache known: the work
           {64, 64, 1, dft_in_place, 16, -1, 4, 8, 5},  // single: blocks of 8
           {64, 16, 3, dft_in_place, 64, -1, 8, 4, 27},
           // 2^33 bytes, which 32 bits would not hold.
           {32768, 32768, 2, dft_not_in_place, 16, 32768, 8, 4, 16},
       }) {
    test_level1 = k.level1;
    DftDimRecord dims[2] = {{k.n0, 1, 1, 0, 0}, {k.n1, k.n0, k.n0 / 2 + 1, 0, 0}};
    DftDimRecord batch{k.count, k.n0 * k.n1, k.n0 * k.n1, 0, 0};
    DftDescriptor d{};
    d.working_dims = {2, dims};
    d.working_batch = {1, &batch};
    d.placement = k.placement;
    d.threads = k.threads;
    d.threading = &table;
    EXPECT_EQ(zor_dft_real_two_dim_threads(&d, k.real_bytes, k.block), k.expected)
        << k.n0 << " x " << k.n1 << " x " << k.count;
  }
}

// Computes a committed descriptor both ways on arrays of `doubles`: a direction that computes
// returns 0; one that cannot returns 3 and leaves both arrays as they were.
void expect_directions(ZoreDescriptorHandle handle, std::size_t doubles, bool forward_computes,
                       bool backward_computes) {
  for (const bool forward : {true, false}) {
    std::vector<double> in(doubles, 1.0), out(doubles, 7.0);
    const std::vector<double> before = in;
    const int status = forward ? ZoreComputeForward(handle, in.data(), out.data())
                               : ZoreComputeBackward(handle, in.data(), out.data());
    if (forward ? forward_computes : backward_computes) {
      EXPECT_EQ(status, 0) << forward;
    } else {
      EXPECT_EQ(status, dft_inconsistent_configuration) << forward;
      EXPECT_EQ(in, before) << forward;
      EXPECT_EQ(out, std::vector<double>(out.size(), 7.0)) << forward;
    }
  }
}

// A direction that cannot keep its rows apart computes nothing: in place with the spectrum's
// stride twice the real one in that direction, or backward with real rows closer than their
// length. The other direction of the same descriptor computes.
TEST(RealTwoDimBackend, RefusesTheDirectionThatItsLayoutCannotServe) {
  const DftBackendRecord* alone[] = {backend_of<double>(), nullptr};
  struct Case {
    const char* name;
    bool in_place;
    int stride_in, stride_out;
    bool forward_computes, backward_computes;
  };
  for (const Case& k : std::vector<Case>{
           {"in place, paired for forward", true, 18, 9, true, false},
           {"in place, paired for backward", true, 9, 18, false, true},
           {"spectrum rows tight", false, 16, 9, true, false},
       }) {
    SCOPED_TRACE(k.name);
    Descriptor d;
    const int lengths[2] = {16, 16};
    ASSERT_EQ(ZoreCreateDescriptor_d_md(&d.handle, ZORE_REAL, 2, lengths), 0);
    d->candidates = alone;
    const int strides_in[3] = {0, k.stride_in, 1};
    const int strides_out[3] = {0, k.stride_out, 1};
    if (!k.in_place) ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, strides_in), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, strides_out), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    expect_directions(d.handle, 2 * 18 * 16, k.forward_computes, k.backward_computes);
  }
}

// Each allocation of commit and compute refused in turn, on teams of 1, 3 and 8 in each mode of
// sharing: a status, no hang, nothing left behind, and a right result when nothing was refused.
TEST(RealTwoDimBackend, SurvivesAnyRefusedAllocation) {
  const DftBackendRecord* alone[] = {backend_of<double>(), nullptr};
  const TtlInterfaceTable table = no_caches();
  const int transforms_of[] = {1, 2, 5};
  for (const int threads : {1, 3, 8}) {
    const ThreadLimit limit(threads);
    for (const int transforms : transforms_of) {
      if (!wide_variant() && transforms > 1) continue;
      expect_survives_every_refusal([&](RefusalRun& run) {
        const int lengths[2] = {17, 18};
        run.step(ZoreCreateDescriptor_d_md(&run.handle, ZORE_REAL, 2, lengths));
        if (run.ok()) {
          dft_of(run.handle)->candidates = alone;
          dft_of(run.handle)->threading = &table;
        }
        const int real_strides[3] = {0, 18, 1};
        const int spectrum_strides[3] = {0, 10, 1};
        run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
        run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, transforms));
        run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, 18 * 17));
        run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, 18 * 17));
        run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, real_strides));
        run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_STRIDES, spectrum_strides));
        run.step(ZoreCommitDescriptor(run.handle));
        std::vector<double> real(18 * 17 * transforms, 0.5), spectrum(2 * 18 * 17 * transforms);
        run.step(ZoreComputeForward(run.handle, real.data(), spectrum.data()));
        // The last transform's zero frequency is the sum of its 306 values.
        if (run.ok()) EXPECT_EQ(spectrum[2 * 18 * 17 * (transforms - 1)], 153.0) << run.refused;
        run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, spectrum_strides));
        run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_STRIDES, real_strides));
        run.step(ZoreCommitDescriptor(run.handle));
        run.step(ZoreComputeBackward(run.handle, spectrum.data(), real.data()));
        if (run.ok()) EXPECT_EQ(real[18 * 17 * transforms - 1], 153.0) << run.refused;
      });
    }
  }
}

// ---- Three dimensions.

template <class T = double>
const DftBackendRecord* three_dim_of() {
  return of_running_variant([]<Variant V>() { return &real_three_dim_record<V, T>; });
}

// A machine whose last-level cache holds every transform: whole transforms go to single threads
// wherever there are as many transforms as threads.
TtlInterfaceTable large_cache() {
  TtlInterfaceTable table = ttl_interface;
  table.cache_size = [](int level) { return std::int64_t{level == 0 ? 1 << 30 : 32768}; };
  return table;
}

// Whether the backend takes the case in one direction, as its commit tests it.
bool three_dim_takes(const LayoutCase& c, bool forward, int threads) {
  if (!c.real || c.lengths.size() != 3) return false;
  const std::int64_t n3 = c.lengths[0], n2 = c.lengths[1], n1 = c.lengths[2];
  if (n1 <= 8 || n2 <= 8 || n3 <= 8 || (n1 < 16 && n2 < 16 && n3 < 16 && threads == 1)) {
    return false;
  }
  if (!unit_last(c.strides_in) || !unit_last(c.strides_out)) return false;
  const std::int64_t k = n1 / 2 + 1;
  const auto strides = [&](const std::vector<int>& given, std::int64_t row) {
    return given.empty() ? std::vector<std::int64_t>{0, row * n2, row, 1}
                         : std::vector<std::int64_t>(given.begin(), given.end());
  };
  const std::vector<std::int64_t> real = strides(c.strides_in, n1);
  const std::vector<std::int64_t> spectrum = c.in_place ? real : strides(c.strides_out, n1);
  const auto& in = forward ? real : spectrum;
  const auto& out = forward ? spectrum : real;
  const std::int64_t is2 = in[2], is3 = in[1], os2 = out[2], os3 = out[1];
  if (is2 >= is3 || os2 >= os3) return false;
  const bool real_in = is2 >= n1 && is3 >= n1 * n2 && os2 >= k && os3 >= k * n2;
  const bool real_out = os2 >= n1 && os3 >= n1 * n2 && is2 >= k && is3 >= k * n2;
  if (!wide_variant()) {
    return c.transforms == 1 && n1 % 2 == 0 && (real_in || (os2 % 2 == 0 && real_out));
  }
  return real_in || (real_out && c.transforms == 1);
}

std::vector<LayoutCase> three_dim_cases() {
  std::vector<LayoutCase> cases = {
      {.name = "the smallest", .lengths = {9, 10, 16}, .in_place = false},
      {.name = "an odd first length", .lengths = {12, 9, 17}, .in_place = false},
      {.name = "padded in place",
       .lengths = {10, 12, 14},
       .strides_in = {0, 12 * 16, 16, 1},
       .strides_out = {0, 12 * 8, 8, 1}},
      {.name = "a batch", .lengths = {9, 10, 18}, .transforms = 3, .in_place = false},
      {.name = "five transforms in place",
       .lengths = {9, 9, 16},
       .transforms = 5,
       .strides_in = {0, 9 * 18, 18, 1},
       .strides_out = {0, 9 * 9, 9, 1},
       .distance_in = 9 * 9 * 18,
       .distance_out = 9 * 9 * 9},
      {.name = "scaled",
       .lengths = {16, 9, 12},
       .in_place = false,
       .scale_forward = 1.0 / 1728,
       .scale_backward = 0.5},
      // Spectrum rows back to back, depth columns that batch and that do not.
      strided_apart("compact spectra, depth 16", {16, 10, 12}, {0, 120, 12, 1}, {0, 70, 7, 1}),
      strided_apart("compact spectra, depth 17", {17, 10, 20}, {0, 200, 20, 1}, {0, 110, 11, 1}),
      // Backward, real rows and planes an odd number of reals apart.
      strided_apart("odd real row stride", {11, 10, 16}, {0, 170, 17, 1}, {0, 90, 9, 1}),
      strided_apart("odd real plane stride", {11, 10, 16}, {3, 161, 16, 1}, {1, 91, 9, 1}),
      strided_apart("odd both, an odd first length", {10, 11, 19}, {0, 233, 21, 1},
                    {0, 111, 10, 1}),
  };
  for (const std::size_t k : {0u, 1u, 4u, 7u, 9u, 10u}) {
    LayoutCase single = cases[k];
    single.name += " (single)";
    single.precision = ZORE_SINGLE;
    cases.push_back(single);
  }
  for (LayoutCase& c : cases) c.real = true;
  for (const LayoutCase& k : real_layout_cases()) {
    if (k.lengths.size() == 3 && !k.one_dimensional) cases.push_back(k);
  }
  return cases;
}

class RealThreeDimLayouts : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(RealThreeDimLayouts, TakesExactlyItsShapesAndComputesThem) {
  const auto [threads, whole] = GetParam();
  const ThreadLimit limit(threads);
  const TtlInterfaceTable table = whole ? large_cache() : no_caches();
  const DftBackendRecord* d[] = {
      three_dim_of(), &generic_real_record<double, DftCreation::multi_dimensional>, nullptr};
  const DftBackendRecord* s[] = {
      three_dim_of<float>(), &generic_real_record<float, DftCreation::multi_dimensional>, nullptr};
  for (const LayoutCase& k : three_dim_cases()) {
    SCOPED_TRACE(k.name);
    const DftBackendRecord* const* list = k.precision == ZORE_DOUBLE ? d : s;
    const bool forward = three_dim_takes(k, true, threads),
               backward = three_dim_takes(k, false, threads);
    const DftBackendRecord* expected = forward && backward     ? list[0]
                                       : !forward && !backward ? list[1]
                                                               : nullptr;
    check_layout(k, {expected, list, &table});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, RealThreeDimLayouts,
                         testing::Combine(testing::Values(1, 3, 8), testing::Bool()));

// Teams twice as large as the planes or the second length share each plane or depth row among
// groups of their members, in every form of the plane's columns.
TEST(RealThreeDimBackend, SharesPlanesAndDepthRowsAmongLargeTeams) {
  constexpr int threads = 20;
  const ThreadLimit limit(threads);
  const TtlInterfaceTable table = no_caches();
  const DftBackendRecord* d[] = {
      three_dim_of(), &generic_real_record<double, DftCreation::multi_dimensional>, nullptr};
  const DftBackendRecord* s[] = {
      three_dim_of<float>(), &generic_real_record<float, DftCreation::multi_dimensional>, nullptr};
  for (LayoutCase k : {
           LayoutCase{.name = "depth rows shared", .lengths = {24, 9, 40}, .in_place = false},
           LayoutCase{.name = "single, planes shared",
                      .lengths = {9, 20, 34},
                      .precision = ZORE_SINGLE,
                      .in_place = false},
           LayoutCase{.name = "planes shared", .lengths = {9, 20, 16}, .in_place = false},
           LayoutCase{.name = "planes shared, odd", .lengths = {9, 20, 17}, .in_place = false},
           strided_apart("planes shared, odd real row stride", {9, 20, 16}, {0, 340, 17, 1},
                         {0, 180, 9, 1}),
       }) {
    k.real = true;
    SCOPED_TRACE(k.name);
    const DftBackendRecord* const* list = k.precision == ZORE_DOUBLE ? d : s;
    const bool forward = three_dim_takes(k, true, threads),
               backward = three_dim_takes(k, false, threads);
    const DftBackendRecord* expected = forward && backward     ? list[0]
                                       : !forward && !backward ? list[1]
                                                               : nullptr;
    check_layout(k, {expected, list, &table});
  }
}

TEST(RealThreeDimBackend, BatchesDepthColumnsOfFactorableLengths) {
  expect_length_rule(zor_dft_real_three_dim_batchable, Variant::v3,
                     {{16, true, true},
                      {20, true, false},
                      {17, false, false},
                      {28, true, true},
                      {245, true, true},
                      {65536, true, true},
                      {8100, true, true}});
}

// Backward, real rows closer than their length would overlap, and in place the pairing of the
// other direction keeps no row over its spectrum: that direction computes nothing.
TEST(RealThreeDimBackend, RefusesTheDirectionThatItsLayoutCannotServe) {
  const DftBackendRecord* alone[] = {three_dim_of(), nullptr};
  struct Case {
    const char* name;
    bool in_place;
    std::vector<int> strides_in, strides_out;
    bool forward_computes, backward_computes;
  };
  const int n3 = 10, n2 = 9, n1 = 16;
  for (const Case& k : std::vector<Case>{
           {"in place, paired for forward", true, {0, 162, 18, 1}, {0, 81, 9, 1}, true, false},
           {"in place, paired for backward", true, {0, 81, 9, 1}, {0, 162, 18, 1}, false, true},
           {"spectrum rows tight", false, {0, 144, 16, 1}, {0, 81, 9, 1}, true, false},
       }) {
    SCOPED_TRACE(k.name);
    Descriptor d;
    const int lengths[3] = {n3, n2, n1};
    ASSERT_EQ(ZoreCreateDescriptor_d_md(&d.handle, ZORE_REAL, 3, lengths), 0);
    d->candidates = alone;
    if (!k.in_place) ASSERT_EQ(ZoreSetValue(d.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_INPUT_STRIDES, k.strides_in.data()), 0);
    ASSERT_EQ(ZoreSetValue(d.handle, ZORE_OUTPUT_STRIDES, k.strides_out.data()), 0);
    ASSERT_EQ(ZoreCommitDescriptor(d.handle), 0);
    expect_directions(d.handle, 2 * 162 * n3, k.forward_computes, k.backward_computes);
  }
}

// The shape of a real three-dimensional transform, its team and what its machine reports.
struct ThreeDimShape {
  int n3, n2, n1, threads;
  const TtlInterfaceTable* table;
};

// Each allocation of commit and compute refused in turn, forward and backward out of place: a
// status, no hang, nothing left behind, and a right result when nothing was refused.
template <class T>
void expect_three_dim_survives_refusals(const ThreeDimShape& shape) {
  const DftBackendRecord* alone[] = {three_dim_of<T>(), nullptr};
  const int n3 = shape.n3, n2 = shape.n2, n1 = shape.n1, k = n1 / 2 + 1;
  const double points = double{1} * n1 * n2 * n3;
  const std::string name = std::to_string(n3) + " x " + std::to_string(n2) + " x " +
                           std::to_string(n1) + " on " + std::to_string(shape.threads) +
                           (sizeof(T) == 8 ? ", double" : ", single");
  SCOPED_TRACE(name);
  const zor::test::TimeLimit time_limit(300, name);
  const ThreadLimit limit(shape.threads);
  const auto create = sizeof(T) == 8 ? ZoreCreateDescriptor_d_md : ZoreCreateDescriptor_s_md;
  expect_survives_every_refusal([&](RefusalRun& run) {
    const int lengths[3] = {n3, n2, n1};
    run.step(create(&run.handle, ZORE_REAL, 3, lengths));
    if (run.ok()) {
      dft_of(run.handle)->candidates = alone;
      dft_of(run.handle)->threading = shape.table;
    }
    const int real_strides[4] = {0, n1 * n2, n1, 1};
    const int spectrum_strides[4] = {0, k * n2, k, 1};
    run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
    run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, real_strides));
    run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_STRIDES, spectrum_strides));
    run.step(ZoreCommitDescriptor(run.handle));
    std::vector<T> real(n1 * n2 * n3, T{0.5}), spectrum(2 * k * n2 * n3);
    run.step(ZoreComputeForward(run.handle, real.data(), spectrum.data()));
    if (run.ok()) EXPECT_EQ(spectrum[0], T(0.5 * points)) << run.refused;
    run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, spectrum_strides));
    run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_STRIDES, real_strides));
    run.step(ZoreCommitDescriptor(run.handle));
    run.step(ZoreComputeBackward(run.handle, spectrum.data(), real.data()));
    // The round trip of a constant is exact but for the rounding of the inner transforms.
    if (run.ok()) {
      const double epsilon = sizeof(T) == 8 ? 1e-12 : 1e-4;
      EXPECT_NEAR(real.back(), 0.5 * points, epsilon * points) << run.refused;
    }
  });
}

// A last-level cache of 4 KiB on packages of four cores: a plane of 16 x 16 reals, in and out,
// does not fit, and three or four members share each plane as a group.
TtlInterfaceTable cache_below_a_plane() {
  TtlInterfaceTable table = ttl_interface;
  table.get_cores_per_package = [] { return 4; };
  table.cache_size = [](int) -> std::int64_t { return 4096; };
  return table;
}

TEST(RealThreeDimBackend, SurvivesAnyRefusedAllocation) {
  const TtlInterfaceTable unknown = no_caches();
  const int n1 = wide_variant() ? 17 : 16;
  for (const int threads : {1, 3, 8}) {
    expect_three_dim_survives_refusals<double>({10, 9, n1, threads, &unknown});
  }
}

// Planes shared as one group of three and as two groups of four, with depths of 60 or more whose
// block buffers come from the allocator: a member that fails before the planes or in one must
// still meet its group at every plane.
TEST(RealThreeDimPlaneGroups, SurviveAnyRefusedAllocation) {
  const TtlInterfaceTable small = cache_below_a_plane();
  for (const ThreeDimShape& shape :
       std::vector<ThreeDimShape>{{64, 16, 16, 3, &small}, {60, 16, 16, 8, &small}}) {
    expect_three_dim_survives_refusals<double>(shape);
    if (shape.threads == 3) expect_three_dim_survives_refusals<float>(shape);
  }
}

}  // namespace
}  // namespace zor::dft::test
