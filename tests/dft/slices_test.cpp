// Transforms divided among teams: the shares of a pass, and the bits of one thread whatever the
// team, along every road that a shape can take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dft/compute/dispatch.h"
#include "dft/compute/splits.h"
#include "dft/cores/node_plan_link.h"
#include "dft/cores/strided_batch.h"
#include "dft/interface/descriptor.h"
#include "service/threads.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::dft {
namespace {

// Checks that a transform divided among threads matches the same transform run on one thread, and
// tests the building blocks of that division directly. Complex and real shapes each go through a
// helper that builds a descriptor, commits it, runs one direction on a fixed input and returns the
// whole buffer, which the tests compare across thread counts. The column and batch tests instead
// pass a recording kernel, whose shared call log shows how vectors were grouped and where a
// failure stopped the work; it must be cleared before each run. The last test refuses allocations
// one after another and checks status and leaks.
TEST(DftThreadShare, DealsWholeGroupsToTheFirstThreads) {
  struct Case {
    std::ptrdiff_t items, granularity;
    int team;
    std::vector<DftTeamShare> shares;
  };
  // The expected shares follow from rounding up twice: items to groups, then groups per thread. So
  // 10 items by 1 on 4 threads make ceil(10 / 4) = 3 each, leaving 3, 3, 3 and 1, while 20 items
  // by 8 make three groups, the last of only 4 items, and a fourth thread gets none.
  const Case cases[] = {
      {5, 1, 4, {{0, 2}, {2, 2}, {4, 1}, {6, 0}}},
      {20, 8, 2, {{0, 16}, {16, 4}}},
      {20, 8, 4, {{0, 8}, {8, 8}, {16, 4}, {24, 0}}},
      {10, 4, 4, {{0, 4}, {4, 4}, {8, 2}, {12, 0}}},
      {10, 1, 4, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
      {6, 8, 3, {{0, 6}, {8, 0}, {16, 0}}},
      {7, 1, 1, {{0, 7}}},
  };
  for (const Case& c : cases) {
    for (int t = 0; t < c.team; ++t) {
      const DftTeamShare share = zor_dft_thread_share(c.items, c.granularity, t, c.team);
      const DftTeamShare& expected = c.shares[t];
      EXPECT_EQ(share.count, expected.count) << c.items << " by " << c.granularity << ", " << t;
      // An empty share has no meaningful start, so only its count is checked; the table's 24 for
      // the idle thread of 20 items already lies past the end.
      if (expected.count > 0) EXPECT_EQ(share.first, expected.first);
    }
  }
}

// A shape as the caller gives it, slowest dimension first; empty strides are the defaults.
struct Shape {
  const char* name;
  std::vector<int> lengths;
  bool in_place = true;
  int transforms = 1;
  // One entry more than the lengths: first the offset of the first element, then a stride for each
  // dimension in the order of `lengths`, all in complex elements.
  std::vector<int> strides_in = {};
  std::vector<int> strides_out = {};
  int distance_in = 0;  // 0 for the span of one transform
  int distance_out = 0;
};

std::size_t points_of(const std::vector<int>& lengths) {
  std::size_t product = 1;
  for (const int n : lengths) product *= n;
  return product;
}
std::size_t points(const Shape& s) { return points_of(s.lengths); }

// The highest element that strides and distances reach, plus one.
std::size_t extent(const Shape& s, const std::vector<int>& strides, int distance) {
  // A distance of 0 stands for transforms packed one after another.
  if (distance == 0) distance = static_cast<int>(points(s));
  // Default strides ignore `distance`, so a shape that leaves its strides empty must leave its
  // distance at 0 too, or its buffers would be sized wrongly.
  if (strides.empty()) return points(s) * s.transforms;
  // Starts from the offset plus the start of the last transform, then adds the last index of each
  // dimension times its stride. For lengths {13, 12} and strides {2, 15, 1} that is 2 + 12 * 15 +
  // 11 * 1 = 193, so 194 elements.
  std::size_t last = strides[0] + static_cast<std::size_t>(s.transforms - 1) * distance;
  for (std::size_t k = 0; k < s.lengths.size(); ++k) last += (s.lengths[k] - 1) * strides[k + 1];
  return last + 1;
}

// The output of one direction computed by a team of `threads`, and which dimensions the commit
// gave plans of the SSE4.2 single engine: it takes them only where each thread's share of the
// first dimension is even, so that teams may compute them by other kernels.
template <class T>
struct Computed {
  std::vector<T> values;
  // One flag for each descriptor in the chain, in chain order, so that comparing two of these
  // vectors compares the choices dimension by dimension.
  std::vector<bool> planned;
};

// Builds, commits and runs a descriptor for one shape, and returns the buffer that holds the
// result with the gaps between strided elements included. Failed calls are reported by EXPECT and
// do not stop the function.
template <class T>
Computed<T> computed(const Shape& s, int threads, bool forward) {
  // Must outlive both the commit and the computation, since the plans chosen at commit depend on
  // the team as well as the work done later.
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  const int rank = static_cast<int>(s.lengths.size());
  const int status = sizeof(T) == 8
                         ? ZoreCreateDescriptor_d_md(&handle, ZORE_COMPLEX, rank, s.lengths.data())
                         : ZoreCreateDescriptor_s_md(&handle, ZORE_COMPLEX, rank, s.lengths.data());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, s.transforms), 0);
  // Only the forward scale is set, so the forward runs cover scaling and the backward runs keep
  // the default.
  EXPECT_EQ(ZoreSetValue(handle, ZORE_FORWARD_SCALE, 0.5), 0);
  if (!s.in_place) EXPECT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  if (!s.strides_in.empty())
    EXPECT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, s.strides_in.data()), 0);
  if (!s.strides_out.empty()) {
    EXPECT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, s.strides_out.data()), 0);
  }
  const int span = static_cast<int>(points(s));
  // The distances are set even for a single transform; 0 in the shape is replaced here by the
  // number of points, matching the rule in `extent`.
  EXPECT_EQ(ZoreSetValue(handle, ZORE_INPUT_DISTANCE, s.distance_in ? s.distance_in : span), 0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, s.distance_out ? s.distance_out : span), 0);
  EXPECT_EQ(ZoreCommitDescriptor(handle), 0);
  std::vector<bool> planned;
  // Read after the commit, which chooses the owners, and before the handle is freed, which ends
  // the life of the chain.
  for (const DftDescriptor* d = dft_of(handle); d; d = d->next) {
    planned.push_back(d->owner == &zor_dft_planset_owner_c);
  }

  // Twice the extent, because each complex element is two values of T.
  const std::size_t in_items = 2 * extent(s, s.strides_in, s.distance_in);
  const std::size_t out_items = 2 * extent(s, s.strides_out.empty() ? s.strides_in : s.strides_out,
                                           s.distance_out ? s.distance_out : s.distance_in);
  // The same size and seed for every thread count give the same input, without which comparing
  // bits would mean nothing.
  std::vector<T> in = zor::test::random_values<T>(in_items, 7);
  // Zeros in the gaps of a padded output make a stray write show up in the comparison; in place,
  // the gaps keep their input values and serve the same end.
  std::vector<T> out(s.in_place ? 0 : out_items, T{0});
  const auto compute = forward ? ZoreComputeForward : ZoreComputeBackward;
  EXPECT_EQ(s.in_place ? compute(handle, in.data()) : compute(handle, in.data(), out.data()), 0);
  ZoreFreeDescriptor(&handle);
  return {s.in_place ? in : out, planned};
}

