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

template <class V>
ZOR_INLINE Parts<V, 13> thirteen_by_cosets_parts(const Rows<V, 13>& y) {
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
  // The length-12 transform of the permuted inputs, as real pairs.
  const V e02 = sum[0] + sum[2], e13 = sum[1] + sum[3];
  const V total = e02 + e13, a6 = e02 - e13;
  const V p3 = sum[0] - sum[2], q3 = sum[1] - sum[3];
  const V r02 = r[0] + r[2], r13 = r[1] + r[3], d02 = d[0] + d[2], d13 = d[1] + d[3];
  const V p4 = r02 + r13, q4 = d02 + d13, p2 = r02 - r13, q2 = d13 - d02;
  const V rr02 = r[0] - r[2], dd31 = d[3] - d[1], dd20 = d[2] - d[0], rr13 = r[1] - r[3];
  const V p1 = rr02 + dd31, q1 = dd20 - rr13, p5 = rr02 - dd31, q5 = dd20 + rr13;
  // The products.
  const auto times = [](double c, const V& v) ZOR_INLINED { return rounded(c * v); };
  const V z0 = y[0] - times(F::k0, total);
  const V z6 = times(F::k6, a6);
  const V u1 = times(F::c1, p1) + times(F::c2, q1), v1 = times(F::c1, q1) - times(F::c2, p1);
  const V u2 = times(F::c3, p2) - times(F::c4, q2), v2 = times(F::c4, p2) + times(F::c3, q2);
  const V u4 = times(F::c5, p4) + times(F::c6, q4), v4 = times(F::c5, q4) - times(F::c6, p4);
  const V u5 = times(F::c7, q5) - times(F::c8, p5), v5 = times(F::c7, p5) + times(F::c8, q5);
  const V u3 = times(F::c10, p3) - times(F::c9, q3), v3 = times(F::c9, p3) + times(F::c10, q3);
  // The cosine sums.
  const V m = z0 + z6, m2 = z0 - z6, f = u2 - u4, f2 = u2 + u4;
  const V c9 = m + f, h = m - times(F::half, f);
  const V k = times(F::root, v2 + v4), l = times(F::root, v4 - v2);
  const V n = m2 + times(F::half, f2);
  // The sine sums.
  const V o1 = v5 - v1, o2 = u1 + u5, o3 = u5 - u1;
  const V t1 = u3 - times(F::half, o3), t2 = times(F::root, v1 + v5);
  const V t3 = times(F::half, o1) - times(F::root, o2);
  const V t4 = v3 - times(F::half, t3);
  const V t5 = times(F::square, o1) + times(F::quarter_root, o2);
  // Outputs 9 and 4 are conjugate: C_4 = C_9 and S_4 = -S_9.
  return {y[0] + total, h + k,   n - l,      h - k,   c9,      n + l,  m2 - f2,
          t4 - t5,      v3 + t3, -(u3 + o3), t1 + t2, t4 + t5, t1 - t2};
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
