// The backward butterflies of the double engine's twiddled codelets, written out in the groupings
// that fix their last bits: the r-point transform with root exp(+2 pi i / r) of twiddled legs.
// Parentheses are the order of evaluation; every product is rounded before it is added. Products
// by i s are taken as products by s and one turn of their sum, which gives the bits of the signed
// pairs with one exchange.
#pragma once

#include "butterflies/rows.h"
#include "butterflies/stage_radices.h"
#include "simd/pack.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {
namespace grouped {

using butterflies::backward;
using butterflies::Rows;
using stage::rotated;
using stage::times;

template <class V>
ZOR_INLINE V turn(const V& value) {
  return butterflies::quarter_turn<butterflies::backward>(value);
}

// The 3-point step; the half as u_0 + s (-1/2) or, with `subtracted_half`, as u_0 - s (1/2).
template <bool subtracted_half = false, class V>
ZOR_INLINE Rows<V, 3> three(const V& u0, const V& u1, const V& u2) {
  const V s = u1 + u2, d = u1 - u2;
  const V m = subtracted_half ? u0 - times(0.5, s) : u0 + times(-0.5, s);
  const V z = turn(times(0.8660254037844386, d));
  return {u0 + s, m + z, m - z};
}

constexpr double cos5 = 0.30901699437494745, cos5_2 = 0.8090169943749475;
constexpr double sin5 = 0.9510565162951535, sin5_2 = 0.5877852522924731;

template <class V>
ZOR_INLINE Rows<V, 5> five(const Rows<V, 5>& t) {
  const V p1 = t[1] + t[4], m1 = t[1] - t[4], p2 = t[2] + t[3], d = t[3] - t[2];
  const V a1 = t[0] + (times(cos5, p1) - times(cos5_2, p2));
  const V a2 = times(cos5, p2) + (t[0] - times(cos5_2, p1));
  const V b1 = turn(times(sin5, m1) - times(sin5_2, d));
  const V b2 = turn(times(sin5_2, m1) + times(sin5, d));
  return {p1 + (t[0] + p2), a1 + b1, a2 + b2, a2 - b2, a1 - b1};
}

template <class V>
ZOR_INLINE Rows<V, 6> six(const Rows<V, 6>& t) {
  constexpr double root = 0.8660254037844386;
  const V se = t[2] + t[4], e0 = t[0] + se, me = t[0] - times(0.5, se), de = t[2] - t[4];
  const V so = t[5] + t[1], o0 = t[3] + so, mo = t[3] - times(0.5, so), dd = t[5] - t[1];
  // -i (sqrt 3 / 2) d.
  const V qe = -turn(times(root, de)), qo = -turn(times(root, dd));
  const V e1 = me - qe, e2 = me + qe, o1 = mo - qo, o2 = qo + mo;
  return {e0 + o0, e1 - o1, e2 + o2, e0 - o0, e1 + o1, e2 - o2};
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
  const V b1 = turn((times(s1, m1) - times(s2, d2)) - times(s3, d3));
  const V b2 = turn(times(s2, m1) + (times(s3, d2) + times(s1, d3)));
  const V b3 = turn((times(s3, m1) + times(s1, d2)) - times(s2, d3));
  return {y0, a1 + b1, a2 + b2, a3 + b3, a3 - b3, a2 - b2, a1 - b1};
}

template <class V>
ZOR_INLINE Rows<V, 8> eight(const Rows<V, 8>& t) {
  constexpr double c = 0.7071067811865476;
  Rows<V, 4> a, b;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) a[j] = t[j] + t[j + 4], b[j] = t[j] - t[j + 4];
  const V a02 = a[0] + a[2], a13 = a[1] + a[3], a02d = a[0] - a[2], a13d = turn(a[1] - a[3]);
  const V turned2 = turn(b[2]);
  const V e = b[0] + turned2, f = b[0] - turned2;
  const V u1 = rotated<backward>(b[1], c, c), u3 = rotated<backward>(b[3], -c, c);
  const V s = u1 + u3, v = turn(u1 - u3);
  return {a02 + a13, s + e, a02d + a13d, v + f, a02 - a13, e - s, a02d - a13d, f - v};
}

template <class V>
ZOR_INLINE Rows<V, 9> nine(const Rows<V, 9>& t) {
  Rows<Rows<V, 3>, 3> y;
  ZOR_UNROLL
  for (int n = 0; n < 3; ++n) y[n] = three(t[n], t[n + 3], t[n + 6]);
  y[1][1] = rotated<backward>(y[1][1], 0.766044443118978, 0.6427876096865394);
  y[1][2] = rotated<backward>(y[1][2], 0.17364817766693036, 0.984807753012208);
  y[2][1] = rotated<backward>(y[2][1], 0.17364817766693036, 0.984807753012208);
  y[2][2] = rotated<backward>(y[2][2], -0.9396926207859084, 0.3420201433256687);
  Rows<V, 9> x;
  ZOR_UNROLL
  for (int q = 0; q < 3; ++q) {
    const Rows<V, 3> z = three<true>(y[0][q], y[1][q], y[2][q]);
    x[q] = z[0], x[q + 3] = z[1], x[q + 6] = z[2];
  }
  return x;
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
  const V b1 = turn(times(sin5, m1) + times(sin5_2, m2));
  const V b2 = turn(times(sin5_2, m1) - times(sin5, m2));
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
    const V turned = turn(b);
    x[k] = a + turned, x[11 - k] = a - turned;
  }
  return x;
}

template <class V>
ZOR_INLINE Rows<V, 12> twelve(const Rows<V, 12>& t) {
  Rows<Rows<V, 4>, 3> z;
  ZOR_UNROLL
  for (int g = 0; g < 3; ++g) {
    const V y0 = t[4 * g % 12], y1 = t[(4 * g + 3) % 12], y2 = t[(4 * g + 6) % 12];
    const V y3 = t[(4 * g + 9) % 12];
    const V e0 = y0 + y2, e1 = y0 - y2, f0 = y1 + y3;
    const V minus_turned = -turn(y1 - y3);
    z[g] = {e0 + f0, e1 + minus_turned, e0 - f0, e1 - minus_turned};
  }
  Rows<V, 12> x;
  ZOR_UNROLL
  for (int q = 0; q < 4; ++q) {
    const Rows<V, 3> y = three(z[0][q], z[1][q], z[2][q]);
    x[3 * q % 12] = y[0], x[(4 + 3 * q) % 12] = y[1], x[(8 + 3 * q) % 12] = y[2];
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
  if constexpr (R == 3) {
    return three(t[0], t[1], t[2]);
  } else if constexpr (R == 4) {
    const V a = t[0] + t[2], b = t[0] - t[2], s = t[1] + t[3];
    const V e = turn(t[1] - t[3]);
    return {a + s, b + e, a - s, b - e};
  } else if constexpr (R == 5) {
    return five(t);
  } else if constexpr (R == 6) {
    return six(t);
  } else if constexpr (R == 7) {
    return seven(t);
  } else if constexpr (R == 8) {
    return eight(t);
  } else if constexpr (R == 9) {
    return nine(t);
  } else if constexpr (R == 10) {
    return ten(t);
  } else if constexpr (R == 11) {
    return eleven(t);
  } else if constexpr (R == 12) {
    return twelve(t);
  } else if constexpr (R == 14) {
    return fourteen(t);
  } else {
    // The mirror images of the forward butterflies, operation for operation.
    static_assert(R == 13 || R == 15 || R == 16 || R == 20 || R == 25 || R == 32 || R == 64);
    return butterflies::stage_radix<butterflies::backward, R>(t);
  }
}

}  // namespace grouped
}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
