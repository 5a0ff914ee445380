// Split storage of one transform length: the blocking of each path, the results of every path in
// both precisions, and what a refused allocation does.
#include <gtest/gtest.h>

#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/split_single.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"

namespace zor::dft::test {
namespace {

// Calls the blocking function directly on hand-built descriptors, so no plan is made and no
// transform computed. Each row is one geometry with the group, padded length and team request it
// must give.
TEST(SplitSingle, BlocksByPlacementStridesAndDistances) {
  // The line is counted in elements, not bytes. Where a buffer is needed, the group is the line
  // over the absolute distance, at least 1: a line of 8 and a distance of -3 give 2. The length is
  // rounded up to whole lines and one more is added if their number is even: 128 is 16 lines of 8,
  // so 17 lines or 136. The team request is the transforms over the group, at least 1: 20 over 8
  // gives 2.
  struct Case {
    int n, count, placement, stride_in, stride_out, distance_in, distance_out, line;
    DftSplitBlocking expected;
  };
  constexpr int in = dft_in_place, out = dft_not_in_place;
  // The contiguous rows bound the team by the work and by the transforms: 16 * 10 elements over 32
  // ask for 5 threads, while 33 * 10 over 32 would pass 10 only but for rounding down, and 64 * 10
  // is held at 10.
  for (const Case c : std::vector<Case>{
           // Contiguous: no buffer; short transforms ask for a thread per 32 elements.
           {16, 10, in, 1, 1, 16, 16, 8, {1, 1, 5}},
           {100, 10, out, 1, 1, 100, 100, 8, {1, 1, 10}},
           {64, 10, out, 1, 1, 64, 64, 16, {1, 1, 10}},
           {64, 10, in, 1, 1, 64, 64, 16, {1, 1, 10}},
           {33, 10, in, 1, 1, 33, 33, 8, {1, 1, 10}},
           // Strided in place: groups by the distance, parts padded to odd multiples of a line.
           {100, 20, in, 3, 3, 1, 1, 8, {8, 104, 2}},
           {128, 20, in, 2, 2, 2, 2, 8, {4, 136, 5}},
           {24, 20, in, 5, 5, -3, -3, 8, {2, 24, 10}},
           {9, 3, in, 9, 9, 1, 1, 8, {8, 24, 1}},
           {40, 3, in, 7, 7, 500, 500, 8, {1, 40, 3}},
           {17, 20, in, 3, 3, 3, 3, 16, {5, 48, 4}},
           {20, 20, in, 3, 3, 17, 17, 16, {1, 48, 20}},
           // Out of place: a gather into the output needs no buffer.
           {50, 8, out, 4, 1, 2, 50, 8, {4, 1, 8}},
           {50, 8, out, 1, 4, 50, 2, 8, {4, 56, 2}},
           {50, 8, out, 4, 4, 2, 1, 8, {8, 56, 1}},
       }) {
    DftDimRecord dims{c.n, c.stride_in, c.stride_out, 0, 0};
    DftDimRecord batch{c.count, c.distance_in, c.distance_out, 0, 0};
    // Value-initialised, then given only the working dimensions, batch and placement. It points at
    // the two records above, which must live until the call returns.
    DftDescriptor d{};
    d.working_dims = {1, &dims};
    d.working_batch = {1, &batch};
    d.placement = c.placement;
    const DftSplitBlocking b = zor_dft_split_blocking(&d, c.line);
    EXPECT_EQ(b.group, c.expected.group) << c.n << " " << c.stride_in << " " << c.distance_in;
    EXPECT_EQ(b.padded_length, c.expected.padded_length) << c.n << " " << c.stride_in;
    EXPECT_EQ(b.team_request, c.expected.team_request) << c.n << " " << c.count;
  }
}

// Yields a record for whichever variant runs, never null, so these tests have no skip.
template <class T>
const DftBackendRecord* split_single_of() {
  return of_running_variant([]<Variant V>() { return &split_single_record<V, T>; });
}

// Order matters: the split record is offered first, the generic one after it, and null ends the
// list. Descriptors hold a pointer into this array, so the object must outlive them.
template <class T>
struct PrivateList {
  const DftBackendRecord* records[3] = {
      split_single_of<T>(), &generic_complex_record<T, DftCreation::one_dimensional>, nullptr};
};

class SplitSingleLayouts : public testing::TestWithParam<int> {};

TEST_P(SplitSingleLayouts, ComputesEveryPath) {
  const ThreadLimit limit(GetParam());
  const PrivateList<double> z;
  const PrivateList<float> c;
  // Strides are an offset, then a step. The descending case puts element e of transform t at 80 -
  // 40 t + 3 e, so its third transform starts at 0 and no index is negative.
  std::vector<LayoutCase> cases = {
      {.name = "in place", .lengths = {64}, .transforms = 5},
      {.name = "in place, strided and interleaved",
       .lengths = {30},
       .transforms = 9,
       .strides_in = {2, 9},
       .distance_in = 1},
      {.name = "in place, strided, descending",
       .lengths = {12},
       .transforms = 3,
       .strides_in = {80, 3},
       .distance_in = -40},
      {.name = "contiguous", .lengths = {100}, .transforms = 3, .in_place = false},
      {.name = "scattered",
       .lengths = {24},
       .transforms = 7,
       .in_place = false,
       .strides_out = {1, 7},
       .distance_out = 1},
      {.name = "gathered",
       .lengths = {20},
       .transforms = 10,
       .in_place = false,
       .strides_in = {3, 10},
       .distance_in = 1,
       .scale_forward = 0.5},
      {.name = "gathered and scattered",
       .lengths = {17},
       .transforms = 6,
       .in_place = false,
       .strides_in = {0, 12},
       .strides_out = {5, 6},
       .distance_in = 2,
       .distance_out = 1,
       .scale_backward = 3},
      {.name = "scaled by the library",
       .lengths = {16},
       .transforms = 2,
       .in_place = false,
       .scale_forward = 1.0 / 16},
      {.name = "one point", .lengths = {1}, .transforms = 4},
  };
  for (LayoutCase& k : cases) {
    k.one_dimensional = true;
    k.split = true;
    for (const int precision : {ZORE_DOUBLE, ZORE_SINGLE}) {
      k.precision = precision;
      const DftCandidateList list = precision == ZORE_DOUBLE ? z.records : c.records;
      // The first record is the one expected to accept, in every case and precision.
      check_layout(k, {list[0], list});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, SplitSingleLayouts, testing::Values(1, 3, 8));

// Each allocation of commit and compute refused in turn, on the buffered path.
TEST(SplitSingle, SurvivesAnyRefusedAllocation) {
  const PrivateList<double> list;
  for (const int threads : {1, 3}) {
    const ThreadLimit limit(threads);
    expect_survives_every_refusal([&](RefusalRun& run) {
      constexpr int n = 300;
      run.step(ZoreCreateDescriptor_d_1d(&run.handle, ZORE_COMPLEX, n));
      // Written straight into the descriptor, hence the guard for a refused creation. It must
      // precede the commit, which picks from this list.
      if (run.ok()) dft_of(run.handle)->candidates = list.records;
      const int strides[] = {0, 4};
      run.step(ZoreSetValue(run.handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL));
      run.step(ZoreSetValue(run.handle, ZORE_INPUT_STRIDES, strides));
      run.step(ZoreSetValue(run.handle, ZORE_NUMBER_OF_TRANSFORMS, 4));
      run.step(ZoreSetValue(run.handle, ZORE_INPUT_DISTANCE, 1));
      run.step(ZoreCommitDescriptor(run.handle));
      // Element e of transform t lies at t + 4 e, so four transforms of 300 fill the 1200 elements
      // exactly.
      std::vector<double> re(4 * n, 0.5), im(4 * n, 0.0);
      run.step(ZoreComputeForward(run.handle, re.data(), im.data()));
      // Element 0 of the spectrum is the plain sum of the input, 300 * 0.5 = 150.
      if (run.ok()) EXPECT_EQ(re[0], 150.0) << run.refused;
    });
  }
}

}  // namespace
}  // namespace zor::dft::test