// The strides vary order as well as padding. The padded volume {7, 5, 6} is read with its last
// dimension closest together, rows of 6 at stride 2 fitting in 12, and written with its first
// dimension closest, at strides 1, 7 and 35 from offset 4. The interleaved planes have distance 1
// and strides 54 and 9, so nine planes of 48 points fill 432 elements without a gap.
const Shape shapes[] = {
    {"rows of odd length in place", {9, 20}},
    {"a padded plane out of place", {13, 12}, false, 1, {2, 15, 1}, {1, 1, 13}},
    {"strided rows in place", {6, 10}, true, 1, {0, 1, 6}},
    {"a plane of one row", {1, 24}, false},
    {"two large planes, divided one after the other", {256, 256}, false, 2},
    {"three dimensions", {5, 6, 7}},
    {"three dimensions, padded out of place", {7, 5, 6}, false, 1, {0, 80, 12, 2}, {4, 1, 7, 35}},
    {"four dimensions", {3, 4, 5, 6}, false},
    {"five dimensions, padded in place", {2, 3, 4, 5, 3}, true, 1, {1, 400, 130, 30, 6, 1}},
    {"a batch of volumes", {4, 5, 6}, false, 5},
    {"interleaved planes", {8, 6}, true, 9, {0, 54, 9}, {}, 1},
};

