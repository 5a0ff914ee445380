// The small complex codelets of every length, direction and variant that this processor runs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dft/codelets/lengths.h"
#include "dft/codelets/small_codelets.h"
#include "tests/dft/small_codelet_cases.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::dft::test {

std::span<const SmallCodeletCase> small_codelet_cases() {
  // SSE2's budgets count its scale: n multiplications of the n outputs.
  static constexpr SmallCodeletCase cases[] = {
      {2, 2, 2},      {3, 5, 6},      {4, 4, 8},      {5, 13, 16},    {6, 10, 18},
      {7, 25, 30},    {8, 10, 26},    {9, 29, 40},    {10, 22, 42},   {11, 61, 70},
      {12, 20, 48},   {30, 98, 186},  {32, 0, 0},     {33, 205, 276}, {35, 165, 266},
      {36, 116, 232}, {40, 114, 258}, {42, 178, 306}, {44, 244, 368}, {45, 217, 344},
      {12, 20, 48},   {48, 116, 312}, {49, 373, 456}, {50, 250, 402}, {56, 214, 422},
      {60, 188, 432}, {63, 365, 550},
  };
  return cases;
}

namespace {

using zor::test::processor_runs;

constexpr Variant codelet_variants[] = {Variant::v2, Variant::v3, Variant::v4, Variant::v5,
                                        Variant::v6};

const char* name_of(Variant v) {
  static const char* const names[] = {"v1", "v2", "v3", "v4", "v5", "v6", "v6c"};
  return names[static_cast<int>(v)];
}

// A dimension descriptor with the two scales; the codelets read nothing else.
DftDescriptor scaled(double forward, double backward) {
  DftDescriptor d{};
  d.scale_forward = forward;
  d.scale_backward = backward;
  return d;
}

std::vector<double> run(DftKernel1D* codelet, const std::vector<double>& in, DftDescriptor& d) {
  std::vector<double> out(in.size(), -7.0);
  EXPECT_EQ(codelet(in.data(), out.data(), &d, nullptr), dft_ok);
  return out;
}

template <class Check>
void for_each_codelet(Check check) {
  for (const Variant v : codelet_variants) {
    if (!processor_runs(v)) continue;
    const DftSmallCodeletTable& table = *small_codelet_table.of(v);
    for (const SmallCodeletCase& c : small_codelet_cases()) {
      SCOPED_TRACE(testing::Message() << name_of(v) << " n = " << c.n);
      ASSERT_NE(table.forward(c.n), nullptr);
      ASSERT_NE(table.backward(c.n), nullptr);
      check(c.n, table);
    }
  }
}

TEST(SmallCodelets, TableHoldsEveryListedLengthAndNothingElse) {
  for (const SmallCodeletCase& c : small_codelet_cases()) EXPECT_TRUE(has_small_codelet(c.n));
  for (const Variant v : codelet_variants) {
    const DftSmallCodeletTable& table = *small_codelet_table.of(v);
    for (int n = 2; n <= DftSmallCodeletTable::longest; ++n) {
      EXPECT_EQ(table.forward(n) != nullptr, has_small_codelet(n)) << name_of(v) << " " << n;
      EXPECT_EQ(table.backward(n) != nullptr, has_small_codelet(n)) << name_of(v) << " " << n;
    }
    EXPECT_EQ(table.slots[63], nullptr);
    EXPECT_EQ(table.slots[127], nullptr);
  }
  EXPECT_EQ(small_codelet_table.of(Variant::v1), nullptr);
  // The AVX table has AVX code of its own for length 2, which an AVX processor can run.
  EXPECT_NE(small_codelet_table.of(Variant::v3)->forward(2),
            small_codelet_table.of(Variant::v2)->forward(2));
}

// Against the long double transform, each direction with its own scale; every codelet reads only
// the scale of its direction.
TEST(SmallCodelets, MatchTheExactTransform) {
  for_each_codelet([](int n, const DftSmallCodeletTable& table) {
    const std::vector<double> in = zor::test::random_values<double>(2 * n, 3 + n);
    const zor::test::Signal x = zor::test::interleaved_signal(in.data(), n);
    DftDescriptor d = scaled(0.5, 3.0);
    const double tolerance = zor::test::transform_tolerance<double>(4, n);
    EXPECT_LE(zor::test::relative_error(
                  zor::test::interleaved_signal(run(table.forward(n), in, d).data(), n),
                  zor::test::reference_dft(x, -1, 0.5L)),
              tolerance);
    EXPECT_LE(zor::test::relative_error(
                  zor::test::interleaved_signal(run(table.backward(n), in, d).data(), n),
                  zor::test::reference_dft(x, +1, 3.0L)),
              tolerance);
  });
}

// The same sums in both directions: backward output k is forward output n - k, bit for bit; in
// place gives the bits of out of place.
TEST(SmallCodelets, MirrorTheirDirectionsAndComputeInPlace) {
  for_each_codelet([](int n, const DftSmallCodeletTable& table) {
    const std::vector<double> in = zor::test::random_values<double>(2 * n, 11 * n);
    DftDescriptor d = scaled(0.25, 0.25);
    const std::vector<double> forward = run(table.forward(n), in, d);
    const std::vector<double> backward = run(table.backward(n), in, d);
    for (int k = 0; k < n; ++k) {
      const int mirror = (n - k) % n;
      EXPECT_TRUE(
          zor::test::same_bits(std::span(&backward[2 * k], 2), std::span(&forward[2 * mirror], 2)))
          << "k = " << k;
    }
    for (DftKernel1D* codelet : {table.forward(n), table.backward(n)}) {
      std::vector<double> data = in;
      EXPECT_EQ(codelet(data.data(), data.data(), &d, nullptr), dft_ok);
      EXPECT_TRUE(zor::test::same_bits(data, run(codelet, in, d)));
    }
  });
}

// An impulse at 0 gives exactly the scale everywhere: the scale is a last, unconditional product,
// and the sums of zeros are exact. Scale 0 zeroes finite data and still multiplies an infinity.
TEST(SmallCodelets, ScaleEveryOutputLast) {
  for_each_codelet([](int n, const DftSmallCodeletTable& table) {
    std::vector<double> impulse(2 * n, 0.0);
    impulse[0] = 1;
    DftDescriptor d = scaled(0.375, 1.0 / 3);
    for (const bool forward : {true, false}) {
      const std::vector<double> out =
          run(forward ? table.forward(n) : table.backward(n), impulse, d);
      for (int k = 0; k < n; ++k) {
        EXPECT_EQ(out[2 * k], forward ? 0.375 : 1.0 / 3) << "k = " << k;
        EXPECT_EQ(out[2 * k + 1], 0.0) << "k = " << k;
      }
    }
    std::vector<double> in = zor::test::random_values<double>(2 * n, n);
    DftDescriptor zero = scaled(0, 0);
    for (const double value : run(table.forward(n), in, zero)) EXPECT_EQ(value, 0.0);
    in[2] = std::numeric_limits<double>::infinity();
    const std::vector<double> out = run(table.backward(n), in, zero);
    EXPECT_TRUE(std::isnan(out[0]));
  });
}

// A double complex dimension of 3 to 63 points that is no power of two takes the codelets of the
// running variant; a power of two, a longer one or split storage keeps the library's pair, and the
// transform through the descriptor is the codelet's.
TEST(SmallCodelets, AreInstalledByTheCommit) {
  const DftSmallCodeletTable* table = small_codelet_table.get();
  if (!table) GTEST_SKIP() << "no codelets on this variant";
  for (const int n : {2, 3, 4, 6, 8, 12, 16, 64, 65}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const bool takes = takes_small_codelet(n) && has_small_codelet(n);
    for (const bool split : {false, true}) {
      ZoreDescriptorHandle handle = nullptr;
      ASSERT_EQ(ZoreCreateDescriptor(&handle, ZORE_DOUBLE, ZORE_COMPLEX, 1, n), 0);
      if (split) ASSERT_EQ(ZoreSetValue(handle, ZORE_COMPLEX_STORAGE, ZORE_REAL_REAL), 0);
      ASSERT_EQ(ZoreSetValue(handle, ZORE_BACKWARD_SCALE, 0.5), 0);
      ASSERT_EQ(ZoreCommitDescriptor(handle), 0);
      const DftDescriptor* d = dft_of(handle);
      const bool installed = n <= DftSmallCodeletTable::longest && table->forward(n) &&
                             d->kernel1d_fwd_z == table->forward(n) &&
                             d->kernel1d_bwd_z == table->backward(n);
      EXPECT_EQ(installed, takes && !split);
      if (!split) {
        const std::vector<double> in = zor::test::random_values<double>(2 * n, n);
        std::vector<double> data = in;
        ASSERT_EQ(ZoreComputeBackward(handle, data.data()), 0);
        EXPECT_LE(
            zor::test::relative_error(
                zor::test::interleaved_signal(data.data(), n),
                zor::test::reference_dft(zor::test::interleaved_signal(in.data(), n), +1, 0.5L)),
            zor::test::transform_tolerance<double>(8, n));
      }
      ZoreFreeDescriptor(&handle);
    }
  }
}

// SSE2's powers of two run radix 4 in time on cosine and sine sums, an order that its users see
// to the bit: a scalar model of 8 = 2 x 4 and 16 = 4 x 4 as written, each output pair formed last.
struct Pair {
  double re, im;
};
Pair operator+(Pair a, Pair b) { return {a.re + b.re, a.im + b.im}; }
Pair operator-(Pair a, Pair b) { return {a.re - b.re, a.im - b.im}; }
Pair operator*(double c, Pair a) { return {c * a.re, c * a.im}; }

struct CosineSine {
  std::vector<Pair> cosine, sine;  // by frequency, sine from 1 to n / 2 - 1
};

CosineSine four_point(Pair z0, Pair z1, Pair z2, Pair z3) {
  const Pair s02 = z0 + z2, d02 = z0 - z2, s13 = z1 + z3, d13 = z1 - z3;
  return {{s02 + s13, d02, s02 - s13}, {{}, d13}};
}

// Group L1 / 2 of a split L1 x 4: the values turned by the eighth roots.
void half_group(CosineSine& y, int k, Pair d0, Pair d1, Pair d2, Pair d3) {
  const double h = 0.7071067811865476;
  const Pair p = h * d1 - h * d3, q = h * d1 + h * d3;
  y.cosine[k] = d0 + p;
  y.sine[k] = d2 + q;
  y.cosine[3 * k] = d0 - p;
  y.sine[3 * k] = q - d2;
}

CosineSine model_sums(const std::vector<Pair>& x) {
  const int n = static_cast<int>(x.size());
  CosineSine y{std::vector<Pair>(n / 2 + 1), std::vector<Pair>(n / 2)};
  if (n == 8) {
    Pair a[4], b[4];
    for (int r = 0; r < 4; ++r) a[r] = x[r] + x[r + 4], b[r] = x[r] - x[r + 4];
    const CosineSine even = four_point(a[0], a[1], a[2], a[3]);
    y.cosine[0] = even.cosine[0], y.cosine[4] = even.cosine[2];
    y.cosine[2] = even.cosine[1], y.sine[2] = even.sine[1];
    half_group(y, 1, b[0], b[1], b[2], b[3]);
    return y;
  }
  CosineSine first[4];
  for (int r = 0; r < 4; ++r) first[r] = four_point(x[r], x[r + 4], x[r + 8], x[r + 12]);
  const CosineSine g0 =
      four_point(first[0].cosine[0], first[1].cosine[0], first[2].cosine[0], first[3].cosine[0]);
  y.cosine[0] = g0.cosine[0], y.cosine[8] = g0.cosine[2];
  y.cosine[4] = g0.cosine[1], y.sine[4] = g0.sine[1];
  // Group 1: the twiddles of 2 pi r / 16, the second at an eighth of a turn.
  Pair A[4] = {first[0].cosine[1]}, B[4] = {first[0].sine[1]};
  const double c = 0.9238795325112867, s = 0.3826834323650898, h = 0.7071067811865476;
  const Pair u1 = first[1].cosine[1], v1 = first[1].sine[1], u3 = first[3].cosine[1],
             v3 = first[3].sine[1];
  A[1] = c * u1 - s * v1, B[1] = s * u1 + c * v1;
  A[2] = h * first[2].cosine[1] - h * first[2].sine[1];
  B[2] = h * first[2].cosine[1] + h * first[2].sine[1];
  A[3] = s * u3 - c * v3, B[3] = c * u3 + s * v3;
  const CosineSine a = four_point(A[0], A[1], A[2], A[3]), b = four_point(B[0], B[1], B[2], B[3]);
  y.cosine[1] = a.cosine[0], y.sine[1] = b.cosine[0];
  y.cosine[5] = a.cosine[1] - b.sine[1], y.sine[5] = a.sine[1] + b.cosine[1];
  y.cosine[3] = a.cosine[1] + b.sine[1], y.sine[3] = a.sine[1] - b.cosine[1];
  y.cosine[7] = a.cosine[2], y.sine[7] = Pair{} - b.cosine[2];
  half_group(y, 2, first[0].cosine[2], first[1].cosine[2], first[2].cosine[2], first[3].cosine[2]);
  return y;
}

std::vector<double> model_transform(const std::vector<double>& in, int sign, double scale) {
  const int n = static_cast<int>(in.size() / 2);
  std::vector<Pair> x(n);
  for (int j = 0; j < n; ++j) x[j] = {in[2 * j], in[2 * j + 1]};
  const CosineSine y = model_sums(x);
  std::vector<Pair> out(n);
  out[0] = y.cosine[0];
  out[n / 2] = y.cosine[n / 2];
  for (int k = 1; k < n / 2; ++k) {
    // i S = (-S.im, S.re).
    const Pair turned = {-y.sine[k].im, y.sine[k].re};
    out[k] = sign < 0 ? y.cosine[k] - turned : y.cosine[k] + turned;
    out[n - k] = sign < 0 ? y.cosine[k] + turned : y.cosine[k] - turned;
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

TEST(SmallCodelets, SseTwoPowersOfTwoFollowTheirOrderToTheBit) {
  if (!processor_runs(Variant::v6)) GTEST_SKIP();
  const DftSmallCodeletTable& table = *small_codelet_table.of(Variant::v6);
  for (const int n : {8, 16}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    const std::vector<double> in = zor::test::random_values<double>(2 * n, 5 * n);
    DftDescriptor d = scaled(0.75, 1.25);
    EXPECT_TRUE(zor::test::same_bits(run(table.forward(n), in, d), model_transform(in, -1, 0.75)));
    EXPECT_TRUE(zor::test::same_bits(run(table.backward(n), in, d), model_transform(in, +1, 1.25)));
  }
}

// The operations that SSE2's descriptions budget, counted on the networks themselves.
TEST(SmallCodelets, KeepTheirOperationBudgets) {
  for (const SmallCodeletCase& c : small_codelet_cases()) {
    if (c.sse2_additions == 0) continue;
    const OperationCount count = v6::small_network_operations(c.n);
    EXPECT_EQ(count.multiplications + c.n, c.sse2_multiplications) << "n = " << c.n;
    EXPECT_EQ(count.additions, c.sse2_additions) << "n = " << c.n;
  }
}

}  // namespace
}  // namespace zor::dft::test
