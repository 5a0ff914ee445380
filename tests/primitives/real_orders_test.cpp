// The odd real kernels of the variants that fix their order of summation, bit for bit against the
// formulas written out term by term.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <type_traits>
#include <vector>

#include "butterflies/roots.h"
#include "primitives/kernels.h"
#include "service/dispatch.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace primitives;

// What a variant fixes: SSE4.2 single and SSSE3 double round every product, add the start value
// after the terms (but in column 0 of a twiddled stage) and take the zero-frequency sums of the
// generic radices in partial sums; the AVX stages of radix 3, 5 and 7, and the AVX2 single ones
// fused from left to right, add the start last in both directions.
struct FixedOrder {
  bool fused;
  bool inverse_start_last;
  int lanes;
};

template <class T>
std::optional<FixedOrder> fixed_order() {
  const Variant variant = zor_serv_processor_variant();
  const bool single = sizeof(T) == 4;
  if ((variant == Variant::v4 && single) || (variant == Variant::v5 && !single)) {
    return FixedOrder{false, false, single ? 4 : 2};
  }
  if (variant == Variant::v3) return FixedOrder{false, true, 1};
  if (variant == Variant::v2 && single) return FixedOrder{true, true, 1};
  return std::nullopt;
}

// a b + c, fused or with the product rounded.
template <class T>
T multiply_add(bool fused, T a, T b, T c) {
  return fused ? std::fma(a, b, c) : a * b + c;
}

// The sum of the products a[j] b[j] from left to right: the first product fuses into its addition
// to the second, rounded, and each later one into the sum so far.
template <class T>
T products(bool fused, const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() == 1) return a[0] * b[0];
  T sum = multiply_add(fused, a[0], b[0], a[1] * b[1]);
  for (std::size_t j = 2; j < a.size(); ++j) sum = multiply_add(fused, a[j], b[j], sum);
  return sum;
}

// The kernel's constants cos(2 pi u / R) and -sin(2 pi u / R), u = 0 ... R - 1, from the first
// stage's transform of a unit impulse at x1.
template <class T>
struct Constants {
  explicit Constants(int radix) : R(radix), cosine(radix), sine(radix) {
    std::vector<T> x(radix), y(radix);
    x[1] = 1;
    const std::uint32_t offsets[] = {0};
    vrx_kernels<T>.get()->real_first(x.data(), 1, y.data(), 1, 1, offsets, radix, nullptr, nullptr);
    cosine[0] = 1;
    for (int u = 1; u <= (R - 1) / 2; ++u) {
      cosine[u] = cosine[R - u] = y[2 * u - 1];
      sine[u] = y[2 * u];
      sine[R - u] = -y[2 * u];
    }
  }
  T cos(int u) const { return cosine[u % R]; }
  T sin(int u) const { return sine[u % R]; }
  int R;
  std::vector<T> cosine, sine;
};

template <class T>
class RealOrders : public testing::Test {};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(RealOrders, Precisions);