// Takes the result on one thread as the reference for each shape and direction, then holds every
// larger team to it.
template <class T>
void expect_team_bits() {
  for (const Shape& s : shapes) {
    for (const bool forward : {true, false}) {
      const Computed<T> alone = computed<T>(s, 1, forward);
      // Eight threads outnumber the first length of several shapes, such as the 5 of {5, 6, 7}, so
      // uneven and empty shares can arise.
      for (const int threads : {2, 3, 8}) {
        const Computed<T> team = computed<T>(s, threads, forward);
        const std::string name = std::string(s.name) + (forward ? ", forward" : ", backward") +
                                 " on " + std::to_string(threads) + " threads";
        // Equal plans must give equal bits. Where the commit chose different plans for the two
        // teams, rounding may differ, and only a tolerance can be asked for.
        if (team.planned == alone.planned) {
          EXPECT_TRUE(zor::test::same_bits(team.values, alone.values)) << name;
        } else {
          // Pairs the values into complex numbers, hence half the size; the gaps are part of the
          // signal too and are equal on both sides unless something wrote there.
          const auto signal = [](const std::vector<T>& v) {
            return zor::test::interleaved_signal(v.data(), v.size() / 2);
          };
          EXPECT_LT(zor::test::relative_error(signal(team.values), signal(alone.values)),
                    zor::test::transform_tolerance<T>(8, points(s)))
              << name;
        }
      }
    }
  }
}

TEST(DftDividedTransforms, GiveTheBitsOfOneThreadInDouble) { expect_team_bits<double>(); }
TEST(DftDividedTransforms, GiveTheBitsOfOneThreadInSingle) { expect_team_bits<float>(); }

// Columns of rows of 2048 single values, a multiple of 16 of them, reach the kernel through
// scratch columns 2056 elements apart; the kernel sees every column whole, and a failing column
// leaves its group of 16 as it was.
namespace recording {
// The input address of each kernel call, in order. Nothing locks this vector, so the kernel must
// be called from one thread at a time.
std::vector<const std::byte*> columns_seen;
// Index of the call that fails, counted from 0 since the last clear; SIZE_MAX is never reached and
// means no failure.
std::size_t failing_call = SIZE_MAX;

// Doubles every value and adds its index, so that each value shows where it has been.
DftStatus kernel(const void* in, void* out, DftDescriptor* dimension, void*) {
  columns_seen.push_back(static_cast<const std::byte*>(in));
  // This call is already recorded, so its index is the size less one. It returns before writing
  // any output, while the log still counts the failed call.
  if (columns_seen.size() - 1 == failing_call) return dft_internal_error;
  const auto* from = static_cast<const float*>(in);
  auto* to = static_cast<float*>(out);
  // Covers both parts of `length` complex elements, so the descriptor must have its length set.
  // Each value depends only on its own place, which lets `in` and `out` be the same buffer.
  for (int k = 0; k < 2 * dimension->length; ++k) to[k] = 2 * from[k] + static_cast<float>(k);
  return dft_ok;
}
}  // namespace recording

