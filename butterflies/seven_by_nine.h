// Length 63 as 7 x 9 by prime factors, with no twiddles: the 7-point transforms of the groups
// first, then the 9-point transforms of their sums and of their cosine and sine sums, crossed at
// the output pairs.
//
// Group g holds x_((9 m + 7 g) mod 63) at 7-point index m; frequency l of the 7-point transform
// and k of the 9-point one land at the output congruent to both.
#pragma once

#include "butterflies/halves.h"

namespace zor::butterflies {

constexpr int seven_by_nine_output(int l, int k) { return (36 * l + 28 * k) % 63; }

inline namespace ZOR_VARIANT {

template <Sign S, class V>
ZOR_INLINE Rows<V, 63> seven_by_nine(const Rows<V, 63>& x) {
  using K = SmallRadixConstants<typename V::Scalar>;
  Rows<V, 9> rows[7];  // the sums, then the cosine and the sine sums of frequencies 1, 2 and 3
  ZOR_UNROLL
  for (int g = 0; g < 9; ++g) {
    Rows<V, 7> a;
    ZOR_UNROLL
    for (int m = 0; m < 7; ++m) a[m] = x[(9 * m + 7 * g) % 63];
    const SevenPoint<V> p = seven_point(a);
    rows[0][g] = p.sum;
    ZOR_UNROLL
    for (int l = 0; l < 3; ++l) {
      rows[2 * l + 1][g] = p.pairs[l].cosine;
      rows[2 * l + 2][g] = p.pairs[l].sine;
    }
  }
  Rows<V, 63> y;
  const auto pair = [&](int k, Halves<V> value) ZOR_INLINED {
    const Rows<V, 2> joined = join<S>(value);
    y[k] = joined[0];
    y[63 - k] = joined[1];
  };
  constexpr int later[3] = {2, 5, 8};
  const NinePoint<V> t = nine_point(rows[0]);
  y[0] = t.sum;
  // Frequency 21: sin 60 goes into the one turn of the difference.
  const auto turned = quarter_turn<S>(K::sin_60 * t.difference_3);
  y[21] = t.cosine_3 + turned;
  y[42] = t.cosine_3 - turned;
  ZOR_UNROLL
  for (int j = 0; j < 3; ++j) pair(seven_by_nine_output(0, later[j]), t.pairs[j]);
  ZOR_UNROLL
  for (int l = 1; l <= 3; ++l) {
    const NinePoint<V> a = nine_point(rows[2 * l - 1]);
    const NinePoint<V> b = nine_point(rows[2 * l]);
    pair(seven_by_nine_output(l, 0), {a.sum, b.sum});
    // Each frequency k of the 9-point transforms with its pair: at k the cosine sums a_c - b_s
    // and the sine sums a_s + b_c, at 9 - k a_c + b_s and b_c - a_s.
    const auto cross = [&](int k, Halves<V> ak, Halves<V> bk) ZOR_INLINED {
      pair(seven_by_nine_output(l, k), {ak.cosine - bk.sine, ak.sine + bk.cosine});
      pair(seven_by_nine_output(l, 9 - k), {ak.cosine + bk.sine, bk.cosine - ak.sine});
    };
    cross(3, {a.cosine_3, rounded(K::sin_60 * a.difference_3)},
          {b.cosine_3, rounded(K::sin_60 * b.difference_3)});
    ZOR_UNROLL
    for (int j = 0; j < 3; ++j) cross(later[j], a.pairs[j], b.pairs[j]);
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