TYPED_TEST(RealOrders, FirstAndLastStagesAddTheStartAfterTheirTerms) {
  using T = TypeParam;
  const std::optional<FixedOrder> order = fixed_order<T>();
  if (!order) GTEST_SKIP() << "the variant's order is free";
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const std::uint32_t offsets[] = {0};
  for (const int R : {5, 7}) {
    SCOPED_TRACE(R);
    const int h = (R - 1) / 2;
    const Constants<T> c(R);
    const std::vector<T> x = random_values<T>(R, R);
    std::vector<T> y(R);
    kernels.real_first(x.data(), 1, y.data(), 1, 1, offsets, R, nullptr, nullptr);
    std::vector<T> a(h), d(h);
    for (int j = 1; j <= h; ++j) a[j - 1] = x[j] + x[R - j], d[j - 1] = x[j] - x[R - j];
    T total = a[0];
    for (int j = 1; j < h; ++j) total = total + a[j];
    std::vector<T> expected = {total + x[0]};
    for (int q = 1; q <= h; ++q) {
      std::vector<T> cosines, sines;
      for (int j = 1; j <= h; ++j) cosines.push_back(c.cos(j * q)), sines.push_back(c.sin(j * q));
      expected.push_back(products(order->fused, cosines, a) + x[0]);
      expected.push_back(products(order->fused, sines, d));
    }
    EXPECT_TRUE(same_bits(y, expected));

    // The last stage of the inverse, from the doubled parts u, v of a half spectrum.
    if (!order->inverse_start_last) continue;
    const std::vector<T> X = random_values<T>(R, R + 1);
    kernels.real_last(X.data(), 1, y.data(), 1, 1, offsets, R, nullptr, nullptr);
    std::vector<T> u(h), v(h);
    for (int k = 1; k <= h; ++k)
      u[k - 1] = X[2 * k - 1] + X[2 * k - 1], v[k - 1] = X[2 * k] + X[2 * k];
    total = u[0];
    for (int k = 1; k < h; ++k) total = total + u[k];
    expected.assign(R, T(0));
    expected[0] = total + X[0];
    for (int t = 1; t <= h; ++t) {
      std::vector<T> cosines, sines;
      for (int k = 1; k <= h; ++k) cosines.push_back(c.cos(k * t)), sines.push_back(c.sin(k * t));
      const T gamma = products(order->fused, cosines, u) + X[0];
      const T sigma = products(order->fused, sines, v);
      expected[t] = gamma + sigma;
      expected[R - t] = gamma - sigma;
    }
    EXPECT_TRUE(same_bits(y, expected));
  }
}

// Radix 3 over m = 5 columns, two groups: column 0 and the column pairs 1 and 2, whose twiddled
// values, sums and outputs the stage forms as written, fused on AVX2 single where a product meets
// the addition that follows it.
TYPED_TEST(RealOrders, TheRadixThreeStageFollowsItsFormulas) {
  using T = TypeParam;
  const std::optional<FixedOrder> order = fixed_order<T>();
  if (!order) GTEST_SKIP() << "the variant's order is free";
  const bool fused = order->fused;
  const int m = 5, n = 3 * m;
  const Constants<T> c(3);
  const std::vector<T> in = random_values<T>(2 * n, 7), w = random_values<T>(4 * m, 8);
  std::vector<T> out(2 * n);
  vrx_kernels<T>.get()->real_fwd_twiddled(in.data(), out.data(), 3, m, 2, w.data(), nullptr,
                                          nullptr);
  std::vector<T> expected(2 * n);
  for (int b = 0; b < 2; ++b) {
    const T* Y = in.data() + b * n;
    T* V = expected.data() + b * n;
    const T s = Y[m] + Y[2 * m];
    V[0] = Y[0] + s;
    V[2 * m - 1] = c.cos(1) * s + Y[0];
    V[2 * m] = c.sin(1) * (Y[m] - Y[2 * m]);
    for (int j = 1; j <= (m - 1) / 2; ++j) {
      T g[2][2];
      for (int t = 1; t <= 2; ++t) {
        const T zr = Y[t * m + 2 * j - 1], zi = Y[t * m + 2 * j];
        const T wr = w[4 * j + 2 * (t - 1)], wi = w[4 * j + 2 * (t - 1) + 1];
        g[t - 1][0] = multiply_add(fused, zr, wr, -(zi * wi));
        g[t - 1][1] = multiply_add(fused, zi, wr, zr * wi);
      }
      const T sr = g[0][0] + g[1][0], si = g[0][1] + g[1][1];
      const T dr = g[0][0] - g[1][0], di = g[0][1] - g[1][1];
      const T re = c.cos(1) * sr + Y[2 * j - 1], im = c.cos(1) * si + Y[2 * j];
      V[2 * j - 1] = sr + Y[2 * j - 1];
      V[2 * j] = si + Y[2 * j];
      V[2 * (m + j) - 1] = re - c.sin(1) * di;
      V[2 * (m + j)] = im + c.sin(1) * dr;
      V[2 * (m - j) - 1] = re + c.sin(1) * di;
      V[2 * (m - j)] = multiply_add(fused, c.sin(1), dr, -im);
    }
  }
  EXPECT_TRUE(same_bits(out, expected));
}