TEST(DftColumnSlices, TakeColumnsOfWideRowsSixteenAtATime) {
  constexpr int n = 2048;
  DftDescriptor* column = nullptr;
  ASSERT_EQ(zor_dft_descriptor_create(&column, dft_single, dft_complex, 1, &n), dft_ok);
  column->length = n;  // as a commit leaves it
  std::vector<float> original(2 * std::size_t{n} * n);
  // Small whole numbers keep the kernel's arithmetic exact in single precision: the largest result
  // is below 2 * 996 + 4095 = 6087, so bits can be compared.
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<float>(i % 997);
  struct Case {
    std::ptrdiff_t count;
    // The second case fails at call 19: calls 0 to 15 finish the first group, and the failure
    // among columns 16 to 31 leaves that whole group unwritten, hence 16 transformed.
    std::size_t failing_call;
    std::ptrdiff_t pitch;        // of the columns that the kernel sees
    std::ptrdiff_t transformed;  // columns written back
  };
  const Case cases[] = {
      {48, SIZE_MAX, 2056, 48},
      {48, 16 + 3, 2056, 16},    // fails in the second group
      {40, SIZE_MAX, 2056, 40},  // not whole groups: the batch's rows, a line apart as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " columns, failing at " << c.failing_call);
    std::vector<float> data = original;
    std::vector<float> expected = original;
    // Repeats the kernel's rule on the plane itself, where element k of column j sits at k * n +
    // j. For k = 1 and j = 0 the real part is at 4096 and holds 4096 % 997 = 108, which becomes 2
    // * 108 + 2 = 218.
    for (std::ptrdiff_t j = 0; j < c.transformed; ++j) {
      for (std::ptrdiff_t k = 0; k < n; ++k) {
        for (int part = 0; part < 2; ++part) {
          float& value = expected[2 * (k * n + j) + part];
          value = 2 * value + static_cast<float>(2 * k + part);
        }
      }
    }
    recording::columns_seen.clear();
    recording::failing_call = c.failing_call;
    // Elements of a column lie a row of n apart, and neighbouring columns lie 1 apart.
    const DftVectors vectors{reinterpret_cast<std::byte*>(data.data()), n, 1};
    DftColumnSlice<float>* columns = zor_dft_2d_pass2_dispatch<float, true>;
    EXPECT_EQ(columns(vectors, c.count, recording::kernel, column, nullptr),
              c.failing_call == SIZE_MAX ? dft_ok : dft_internal_error);
    // Compares the whole plane, so columns past `count` must be untouched as well.
    EXPECT_TRUE(zor::test::same_bits(data, expected));
    // Fatal, since the next check reads the first two entries.
    ASSERT_GE(recording::columns_seen.size(), 2u);
    // The addresses differ in bytes and a complex single takes 8, so the pitch is 2056 * 8 = 16448
    // bytes. Columns passed straight from the plane would be only 8 bytes apart.
    EXPECT_EQ(recording::columns_seen[1] - recording::columns_seen[0], c.pitch * 8);
  }
  zor_dft_descriptor_destroy(column);
}

