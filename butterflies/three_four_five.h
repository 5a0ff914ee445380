// Length 60 as 4 x 3 x 5 by prime factors, with no twiddles: per slice of four, the 3-point
// transforms first, then the 5-point transforms of their sums and of their cosine and sine sums,
// then the 4-point transforms across the slices; cosine and sine sums stay apart to the end.
//
// Slice b holds x_((15 b + 20 c + 12 d) mod 60) at 3-point index c and 5-point index d, and
// the output congruent to k_4 mod 4, k_3 mod 3 and k_5 mod 5 is frequency (k_4, k_3, k_5).
#pragma once

#include "butterflies/halves.h"

namespace zor::butterflies {

// The output index of the frequencies k_4, k_3 and k_5 of the three factors.
constexpr int three_four_five_output(int k4, int k3, int k5) {
  return (45 * k4 + 40 * k3 + 36 * k5) % 60;
}

inline namespace ZOR_VARIANT {

namespace detail {

// The 15-point transform of a slice: its sum, and pairs at the frequencies (k_3, k_5) = (0, 1),
// (0, 2), (1, 0), (1, 1), (1, 4), (1, 2) and (1, 3), whose mirrors give the other seven.
template <class V>
struct FifteenPoint {
  V sum;
  Rows<Halves<V>, 7> pairs;
};

inline constexpr int fifteen_point_frequencies[7][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 1},
                                                        {1, 4}, {1, 2}, {1, 3}};

template <class V>
ZOR_INLINE FifteenPoint<V> fifteen_point(const Rows<V, 60>& x, int slice) {
  using K = SmallRadixConstants<typename V::Scalar>;
  Rows<V, 5> sums, cosines, sines;
  ZOR_UNROLL
  for (int d = 0; d < 5; ++d) {
    const int j = (15 * slice + 12 * d) % 60;
    const ThreePoint<V> p = three_point(x[j], x[(j + 20) % 60], x[(j + 40) % 60]);
    sums[d] = p.sum;
    cosines[d] = p.cosine;
    sines[d] = rounded(K::sin_60 * p.difference);
  }
  // The 3-point frequency 1 is cosine - i sine; the 5-point transforms of both, crossed, give
  // its frequencies (1, k_5) and, mirrored, (2, 5 - k_5).
  const FivePoint<V> a = five_point_quarter(sums);
  const FivePoint<V> c = five_point_cosines(cosines);
  const FivePoint<V> s = five_point_cosines(sines);
  return {a.sum,
          {{a.first,
            a.second,
            {c.sum, s.sum},
            {c.first.cosine - s.first.sine, s.first.cosine + c.first.sine},
            {c.first.cosine + s.first.sine, s.first.cosine - c.first.sine},
            {c.second.cosine - s.second.sine, s.second.cosine + c.second.sine},
            {c.second.cosine + s.second.sine, s.second.cosine - c.second.sine}}}};
}

}  // namespace detail

template <Sign S, class V>
ZOR_INLINE Rows<V, 60> three_four_five(const Rows<V, 60>& x) {
  detail::FifteenPoint<V> slices[4];
  ZOR_UNROLL
  for (int b = 0; b < 4; ++b) slices[b] = detail::fifteen_point(x, b);
  Rows<V, 60> y;
  // The sums: frequencies 0 and 30, and 45 as (a_0 - a_2) - i (a_1 - a_3).
  const V s02 = slices[0].sum + slices[2].sum, d02 = slices[0].sum - slices[2].sum;
  const V s13 = slices[1].sum + slices[3].sum, d13 = slices[1].sum - slices[3].sum;
  y[0] = s02 + s13;
  y[30] = s02 - s13;
  const Rows<V, 2> odd = join<S>(Halves<V>{d02, d13});
  y[45] = odd[0];
  y[15] = odd[1];
  ZOR_UNROLL
  for (int f = 0; f < 7; ++f) {
    const Rows<Halves<V>, 4> p = four_point(Rows<Halves<V>, 4>{
        slices[0].pairs[f], slices[1].pairs[f], slices[2].pairs[f], slices[3].pairs[f]});
    ZOR_UNROLL
    for (int k4 = 0; k4 < 4; ++k4) {
      const int k = three_four_five_output(k4, detail::fifteen_point_frequencies[f][0],
                                           detail::fifteen_point_frequencies[f][1]);
      const Rows<V, 2> pair = join<S>(p[k4]);
      y[k] = pair[0];
      y[60 - k] = pair[1];
    }
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