// SSE4.2 single and SSSE3 double: radix 5 over m = 3 columns takes z0 first in column 0 and the
// leg 0 value last in column 1; radix 19 sums its zero frequency in partial sums.
TYPED_TEST(RealOrders, TwiddledStagesAndGenericRadicesKeepTheirSums) {
  using T = TypeParam;
  const std::optional<FixedOrder> order = fixed_order<T>();
  if (!order || order->lanes == 1) GTEST_SKIP() << "the variant's order is free";
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const int R = 5, h = 2, m = 3, groups = 16;
  const Constants<T> c(R);
  const std::vector<T> all = random_values<T>(R * m * groups, 11);
  const std::vector<T> w = random_values<T>(2 * (R - 1) * m, 12);
  std::vector<T> out(R * m * groups), expected(R * m * groups);
  kernels.real_fwd_twiddled(all.data(), out.data(), R, m, groups, w.data(), nullptr, nullptr);
  for (int g = 0; g < groups; ++g) {
    const T* in = all.data() + g * R * m;
    T* Y = expected.data() + g * R * m;
    T A[h], B[h];
    for (int j = 1; j <= h; ++j) {
      A[j - 1] = in[j * m] + in[(R - j) * m], B[j - 1] = in[j * m] - in[(R - j) * m];
    }
    Y[0] = (in[0] + A[0]) + A[1];
    for (int q = 1; q <= h; ++q) {
      Y[2 * q * m - 1] = (in[0] + c.cos(q) * A[0]) + c.cos(2 * q) * A[1];
      Y[2 * q * m] = c.sin(q) * B[0] + c.sin(2 * q) * B[1];
    }
    T ar[R], ai[R];
    for (int r = 1; r < R; ++r) {
      const T zr = in[r * m + 1], zi = in[r * m + 2];
      const T wr = w[2 * ((R - 1) + r - 1)], wi = w[2 * ((R - 1) + r - 1) + 1];
      ar[r] = wr * zr - wi * zi;
      ai[r] = wr * zi + wi * zr;
    }
    T SR[h], SI[h], DR[h], DI[h];
    for (int j = 1; j <= h; ++j) {
      SR[j - 1] = ar[j] + ar[R - j], SI[j - 1] = ai[j] + ai[R - j];
      DR[j - 1] = ar[j] - ar[R - j], DI[j - 1] = ai[j] - ai[R - j];
    }
    Y[1] = (SR[0] + SR[1]) + in[1];
    Y[2] = (SI[0] + SI[1]) + in[2];
    for (int q = 1; q <= h; ++q) {
      const T U = (c.cos(q) * SR[0] + c.cos(2 * q) * SR[1]) + in[1];
      const T V = (c.cos(q) * SI[0] + c.cos(2 * q) * SI[1]) + in[2];
      const T F = c.sin(q) * DI[0] + c.sin(2 * q) * DI[1];
      const T G = c.sin(q) * DR[0] + c.sin(2 * q) * DR[1];
      Y[2 * (q * m + 1) - 1] = U - F, Y[2 * (q * m + 1)] = V + G;
      Y[2 * (q * m - 1) - 1] = U + F, Y[2 * (q * m - 1)] = G - V;
    }
  }
  EXPECT_TRUE(same_bits(out, expected));

  // X0 of first stages of radix 19 (nine pairs) over 16 columns: lanes of whole rounds from (x0,
  // 0, ...), then the pair left over.
  const int P = 19, H = 9, columns = 16;
  std::vector<T> roots(4 * P);
  for (int u = 0; u < P; ++u) {
    roots[2 * u] = static_cast<T>(std::cos(2 * std::numbers::pi * u / P));
    roots[2 * u + 1] = static_cast<T>(-std::sin(2 * std::numbers::pi * u / P));
  }
  const std::vector<T> x = random_values<T>(P * columns, 13);
  std::vector<T> y(P * columns), scratch(4 * H);
  const std::uint32_t offsets[] = {0};
  kernels.real_first(x.data(), 1, y.data(), columns, 1, offsets, P, roots.data(), scratch.data());
  std::vector<T> zero(columns), sums(columns);
  for (int e = 0; e < columns; ++e) {
    auto at = [&](int j) { return x[e + j * columns]; };
    T part[4] = {at(0), 0, 0, 0};
    const int lanes = order->lanes, whole = H / lanes * lanes;
    for (int j = 1; j <= whole; ++j) {
      part[(j - 1) % lanes] = part[(j - 1) % lanes] + (at(j) + at(P - j));
    }
    T total = lanes == 4 ? (part[0] + part[2]) + (part[1] + part[3]) : part[0] + part[1];
    for (int j = whole + 1; j <= H; ++j) total = total + (at(j) + at(P - j));
    zero[e] = y[e * P];
    sums[e] = total;
  }
  EXPECT_TRUE(same_bits(zero, sums));
}

