// The 13-point transform on parts by Rader's scheme with generator 2, its convolution of length 12
// as 4 x 3: 3-point steps without i over the cosets of {1, 3, 9}, whose leaders are 1, 8, 12 and
// 5, then sums and differences across them; the spectrum products by constants that fold 1/12
// and a turn of the frequency's own, and syntheses by a 2-point and 3-point steps for the cosine
// sums, by 3-point steps for the sine sums, one with sin(pi/3) squared and halved folded in.
#pragma once

#include "butterflies/parts.h"

namespace zor::butterflies {

// The factors as stored: -B_0 = 1/12, B_6, the parts of 2 B_k turned (c1 ... c10), sqrt(3)/4, and
// the rounded square of sqrt(3)/2. c1 to c8 and c10 stand from 1.6 to 43 units in the last place
// off their formulas; the square is a unit below 3/4.
struct ThirteenByCosetsFactors {
  static constexpr double k0 = 0.08333333333333333, k6 = 0.3004626062886658;
  static constexpr double c1 = 0.6007253775544542, c2 = 0.01549618898856501;
  static constexpr double c3 = 0.0077058589030923885, c4 = 0.6008758031820524;
  static constexpr double c5 = 0.5794400189009605, c6 = 0.1592494132082302;
  static constexpr double c7 = 0.3203288761978802, c8 = 0.5084294662830962;
  static constexpr double c9 = 0.5751407294740031, c10 = 0.174138601152136;
  static constexpr double half = 0.5, root = 0.8660254037844386;
  static constexpr double quarter_root = 0.4330127018922193, square = 0.7499999999999999;
};

inline namespace ZOR_VARIANT {

// The length-12 transform of the permuted inputs y(2^q), as real pairs: its values 0 and 6, and
// p[k], q[k] at k = 1 ... 5 (value 3 is p + i q, value 1 likewise, values 2, 4 and 5 are p - i q).
template <class V>
struct CosetSpectrum {
  V total, a6;
  Rows<V, 6> p, q;
};

template <class V>
ZOR_INLINE CosetSpectrum<V> thirteen_by_cosets_spectrum(const Rows<V, 13>& y) {
  using F = ThirteenByCosetsFactors;
  // Leader, 3 leader and 9 leader of each coset.
  constexpr int cosets[4][3] = {{1, 3, 9}, {8, 11, 7}, {12, 10, 4}, {5, 2, 6}};
  Rows<V, 4> sum, r, d;
  ZOR_UNROLL
  for (int t = 0; t < 4; ++t) {
    const V sigma = y[cosets[t][1]] + y[cosets[t][2]];
    sum[t] = y[cosets[t][0]] + sigma;
    r[t] = y[cosets[t][0]] - rounded(F::half * sigma);
    d[t] = rounded(F::root * (y[cosets[t][1]] - y[cosets[t][2]]));
  }
  CosetSpectrum<V> x;
  const V e02 = sum[0] + sum[2], e13 = sum[1] + sum[3];
  x.total = e02 + e13, x.a6 = e02 - e13;
  x.p[3] = sum[0] - sum[2], x.q[3] = sum[1] - sum[3];
  const V r02 = r[0] + r[2], r13 = r[1] + r[3], d02 = d[0] + d[2], d13 = d[1] + d[3];
  x.p[4] = r02 + r13, x.q[4] = d02 + d13, x.p[2] = r02 - r13, x.q[2] = d13 - d02;
  const V rr02 = r[0] - r[2], dd31 = d[3] - d[1], dd20 = d[2] - d[0], rr13 = r[1] - r[3];
  x.p[1] = rr02 + dd31, x.q[1] = dd20 - rr13, x.p[5] = rr02 - dd31, x.q[5] = dd20 + rr13;
  return x;
}

// X_0, and the cosine and sine sums C_m and S_m at m = 1, 2, 3, 5, 6 and 9.
template <class V>
struct CosetSums {
  V zero;
  Rows<V, 10> cosine, sine;
};

template <class V>
ZOR_INLINE CosetSums<V> thirteen_by_cosets_sums(const Rows<V, 13>& y) {
  using F = ThirteenByCosetsFactors;
  const CosetSpectrum<V> x = thirteen_by_cosets_spectrum(y);
  const auto& p = x.p;
  const auto& q = x.q;
  // The products.
  const auto times = [](double c, const V& v) ZOR_INLINED { return rounded(c * v); };
  const V z0 = y[0] - times(F::k0, x.total);
  const V z6 = times(F::k6, x.a6);
  const V u1 = times(F::c1, p[1]) + times(F::c2, q[1]),
          v1 = times(F::c1, q[1]) - times(F::c2, p[1]);
  const V u2 = times(F::c3, p[2]) - times(F::c4, q[2]),
          v2 = times(F::c4, p[2]) + times(F::c3, q[2]);
  const V u4 = times(F::c5, p[4]) + times(F::c6, q[4]),
          v4 = times(F::c5, q[4]) - times(F::c6, p[4]);
  const V u5 = times(F::c7, q[5]) - times(F::c8, p[5]),
          v5 = times(F::c7, p[5]) + times(F::c8, q[5]);
  const V u3 = times(F::c10, p[3]) - times(F::c9, q[3]),
          v3 = times(F::c9, p[3]) + times(F::c10, q[3]);
  CosetSums<V> s;
  s.zero = y[0] + x.total;
  // The cosine sums.
  const V m = z0 + z6, m2 = z0 - z6, f = u2 - u4, f2 = u2 + u4;
  const V h = m - times(F::half, f);
  const V k = times(F::root, v2 + v4), l = times(F::root, v4 - v2);
  const V n = m2 + times(F::half, f2);
  s.cosine[9] = m + f, s.cosine[1] = h + k, s.cosine[3] = h - k;
  s.cosine[6] = m2 - f2, s.cosine[2] = n - l, s.cosine[5] = n + l;
  // The sine sums.
  const V o1 = v5 - v1, o2 = u1 + u5, o3 = u5 - u1;
  const V t1 = u3 - times(F::half, o3), t2 = times(F::root, v1 + v5);
  const V t3 = times(F::half, o1) - times(F::root, o2);
  const V t4 = v3 - times(F::half, t3);
  const V t5 = times(F::square, o1) + times(F::quarter_root, o2);
  s.sine[1] = t1 - t2, s.sine[3] = t1 + t2, s.sine[9] = u3 + o3;
  s.sine[5] = v3 + t3, s.sine[6] = t4 - t5, s.sine[2] = t4 + t5;
  return s;
}

template <class V>
ZOR_INLINE Parts<V, 13> thirteen_by_cosets_parts(const Rows<V, 13>& y) {
  const CosetSums<V> s = thirteen_by_cosets_sums(y);
  // Outputs 9 and 4 are conjugate: C_4 = C_9 and S_4 = -S_9.
  return {s.zero,    s.cosine[1], s.cosine[2], s.cosine[3], s.cosine[9], s.cosine[5], s.cosine[6],
          s.sine[6], s.sine[5],   -s.sine[9],  s.sine[3],   s.sine[2],   s.sine[1]};
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
