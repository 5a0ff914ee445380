// The small real backend: which shapes it takes, its results in each of them at several team
// sizes, its factors, every allocation of its life refused in turn, a compute that allocates
// nothing, and the packed formats of an interleaved spectrum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/protocol.h"
#include "dft/backends/small_real.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

template <class T>
const DftBackendRecord* small_real_of() {
  return of_running_variant([]<Variant V>() -> const DftBackendRecord* {
    if constexpr (V == Variant::v1 || V == Variant::v2 || V == Variant::v3) {
      return &small_real_record<V, T>;
    } else {
      return nullptr;
    }
  });
}

// The lanes of a block.
int lanes_of(int precision) {
  const int bytes = zor_serv_processor_variant() == Variant::v1 ? 64 : 32;
  return bytes / (precision == ZORE_DOUBLE ? 8 : 4);
}

// The backend, then the generic record for what it declines.
template <class T>
struct PrivateList {
  const DftBackendRecord* records[3] = {
      small_real_of<T>(), &generic_real_record<T, DftCreation::one_dimensional>, nullptr};
};

// Half lengths whose factor pair has both factors at most 16.
bool factors_fit(int m) {
  for (int a = 1; a <= 16; ++a) {
    if (m % a == 0 && m / a <= 16) return true;
  }
  return false;
}

bool taken(const LayoutCase& c) {
  const int n = c.lengths[0];
  return c.lengths.size() == 1 && n % 2 == 0 && n <= 512 && factors_fit(n / 2) &&
         c.distance_in == 1 && c.distance_out == 1 && c.transforms % lanes_of(c.precision) == 0 &&
         !c.in_place && c.packed_format == 0;
}

// Transforms side by side: element e of transform t at t + e s.
LayoutCase side_by_side(const char* name, int n, int transforms, int precision = ZORE_DOUBLE) {
  return {.name = name,
          .lengths = {n},
          .precision = precision,
          .transforms = transforms,
          .in_place = false,
          .strides_in = {0, transforms},
          .strides_out = {0, transforms},
          .distance_in = 1,
          .distance_out = 1};
}

std::vector<LayoutCase> cases() {
  const int l = lanes_of(ZORE_DOUBLE), ls = lanes_of(ZORE_SINGLE);
  std::vector<LayoutCase> cases;
  // Every factor a and b, odd and even m, the prime halves, a = 1 and the longest.
  for (const int n : {2,  4,  6,  8,  10,  14,  18,  22,  24,  26,  30,  32, 36,
                      42, 50, 64, 98, 110, 128, 162, 200, 242, 338, 450, 512}) {
    cases.push_back(side_by_side("double", n, 2 * l));
    cases.push_back(side_by_side("single", n, ls, ZORE_SINGLE));
  }
  for (const int n : {34, 68, 324, 514, 7}) cases.push_back(side_by_side("declined", n, l));
  cases.push_back(side_by_side("a count off the lanes", 16, l + l / 2));
  cases.push_back(side_by_side("more blocks than threads", 40, 11 * l));
  LayoutCase c = side_by_side("scales", 60, l);
  c.scale_forward = 1.0 / 60;
  c.scale_backward = 0.25;
  cases.push_back(c);
  c = side_by_side("single scales", 48, ls, ZORE_SINGLE);
  c.scale_forward = 3;
  c.scale_backward = 1.0 / 48;
  cases.push_back(c);
  c = side_by_side("offsets and wide strides", 20, l);
  c.strides_in = {3, 2 * l + 1};
  c.strides_out = {5, l + 2};
  cases.push_back(c);
  // A row of reals in a packed format is left to the backends that write one.
  c = side_by_side("CCS", 12, l);
  c.packed_format = ZORE_CCS_FORMAT;
  cases.push_back(c);
  c = side_by_side("PERM", 12, l);
  c.packed_format = ZORE_PERM_FORMAT;
  cases.push_back(c);
  c = side_by_side("in place", 12, l);
  c.in_place = true;
  c.strides_out = {0, l};
  cases.push_back(c);
  c = side_by_side("distance 2", 12, l);
  c.distance_in = 2;
  c.strides_in = {0, 2 * l};
  cases.push_back(c);
  c = side_by_side("one transform", 12, 1);
  c.distance_in = c.distance_out = 0;
  cases.push_back(c);
  for (LayoutCase& each : cases) each.real = each.one_dimensional = true;
  return cases;
}

class SmallRealLayouts : public testing::TestWithParam<int> {};