// The batch moves whole groups of 2^b vectors, then the powers of two that sum to the rest,
// largest first; a failing kernel leaves its group and everything after it unwritten, and the
// input of a batch out of place is never written.
TEST(DftStridedBatch, GoesByFallingPowersOfTwoAndWritesOnlyWholeGroups) {
  constexpr int n = 5;
  DftDescriptor* vector = nullptr;
  ASSERT_EQ(zor_dft_descriptor_create(&vector, dft_single, dft_complex, 1, &n), dft_ok);
  vector->length = n;
  struct Case {
    std::ptrdiff_t count;
    int block_log2;
    std::size_t failing_call;
    // A failing run counts the failed call too: failing at call 8 + 2 gives a full run of 8, then
    // 3 calls of the second group.
    std::vector<std::size_t> groups;  // runs of kernel calls on consecutive rows
  };
  const Case cases[] = {
      {7, 3, SIZE_MAX, {4, 2, 1}}, {13, 2, SIZE_MAX, {4, 4, 4, 1}}, {16, 3, SIZE_MAX, {8, 8}},
      {3, 0, SIZE_MAX, {1, 1, 1}}, {24, 3, 8 + 2, {8, 3}},          {7, 3, 4 + 1, {4, 2}},
  };
  // Vectors interleaved with stride 3 and distance 1, into rows of 7 out of place.
  constexpr std::ptrdiff_t in_stride = 3, out_distance = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " vectors in blocks of " << (1 << c.block_log2)
                                      << ", failing at " << c.failing_call);
    // The last element read is (n - 1) * 3 + count - 1; seven vectors need 12 + 7 = 19 complex
    // elements, or 38 floats.
    const std::size_t in_items = 2 * ((n - 1) * in_stride + c.count);
    const std::vector<float> in = zor::test::random_values<float>(in_items, 5);
    std::vector<float> data = in;
    // The fill of -1 marks both the unused ends of rows and the rows that a failure must leave
    // unwritten.
    std::vector<float> out(2 * out_distance * c.count, -1.0f);
    std::vector<float> expected = out;
    std::size_t written = 0;
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      // When a failure is expected, the last run is the one cut short, so its vectors do not count
      // as written: {8, 3} gives 8.
      if (g + 1 < c.groups.size() || c.failing_call == SIZE_MAX) written += c.groups[g];
    }
    for (std::size_t j = 0; j < written; ++j) {
      for (int i = 0; i < n; ++i) {
        for (int part = 0; part < 2; ++part) {
          expected[2 * (j * out_distance + i) + part] =
              2 * in[2 * (i * in_stride + j) + part] + static_cast<float>(2 * i + part);
        }
      }
    }
    recording::columns_seen.clear();
    recording::failing_call = c.failing_call;
    const DftVectors from{reinterpret_cast<std::byte*>(data.data()), in_stride, 1};
    const DftVectors to{reinterpret_cast<std::byte*>(out.data()), 1, out_distance};
    EXPECT_EQ(zor_dft_strided_batch<float>(from, to, recording::kernel, vector, c.count,
                                           c.block_log2, nullptr),
              c.failing_call == SIZE_MAX ? dft_ok : dft_internal_error);
    std::vector<std::size_t> groups;
    for (std::size_t k = 0; k < recording::columns_seen.size(); ++k) {
      // Within a group the kernel's inputs rise through the scratch rows, and each new group
      // starts again at the first row. The comparison must allow equality, because groups of one
      // vector use the same address every time.
      if (k == 0 || recording::columns_seen[k] <= recording::columns_seen[k - 1]) {
        groups.push_back(0);
      }
      ++groups.back();
    }
    EXPECT_EQ(groups, c.groups);
    EXPECT_TRUE(zor::test::same_bits(out, expected));
    // The kernel may work in the scratch, but the caller's input has to come back unchanged.
    EXPECT_TRUE(zor::test::same_bits(data, in));
  }
  // No vectors still take the scratch, and fail without it.
  EXPECT_EQ(zor_dft_strided_batch<float>({nullptr, 1, 1}, {nullptr, 1, 1}, recording::kernel,
                                         vector, 0, 3, nullptr),
            dft_ok);
  {
    // The inner block ends the refusals before the descriptor is destroyed.
    auto allocator = zor::test::FailingAllocator::always();
    EXPECT_EQ(zor_dft_strided_batch<float>({nullptr, 1, 1}, {nullptr, 1, 1}, recording::kernel,
                                           vector, 0, 3, nullptr),
              dft_no_memory);
    // Shows that the status came from an allocation really attempted for a count of 0.
    EXPECT_TRUE(allocator.has_refused());
  }
  zor_dft_descriptor_destroy(vector);
}

// The same plane through teams, whose column shares are whole groups of 16, and on one thread.
TEST(DftColumnSlices, GiveThePlaneOfWideRowsTheBitsOfOneThread) {
  // Dealt as in the share test, 2048 columns in groups of 16 give three threads 688, 688 and 672
  // columns.
  const Shape plane{"a plane of rows of 2048 single values", {2048, 2048}, true};
  for (const bool forward : {true, false}) {
    const std::vector<float> alone = computed<float>(plane, 1, forward).values;
    for (const int threads : {2, 3, 8}) {
      // Unlike `expect_team_bits`, this asks for equal bits without looking at the plans.
      EXPECT_TRUE(zor::test::same_bits(computed<float>(plane, threads, forward).values, alone))
          << (forward ? "forward" : "backward") << " on " << threads << " threads";
    }
  }
}

// Real planes and volumes: the real side of `real_strides`, the spectrum of `spectrum_strides`,
// each read by the direction whose input it is.
struct RealShape {
  const char* name;
  std::vector<int> lengths;
  bool in_place;
  int transforms;
  // Counted in real values, while the spectrum's strides and distance are counted in complex
  // elements; both lists begin with an offset.
  std::vector<int> real_strides;
  std::vector<int> spectrum_strides;
  int real_distance;
  int spectrum_distance;
};

// Like `extent`, but with strides always given, and with the last dimension of a spectrum cut to n
// / 2 + 1 elements, as the rest follows by conjugate symmetry. A row of 21 reals has 11.
std::size_t reach(const std::vector<int>& lengths, const std::vector<int>& strides, int transforms,
                  int distance, bool spectrum) {
  std::size_t last = strides[0] + static_cast<std::size_t>(transforms - 1) * distance;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const int n = spectrum && k + 1 == lengths.size() ? lengths[k] / 2 + 1 : lengths[k];
    last += (n - 1) * strides[k + 1];
  }
  return last + 1;
}

