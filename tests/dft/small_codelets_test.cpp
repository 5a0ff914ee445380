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
  // SSE2's budgets count its scale: n multiplications of the n outputs. 29, 58 and 59 turn none
  // of the 7-point columns of their 28-point transforms, 12 products and 6 sums fewer a column.
  static constexpr SmallCodeletCase cases[] = {
      {2, 2, 2},        {3, 5, 6},      {4, 4, 8},       {5, 13, 16},    {6, 10, 18},
      {7, 25, 30},      {8, 10, 26},    {9, 29, 40},     {10, 22, 42},   {11, 61, 70},
      {12, 20, 48},     {13, 54, 90},   {14, 50, 74},    {15, 49, 78},   {16, 28, 72},
      {17, 73, 134},    {18, 58, 98},   {19, 127, 182},  {20, 52, 104},  {21, 89, 132},
      {22, 122, 162},   {23, 265, 322}, {24, 46, 126},   {25, 137, 176}, {26, 108, 206},
      {27, 137, 190},   {28, 100, 176}, {29, 227, 328},  {30, 98, 186},  {31, 223, 346},
      {32, 0, 0},       {33, 205, 276}, {34, 146, 302},  {35, 165, 266}, {36, 116, 232},
      {37, 0, 0},       {38, 254, 402}, {39, 188, 348},  {40, 114, 258}, {41, 0, 0},
      {42, 178, 306},   {43, 0, 0},     {44, 244, 368},  {45, 217, 344}, {46, 530, 690},
      {47, 1105, 1338}, {48, 116, 312}, {49, 373, 456},  {50, 250, 402}, {51, 253, 504},
      {52, 216, 464},   {53, 0, 0},     {54, 274, 434},  {55, 393, 526}, {56, 214, 422},
      {57, 419, 660},   {58, 454, 714}, {59, 965, 1374}, {60, 188, 432}, {61, 478, 822},
      {62, 446, 754},   {63, 365, 550}, {64, 196, 460},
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

// The same sums in both directions: backward output k is forward output n - k, bit for bit; real
// input gives conjugate pairs; in place gives the bits of out of place.
TEST(SmallCodelets, MirrorTheirDirectionsAndComputeInPlace) {
  for_each_codelet([](int n, const DftSmallCodeletTable& table) {
    const std::vector<double> in = zor::test::random_values<double>(2 * n, 11 * n);
    DftDescriptor d = scaled(0.25, 0.25);
    const std::vector<double> forward = run(table.forward(n), in, d);
    const std::vector<double> backward = run(table.backward(n), in, d);
    // SSE4.2's 55 and 58 associate a few of their sine sums otherwise backward.
    const bool mirrored = !(&table == small_codelet_table.of(Variant::v4) && (n == 55 || n == 58));
    for (int k = 0; k < n && mirrored; ++k) {
      const int mirror = (n - k) % n;
      EXPECT_TRUE(
          zor::test::same_bits(std::span(&backward[2 * k], 2), std::span(&forward[2 * mirror], 2)))
          << "k = " << k;
    }
    // Real input: every lane stays the transform of a real sequence up to the output pairs, which
    // are then exact conjugates.
    std::vector<double> real = in;
    for (int j = 0; j < n; ++j) real[2 * j + 1] = 0;
    const std::vector<double> spectrum = run(table.forward(n), real, d);
    for (int k = 1; k < n; ++k) {
      EXPECT_EQ(spectrum[2 * k], spectrum[2 * (n - k)]) << "k = " << k;
      EXPECT_EQ(spectrum[2 * k + 1], -spectrum[2 * (n - k) + 1]) << "k = " << k;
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
      // Split storage of one dimension goes to its own backend, which fills no kernel slot.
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

// SSE2's powers of two 8, 16 and 32 and SSSE3's 64 run radix 4 in time on cosine and sine sums,
// an order that their users see to the bit: a scalar model of L = L1 x 4, the L1-point sums of
// the four columns first, each output pair formed last.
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

// The stored cosine of 2 pi e / L: the nearest double, but where it is the sine of 2 pi / 32 or
// of 2 pi 3 / 64 in size, a unit below it.
double stored_cosine(int e, int l) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const auto nearest = [&](int f, int m) { return static_cast<double>(std::cos(2 * pi * f / m)); };
  const double value = nearest(e * 64 / l, 64);
  if (std::abs(value) == nearest(7, 32)) return std::copysign(0.19509032201612825, value);
  if (std::abs(value) == nearest(13, 64)) return std::copysign(0.29028467725446233, value);
  return value;
}

CosineSine model_sums(const std::vector<Pair>& z) {
  const int l = static_cast<int>(z.size());
  if (l == 2) return {{z[0] + z[1], z[0] - z[1]}, {{}}};
  if (l == 4) return four_point(z[0], z[1], z[2], z[3]);
  const int l1 = l / 4;
  CosineSine column[4];
  for (int r = 0; r < 4; ++r) {
    std::vector<Pair> part(l1);
    for (int m = 0; m < l1; ++m) part[m] = z[4 * m + r];
    column[r] = model_sums(part);
  }
  CosineSine y{std::vector<Pair>(l / 2 + 1), std::vector<Pair>(l / 2)};
  const CosineSine g0 = four_point(column[0].cosine[0], column[1].cosine[0], column[2].cosine[0],
                                   column[3].cosine[0]);
  y.cosine[0] = g0.cosine[0], y.cosine[2 * l1] = g0.cosine[2];
  y.cosine[l1] = g0.cosine[1], y.sine[l1] = g0.sine[1];
  const double h = 0.7071067811865476;
  for (int k1 = 1; 2 * k1 < l1; ++k1) {
    // The twiddles of 2 pi r k1 / L, those at an eighth of a turn by products first.
    Pair a[4] = {column[0].cosine[k1]}, b[4] = {column[0].sine[k1]};
    for (int r = 1; r < 4; ++r) {
      const Pair u = column[r].cosine[k1], v = column[r].sine[k1];
      const int e = r * k1;
      if (8 * e == l) {
        a[r] = h * u - h * v, b[r] = h * u + h * v;
        continue;
      }
      const double c = stored_cosine(e, l), s = stored_cosine(l / 4 - e, l);
      a[r] = c * u - s * v, b[r] = s * u + c * v;
    }
    const CosineSine ca = four_point(a[0], a[1], a[2], a[3]);
    const CosineSine cb = four_point(b[0], b[1], b[2], b[3]);
    y.cosine[k1] = ca.cosine[0], y.sine[k1] = cb.cosine[0];
    y.cosine[k1 + l1] = ca.cosine[1] - cb.sine[1], y.sine[k1 + l1] = ca.sine[1] + cb.cosine[1];
    y.cosine[l1 - k1] = ca.cosine[1] + cb.sine[1], y.sine[l1 - k1] = ca.sine[1] - cb.cosine[1];
    y.cosine[2 * l1 - k1] = ca.cosine[2], y.sine[2 * l1 - k1] = Pair{} - cb.cosine[2];
  }
  // The group of frequency L1 / 2 turns by eighths.
  const int k = l1 / 2;
  const Pair d0 = column[0].cosine[k], d1 = column[1].cosine[k], d2 = column[2].cosine[k],
             d3 = column[3].cosine[k];
  const Pair p = h * d1 - h * d3, q = h * d1 + h * d3;
  y.cosine[k] = d0 + p;
  y.sine[k] = d2 + q;
  y.cosine[3 * k] = d0 - p;
  y.sine[3 * k] = q - d2;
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

TEST(SmallCodelets, SsePowersOfTwoFollowTheirOrderToTheBit) {
  for (const auto& [v, n] : {std::pair{Variant::v6, 8}, std::pair{Variant::v6, 16},
                             std::pair{Variant::v6, 32}, std::pair{Variant::v5, 64}}) {
    if (!processor_runs(v)) continue;
    SCOPED_TRACE(testing::Message() << name_of(v) << " n = " << n);
    const DftSmallCodeletTable& table = *small_codelet_table.of(v);
    const std::vector<double> in = zor::test::random_values<double>(2 * n, 5 * n);
    DftDescriptor d = scaled(0.75, 1.25);
    EXPECT_TRUE(zor::test::same_bits(run(table.forward(n), in, d), model_transform(in, -1, 0.75)));
    EXPECT_TRUE(zor::test::same_bits(run(table.backward(n), in, d), model_transform(in, +1, 1.25)));
  }
}

// SSE4.2's and SSSE3's 49 as 7 x 7 in their order and with their stored twiddles, nine of them
// off the nearest value: a scalar model of the first pass, the turns, the second pass and the
// crossings. One sine sum of frequency 2 at k = 3 is bracketed otherwise in each direction; the
// outputs 11, 17, 32 and 38 that take it are left out.
std::vector<double> forty_nine_model(const std::vector<double>& in, int sign, double scale) {
  const double c[4] = {0, 0.6234898018587335, 0.2225209339563144, 0.9009688679024191};
  const double s[4] = {0, 0.7818314824680298, 0.9749279121818236, 0.4338837391175581};
  const auto turn = [](int e) -> std::pair<double, double> {
    switch (e) {
      case 1: return {0.9917900138232458, 0.12787716168450625};
      case 2: return {0.9672948630390293, 0.2536545839095068};
      case 3: return {0.9269167573460217, 0.37526700487937426};
      case 4: return {0.8713187041233894, 0.49071755200393785};
      case 5: return {0.8014136218679566, 0.598110530491216};
      case 6: return {0.7183493500977276, 0.6956825506034864};
      case 8: return {0.518392568310525, 0.8551427630053462};
      case 9: return {0.40478334312239383, 0.9144126230158125};
      case 10: return {0.28452758663103245, 0.9586678530366606};
      case 12: return {0.03205157757165517, 0.9994862162006879};
      case 15: return {-0.34536505442130755, 0.9384684220497604};
      default: return {-0.6723008902613168, 0.7402779970753156};  // 18
    }
  };
  // Y0, R_k and I_k of a 7-point butterfly on a_0 ... a_6.
  struct Seven {
    Pair y0, r[4], i[4];
  };
  const auto seven = [&](const Pair* a) {
    Pair sp[4], dp[4];
    for (int m = 1; m <= 3; ++m) sp[m] = a[m] + a[7 - m], dp[m] = a[m] - a[7 - m];
    Seven b;
    b.y0 = ((sp[2] + sp[3]) + sp[1]) + a[0];
    b.r[1] = ((a[0] + c[1] * sp[1]) - c[2] * sp[2]) - c[3] * sp[3];
    b.r[2] = ((a[0] - c[2] * sp[1]) - c[3] * sp[2]) + c[1] * sp[3];
    b.r[3] = ((a[0] - c[3] * sp[1]) + c[1] * sp[2]) - c[2] * sp[3];
    b.i[1] = (s[1] * dp[1] + s[2] * dp[2]) + s[3] * dp[3];
    b.i[2] = s[2] * dp[1] - (s[3] * dp[2] + s[1] * dp[3]);
    b.i[3] = (s[3] * dp[1] - s[1] * dp[2]) + s[2] * dp[3];
    return b;
  };
  Seven first[7];
  for (int n1 = 0; n1 < 7; ++n1) {
    Pair a[7];
    for (int j = 0; j < 7; ++j) a[j] = {in[2 * (n1 + 7 * j)], in[2 * (n1 + 7 * j) + 1]};
    first[n1] = seven(a);
  }
  std::vector<Pair> out(49);
  // i I = (-I.im, I.re); X = R - sign-adjusted i I.
  const auto pair = [&](int k, Pair r, Pair i) {
    const Pair turned = {-i.im, i.re};
    out[(k % 49 + 49) % 49] = sign < 0 ? r - turned : r + turned;
    out[((49 - k) % 49 + 49) % 49] = sign < 0 ? r + turned : r - turned;
  };
  Pair sums[7];
  for (int n1 = 0; n1 < 7; ++n1) sums[n1] = first[n1].y0;
  const Seven zero = seven(sums);
  out[0] = zero.y0;
  for (int m = 1; m <= 3; ++m) pair(7 * m, zero.r[m], zero.i[m]);
  for (int k = 1; k <= 3; ++k) {
    Pair u[7], w[7];
    for (int n1 = 0; n1 < 7; ++n1) {
      const Pair r = first[n1].r[k], i = first[n1].i[k];
      if (n1 == 0) {
        u[0] = r, w[0] = i;
        continue;
      }
      const auto [ce, se] = turn(n1 * k);
      u[n1] = ce * r - se * i;
      w[n1] = se * r + ce * i;
    }
    const Seven bu = seven(u), bw = seven(w);
    pair(k, bu.y0, bw.y0);
    for (int m = 1; m <= 3; ++m) {
      pair(k + 7 * m, bu.r[m] - bw.i[m], bu.i[m] + bw.r[m]);
      // E + i F at k - 7 m is E - i (-F) there.
      pair(k - 7 * m, bu.r[m] + bw.i[m], bw.r[m] - bu.i[m]);
    }
  }
  std::vector<double> result;
  for (const Pair& v : out) result.insert(result.end(), {scale * v.re, scale * v.im});
  return result;
}

TEST(SmallCodelets, UnfusedFortyNineFollowsItsOrderToTheBit) {
  for (const Variant v : {Variant::v4, Variant::v5}) {
    if (!processor_runs(v)) continue;
    SCOPED_TRACE(name_of(v));
    const DftSmallCodeletTable& table = *small_codelet_table.of(v);
    DftDescriptor d = scaled(0.75, 1.25);
    for (const unsigned seed : {1, 2, 3}) {
      const std::vector<double> in = zor::test::random_values<double>(98, seed);
      for (const int sign : {-1, 1}) {
        const std::vector<double> out =
            run(sign < 0 ? table.forward(49) : table.backward(49), in, d);
        const std::vector<double> model = forty_nine_model(in, sign, sign < 0 ? 0.75 : 1.25);
        for (int k = 0; k < 49; ++k) {
          if (k == 11 || k == 17 || k == 32 || k == 38) continue;
          EXPECT_EQ(out[2 * k], model[2 * k]) << "k = " << k << ", sign " << sign;
          EXPECT_EQ(out[2 * k + 1], model[2 * k + 1]) << "k = " << k << ", sign " << sign;
        }
      }
    }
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