TEST_P(SmallRealLayouts, TakesExactlyItsShapesAndComputesThem) {
  if (!small_real_of<double>()) GTEST_SKIP() << "no small real backend on this variant";
  const ThreadLimit limit(GetParam());
  const PrivateList<double> d;
  const PrivateList<float> s;
  for (const LayoutCase& c : cases()) {
    SCOPED_TRACE(c.name + " n = " + std::to_string(c.lengths[0]));
    const DftCandidateList list = c.precision == ZORE_DOUBLE ? d.records : s.records;
    check_layout(c, {taken(c) ? list[0] : list[1], list});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, SmallRealLayouts, testing::Values(1, 3, 8));

TEST(SmallRealBackend, FactorsByTheLargestDivisorBelowTheRoot) {
  struct Case {
    int m, a, b;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 1},
                                         {2, 1, 2},
                                         {13, 1, 13},
                                         {15, 3, 5},
                                         {18, 3, 6},
                                         {25, 5, 5},
                                         {162, 9, 18},
                                         {255, 15, 17},
                                         {256, 16, 16},
                                         {34, 2, 17}}) {
    const DftSmallRealFactors f = zor_dft_small_real_factors(c.m);
    EXPECT_EQ(f.first, c.a) << c.m;
    EXPECT_EQ(f.second, c.b) << c.m;
  }
  // Exactly the 97 half lengths up to 256 with a factor pair of at most 16.
  int fitting = 0;
  for (int m = 1; m <= 256; ++m) {
    const DftSmallRealFactors f = zor_dft_small_real_factors(m);
    EXPECT_EQ(f.first * f.second, m);
    EXPECT_EQ(f.first <= 16 && f.second <= 16, factors_fit(m)) << m;
    fitting += factors_fit(m);
  }
  EXPECT_EQ(fitting, 97);
}

// A half length whose factors pass 16 is declined after the backend took the descriptor: it
// keeps no plan and the generic record computes it.
TEST(SmallRealBackend, DeclinesLongFactorsWithoutAPlan) {
  const PrivateList<double> list;
  if (!list.records[0]) GTEST_SKIP() << "no small real backend on this variant";
  const int l = lanes_of(ZORE_DOUBLE);
  ZoreDescriptorHandle handle = nullptr;
  ASSERT_EQ(ZoreCreateDescriptor_d_1d(&handle, ZORE_REAL, 68), 0);
  DftDescriptor* d = dft_of(handle);
  const DftBackendRecord* small = list.records[0];
  ASSERT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  ASSERT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, l), 0);
  ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, 1), 0);
  ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, 1), 0);
  const int strides[] = {0, l};
  ASSERT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides), 0);
  ASSERT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, strides), 0);
  const DftBackendRecord* only[] = {small, nullptr};
  d->candidates = only;
  EXPECT_NE(ZoreCommitDescriptor(handle), 0);
  EXPECT_EQ(d->plan, nullptr);
  EXPECT_EQ(d->owner, small);
  d->candidates = list.records;
  EXPECT_EQ(ZoreCommitDescriptor(handle), 0);
  EXPECT_EQ(d->accepted, list.records[1]);
  ZoreFreeDescriptor(&handle);
}

// Each allocation of commit and compute refused in turn, in both precisions and directions.
template <class T>
void survives_refusals() {
  const PrivateList<T> list;
  const int precision = sizeof(T) == 8 ? ZORE_DOUBLE : ZORE_SINGLE;
  const int l = lanes_of(precision);
  // The longest, whose work areas fill the most of the frame.
  constexpr int n = 512;
  expect_survives_every_refusal([&](RefusalRun& run) {
    run.step(ZoreCreateDescriptor(&run.handle, precision, ZORE_REAL, 1, n));
    if (run.ok()) dft_of(run.handle)->candidates = list.records;
    const int strides[] = {0, l};
    run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
    run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, l));
    run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, 1));
    run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_DISTANCE, 1));
    run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, strides));
    run.step(ZoreSetValue(run.handle, ZORE_OUTPUT_STRIDES, strides));
    run.step(ZoreCommitDescriptor(run.handle));
    std::vector<T> in(std::size_t(n) * l, T(0.5)), spectrum(std::size_t(n + 2) * l);
    run.step(ZoreComputeForward(run.handle, in.data(), spectrum.data()));
    if (run.ok()) EXPECT_EQ(spectrum[0], T(n / 2)) << run.refused;
    run.step(ZoreComputeBackward(run.handle, spectrum.data(), in.data()));
    if (run.ok()) EXPECT_EQ(in[0], T(n / 2)) << run.refused;
  });
}

TEST(SmallRealBackend, SurvivesAnyRefusedAllocation) {
  if (!small_real_of<double>()) GTEST_SKIP() << "no small real backend on this variant";
  survives_refusals<double>();
  survives_refusals<float>();
}

