// Bluestein's backend: its convolution length, the shapes it takes in both domains, its results
// in each of them on every thread count, and what a refused allocation does.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/bluestein.h"
#include "dft/backends/generic.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"

namespace zor::dft::test {
namespace {

// The expected length is the smallest power of two that holds 2n - 1 values: 9 needs 17 and gives
// 32, and 4097 needs 8193 and gives 16384. The last three rows pin the upper end: 2^29 needs 2^30
// - 1 and still gets 2^30, while one point more would need 2^31, beyond a signed 32-bit integer,
// and gives 0.
TEST(Bluestein, ConvolvesOverThePowerOfTwoAbove2nMinus1) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {{3, 8},
                                                                    {5, 16},
                                                                    {6, 16},
                                                                    {7, 16},
                                                                    {9, 32},
                                                                    {15, 32},
                                                                    {17, 64},
                                                                    {100, 256},
                                                                    {1000, 2048},
                                                                    {4097, 16384},
                                                                    {1 << 29, 1 << 30},
                                                                    {(1 << 29) + 1, 0},
                                                                    {INT32_MAX, 0}};
  for (const auto& [n, m] : cases) EXPECT_EQ(zor_dft_bluestein_length(n), m) << n;
}

template <class T>
const DftBackendRecord* bluestein_of(bool real) {
  // The variant and T are template arguments but the domain is a run-time value, so the lambda
  // names both records and picks one.
  return of_running_variant([&]<Variant V>() {
    return real ? &bluestein_real_record<V, T> : &bluestein_complex_record<V, T>;
  });
}

// Bluestein's backend, then the generic record for what it declines.
template <class T, bool Real>
struct PrivateList {
  // Order matters: Bluestein's record is offered each shape first, and the tests index 0 and 1 by
  // that order. The null ends the list.
  const DftBackendRecord* records[3] = {
      bluestein_of<T>(Real),
      Real ? &generic_real_record<T, DftCreation::one_dimensional>
           : &generic_complex_record<T, DftCreation::one_dimensional>,
      nullptr};
};

// Entry 0 is the offset, which does not count here: {2, 1} is unit, {0, 2} is not. A list that is
// not empty needs at least two entries.
bool unit(const std::vector<int>& strides) { return strides.empty() || strides[1] == 1; }

bool taken(const LayoutCase& c) {
  const int n = c.lengths[0];
  // n & (n - 1) is zero just for powers of two: 64 & 63 is 0, so 64 is left to the generic record,
  // while 30 & 29 is 28. Batches, distances and offsets play no part in the choice.
  return c.lengths.size() == 1 && !c.split && unit(c.strides_in) && unit(c.strides_out) &&
         (n & (n - 1)) != 0 && c.packed_format != ZORE_PACK_FORMAT &&
         c.packed_format != ZORE_PERM_FORMAT;
}

std::vector<LayoutCase> cases(bool real) {
  std::vector<LayoutCase> cases = {
      {.name = "three points", .lengths = {3}},
      {.name = "a prime", .lengths = {101}, .in_place = false},
      {.name = "a power of two", .lengths = {64}, .in_place = false},
      {.name = "even",
       .lengths = {100},
       .in_place = false,
       .scale_forward = 0.1,
       .scale_backward = 3},
      {.name = "a batch with gaps and offsets",
       .lengths = {30},
       .transforms = 3,
       .in_place = false,
       .strides_in = {2, 1},
       .strides_out = {3, 1},
       .distance_in = 35,
       .distance_out = 40},
      {.name = "strided", .lengths = {30}, .in_place = false, .strides_in = {0, 2}},
      {.name = "long", .lengths = {3000}},
      {.name = "PACK", .lengths = {30}, .in_place = false, .packed_format = ZORE_PACK_FORMAT},
  };
  std::vector<LayoutCase> kept;
  for (LayoutCase& c : cases) {
    // A packed format describes the spectrum of real data, so the PACK case is dropped from the
    // complex list.
    if (!real && c.packed_format) continue;
    c.real = real;
    c.one_dimensional = true;
    // push_back copies, so this entry keeps the default precision when the lines below turn the
    // same case into its single twin.
    kept.push_back(c);
    c.precision = ZORE_SINGLE;
    c.name += " (single)";
    kept.push_back(c);
  }
  return kept;
}

class BluesteinLayouts : public testing::TestWithParam<int> {};

TEST_P(BluesteinLayouts, TakesExactlyItsShapesAndComputesThem) {
  const ThreadLimit limit(GetParam());
  const PrivateList<double, false> z;
  const PrivateList<float, false> c;
  const PrivateList<double, true> d;
  const PrivateList<float, true> s;
  for (const bool real : {false, true}) {
    for (const LayoutCase& k : cases(real)) {
      const bool single = k.precision == ZORE_SINGLE;
      const DftCandidateList list =
          real ? (single ? s.records : d.records) : (single ? c.records : z.records);
      // The expected record comes from taken(): 100 points predict Bluestein's; 64 points, a
      // stride of 2 or PACK predict the generic one.
      check_layout(k, {taken(k) ? list[0] : list[1], list});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, BluesteinLayouts, testing::Values(1, 3, 8));

// Each allocation of commit and compute refused in turn, in both domains.
TEST(Bluestein, SurvivesAnyRefusedAllocation) {
  // Declared outside the runs because each run's descriptor is pointed at these arrays.
  const PrivateList<double, false> z;
  const PrivateList<double, true> d;
  for (const bool real : {false, true}) {
    expect_survives_every_refusal([&](RefusalRun& run) {
      constexpr int n = 1000;
      run.step(ZoreCreateDescriptor_d_1d(&run.handle, real ? ZORE_REAL : ZORE_COMPLEX, n));
      // This dereferences the handle, so it waits for a successful create; it must precede the
      // commit, which chooses from the candidates.
      if (run.ok()) dft_of(run.handle)->candidates = real ? d.records : z.records;
      run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
      run.step(ZoreCommitDescriptor(run.handle));
      // Sized for both domains: the complex spectrum fills 2000 doubles, the real one 501 pairs,
      // or 1002.
      std::vector<double> in(2 * n, 0.5), out(2 * n + 2);
      run.step(ZoreComputeForward(run.handle, in.data(), out.data()));
      // Output 0 is the plain sum of the input, 1000 x 0.5, in either domain; it is checked only
      // when no step failed.
      if (run.ok()) EXPECT_NEAR(out[0], 500.0, 1e-9) << run.refused;
    });
  }
}

}  // namespace
}  // namespace zor::dft::test
