// The half-length real backend: which shapes it takes, its results in each of them, the end terms
// of the spectrum and the passes' vectors against their single values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dft/backends/generic.h"
#include "dft/backends/half_length.h"
#include "dft/backends/protocol.h"
#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/dft/layout_check.h"
#include "tests/dft/refusals.h"
#include "tests/support/numerics.h"

namespace zor::dft::test {
namespace {

template <class T>
const DftBackendRecord* half_length_of() {
  return of_running_variant([]<Variant V>() { return &half_length_record<V, T>; });
}

// The backend, then the generic record for what it declines.
template <class T>
struct PrivateList {
  const DftBackendRecord* records[3] = {
      half_length_of<T>(), &generic_real_record<T, DftCreation::one_dimensional>, nullptr};
};

bool unit(const std::vector<int>& strides) { return strides.empty() || strides[1] == 1; }
int offset_of(const std::vector<int>& strides) { return strides.empty() ? 0 : strides[0]; }

// One real transform of unit strides, even and longer than the primitives library takes; in
// place, its spectrum starting at the real data in both directions: equal offsets in the CCS
// format, which counts reals, and offsets of 0 in pairs.
bool taken(const LayoutCase& c) {
  const int n = c.lengths[0];
  const int longest = c.precision == ZORE_DOUBLE ? 4096 : 8192;
  const int real = offset_of(c.strides_in), spectrum = offset_of(c.strides_out);
  const bool together =
      c.packed_format == ZORE_CCS_FORMAT ? real == spectrum : real == 0 && spectrum == 0;
  return c.lengths.size() == 1 && unit(c.strides_in) && unit(c.strides_out) && c.transforms == 1 &&
         n % 2 == 0 && n > longest && c.packed_format != ZORE_PACK_FORMAT &&
         c.packed_format != ZORE_PERM_FORMAT && (!c.in_place || together);
}

std::vector<LayoutCase> cases() {
  std::vector<LayoutCase> cases = {
      {.name = "the shortest taken", .lengths = {4098}, .in_place = false},
      {.name = "the longest declined", .lengths = {4096}, .in_place = false},
      {.name = "odd", .lengths = {5001}, .in_place = false},
      {.name = "in place", .lengths = {6000}, .scale_backward = 1.0 / 6000},
      {.name = "an even half", .lengths = {8200}, .in_place = false, .scale_forward = 0.5},
      {.name = "offsets",
       .lengths = {5000},
       .in_place = false,
       .strides_in = {3, 1},
       .strides_out = {5, 1}},
      {.name = "in place with offsets",
       .lengths = {4100},
       .strides_in = {4, 1},
       .strides_out = {2, 1}},
      {.name = "two transforms", .lengths = {5000}, .transforms = 2, .in_place = false},
      {.name = "strided", .lengths = {5000}, .in_place = false, .strides_in = {0, 2}},
      {.name = "CCS", .lengths = {8194}, .in_place = false, .packed_format = ZORE_CCS_FORMAT},
      // Each side at its own offset, which the CCS format counts in reals.
      {.name = "CCS with offsets",
       .lengths = {8190},
       .in_place = false,
       .strides_in = {3, 1},
       .strides_out = {5, 1},
       .packed_format = ZORE_CCS_FORMAT},
      {.name = "CCS in place with offsets",
       .lengths = {8190},
       .strides_in = {3, 1},
       .strides_out = {3, 1},
       .packed_format = ZORE_CCS_FORMAT},
      {.name = "CCS in place, offsets apart",
       .lengths = {8190},
       .strides_in = {3, 1},
       .strides_out = {0, 1},
       .packed_format = ZORE_CCS_FORMAT},
      {.name = "PACK", .lengths = {8194}, .in_place = false, .packed_format = ZORE_PACK_FORMAT},
      {.name = "the longest single declined",
       .lengths = {8192},
       .precision = ZORE_SINGLE,
       .in_place = false},
      {.name = "the shortest single taken",
       .lengths = {8194},
       .precision = ZORE_SINGLE,
       .in_place = false},
      {.name = "single in place", .lengths = {10000}, .precision = ZORE_SINGLE},
  };
  for (LayoutCase& c : cases) c.real = c.one_dimensional = true;
  return cases;
}

class HalfLengthLayouts : public testing::TestWithParam<int> {};

TEST_P(HalfLengthLayouts, TakesExactlyItsShapesAndComputesThem) {
  const ThreadLimit limit(GetParam());
  const PrivateList<double> d;
  const PrivateList<float> s;
  for (const LayoutCase& c : cases()) {
    const DftCandidateList list = c.precision == ZORE_DOUBLE ? d.records : s.records;
    check_layout(c, {taken(c) ? list[0] : list[1], list});
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, HalfLengthLayouts, testing::Values(1, 3, 8));

// The end terms are exact: an impulse gives ones with zero imaginary parts at 0 and h, and the
// backward transform reads neither imaginary part.
TEST(HalfLengthBackend, WritesExactEndTermsAndIgnoresTheirImaginaryParts) {
  constexpr int n = 8192;
  const PrivateList<double> list;
  ZoreDescriptorHandle handle = nullptr;
  ASSERT_EQ(ZoreCreateDescriptor_d_1d(&handle, ZORE_REAL, n), 0);
  dft_of(handle)->candidates = list.records;
  ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
  EXPECT_EQ(dft_of(handle)->accepted, list.records[0]);
  std::vector<double> x(n + 2, 0.0);
  x[0] = 1;
  ASSERT_EQ(ZoreComputeForward(handle, x.data()), 0);
  for (int k = 0; k <= n / 2; ++k) {
    ASSERT_NEAR(x[2 * k], 1.0, 1e-15) << k;
    ASSERT_NEAR(x[2 * k + 1], 0.0, 1e-15) << k;
  }
  EXPECT_EQ(x[0], 1.0);
  EXPECT_TRUE(x[1] == 0 && !std::signbit(x[1]));
  EXPECT_EQ(x[n], 1.0);
  EXPECT_TRUE(x[n + 1] == 0 && !std::signbit(x[n + 1]));

  std::vector<double> spectrum = zor::test::random_values<double>(n + 2);
  const std::vector<double> original = spectrum;
  std::vector<double> changed = spectrum;
  changed[1] = 7;
  changed[n + 1] = -3;
  ASSERT_EQ(ZoreComputeBackward(handle, spectrum.data()), 0);
  ASSERT_EQ(ZoreComputeBackward(handle, changed.data()), 0);
  // In place, the input's X[h] stays where it was.
  EXPECT_EQ(spectrum[n], original[n]);
  EXPECT_EQ(changed[n + 1], -3);
  changed[n + 1] = spectrum[n + 1];
  EXPECT_TRUE(zor::test::same_bits(spectrum, changed));
  ZoreFreeDescriptor(&handle);
}

// The vectors of a pass give the bits of its single values, the middle pair of an even h included;
// and where the table's second half mirrors its first, as a power-of-two length's does, taking the
// mirrors' twiddles from the first half gives the bits of reading them.
template <class T>
void expect_vectors_round_as_single_values(int h) {
  const DftHalfLengthKernels<T>& kernels = *half_length_kernels<T>;
  const std::vector<T> table = zor::test::random_values<T>(2 * h + 2, 3);
  std::vector<T> mirrored = table;
  if (h % 2 == 0) mirrored[h] = 0;
  for (int k = 1; k <= h / 2; ++k) {
    mirrored[2 * (h - k)] = T{} - mirrored[2 * k];
    mirrored[2 * (h - k) + 1] = mirrored[2 * k + 1];
  }
  const std::vector<T> z = zor::test::random_values<T>(2 * h, 5);
  const auto run = [&](bool forward, DftHalfLengthTwiddles<T> twiddles, int first, int last,
                       std::vector<T>& out) {
    if (forward) {
      kernels.forward(out.data(), twiddles, h, first, last, T(1));
    } else {
      kernels.backward(z.data(), out.data(), twiddles, h, first, last);
    }
  };
  for (const bool forward : {true, false}) {
    for (const std::vector<T>* t : {&table, static_cast<const std::vector<T>*>(&mirrored)}) {
      std::vector<T> vectors = z, singles = z, from_halves = z;
      run(forward, {t->data(), false}, 1, h / 2, vectors);
      for (int k = 1; k <= h / 2; ++k) run(forward, {t->data(), false}, k, k, singles);
      EXPECT_TRUE(zor::test::same_bits(vectors, singles))
          << h << (forward ? " forward" : " backward");
      EXPECT_EQ(vectors[0], z[0]);
      EXPECT_EQ(vectors[1], z[1]);
      if (t == &mirrored) {
        run(forward, {t->data(), true}, 1, h / 2, from_halves);
        EXPECT_TRUE(zor::test::same_bits(from_halves, singles))
            << h << (forward ? " forward" : " backward") << " from the first half";
      }
    }
  }
}

TEST(HalfLengthBackend, PassesRoundAlikeInVectorsAndSingleValues) {
  for (const int h : {64, 67, 70, 1001}) {
    expect_vectors_round_as_single_values<double>(h);
    expect_vectors_round_as_single_values<float>(h);
  }
}

// A scaled forward pass reads each value as its product with the factor, one rounded product,
// and leaves value 0 alone.
template <class T>
void expect_scaled_pass_to_scale_first(int h) {
  const DftHalfLengthKernels<T>& kernels = *half_length_kernels<T>;
  const std::vector<T> table = zor::test::random_values<T>(2 * h + 2, 3);
  const std::vector<T> z = zor::test::random_values<T>(2 * h, 5);
  for (const T factor : {T(-0.25), T(1) / T(3), T(0)}) {
    std::vector<T> scaled = z, expected = z;
    for (int i = 2; i < 2 * h; ++i) expected[i] = factor * z[i];
    kernels.forward(scaled.data(), {table.data(), false}, h, 1, h / 2, factor);
    kernels.forward(expected.data(), {table.data(), false}, h, 1, h / 2, T(1));
    EXPECT_TRUE(zor::test::same_bits(scaled, expected)) << h << " factor " << factor;
  }
}

TEST(HalfLengthBackend, ScaledPassesTakeTheProductsFirst) {
  for (const int h : {64, 67, 1001}) {
    expect_scaled_pass_to_scale_first<double>(h);
    expect_scaled_pass_to_scale_first<float>(h);
  }
}

// In place on one thread, the pass runs behind the inner transform's last stage and takes the
// forward scale there; out of place the inner descriptor scales its output, and the bits agree.
TEST(HalfLengthBackend, ScalesInPlaceAsOutOfPlace) {
  const ThreadLimit limit(1);
  for (const int n : {16384, 65536}) {
    for (const double scale : {0.3, -2.0, 0.0}) {
      ZoreDescriptorHandle handles[2] = {};
      for (ZoreDescriptorHandle& handle : handles) {
        ASSERT_EQ(ZoreCreateDescriptor_d_1d(&handle, ZORE_REAL, n), 0);
        ASSERT_EQ(ZoreSetValue(handle, ZORE_CONJUGATE_EVEN_STORAGE, ZORE_COMPLEX_COMPLEX), 0);
        ASSERT_EQ(ZoreSetValue(handle, ZORE_FORWARD_SCALE, scale), 0);
      }
      ASSERT_EQ(ZoreSetValue(handles[1], ZORE_PLACEMENT, ZORE_NOT_INPLACE), 0);
      for (ZoreDescriptorHandle handle : handles) ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
      std::vector<double> x = zor::test::random_values<double>(n + 2, 9), in_place = x;
      std::vector<double> out_of_place(n + 2);
      ASSERT_EQ(ZoreComputeForward(handles[0], in_place.data()), 0);
      ASSERT_EQ(ZoreComputeForward(handles[1], x.data(), out_of_place.data()), 0);
      EXPECT_TRUE(zor::test::same_bits(in_place, out_of_place)) << n << " scale " << scale;
      for (ZoreDescriptorHandle& handle : handles) ZoreFreeDescriptor(&handle);
    }
  }
}

TEST(HalfLengthBackend, SlicesInWholeBlocks) {
  struct Case {
    std::ptrdiff_t items;
    int team, block;
    std::vector<DftSlice> slices;
  };
  for (const Case& c : std::vector<Case>{
           {5001, 4, 4, {{0, 1252}, {1252, 1252}, {2504, 1252}, {3756, 1245}}},
           {13, 3, 4, {{0, 8}, {8, 5}, {0, 0}}},
           {10, 1, 4, {{0, 10}}},
           {3, 4, 8, {{0, 3}, {0, 0}, {0, 0}, {0, 0}}},
       }) {
    for (int t = 0; t < c.team; ++t) {
      const DftSlice slice = zor_dft_thread_slice(c.items, c.team, t, c.block);
      EXPECT_EQ(slice.count, c.slices[t].count) << c.items << " " << t;
      if (slice.count) EXPECT_EQ(slice.first, c.slices[t].first) << c.items << " " << t;
    }
  }
}

// Each allocation of commit and compute refused in turn, in place and not.
TEST(HalfLengthBackend, SurvivesAnyRefusedAllocation) {
  for (const bool in_place : {true, false}) {
    const PrivateList<double> list;
    expect_survives_every_refusal([&](RefusalRun& run) {
      constexpr int n = 6000;
      run.step(ZoreCreateDescriptor_d_1d(&run.handle, ZORE_REAL, n));
      if (run.ok()) dft_of(run.handle)->candidates = list.records;
      if (!in_place) run.step(ZoreSetValue(run.handle, ZORE_PLACEMENT, ZORE_NOT_INPLACE));
      run.step(ZoreCommitDescriptor(run.handle));
      std::vector<double> in(n + 2, 0.5), out(n + 2);
      run.step(ZoreComputeForward(run.handle, in.data(), out.data()));
      if (run.ok()) EXPECT_EQ((in_place ? in : out)[0], 3000.0) << run.refused;
    });
  }
}

}  // namespace
}  // namespace zor::dft::test