// `transforms` real transforms of n side by side through the exports, out of place, committed by
// the candidate list of the running variant: element e of transform t at t + e transforms.
template <class T>
ZoreDescriptorHandle side_by_side_handle(int n, int transforms, int packed_format = 0) {
  ZoreDescriptorHandle handle = nullptr;
  const int created = sizeof(T) == 8 ? ZoreCreateDescriptor_d_1d(&handle, ZORE_REAL, n)
                                     : ZoreCreateDescriptor_s_1d(&handle, ZORE_REAL, n);
  EXPECT_EQ(created, 0);
  const int strides[] = {0, transforms};
  int status = 0;
  const auto set = [&](auto... arguments) {
    if (status == 0) status = ZoreSetValue(handle, arguments...);
  };
  set(ZORE_PLACEMENT, ZORE_NOT_INPLACE);
  set(ZORE_NUMBER_OF_TRANSFORMS, transforms);
  set(ZORE_INPUT_DISTANCE, 1);
  set(ZORE_OUTPUT_DISTANCE, 1);
  set(ZORE_INPUT_STRIDES, strides);
  set(ZORE_OUTPUT_STRIDES, strides);
  if (packed_format != 0) set(ZORE_PACKED_FORMAT, packed_format);
  set(ZORE_FORWARD_SCALE, 1.0 / n);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ZoreCommitDescriptor(handle), 0);
  EXPECT_EQ(dft_of(handle)->accepted, small_real_of<T>());
  return handle;
}

// The spectrum of a fixed input and the reals back from it, with the two statuses.
template <class T>
struct SideBySideBits {
  int forward = -1, backward = -1;
  std::vector<T> spectrum, data;
  bool operator==(const SideBySideBits& other) const {
    return forward == other.forward && backward == other.backward &&
           zor::test::same_bits(spectrum, other.spectrum) && zor::test::same_bits(data, other.data);
  }
};

template <class T>
SideBySideBits<T> side_by_side_bits(ZoreDescriptorHandle handle, int n, int transforms) {
  SideBySideBits<T> bits;
  std::vector<T> in(std::size_t(n) * transforms);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = T(std::sin(0.37 * double(i) + 1));
  bits.spectrum.resize(std::size_t(n + 2) * transforms);
  bits.data.resize(in.size());
  bits.forward = ZoreComputeForward(handle, in.data(), bits.spectrum.data());
  bits.backward = ZoreComputeBackward(handle, bits.spectrum.data(), bits.data.data());
  return bits;
}

// With every allocation refused after the commit, a first compute on one thread and on teams
// makes its transforms all the same, in the areas of the threads' frames.
template <class T>
void computes_without_memory() {
  constexpr int transforms = 1024;
  for (const int n : {64, 512}) {
    for (const int threads : {1, 3, 8}) {
      SCOPED_TRACE(std::to_string(sizeof(T) * 8) + "-bit n = " + std::to_string(n) + " on " +
                   std::to_string(threads));
      const ThreadLimit limit(threads);
      ZoreDescriptorHandle handle = side_by_side_handle<T>(n, transforms);
      SideBySideBits<T> refused;
      {
        const zor::test::FailingAllocator refusing = zor::test::FailingAllocator::always();
        refused = side_by_side_bits<T>(handle, n, transforms);
        EXPECT_EQ(refusing.requests(), 0);
      }
      EXPECT_EQ(refused.forward, 0);
      EXPECT_EQ(refused.backward, 0);
      EXPECT_TRUE(refused == side_by_side_bits<T>(handle, n, transforms));
      ZoreFreeDescriptor(&handle);
    }
  }
}

TEST(SmallRealBackend, AllocatesNothingAtCompute) {
  if (!small_real_of<double>()) GTEST_SKIP() << "no small real backend on this variant";
  computes_without_memory<double>();
  computes_without_memory<float>();
}

// An interleaved spectrum is one layout whatever packed format the descriptor names: the backend
// takes the CCS, PACK and PERM formats too and writes their spectra with the bits of the default.
template <class T>
void takes_every_packed_format() {
  for (const int n : {12, 30, 64}) {
    const int transforms = lanes_of(sizeof(T) == 8 ? ZORE_DOUBLE : ZORE_SINGLE);
    ZoreDescriptorHandle plain = side_by_side_handle<T>(n, transforms);
    const SideBySideBits<T> expected = side_by_side_bits<T>(plain, n, transforms);
    ZoreFreeDescriptor(&plain);
    for (const int format : {ZORE_CCS_FORMAT, ZORE_PACK_FORMAT, ZORE_PERM_FORMAT}) {
      SCOPED_TRACE(std::to_string(sizeof(T) * 8) + "-bit n = " + std::to_string(n) + ", format " +
                   std::to_string(format));
      ZoreDescriptorHandle handle = side_by_side_handle<T>(n, transforms, format);
      EXPECT_TRUE(side_by_side_bits<T>(handle, n, transforms) == expected);
      ZoreFreeDescriptor(&handle);
    }
  }
}

TEST(SmallRealBackend, TakesThePackedFormatsOfAnInterleavedSpectrum) {
  if (!small_real_of<double>()) GTEST_SKIP() << "no small real backend on this variant";
  takes_every_packed_format<double>();
  takes_every_packed_format<float>();
}

}  // namespace
}  // namespace zor::dft::test