// The variants whose sums take their start first, each later product fused into the sum so far
// where the variant fuses: AVX-512 and AVX2 double fuse their forward twiddle products too, the
// product with the twiddle's imaginary part rounded, and each output of their stages of 3.
struct StartFirst {
  bool fused_sums;
  bool fused_twiddles;
};

template <class T>
std::optional<StartFirst> start_first() {
  if (fixed_order<T>()) return std::nullopt;
  const Variant variant = zor_serv_processor_variant();
  const bool fuses = variant == Variant::v1 || variant == Variant::v2;
  return StartFirst{fuses, fuses && sizeof(T) == 8};
}

// start + the sum of a[j] b[j] from left to right, each product fused into the sum so far or
// rounded; without a start, from the first product rounded.
template <class T>
T chained(bool fused, std::optional<T> start, const std::vector<T>& a, const std::vector<T>& b) {
  const std::size_t first = start ? 0 : 1;
  T sum = start ? *start : a[0] * b[0];
  for (std::size_t j = first; j < a.size(); ++j) sum = multiply_add(fused, a[j], b[j], sum);
  return sum;
}

// Forward twiddled stages of radix 3, 7 and 17 over m = 5 columns, two groups, against the stage
// written out: column 0's real butterfly, then per column the twiddled legs, their pair sums and
// differences, leg 0 summed first, and the sums A_k, B_k of each output pair.
TYPED_TEST(RealOrders, StagesStartingFirstFollowTheirFormulas) {
  using T = TypeParam;
  const std::optional<StartFirst> order = start_first<T>();
  if (!order) GTEST_SKIP() << "the variant adds its start last";
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  for (const int R : {3, 7, 17}) {
    if (R == 3 && zor_serv_processor_variant() == Variant::v1) continue;  // its own stage of 3
    SCOPED_TRACE(R);
    const int h = (R - 1) / 2, m = 5, n = R * m, groups = 2;
    // cos and -sin of 2 pi u / R: the table of a generic radix, else the stage's own constants,
    // from a column 0 holding a unit at leg 1.
    std::vector<T> roots(2 * R), cosine(R), sine(R);
    for (int u = 0; u < R; ++u) {
      roots[2 * u] = static_cast<T>(std::cos(2 * std::numbers::pi * u / R));
      roots[2 * u + 1] = static_cast<T>(-std::sin(2 * std::numbers::pi * u / R));
      cosine[u] = roots[2 * u], sine[u] = roots[2 * u + 1];
    }
    if (R <= 13) {
      std::vector<T> impulse(R), y(R);
      impulse[1] = 1;
      kernels.real_fwd_twiddled(impulse.data(), y.data(), R, 1, 1, nullptr, nullptr, nullptr);
      for (int u = 1; u <= h; ++u) {
        cosine[u] = cosine[R - u] = y[2 * u - 1];
        sine[u] = y[2 * u], sine[R - u] = -y[2 * u];
      }
    }
    auto twiddle = [&](int c, int t) {
      return R <= 13 ? 2 * ((R - 1) * c + t - 1) : 2 * (R * c + t);
    };
    const std::vector<T> all = random_values<T>(n * groups, 21);
    const std::vector<T> w = random_values<T>(2 * R * m, 22);
    std::vector<T> out(n * groups), expected(n * groups), scratch(4 * R);
    kernels.real_fwd_twiddled(all.data(), out.data(), R, m, groups, w.data(), roots.data(),
                              scratch.data());
    const bool fs = order->fused_sums;
    for (int g = 0; g < groups; ++g) {
      const T* in = all.data() + g * n;
      T* Y = expected.data() + g * n;
      std::vector<T> a(h), b(h);
      for (int j = 1; j <= h; ++j) {
        a[j - 1] = in[j * m] + in[(R - j) * m], b[j - 1] = in[j * m] - in[(R - j) * m];
      }
      T total = in[0];
      for (const T value : a) total = total + value;
      Y[0] = total;
      for (int k = 1; k <= h; ++k) {
        std::vector<T> c, s;
        for (int j = 1; j <= h; ++j) c.push_back(cosine[j * k % R]), s.push_back(sine[j * k % R]);
        Y[2 * k * m - 1] = chained(fs, std::optional<T>(in[0]), c, a);
        Y[2 * k * m] = chained(fs, std::optional<T>(), s, b);
      }
      for (int col = 1; col <= (m - 1) / 2; ++col) {
        std::vector<T> yr(R), yi(R);
        for (int t = 1; t < R; ++t) {
          const T zr = in[t * m + 2 * col - 1], zi = in[t * m + 2 * col];
          const T wr = w[twiddle(col, t)], wi = w[twiddle(col, t) + 1];
          yr[t] = multiply_add(order->fused_twiddles, zr, wr, -(zi * wi));
          yi[t] = multiply_add(order->fused_twiddles, zi, wr, zr * wi);
        }
        std::vector<T> sr(h), si(h), dr(h), di(h);
        for (int j = 1; j <= h; ++j) {
          sr[j - 1] = yr[j] + yr[R - j], si[j - 1] = yi[j] + yi[R - j];
          dr[j - 1] = yr[j] - yr[R - j], di[j - 1] = yi[j] - yi[R - j];
        }
        T re = in[2 * col - 1], im = in[2 * col];
        for (int j = 0; j < h; ++j) re = re + sr[j], im = im + si[j];
        Y[2 * col - 1] = re, Y[2 * col] = im;
        for (int k = 1; k <= h; ++k) {
          std::vector<T> c, s;
          for (int j = 1; j <= h; ++j) c.push_back(cosine[j * k % R]), s.push_back(sine[j * k % R]);
          const T are = chained(fs, std::optional<T>(in[2 * col - 1]), c, sr);
          const T aim = chained(fs, std::optional<T>(in[2 * col]), c, si);
          const T bre = chained(fs, std::optional<T>(), s, dr);
          const T bim = chained(fs, std::optional<T>(), s, di);
          const int up = 2 * k * m + 2 * col, down = 2 * k * m - 2 * col;
          Y[up - 1] = are - bim, Y[up] = aim + bre;
          Y[down - 1] = are + bim, Y[down] = bre - aim;
          if (R == 3) {
            const bool fused = order->fused_twiddles;
            Y[up - 1] = multiply_add(fused, -s[0], di[0], are);
            Y[up] = multiply_add(fused, s[0], dr[0], aim);
            Y[down - 1] = multiply_add(fused, s[0], di[0], are);
            Y[down] = multiply_add(fused, s[0], dr[0], -aim);
          }
        }
      }
    }
    EXPECT_TRUE(same_bits(out, expected));
  }
}

