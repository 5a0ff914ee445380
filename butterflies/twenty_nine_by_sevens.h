// The 29-point transform on parts by Rader's scheme with generator 2, its convolution of length 28
// as 4 x 7 on real coefficients: the pair sums and differences by the powers of 2, the even
// frequencies by two 7-point transforms of their sums and differences, the odd ones by two
// 7-point rows crossed; the spectrum products by Gamma_k = 2 w28^k B_k, which moves each inverse
// output a place; then two 7-point synthesis rows for the cosine sums and, for the sine sums, one
// row and one turned by pi k / 14, each with brackets of its own, some of them otherwise backward.
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {

// Gamma_k as stored, k = 1 ... 13, many of them a unit or several off their formulas; 1/28 and
// sqrt(29)/28.
struct TwentyNineBySevensFactors {
  static constexpr double real[14] = {0,
                                      0.21044290248272673,
                                      0.32982976629854144,
                                      0.38446344209645705,
                                      0.3609030660383976,
                                      -0.13150502224471192,
                                      0.3808412602012067,
                                      0.3777140697119294,
                                      0.278665300699748,
                                      -0.36038750708467343,
                                      -0.2987602224736465,
                                      0.019970959548377305,
                                      0.08413784916151357,
                                      0.1800860537573993};
  static constexpr double imaginary[14] = {0,
                                           -0.321982869836448,
                                           0.19791793485411824,
                                           0.012126226322052385,
                                           -0.1330720128259635,
                                           -0.36147698792300353,
                                           -0.054028864524680406,
                                           0.07274108340629193,
                                           0.26515058713755174,
                                           0.1344619961578877,
                                           -0.24228395147216553,
                                           0.38413584113980626,
                                           -0.3753398540149231,
                                           -0.33989439082685163};
  static constexpr double twenty_eighth = 0.03571428571428571, root = 0.192327314540518;
};

inline namespace ZOR_VARIANT {

template <class Family, Sign S, class V>
ZOR_INLINE Parts<V, 29> twenty_nine_by_sevens_parts(const Rows<V, 29>& y) {
  using F = TwentyNineBySevensFactors;
  using Seven = CrossedSevenSchedule<Family>;
  constexpr bool backward = S == butterflies::backward;
  // cos(2 pi / 7), |cos(4 pi / 7)|, |cos(6 pi / 7)| and the sines.
  constexpr double c1 = Family::root(1, 7).cosine, C2 = -Family::root(2, 7).cosine,
                   C3 = -Family::root(3, 7).cosine;
  constexpr double s1 = Family::root(1, 7).sine, s2 = Family::root(2, 7).sine,
                   s3 = Family::root(3, 7).sine;
  const auto times = [](double c, const V& v) ZOR_INLINED { return rounded(c * v); };
  constexpr int powers[14] = {1, 2, 4, 8, 16, 3, 6, 12, 24, 19, 9, 18, 7, 14};
  Rows<V, 14> s, d;
  ZOR_UNROLL
  for (int q = 0; q < 14; ++q) {
    s[q] = y[powers[q]] + y[29 - powers[q]];
    d[q] = y[powers[q]] - y[29 - powers[q]];
  }
  // The length-28 transform: Cs_j, Ss_j at frequency 2 j; Cd_k, Sd_k at odd k.
  V cs[8], ss[7], cd[14], sd[14];
  {
    Rows<V, 7> e, o;
    ZOR_UNROLL
    for (int r = 0; r < 7; ++r) {
      e[r] = s[r] + s[r + 7];
      o[r] = s[r] - s[r + 7];
    }
    const Parts<V, 7> pe = prime_parts<Seven>(Rows<V, 7>{e[0], e[4], e[1], e[5], e[2], e[6], e[3]});
    cs[0] = pe[0], cs[4] = pe[1], ss[4] = pe[6], cs[6] = pe[2], ss[6] = -pe[5], cs[2] = pe[3];
    ss[2] = -pe[4];
    const Parts<V, 7> po =
        prime_parts<Seven>(Rows<V, 7>{o[0], o[4], -o[1], -o[5], o[2], o[6], -o[3]});
    cs[7] = po[0], cs[3] = po[1], ss[3] = -po[6], cs[1] = po[2], ss[1] = po[5], cs[5] = po[3];
    ss[5] = po[4];
  }
  {
    const Parts<V, 7> p =
        prime_parts<Seven>(Rows<V, 7>{d[0], d[4], d[8], d[12], -d[2], -d[6], -d[10]});
    const Parts<V, 7> q =
        prime_parts<Seven>(Rows<V, 7>{d[7], d[11], -d[1], -d[5], -d[9], -d[13], d[3]});
    cd[7] = p[0], sd[7] = -q[0];
    cd[1] = p[1] - q[6], cd[13] = p[1] + q[6], sd[1] = q[1] + p[6], sd[13] = q[1] - p[6];
    cd[9] = p[2] - q[5], cd[5] = p[2] + q[5], sd[9] = q[2] + p[5], sd[5] = q[2] - p[5];
    cd[11] = p[3] - q[4], cd[3] = p[3] + q[4], sd[11] = -(q[3] + p[4]), sd[3] = p[4] - q[3];
  }
  const V v0 = y[0] - times(F::twenty_eighth, cs[0]);
  const V w = times(F::root, cs[7]);
  V g[14], h[14];
  ZOR_UNROLL
  for (int k = 1; k < 14; ++k) {
    const V fc = k % 2 == 0 ? cs[k / 2] : cd[k], fs = k % 2 == 0 ? ss[k / 2] : sd[k];
    g[k] = times(F::real[k], fc) + times(F::imaginary[k], fs);
    h[k] = times(F::imaginary[k], fc) - times(F::real[k], fs);
  }
  // C_r at index r and T_r (the negated sine sum) at 14 + r.
  V c[14]{}, t[14]{};
  // The cosine sums: the even and odd rows, each term of A_2 first, then A_1, then A_3.
  for (const bool odd : {false, true}) {
    const V z = odd ? v0 + w : v0 - w;
    V a[4], b[4];
    ZOR_UNROLL
    for (int j = 1; j <= 3; ++j) {
      if (!odd) {
        a[j] = g[2 * j] + g[14 - 2 * j];
        b[j] = h[2 * j] - h[14 - 2 * j];
      } else if (j % 2 == 0) {
        a[j] = g[2 * j] - g[14 - 2 * j];
        b[j] = h[2 * j] + h[14 - 2 * j];
      } else {
        a[j] = g[14 - 2 * j] - g[2 * j];
        b[j] = -(h[2 * j] + h[14 - 2 * j]);
      }
    }
    const V zz = ((a[3] + a[1]) + a[2]) + z;
    const V e1 = ((z - times(C2, a[2])) + times(c1, a[1])) - times(C3, a[3]);
    const V e2 = ((z - times(C3, a[2])) - times(C2, a[1])) + times(c1, a[3]);
    const V e3 = ((z + times(c1, a[2])) - times(C3, a[1])) - times(C2, a[3]);
    const V f1 = (times(s2, b[2]) + times(s1, b[1])) + times(s3, b[3]);
    const V f2 = (times(s2, b[1]) - times(s3, b[2])) - times(s1, b[3]);
    const V f3 = (times(s3, b[1]) + times(s2, b[3])) - times(s1, b[2]);
    const V es[4] = {V{}, e1, e2, e3}, fs[4] = {V{}, f1, f2, f3};
    if (!odd) {
      c[0] = zz;
      ZOR_UNROLL
      for (int rho = 1; rho <= 3; ++rho) {
        c[2 * rho] = es[rho] - fs[rho];
        c[14 - 2 * rho] = es[rho] + fs[rho];
      }
    } else {
      c[7] = zz;
      ZOR_UNROLL
      for (int rho = 1; rho <= 3; ++rho) {
        c[7 - 2 * rho] = es[rho] + fs[rho];
        c[7 + 2 * rho] = es[rho] - fs[rho];
      }
    }
  }
  // The sine sums, even r.
  {
    const V z = h[7];
    const V a1 = h[5] + h[9], a2 = h[3] + h[11], a3 = h[1] + h[13];
    const V b1 = g[5] - g[9], b2 = g[3] - g[11], b3 = g[1] - g[13];
    const V ca1 = times(c1, a1), c3a3 = times(C3, a3), c2a2 = times(C2, a2);
    const V e1 = backward ? ((ca1 + z) - c3a3) - c2a2 : ((ca1 - c3a3) + z) - c2a2;
    const V e2 = ((z - times(C2, a1)) + times(c1, a3)) - times(C3, a2);
    const V inner = times(c1, a2) - times(C2, a3);
    const V e3 = backward ? z + (inner - times(C3, a1)) : (z - times(C3, a1)) + inner;
    const V f1 = times(s1, b1) + (times(s2, b2) + times(s3, b3));
    const V f2 = (times(s2, b1) - times(s1, b3)) - times(s3, b2);
    const V f3 = (times(s3, b1) + times(s2, b3)) - times(s1, b2);
    t[0] = ((z + a1) + a3) + a2;
    // (-1)^rho (E - F) at 2 rho and -(-1)^rho (E + F) at 14 - 2 rho.
    t[2] = f1 - e1, t[12] = e1 + f1;
    t[4] = e2 - f2, t[10] = -(e2 + f2);
    t[6] = f3 - e3, t[8] = e3 + f3;
  }
  // The sine sums, odd r, from the pairs turned by pi k / 14.
  {
    const V z = g[7];
    const auto turned = [&](int k, double sine, double cosine, V& r, V& r2) ZOR_INLINED {
      const V u = g[k] + g[14 - k], v = h[k] - h[14 - k];
      r = times(sine, u) - times(cosine, v);
      r2 = times(sine, v) + times(cosine, u);
    };
    V a1, a2, a3, b1, b2, b3;
    turned(5, C3, s3, a1, b1);
    turned(3, c1, s1, a2, b2);
    turned(1, C2, s2, a3, b3);
    const V e1 = ((times(c1, a1) + z) - times(C3, a3)) - times(C2, a2);
    const V e2 = (times(c1, a3) + (z - times(C2, a1))) - times(C3, a2);
    const V e3 = times(c1, a2) + (z - (times(C3, a1) + times(C2, a3)));
    const V sb1 = times(s1, b1), sb2 = times(s2, b2), sb3 = times(s3, b3);
    const V f1 = backward ? sb1 + (sb2 + sb3) : (sb1 + sb3) + sb2;
    const V s2b1 = times(s2, b1), s3b2 = times(s3, b2), s1b3 = times(s1, b3);
    const V f2 = backward ? (s2b1 - s1b3) - s3b2 : s2b1 - (s3b2 + s1b3);
    const V f3 = (times(s3, b1) + times(s2, b3)) - times(s1, b2);
    t[13] = (a1 + z) + (a3 + a2);
    // (-1)^rho (E - F) at 13 - 2 rho and -(-1)^rho (E + F) at 2 rho - 1.
    t[11] = f1 - e1, t[1] = e1 + f1;
    t[9] = e2 - f2, t[3] = -(e2 + f2);
    t[7] = f3 - e3, t[5] = e3 + f3;
  }
  // Position r holds the output pair of m = 2^(1 - r): Y_m = C_r + i T_r.
  constexpr int outputs[14] = {2, 1, 15, 22, 11, 20, 10, 5, 17, 23, 26, 13, 21, 25};
  Parts<V, 29> parts;
  parts[0] = y[0] + cs[0];
  ZOR_UNROLL
  for (int r = 0; r < 14; ++r) {
    const int m = outputs[r];
    if (m < 15) {
      parts[m] = c[r];
      parts[29 - m] = -t[r];
    } else {
      parts[29 - m] = c[r];
      parts[m] = t[r];
    }
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
