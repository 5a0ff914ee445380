// The 17-point transform on parts by Rader's scheme with generator 3: the 16-point transform of
// the permuted inputs by radix 2 and 4 on real coefficients, the cos(pi/8) and sin(pi/8) turns
// on combined values; the spectrum products by Gamma_k = 2 (-1)^k w16^k B_k; the even half of
// the inverse gives the cosine sums and the odd half the sine sums.
#pragma once

#include "butterflies/parts.h"

namespace zor::butterflies {

// Gamma_k as stored, k = 1 ... 7, most of them a unit or a few off their formulas; 1/16 and
// sqrt(17)/16.
struct SeventeenByHalvesFactors {
  static constexpr double real[8] = {0,
                                     0.43140316011432556,
                                     0.023972509657154306,
                                     0.44074896375097317,
                                     0.40623178445333147,
                                     -0.5084274303948478,
                                     0.3357281632671564,
                                     0.4440524091413236};
  static constexpr double imaginary[8] = {0,
                                          0.28198637102415713,
                                          -0.51483037864984,
                                          0.2671429410492506,
                                          -0.3171761928327251,
                                          0.08441888427414837,
                                          -0.3910391289746611,
                                          0.26161509500750635};
  static constexpr double sixteenth = 0.0625, root = 0.2576941016011038;
};

inline namespace ZOR_VARIANT {

template <class Family, class V>
ZOR_INLINE Parts<V, 17> seventeen_by_halves_parts(const Rows<V, 17>& a) {
  using F = SeventeenByHalvesFactors;
  constexpr double h = Family::root(1, 8).cosine;
  constexpr double c8 = Family::root(1, 16).cosine, s8 = Family::root(1, 16).sine;
  const auto times = [](double c, const V& v) ZOR_INLINED { return rounded(c * v); };
  // The inputs by the powers of 3.
  constexpr int order[16] = {1, 3, 9, 10, 13, 5, 15, 11, 16, 14, 8, 7, 4, 12, 2, 6};
  Rows<V, 8> s, d;
  ZOR_UNROLL
  for (int q = 0; q < 8; ++q) {
    s[q] = a[order[q]] + a[order[q + 8]];
    d[q] = a[order[q]] - a[order[q + 8]];
  }
  Rows<V, 4> ss, sd;
  ZOR_UNROLL
  for (int q = 0; q < 4; ++q) {
    ss[q] = s[q] + s[q + 4];
    sd[q] = s[q] - s[q + 4];
  }
  V u[9], v[8];
  const V e02 = ss[0] + ss[2], e13 = ss[1] + ss[3];
  u[0] = e02 + e13;
  u[8] = e02 - e13;
  u[4] = ss[0] - ss[2];
  v[4] = ss[1] - ss[3];
  const V m13 = times(h, sd[1]) - times(h, sd[3]), p13 = times(h, sd[1]) + times(h, sd[3]);
  u[2] = sd[0] + m13;
  u[6] = sd[0] - m13;
  v[2] = sd[2] + p13;
  v[6] = p13 - sd[2];
  const V m26 = times(h, d[2]) - times(h, d[6]), p26 = times(h, d[2]) + times(h, d[6]);
  const V m37 = times(h, d[3]) - times(h, d[7]), p37 = times(h, d[3]) + times(h, d[7]);
  const V e1 = d[0] + m26, e2 = d[4] + p26, e3 = d[0] - m26, e4 = p26 - d[4];
  const V z1 = d[1] + m37, z2 = d[5] + p37, z3 = d[1] - m37, z4 = p37 - d[5];
  const V t1 = times(c8, z1) - times(s8, z2), t2 = times(s8, z1) + times(c8, z2);
  const V t3 = times(s8, z3) - times(c8, z4), t4 = times(c8, z3) + times(s8, z4);
  u[1] = e1 + t1;
  u[7] = e1 - t1;
  v[1] = e2 + t2;
  v[7] = t2 - e2;
  u[3] = e3 + t3;
  u[5] = e3 - t3;
  v[3] = e4 + t4;
  v[5] = t4 - e4;
  // The centre enters at frequency 0 of the convolution, sqrt(17)/16 at 8.
  const V r = a[0] - times(F::sixteenth, u[0]);
  const V ra = r - times(F::root, u[8]), rb = r + times(F::root, u[8]);
  V g[8], k[8];
  ZOR_UNROLL
  for (int j = 1; j < 8; ++j) {
    g[j] = times(F::real[j], u[j]) + times(F::imaginary[j], v[j]);
    k[j] = times(F::imaginary[j], u[j]) - times(F::real[j], v[j]);
  }
  Parts<V, 17> parts;
  parts[0] = a[0] + u[0];
  // The cosine sums from the even frequencies.
  const V ee1 = g[2] + g[6], ee2 = g[2] - g[6], f1 = k[2] + k[6], f2 = k[2] - k[6];
  const V a1 = g[4] + ra, a2 = ra - g[4], a3 = rb + k[4], a4 = rb - k[4];
  const V w1 = times(h, ee2) + times(h, f1), w2 = times(h, ee2) - times(h, f1);
  parts[3] = ee1 + a1;
  parts[5] = a1 - ee1;
  parts[7] = f2 + a2;
  parts[6] = a2 - f2;
  parts[8] = w1 + a3;
  parts[2] = a3 - w1;
  parts[4] = a4 - w2;
  parts[1] = w2 + a4;
  // The sine sums from the odd ones, sine f at slot 17 - f.
  const V o1 = g[1] + g[7], o2 = g[1] - g[7], o3 = k[1] - k[7], o4 = k[1] + k[7];
  const V o5 = k[5] - k[3], o6 = k[3] + k[5], o7 = g[3] + g[5], o8 = g[3] - g[5];
  const V k1 = o1 - o5, k2 = o3 + o7, k3 = o1 + o5, k4 = o3 - o7, k5 = o2 + o8, k6 = o4 - o6;
  parts[16] = times(s8, k1) + times(c8, k2);
  parts[13] = times(c8, k1) - times(s8, k2);
  parts[15] = times(c8, k3) + times(s8, k4);
  parts[9] = times(s8, k3) - times(c8, k4);
  parts[14] = o4 + o6;
  parts[12] = o8 - o2;
  parts[11] = times(h, k5) + times(h, k6);
  parts[10] = times(h, k5) - times(h, k6);
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
