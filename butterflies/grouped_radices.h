// The backward butterflies of the double engine's twiddled codelets, written out in the groupings
// that fix their last bits: the r-point transform with root exp(+2 pi i / r) of twiddled legs.
// Parentheses are the order of evaluation; every product is rounded before it is added. Products
// by i s are taken as products by s and one turn of their sum, which gives the bits of the signed
// pairs with one exchange. The radices written here sum otherwise than the forward ones; every
// other radix is the forward butterfly's mirror.
#pragma once

#include "butterflies/rows.h"
#include "butterflies/stage_radices.h"
#include "simd/pack.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {
namespace grouped {

using butterflies::Rows;
using stage::times;
using stage::turn;

constexpr double cos5 = 0.30901699437494745, cos5_2 = 0.8090169943749475;
constexpr double sin5 = 0.9510565162951535, sin5_2 = 0.5877852522924731;

template <class V>
ZOR_INLINE Rows<V, 5> five(const Rows<V, 5>& t) {
  const V p1 = t[1] + t[4], m1 = t[1] - t[4], p2 = t[2] + t[3], d = t[3] - t[2];
  const V a1 = t[0] + (times(cos5, p1) - times(cos5_2, p2));
  const V a2 = times(cos5, p2) + (t[0] - times(cos5_2, p1));
  const V b1 = turn<backward>(times(sin5, m1) - times(sin5_2, d));
  const V b2 = turn<backward>(times(sin5_2, m1) + times(sin5, d));
  return {p1 + (t[0] + p2), a1 + b1, a2 + b2, a2 - b2, a1 - b1};
}

// The 7-point step by its symmetric pairs. Radix 7 and the two halves of radix 14 associate the
// zero output and the first cosine sum each in their own way; the other sums are shared.
enum class SevenOrder { radix, sums, differences };

template <SevenOrder O = SevenOrder::radix, class V>
ZOR_INLINE Rows<V, 7> seven(const Rows<V, 7>& t) {
  constexpr double c1 = 0.6234898018587335, g2 = 0.2225209339563144, g3 = 0.9009688679024191;
  constexpr double s1 = 0.7818314824680298, s2 = 0.9749279121818236, s3 = 0.4338837391175581;
  const V p1 = t[1] + t[6], m1 = t[1] - t[6], p2 = t[2] + t[5], d2 = t[5] - t[2];
  const V p3 = t[3] + t[4], d3 = t[4] - t[3];
  V y0, a1;
  if constexpr (O == SevenOrder::radix) {
    y0 = p1 + (p2 + (t[0] + p3));
  } else if constexpr (O == SevenOrder::sums) {
    y0 = ((p2 + p3) + p1) + t[0];
  } else {
    y0 = ((t[0] + p3) + p2) + p1;
  }
  if constexpr (O == SevenOrder::sums) {
    a1 = ((t[0] + times(c1, p1)) - times(g2, p2)) - times(g3, p3);
  } else {
    a1 = t[0] + ((times(c1, p1) - times(g2, p2)) - times(g3, p3));
  }
  const V a2 = ((t[0] - times(g2, p1)) - times(g3, p2)) + times(c1, p3);
  const V a3 = ((t[0] - times(g3, p1)) + times(c1, p2)) - times(g2, p3);
  const V b1 = turn<backward>((times(s1, m1) - times(s2, d2)) - times(s3, d3));
  const V b2 = turn<backward>(times(s2, m1) + (times(s3, d2) + times(s1, d3)));
  const V b3 = turn<backward>((times(s3, m1) + times(s1, d2)) - times(s2, d3));
  return {y0, a1 + b1, a2 + b2, a3 + b3, a3 - b3, a2 - b2, a1 - b1};
}

// Radix 10's 5-point steps from their sums and differences: the direct form on the sums, the
// root-five form on the differences of alternating sign, whose signs the sums absorb.
template <bool root_five, class V>
ZOR_INLINE Rows<V, 5> five_of(const V& y0, const V& p1, const V& p2, const V& m1, const V& m2) {
  V a1, a2;
  if constexpr (root_five) {
    const V h = y0 - times(0.25, p1 + p2), d = times(0.5590169943749475, p1 - p2);
    a1 = h + d, a2 = h - d;
  } else {
    a1 = (y0 + times(cos5, p1)) - times(cos5_2, p2);
    a2 = (y0 - times(cos5_2, p1)) + times(cos5, p2);
  }
  const V b1 = turn<backward>(times(sin5, m1) + times(sin5_2, m2));
  const V b2 = turn<backward>(times(sin5_2, m1) - times(sin5, m2));
  return {y0 + (p1 + p2), a1 + b1, a2 + b2, a2 - b2, a1 - b1};
}

template <class V>
ZOR_INLINE Rows<V, 10> ten(const Rows<V, 10>& t) {
  Rows<V, 5> a, b;
  ZOR_UNROLL
  for (int j = 0; j < 5; ++j) a[j] = t[j] + t[j + 5], b[j] = t[j] - t[j + 5];
  const Rows<V, 5> even = five_of<false>(a[0], a[1] + a[4], a[2] + a[3], a[1] - a[4], a[2] - a[3]);
  const Rows<V, 5> odd = five_of<true>(b[0], b[4] - b[1], b[2] - b[3], -(b[1] + b[4]), b[2] + b[3]);
  Rows<V, 10> x;
  ZOR_UNROLL
  for (int q = 0; q < 5; ++q) x[2 * q] = even[q], x[(2 * q + 5) % 10] = odd[q];
  return x;
}

template <class V>
ZOR_INLINE Rows<V, 11> eleven(const Rows<V, 11>& t) {
  constexpr double cosines[6] = {1,
                                 0.8412535328311812,
                                 0.41541501300188644,
                                 -0.14231483827328514,
                                 -0.6548607339452851,
                                 -0.9594929736144974};
  constexpr double sines[6] = {0,
                               0.5406408174555976,
                               0.9096319953545183,
                               0.9898214418809327,
                               0.7557495743542583,
                               0.28173255684142967};
  Rows<V, 6> p, m;
  ZOR_UNROLL
  for (int j = 1; j <= 5; ++j) p[j] = t[j] + t[11 - j], m[j] = t[j] - t[11 - j];
  Rows<V, 11> x;
  V total = t[0];
  ZOR_UNROLL
  for (int j = 1; j <= 5; ++j) total = total + p[j];
  x[0] = total;
  ZOR_UNROLL
  for (int k = 1; k <= 5; ++k) {
    V a = t[0], b{};
    ZOR_UNROLL
    for (int j = 1; j <= 5; ++j) {
      const int r = j * k % 11, q = r <= 5 ? r : 11 - r;
      const double magnitude = cosines[q] < 0 ? -cosines[q] : cosines[q];
      a = cosines[q] < 0 ? a - times(magnitude, p[j]) : a + times(magnitude, p[j]);
      const V sine = times(sines[q], m[j]);
      if (j == 1) {
        b = r <= 5 ? sine : -sine;
      } else {
        b = r <= 5 ? b + sine : b - sine;
      }
    }
    const V turned = turn<backward>(b);
    x[k] = a + turned, x[11 - k] = a - turned;
  }
  return x;
}

// 14 = 2 x 7 by the prime-factor map: pairs (2m, 2m + 7), the 7-point step on their sums to
// outputs 8k mod 14 and on their differences to outputs 8k + 7 mod 14, no rotation between.
template <class V>
ZOR_INLINE Rows<V, 14> fourteen(const Rows<V, 14>& t) {
  Rows<V, 7> a, b;
  ZOR_UNROLL
  for (int m = 0; m < 7; ++m) {
    a[m] = t[2 * m] + t[(2 * m + 7) % 14], b[m] = t[2 * m] - t[(2 * m + 7) % 14];
  }
  const Rows<V, 7> sums = seven<SevenOrder::sums>(a);
  const Rows<V, 7> differences = seven<SevenOrder::differences>(b);
  Rows<V, 14> x;
  ZOR_UNROLL
  for (int k = 0; k < 7; ++k) x[8 * k % 14] = sums[k], x[(8 * k + 7) % 14] = differences[k];
  return x;
}

template <int R, class V>
ZOR_INLINE Rows<V, R> network(const Rows<V, R>& t) {
  if constexpr (R == 5) {
    return five(t);
  } else if constexpr (R == 7) {
    return seven(t);
  } else if constexpr (R == 10) {
    return ten(t);
  } else if constexpr (R == 11) {
    return eleven(t);
  } else if constexpr (R == 14) {
    return fourteen(t);
  } else {
    // The mirror images of the forward butterflies, operation for operation.
    return butterflies::stage_radix<butterflies::backward, R>(t);
  }
}

}  // namespace grouped
}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
