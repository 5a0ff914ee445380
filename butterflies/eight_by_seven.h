// Length 56 as 8 x 7 by prime factors, with no twiddles: the 7-point transforms of the groups
// first, then the 8-point transforms of their sums and of their cosine and sine sums, crossed at
// the output pairs.
//
// Group g holds x_((7 g + 8 m) mod 56) at 7-point index m; frequency k_8 of the 8-point transform
// and k_7 of the 7-point one land at the output congruent to both.
#pragma once

#include "butterflies/halves.h"

namespace zor::butterflies {

constexpr int eight_by_seven_output(int k8, int k7) { return (49 * k8 + 8 * k7) % 56; }

inline namespace ZOR_VARIANT {

template <Sign S, class V>
ZOR_INLINE Rows<V, 56> eight_by_seven(const Rows<V, 56>& x) {
  Rows<V, 8> sums;
  Rows<V, 8> cosines[3], sines[3];
  ZOR_UNROLL
  for (int g = 0; g < 8; ++g) {
    Rows<V, 7> a;
    ZOR_UNROLL
    for (int m = 0; m < 7; ++m) a[m] = x[(7 * g + 8 * m) % 56];
    const SevenPoint<V> p = seven_point(a);
    sums[g] = p.sum;
    ZOR_UNROLL
    for (int k = 0; k < 3; ++k) {
      cosines[k][g] = p.pairs[k].cosine;
      sines[k][g] = p.pairs[k].sine;
    }
  }
  Rows<V, 56> y;
  const auto pair = [&](int k, Halves<V> value) ZOR_INLINED {
    const Rows<V, 2> joined = join<S>(value);
    y[k] = joined[0];
    y[56 - k] = joined[1];
  };
  const EightPoint<V> t = eight_point(sums);
  y[0] = t.cosine[0];
  y[28] = t.cosine[4];
  ZOR_UNROLL
  for (int k8 = 1; k8 <= 3; ++k8) pair(eight_by_seven_output(k8, 0), {t.cosine[k8], t.sine[k8]});
  ZOR_UNROLL
  for (int k = 0; k < 3; ++k) {
    const int k7 = k + 1;
    const EightPoint<V> c = eight_point(cosines[k]);
    const EightPoint<V> s = eight_point(sines[k]);
    ZOR_UNROLL
    for (int k8 = 0; k8 <= 4; k8 += 4)
      pair(eight_by_seven_output(k8, k7), {c.cosine[k8], s.cosine[k8]});
    ZOR_UNROLL
    for (int k8 = 1; k8 <= 3; ++k8) {
      pair(eight_by_seven_output(k8, k7), {c.cosine[k8] - s.sine[k8], s.cosine[k8] + c.sine[k8]});
      pair(eight_by_seven_output(k8, 7 - k7),
           {c.cosine[k8] + s.sine[k8], c.sine[k8] - s.cosine[k8]});
    }
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