// SSSE3 and SSE2 double share their inverse stages: the same bits, zero signs included, from
// spectra rich in zeros of both signs, at every radix to 19 and the last stages of each.
TEST(RealInverseStages, AreTheSameOnSsse3AndSse2) {
  if (!__builtin_cpu_supports("ssse3")) GTEST_SKIP() << "no SSSE3";
  const VrxKernels<double>& ssse3 = *vrx_kernels<double>.of(Variant::v5);
  const VrxKernels<double>& sse2 = *vrx_kernels<double>.of(Variant::v6);
  const double picks[] = {0.0, -0.0, 1.0, -0.5, 0.25};
  for (const int R : {3, 5, 7, 9, 11, 13, 15, 17, 19}) {
    std::vector<double> roots(2 * R);
    for (int u = 0; u < R; ++u) {
      roots[2 * u] = std::cos(2 * std::numbers::pi * u / R);
      roots[2 * u + 1] = -std::sin(2 * std::numbers::pi * u / R);
    }
    for (const int m : {1, 3, 7}) {
      // Zeros and small values at random; or a frequency 0 of -0 with the real parts signed so
      // that every cosine term of output 1 is -0, the imaginary parts +0.
      for (const std::size_t kinds : {0, 2, 5}) {
        SCOPED_TRACE(testing::Message() << R << " " << m << " " << kinds);
        const int n = R * m, groups = 2;
        std::vector<double> in(n * groups), w(2 * R * m);
        const std::vector<double> noise = random_values<double>(in.size() + w.size(), R + m);
        for (std::size_t at = 0; at < in.size(); ++at) {
          in[at] =
              kinds ? picks[static_cast<std::size_t>((noise[at] + 1) * 2.5 * kinds) % kinds] : 0;
        }
        for (int g = 0; g < groups && kinds == 0; ++g) {
          in[g * n] = -0.0;
          for (int k = 1; k <= (R - 1) / 2; ++k) {
            in[g * n + 2 * k * m - 1] = roots[2 * k] > 0 ? -0.0 : 0;
          }
        }
        for (std::size_t at = 0; at < w.size(); ++at) w[at] = noise[in.size() + at];
        std::vector<double> one(n * groups), other(n * groups), scratch(4 * R);
        ssse3.real_inv_twiddled(in.data(), one.data(), R, m, groups, w.data(), roots.data(),
                                scratch.data());
        sse2.real_inv_twiddled(in.data(), other.data(), R, m, groups, w.data(), roots.data(),
                               scratch.data());
        EXPECT_TRUE(same_bits(one, other));
        const std::uint32_t offsets[] = {0, static_cast<std::uint32_t>(n)};
        std::vector<double> last(2 * n, 1.0), last_other(2 * n, 1.0);
        ssse3.real_last(in.data(), 1, last.data(), m, groups, offsets, R, roots.data(),
                        scratch.data());
        sse2.real_last(in.data(), 1, last_other.data(), m, groups, offsets, R, roots.data(),
                       scratch.data());
        EXPECT_TRUE(same_bits(last, last_other));
      }
    }
  }
}

