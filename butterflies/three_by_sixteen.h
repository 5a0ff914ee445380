// Length 48 as 3 x 16 by prime factors, the 16-point transforms first and their cosine and sine
// sums kept apart through the 3-point step.
//
// Group r holds z_m = x_((16 r + 3 m) mod 48); the 3-point transform across the groups at
// 16-point frequency q gives frequency t at the output congruent to t mod 3 and to q mod 16.
#pragma once

#include "butterflies/halves.h"

namespace zor::butterflies {

// The output of 3-point frequency t and 16-point frequency q.
constexpr int three_by_sixteen_output(int t, int q) { return (16 * t + 33 * q) % 48; }

inline namespace ZOR_VARIANT {

template <Sign S, class V>
ZOR_INLINE Rows<V, 48> three_by_sixteen(const Rows<V, 48>& x) {
  using K = SmallRadixConstants<typename V::Scalar>;
  SixteenPoint<V> groups[3];
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    Rows<V, 16> z;
    ZOR_UNROLL
    for (int m = 0; m < 16; ++m) z[m] = x[(16 * r + 3 * m) % 48];
    groups[r] = sixteen_point(z);
  }
  Rows<V, 48> y;
  // Frequencies 0 and 8 have no sine sums: sin 60 goes into the one turn of the difference.
  ZOR_UNROLL
  for (int q = 0; q <= 8; q += 8) {
    const ThreePoint<V> p =
        three_point(groups[0].cosine[q], groups[1].cosine[q], groups[2].cosine[q]);
    const auto turned = quarter_turn<S>(K::sin_60 * p.difference);
    y[three_by_sixteen_output(0, q)] = p.sum;
    y[three_by_sixteen_output(1, q)] = p.cosine + turned;
    y[three_by_sixteen_output(2, q)] = p.cosine - turned;
  }
  ZOR_UNROLL
  for (int q = 1; q < 8; ++q) {
    const Rows<Halves<V>, 3> p = three_point(Halves<V>{groups[0].cosine[q], groups[0].sine[q]},
                                             Halves<V>{groups[1].cosine[q], groups[1].sine[q]},
                                             Halves<V>{groups[2].cosine[q], groups[2].sine[q]});
    ZOR_UNROLL
    for (int t = 0; t < 3; ++t) {
      const int k = three_by_sixteen_output(t, q);
      const Rows<V, 2> pair = join<S>(p[t]);
      y[k] = pair[0];
      y[(48 - k) % 48] = pair[1];
    }
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
