// Length 16 of the column codelets of small squares and cubes.
//
// It is split radix in frequency: the even outputs a radix-2 step on the sums with sqrt(1/2) taken
// by b_1 and b_3, the odd ones real rotations of the pairs (b_k, b_(k+4)) of the differences.
// Fused, each rotation fuses the product that the 16-point network of the whole transforms rounds,
// and `EvenRounded` rounds h b_1 as well.
#pragma once

#include "butterflies/power_of_two.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

template <Sign S, bool EvenRounded, class V>
ZOR_INLINE Rows<V, 16> sixteen_point_column_pairs(const Rows<V, 16>& x) {
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  constexpr T c = OctantRoots<T>::cosine[4];
  constexpr T s = OctantRoots<T>::sine[4];
  const auto turned = [](V z) ZOR_INLINED { return quarter_turn<S>(z); };  // forward: -i z
  Rows<V, 8> sums, d;
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) sums[j] = x[j] + x[j + 8], d[j] = x[j] - x[j + 8];
  Rows<V, 4> a, b;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) a[j] = sums[j] + sums[j + 4], b[j] = sums[j] - sums[j + 4];
  const V h3 = rounded(h * b[3]);
  V p, q;
  if constexpr (EvenRounded) {
    const V h1 = rounded(h * b[1]);
    p = h1 - h3, q = h1 + h3;
  } else {
    p = h * b[1] - h3, q = h * b[1] + h3;
  }
  const V a02 = a[0] + a[2], a13 = a[1] + a[3], m02 = a[0] - a[2], m13 = a[1] - a[3];
  const V bp = b[0] + p, bm = b[0] - p, bq = b[2] + q, qb = q - b[2];

  const V u1 = c * d[1] - rounded(s * d[5]), v1 = c * d[5] + rounded(s * d[1]);
  const V u3 = s * d[3] - rounded(c * d[7]), v3 = s * d[7] + rounded(c * d[3]);
  const V h6 = rounded(h * d[6]);
  const V m = h * d[2] - h6, n = h * d[2] + h6;
  const V e = d[0] + m, e2 = d[0] - m, f = d[4] + n, f2 = d[4] - n;
  const V g = u1 + u3, g2 = u1 - u3, k = v1 + v3, k2 = v1 - v3;

  Rows<V, 16> y;
  y[0] = a02 + a13, y[8] = a02 - a13;
  y[4] = m02 + turned(m13), y[12] = m02 - turned(m13);
  y[2] = bp + turned(bq), y[14] = bp - turned(bq);
  y[6] = bm + turned(qb), y[10] = bm - turned(qb);
  y[1] = (e + g) + turned(f + k), y[15] = (e + g) - turned(f + k);
  y[9] = (e - g) + turned(f - k), y[7] = (e - g) - turned(f - k);
  y[3] = (e2 + k2) - turned(f2 - g2), y[13] = (e2 + k2) + turned(f2 - g2);
  y[5] = (e2 - k2) + turned(f2 + g2), y[11] = (e2 - k2) - turned(f2 + g2);
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