// cos and sin of 2 pi u / R as the literals of the small transforms.
template <int R>
double literal(int u, bool sine) {
  return sine ? butterflies::PrimeRoots<double, R>::sine[u]
              : butterflies::PrimeRoots<double, R>::cosine[u];
}
double literal_of(int R, int u, bool sine) {
  switch (R) {
    case 5: return literal<5>(u, sine);
    case 7: return literal<7>(u, sine);
    case 11: return literal<11>(u, sine);
    default: return literal<13>(u, sine);
  }
}
double literal_cosine(int R, int u) { return literal_of(R, u, false); }
double literal_sine(int R, int u) { return literal_of(R, u, true); }

// The double kernels' roots of 5, 7, 11 and 13, read from their responses to unit impulses: the
// nearest doubles where the variant's kernels hold them, the literals of the small transforms
// elsewhere. SSE4.2 takes the nearest but in its last stages of 5 and 7, SSSE3 in its forward
// stages and its last stages of 5 and 7, SSE2 in its first and last stages of 5 and 7.
TEST(RealRoots, EachStageHoldsItsVariantsConstants) {
  enum Kind { first, forward, inverse, last };
  const Variant variant = zor_serv_processor_variant();
  auto nearest = [&](Kind kind, int R) {
    const bool small = R <= 7;
    switch (variant) {
      case Variant::v4: return kind != last || !small;
      case Variant::v5: return kind == first || kind == forward || (kind == last && small);
      case Variant::v6:
      case Variant::v6c: return (kind == first || kind == last) && small;
      default: return false;
    }
  };
  const VrxKernels<double>& kernels = *vrx_kernels<double>.get();
  const std::uint32_t offsets[] = {0};
  for (const int R : {5, 7, 11, 13}) {
    const int h = (R - 1) / 2;
    for (const Kind kind : {first, forward, inverse, last}) {
      if (variant == Variant::v1 && R == 5) continue;  // AVX-512's own radix 5
      SCOPED_TRACE(testing::Message() << R << " " << kind);
      // A unit real part at frequency 1 (inverse) or a unit sample at 1 (forward) gives the
      // cosines; a unit imaginary part gives the negated sines, doubled in the inverse.
      std::vector<double> cosines(h + 1), sines(h + 1);
      for (const bool imaginary : {false, true}) {
        std::vector<double> x(R), y(R);
        const bool inverse_kind = kind == inverse || kind == last;
        if (inverse_kind) {
          x[imaginary ? 2 : 1] = 0.5;
        } else if (imaginary) {
          continue;
        } else {
          x[1] = 1;
        }
        switch (kind) {
          case first:
            kernels.real_first(x.data(), 1, y.data(), 1, 1, offsets, R, nullptr, nullptr);
            break;
          case forward:
            kernels.real_fwd_twiddled(x.data(), y.data(), R, 1, 1, nullptr, nullptr, nullptr);
            break;
          case inverse:
            kernels.real_inv_twiddled(x.data(), y.data(), R, 1, 1, nullptr, nullptr, nullptr);
            break;
          case last:
            kernels.real_last(x.data(), 1, y.data(), 1, 1, offsets, R, nullptr, nullptr);
            break;
        }
        for (int u = 1; u <= h; ++u) {
          if (!inverse_kind) {
            cosines[u] = y[2 * u - 1];
            sines[u] = -y[2 * u];
          } else if (imaginary) {
            sines[u] = -y[u];
          } else {
            cosines[u] = y[u];
          }
        }
      }
      for (int u = 1; u <= h; ++u) {
        const Exact root = root_of_unity(u, R);
        const double expected_cosine =
            nearest(kind, R) ? static_cast<double>(root.real()) : literal_cosine(R, u);
        const double expected_sine =
            nearest(kind, R) ? static_cast<double>(root.imag()) : literal_sine(R, u);
        EXPECT_EQ(cosines[u], expected_cosine) << u;
        EXPECT_EQ(sines[u], expected_sine) << u;
      }
    }
  }
}

