// 43 to the bit against a scalar model of its Rader scheme: generator 3, the first pass the
// 42-point transform by 2 x 7 x 3, the stored kernel, the product of frequency 7 only times
// sqrt(3) / 2, and the second pass in halves, the even products as the 21-point transform by
// 7 x 3 and the odd ones by 3 x 7 with twiddles. The kernel magnitudes are the stored values
// where they are given, their formula in long double elsewhere: SSSE3, SSE4.2, AVX2 and AVX store
// all forty.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/dft/codelet_model_check.h"
#include "tests/dft/small_codelet_cases.h"
#include "tests/support/variants.h"

namespace zor::dft::test {

namespace {

Value times_i(Value a) { return {-a.im, a.re}; }

constexpr double half = 0.5, root3_2 = 0.8660254037844386;

// The 7-point butterfly's constants, cos and sin of 2 pi m / 7 by m mod 7.
double cos7(int m) {
  constexpr double c[4] = {1, 0.6234898018587335, -0.2225209339563144, -0.9009688679024191};
  m %= 7;
  return c[m <= 3 ? m : 7 - m];
}
double sin7(int m) {
  constexpr double s[4] = {0, 0.7818314824680298, 0.9749279121818236, 0.4338837391175581};
  m %= 7;
  return m <= 3 ? s[m] : -s[7 - m];
}

// A split butterfly: the plain value and the cosine and sine sums A_k, B_k of k = 1 ... (p-1)/2.
struct Split {
  Value plain;
  std::vector<Value> a, b;
};

// The 7-point butterfly from its centre, pair sums t_j and pair differences d_j: X_0 = x_0 +
// (t_1 + t_2 + t_3), A_k = x_0 + c t_1 + c t_2 + c t_3 and B_k = s d_1 + s d_2 + s d_3 in that
// order.
Split seven_from_pairs(Value x0, const Value (&t)[3], const Value (&d)[3]) {
  Split y{x0 + ((t[0] + t[1]) + t[2]), std::vector<Value>(4), std::vector<Value>(4)};
  for (int k = 1; k <= 3; ++k) {
    y.a[k] = ((x0 + cos7(k) * t[0]) + cos7(2 * k) * t[1]) + cos7(3 * k) * t[2];
    y.b[k] = (sin7(k) * d[0] + sin7(2 * k) * d[1]) + sin7(3 * k) * d[2];
  }
  return y;
}

Split seven(const Value (&x)[7]) {
  return seven_from_pairs(x[0], {x[1] + x[6], x[2] + x[5], x[3] + x[4]},
                          {x[1] - x[6], x[2] - x[5], x[3] - x[4]});
}

// The 3-point butterfly: the sum, m = x_0 - 0.5 (x_1 + x_2) and r = sqrt(3)/2 (x_1 - x_2).
struct Three {
  Value sum, m, r;
};
Three three(Value x0, Value x1, Value x2) {
  const Value t = x1 + x2;
  return {x0 + t, x0 - half * t, root3_2 * (x1 - x2)};
}

// The cosine and sine parts C_k, S_k (k = 0 ... 10) of the 21-point transform of a row, forward
// X_k = C_k - i S_k, by the prime-factor rule: 7-point butterflies on the groups
// row[(3 j + 7 m) mod 21], 3-point butterflies across them, the final combination.
void twenty_one(const std::vector<Value>& row, Value* c, Value* s) {
  Split g[3];
  for (int m = 0; m < 3; ++m) {
    Value x[7];
    for (int j = 0; j < 7; ++j) x[j] = row[(3 * j + 7 * m) % 21];
    g[m] = seven(x);
  }
  const auto put = [&](int k, Value f, Value gs) {
    if (k <= 10) {
      c[k] = f, s[k] = gs;
    } else {
      c[21 - k] = f, s[21 - k] = -gs;
    }
  };
  const auto output = [](int k1, int k2) { return (15 * k1 + 7 * k2) % 21; };
  const Three p = three(g[0].plain, g[1].plain, g[2].plain);
  c[0] = p.sum;
  put(7, p.m, p.r);
  for (int k1 = 1; k1 <= 3; ++k1) {
    const Three a = three(g[0].a[k1], g[1].a[k1], g[2].a[k1]);
    const Three b = three(g[0].b[k1], g[1].b[k1], g[2].b[k1]);
    put(output(k1, 0), a.sum, b.sum);
    put(output(k1, 1), a.m - b.r, a.r + b.m);
    put(output(k1, 2), a.m + b.r, b.m - a.r);
  }
}

// The stored kernel: 2 Re K_k and 2 Im K_k of the forward kernel, the given magnitudes with the
// formula's signs.
struct Kernel {
  double re[21], im[21];
};
struct StoredMagnitudes {
  int k;
  double kappa, lambda;
};
// |2 Re K_k| and |2 Im K_k| at every k; SSSE3 prints those of k = 1, 2, 7 and 20 among them.
constexpr StoredMagnitudes all_magnitudes[] = {
    {1, 0.30123774821825133, 0.08222826754004829},  {2, 0.021530594632067687, 0.3115158140914035},
    {3, 0.20124858610393936, 0.23875651933592443},  {4, 0.2307605762893189, 0.21036925955296285},
    {5, 0.26511698856704335, 0.16498076041582097},  {6, 0.24532144471548137, 0.19319176405051378},
    {7, 0.3110987818512671, 0.026892691663313838},  {8, 0.04915127741599876, 0.30836637440326714},
    {9, 0.29410997341765927, 0.10490468278634749},  {10, 0.037002832535279265, 0.3100587997761174},
    {11, 0.26981468083663773, 0.157180491598874},   {12, 0.3086821730091328, 0.04712732753509521},
    {13, 0.04983953105321639, 0.30825588409410093}, {14, 0.23011209586976752, 0.21107840313178244},
    {15, 0.15726931179327494, 0.26976291906470407}, {16, 0.3042741226030732, 0.0701635749400667},
    {17, 0.06938393070305325, 0.3044528520057485},  {18, 0.18645814945888675, 0.2504775986682397},
    {19, 0.2923067352701528, 0.10982914663214526},  {20, 0.008407870561774129, 0.3121457618595147}};

template <const auto& Stored>
Kernel kernel() {
  const long double pi = 3.141592653589793238462643383279502884L;
  Kernel kernel{};
  for (int k = 1; k < 21; ++k) {
    long double re = 0, im = 0;
    for (int m = 0, inverse = 1; m < 42; ++m, inverse = inverse * 29 % 43) {
      const long double angle = -2 * pi * inverse / 43 - 2 * pi * m * k / 42;
      re += std::cos(angle), im += std::sin(angle);
    }
    kernel.re[k] = static_cast<double>(2 * re / 42);
    kernel.im[k] = static_cast<double>(2 * im / 42);
  }
  for (const StoredMagnitudes& s : Stored) {
    kernel.re[s.k] = std::copysign(s.kappa, kernel.re[s.k]);
    kernel.im[s.k] = std::copysign(s.lambda, kernel.im[s.k]);
  }
  return kernel;
}

template <const auto& Stored>
std::vector<double> forty_three_model(const std::vector<double>& in, double scale, bool backward) {
  const double sigma = backward ? 1 : -1;
  const std::vector<Value> x = values_of(in);
  // 1. a_q = x_(3^q).
  std::vector<Value> a(42);
  for (int q = 0, j = 1; q < 42; ++q, j = j * 3 % 43) a[q] = x[j];
  // 2. The first pass, 2 x 21: the sums and differences of a_q, a_(q+21) at position 2m mod 42 of
  // the 21-point rows; frequency k of 42 is k mod 21 of row k mod 2.
  std::vector<Value> sums(21), differences(21);
  for (int m = 0; m < 21; ++m) {
    sums[m] = a[2 * m % 42] + a[(2 * m + 21) % 42];
    differences[m] = a[2 * m % 42] - a[(2 * m + 21) % 42];
  }
  Value rows_c[2][11], rows_s[2][11];
  twenty_one(sums, rows_c[0], rows_s[0]);
  twenty_one(differences, rows_c[1], rows_s[1]);
  Value C[22], S[21];
  for (int k = 0; k <= 21; ++k) {
    const int r = k % 2, f = k % 21;
    C[k] = f <= 10 ? rows_c[r][f] : rows_c[r][21 - f];
    if (k > 0 && k < 21) S[k] = f <= 10 ? rows_s[r][f] : -rows_s[r][21 - f];
  }
  // 3, 4. Output 0 and the folded term.
  const Value x0 = x[0] + C[0];
  const Value folded = x[0] - 0.023809523809523808 * C[0];
  // 6, 7. Pair products and the middle term; U_7 only times sqrt(3)/2.
  static const Kernel K = kernel<Stored>();
  Value U[21], V[21];
  for (int k = 1; k < 21; ++k) {
    U[k] = K.re[k] * C[k] + K.im[k] * S[k];
    V[k] = sigma * (K.re[k] * S[k] - K.im[k] * C[k]);
  }
  U[7] = std::copysign(0.26941944816959057, K.re[7]) * C[7] +
         std::copysign(0.023289754156571772, K.im[7]) * S[7];
  const Value H = 0.15612948867385718 * C[21];
  // U_k and V_k past the middle, from the other side of the pair.
  const auto u = [&](int k) { return k < 21 ? U[k] : k % 2 == 0 ? U[42 - k] : -U[42 - k]; };
  const auto v = [&](int k) { return k < 21 ? V[k] : k % 2 == 0 ? -V[42 - k] : V[42 - k]; };

  // 5. The even half, E_p: group 0 from the folded term and the pairs, groups 1 and 2 through the
  // U and the V of group 1, then the 3-point butterflies.
  const Split g0 = seven_from_pairs(folded, {U[6], U[12], U[18]}, {V[6], V[12], V[18]});
  constexpr int group1[7] = {14, 20, 26, 32, 38, 2, 8};
  Value gu[7], gv[7];
  for (int j = 0; j < 7; ++j) gu[j] = u(group1[j]), gv[j] = v(group1[j]);
  const Split tu = seven(gu), tv = seven(gv);
  Value E[21];
  for (int k1 = 0; k1 < 7; ++k1) {
    Value zero, sum, difference;
    if (k1 == 0) {
      zero = g0.plain, sum = tu.plain, difference = tv.plain;
    } else if (k1 <= 3) {
      zero = g0.a[k1] + sigma * g0.b[k1];
      sum = tu.a[k1] + sigma * tv.b[k1], difference = tv.a[k1] - sigma * tu.b[k1];
    } else {
      const int k = 7 - k1;
      zero = g0.a[k] - sigma * g0.b[k];
      sum = tu.a[k] - sigma * tv.b[k], difference = tv.a[k] + sigma * tu.b[k];
    }
    const Value m = zero - half * sum, r = root3_2 * difference;
    E[(15 * k1) % 21] = zero + sum;
    E[(15 * k1 + 7) % 21] = m + sigma * r;
    E[(15 * k1 + 14) % 21] = m - sigma * r;
  }

  // 6. The odd half: for each nu the centre Z(7, nu) and, for the pairs s = 1, 2, 3 of the
  // columns k0 = 7 - 2 s and 14 - k0, Z(k0) + Z(14 - k0) over i and Z(k0) - Z(14 - k0).
  const double twiddle[11][2] = {{},
                                 {0.9888308262251285, 0.14904226617617444},
                                 {0.9555728057861407, 0.2947551744109042},
                                 {0.9009688679024191, 0.4338837391175581},
                                 {},
                                 {0.7330518718298263, 0.6801727377709194},
                                 {0.6234898018587335, 0.7818314824680298},
                                 {},
                                 {},
                                 {},
                                 {0.07473009358642425, 0.9972037971811801}};
  Value centre[3], pair_sum[3][3], pair_difference[3][3];
  for (int s = 1; s <= 3; ++s) {
    const int k0 = 7 - 2 * s;
    const Three tu3 = three(u(k0), u(k0 + 14), u(k0 + 28));
    const Three tv3 = three(v(k0), v(k0 + 14), v(k0 + 28));
    pair_sum[0][s - 1] = tv3.sum, pair_difference[0][s - 1] = tu3.sum;
    for (int nu = 1; nu <= 2; ++nu) {
      const double sign = nu == 1 ? -sigma : sigma;
      const Value p = tu3.m + sign * tv3.r, q = tv3.m - sign * tu3.r;
      const double c = twiddle[k0 * nu][0], sn = twiddle[k0 * nu][1];
      pair_sum[nu][s - 1] = c * q + sigma * (sn * p);
      pair_difference[nu][s - 1] = c * p - sigma * (sn * q);
    }
  }
  const Value w = sigma * U[7], rest = half * V[7] - sigma * H;
  centre[0] = V[7] + sigma * H;
  centre[1] = rest + w;
  centre[2] = w - rest;
  Value O[21];
  for (int nu = 0; nu < 3; ++nu) {
    const Value(&t)[3] = pair_sum[nu];
    const Value d[3] = {-pair_difference[nu][0], -pair_difference[nu][1], -pair_difference[nu][2]};
    const Split y = seven_from_pairs(centre[nu], {t[0], t[1], t[2]}, {d[0], d[1], d[2]});
    O[nu] = y.plain;
    for (int mu = 1; mu <= 3; ++mu) {
      const double alternate = mu % 2 == 0 ? 1 : -1;
      O[nu + 3 * mu] = alternate * (y.a[mu] + sigma * y.b[mu]);
      O[nu + 3 * (7 - mu)] = -alternate * (y.a[mu] - sigma * y.b[mu]);
    }
  }

  // 7. X_(3^n) = E_(-n) + i O_n and X_(43 - 3^n) = E_(-n) - i O_n; the scale last.
  std::vector<Value> out(43);
  out[0] = x0;
  for (int n = 0, j = 1; n < 21; ++n, j = j * 3 % 43) {
    const Value e = E[(21 - n) % 21], turned = times_i(O[n]);
    out[j] = e + turned;
    out[43 - j] = e - turned;
  }
  std::vector<double> result;
  for (const Value& z : out) result.insert(result.end(), {scale * z.re, scale * z.im});
  return result;
}

// SSE4.2's and AVX's descriptions leave the order of the sums free; their codelets run SSSE3's.
TEST(SmallCodelets, FortyThreeFollowsItsOrderToTheBit) {
  expect_each_direction_by_its_model({Variant::v5, 43, forty_three_model<all_magnitudes>});
  expect_each_direction_by_its_model({Variant::v4, 43, forty_three_model<all_magnitudes>});
  expect_each_direction_by_its_model({Variant::v3, 43, forty_three_model<all_magnitudes>});
}

// 377 products besides the scale, SSSE3's and SSE4.2's count: 136 in the first pass, 82 for the
// folded term, the middle term and the pairs, 68 in the even half and 91 in the odd half; and 586
// sums, the output pairs included, as SSE4.2's description counts them. AVX runs the same.
TEST(SmallCodelets, FortyThreeKeepsItsBudget) {
  for (const auto operations :
       {v3::operations_in_halves, v4::operations_in_halves, v5::operations_in_halves}) {
    for (const bool backward : {false, true}) {
      const OperationCount count = operations(43, backward);
      EXPECT_EQ(count.multiplications, 377) << "backward " << backward;
      EXPECT_EQ(count.additions, 586) << "backward " << backward;
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