template <class T>
std::vector<T> real_computed(const RealShape& s, int threads, bool forward) {
  const ThreadLimit limit(threads);
  ZoreDescriptorHandle handle = nullptr;
  const int rank = static_cast<int>(s.lengths.size());
  EXPECT_EQ(sizeof(T) == 8 ? ZoreCreateDescriptor_d_md(&handle, ZORE_REAL, rank, s.lengths.data())
                           : ZoreCreateDescriptor_s_md(&handle, ZORE_REAL, rank, s.lengths.data()),
            0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_NUMBER_OF_TRANSFORMS, s.transforms), 0);
  // Here the backward direction carries the scale, the opposite of `computed`.
  EXPECT_EQ(ZoreSetValue(handle, ZORE_BACKWARD_SCALE, 0.25), 0);
  if (!s.in_place) EXPECT_EQ(ZoreSetValue(handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
  // The two sides swap roles with the direction, and the distances below must swap with them.
  const std::vector<int>& in = forward ? s.real_strides : s.spectrum_strides;
  const std::vector<int>& out = forward ? s.spectrum_strides : s.real_strides;
  EXPECT_EQ(ZoreSetValue(handle, ZORE_INPUT_STRIDES, in.data()), 0);
  EXPECT_EQ(ZoreSetValue(handle, ZORE_OUTPUT_STRIDES, out.data()), 0);
  EXPECT_EQ(
      ZoreSetValue(handle, ZORE_INPUT_DISTANCE, forward ? s.real_distance : s.spectrum_distance),
      0);
  EXPECT_EQ(
      ZoreSetValue(handle, ZORE_OUTPUT_DISTANCE, forward ? s.spectrum_distance : s.real_distance),
      0);
  EXPECT_EQ(ZoreCommitDescriptor(handle), 0);
  const std::size_t reals = reach(s.lengths, s.real_strides, s.transforms, s.real_distance, false);
  const std::size_t spectrum =
      2 * reach(s.lengths, s.spectrum_strides, s.transforms, s.spectrum_distance, true);
  // In place, one buffer holds both sides and must fit the larger. The odd plane {33, 21} reaches
  // 32 * 22 + 20 + 1 = 725 reals, but its spectrum takes 2 * 363 = 726.
  std::vector<T> input = zor::test::random_values<T>(s.in_place ? std::max(reals, spectrum)
                                                     : forward  ? reals
                                                                : spectrum,
                                                     11);
  std::vector<T> output(s.in_place ? 0 : forward ? spectrum : reals, T{0});
  const auto compute = forward ? ZoreComputeForward : ZoreComputeBackward;
  EXPECT_EQ(
      s.in_place ? compute(handle, input.data()) : compute(handle, input.data(), output.data()), 0);
  ZoreFreeDescriptor(&handle);
  return s.in_place ? input : output;
}

// Planes of more than 343 points, which keep their threads.
const RealShape real_shapes[] = {
    {"a plane out of place", {40, 36}, false, 1, {0, 36, 1}, {0, 19, 1}, 1440, 760},
    {"an odd plane in place", {33, 21}, true, 1, {0, 22, 1}, {0, 11, 1}, 726, 363},
    {"a plane of one row", {1, 512}, false, 1, {0, 512, 1}, {0, 257, 1}, 512, 257},
    {"a strided plane", {26, 15}, false, 1, {1, 2, 52}, {0, 1, 26}, 800, 208},
    {"a batch of planes", {8, 6}, false, 5, {0, 6, 1}, {0, 4, 1}, 48, 32},
    {"a batch in place", {4, 6}, true, 3, {0, 8, 1}, {0, 4, 1}, 32, 16},
    {"a volume", {3, 4, 6}, false, 1, {0, 24, 6, 1}, {0, 16, 4, 1}, 72, 48},
    {"a padded volume in place", {5, 6, 8}, true, 1, {0, 60, 10, 1}, {0, 30, 5, 1}, 300, 150},
    {"four dimensions", {3, 4, 5, 6}, false, 1, {0, 120, 30, 6, 1}, {0, 80, 20, 4, 1}, 360, 240},
    {"five dimensions, strided",
     {2, 3, 2, 4, 5},
     false,
     2,
     {1, 240, 80, 40, 10, 2},
     {0, 1, 2, 6, 12, 48},
     481,
     150},
    {"a batch of volumes in place", {3, 4, 6}, true, 4, {0, 32, 8, 1}, {0, 16, 4, 1}, 96, 48},
};

template <class T>
void expect_real_team_bits() {
  for (const RealShape& s : real_shapes) {
    for (const bool forward : {true, false}) {
      const std::vector<T> alone = real_computed<T>(s, 1, forward);
      for (const int threads : {2, 3, 8}) {
        // Real shapes have no tolerance to fall back on: every shape, direction and team must
        // match bit for bit.
        EXPECT_TRUE(zor::test::same_bits(real_computed<T>(s, threads, forward), alone))
            << s.name << (forward ? ", forward" : ", backward") << " on " << threads << " threads";
      }
    }
  }
}

TEST(DftDividedTransforms, GiveTheBitsOfOneThreadForRealData) {
  expect_real_team_bits<double>();
  expect_real_team_bits<float>();
}

// A single plane on one thread runs the plane's function; on a team, the divided passes. Either
// way a refused allocation leaks nothing and fails with 1.
TEST(DftDividedTransforms, LeakNothingWhenAnAllocationFails) {
  for (const int threads : {1, 4}) {
    for (const std::vector<int>& lengths :
         {std::vector<int>{9, 20}, std::vector<int>{3, 4, 5, 6}}) {
      const ThreadLimit limit(threads);
      // Moves the refusal to a later allocation each round and ends with the first round that
      // refuses none, so the loop needs no count of allocations.
      for (int refused = 0;; ++refused) {
        zor::test::FailingAllocator allocator(refused);
        ZoreDescriptorHandle handle = nullptr;
        const int rank = static_cast<int>(lengths.size());
        const int points = static_cast<int>(points_of(lengths));
        // Rows of stride 2 pass through the buffers.
        std::vector<int> strides{0, 2};
        // Builds packed strides from the last dimension outwards, inserting each after the offset.
        // Lengths {3, 4, 5, 6} give steps 12, 60 and 240, hence {0, 240, 60, 12, 2}; {9, 20} gives
        // {0, 40, 2}.
        for (int k = rank - 1, step = 2 * lengths.back(); k > 0; step *= lengths[--k]) {
          strides.insert(strides.begin() + 1, step);
        }
        // Stride 2 doubles the elements and each has two parts, hence four doubles a point.
        std::vector<double> data(4 * points, 0.5);
        int status = ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, rank, lengths.data());
        // Keeps the first failure. The argument is evaluated before the check, so later calls
        // still run on a descriptor whose creation or commit failed, and their results are
        // dropped.
        const auto step = [&](int result) {
          if (status == 0) status = result;
        };
        step(ZoreSetValue(handle, ZORE_INPUT_STRIDES, strides.data()));
        step(ZoreCommitDescriptor(handle));
        // Makes sure that the plane on one thread really takes the single-plane road; otherwise
        // the test could pass without reaching it.
        if (status == 0 && threads == 1 && rank == 2) {
          EXPECT_NE(dft_of(handle)->rank2_z, nullptr);
          EXPECT_TRUE(dft_of(handle)->flags & dft_flag_single_2d);
        }
        step(ZoreComputeForward(handle, data.data()));
        // The first output of an unscaled forward transform is the sum of the inputs, so 180
        // points of 0.5 give exactly 90.
        if (status == 0) EXPECT_EQ(data[0], 0.5 * points) << refused;
        // The handle can still be null when creation failed. It must be freed before outstanding
        // memory is counted.
        if (handle) ZoreFreeDescriptor(&handle);
        // A refused allocation need not be fatal: status 0 is accepted, but then the result
        // checked above must be right.
        EXPECT_TRUE(status == 0 || status == 1) << refused << ": " << status;
        EXPECT_EQ(allocator.outstanding(), 0) << refused;
        if (!allocator.has_refused()) break;
      }
    }
  }
}

}  // namespace
}  // namespace zor::dft