// The first and last stages run their columns a vector at a time: each column of a group gets the
// bits that it gets as the only column of a stage, with the strides that pick the same values.
// Radix 17 runs one column at a time.
TYPED_TEST(RealOrders, EveryColumnOfAStageGetsItsOwnBits) {
  using T = TypeParam;
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  constexpr int columns = 7, stride = 3, groups = 2;
  for (const int R : {3, 5, 7, 11, 13, 17}) {
    // AVX-512 runs radix 3 and 5 on stages of its own, whose lone columns round otherwise.
    if (zor_serv_processor_variant() == Variant::v1 && R <= 5) continue;
    SCOPED_TRACE(R);
    std::vector<T> table(2 * R), scratch(4 * R);
    for (int r = 0; r < R; ++r) {
      table[2 * r] = static_cast<T>(std::cos(2 * std::numbers::pi * r / R));
      table[2 * r + 1] = static_cast<T>(-std::sin(2 * std::numbers::pi * r / R));
    }
    const std::uint32_t span = R * columns * stride;
    const std::uint32_t offsets[groups] = {span + 1, 0}, alone[] = {0};
    const std::vector<T> signal = random_values<T>(2 * span + 1, R);
    std::vector<T> packed(groups * columns * R), one(R);
    kernels.real_first(signal.data(), stride, packed.data(), columns, groups, offsets, R,
                       table.data(), scratch.data());
    std::vector<T> back(signal.size()), back_alone(signal.size());
    kernels.real_last(packed.data(), stride, back.data(), columns, groups, offsets, R, table.data(),
                      scratch.data());
    for (int g = 0; g < groups; ++g) {
      for (int c = 0; c < columns; ++c) {
        SCOPED_TRACE(testing::Message() << "group " << g << ", column " << c);
        const std::ptrdiff_t first = offsets[g] + c * stride;
        const T* column = packed.data() + (g * columns + c) * R;
        kernels.real_first(signal.data() + first, columns * stride, one.data(), 1, 1, alone, R,
                           table.data(), scratch.data());
        EXPECT_TRUE(same_bits(one, std::vector<T>(column, column + R)));
        kernels.real_last(column, columns * stride, back_alone.data() + first, 1, 1, alone, R,
                          table.data(), scratch.data());
      }
    }
    EXPECT_TRUE(same_bits(back, back_alone));
  }
}

}  // namespace
}  // namespace zor::test
