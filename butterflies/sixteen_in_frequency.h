// The 16-point transform in real form by decimation in frequency, and 64 = 4 x 16 in time on it:
// the 16 points of each class in[4 m + r], the pairs of class r at frequency k turned by
// 2 pi r k / 64, then 4-point butterflies on the turned pairs.
#pragma once

#include "butterflies/parts.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace detail {

// A_0 ... A_8 and B_1 ... B_7 of 16 points, X_k = A_k - i B_k forward.
template <class V>
struct SixteenSums {
  Rows<V, 9> cosine, sine;
};

// The sums u and differences v of x_m and x_(m+8); from the u, a and b of u_m and u_(m+4) and the
// even outputs; from the v, the odd outputs with v_1, v_5 and v_3, v_7 turned by pi / 8.
template <class Roots, class V>
ZOR_INLINE SixteenSums<V> sixteen_in_frequency(const Rows<V, 16>& x) {
  using T = typename V::Scalar;
  constexpr T c4 = static_cast<T>(Roots::cosine(1, 8));
  constexpr T c8 = static_cast<T>(Roots::cosine(1, 16)), s8 = static_cast<T>(Roots::sine(1, 16));
  Rows<V, 8> u, v;
  ZOR_UNROLL
  for (int m = 0; m < 8; ++m) u[m] = x[m] + x[m + 8], v[m] = x[m] - x[m + 8];
  Rows<V, 4> a, b;
  ZOR_UNROLL
  for (int m = 0; m < 4; ++m) a[m] = u[m] + u[m + 4], b[m] = u[m] - u[m + 4];
  SixteenSums<V> y;
  const V a02 = a[0] + a[2], a13 = a[1] + a[3];
  y.cosine[0] = a02 + a13, y.cosine[8] = a02 - a13;
  y.cosine[4] = a[0] - a[2], y.sine[4] = a[1] - a[3];
  const V cb1 = rounded(c4 * b[1]), cb3 = rounded(c4 * b[3]);
  const V bd = cb1 - cb3, bs = cb1 + cb3;
  y.cosine[2] = b[0] + bd, y.cosine[6] = b[0] - bd;
  y.sine[2] = bs + b[2], y.sine[6] = bs - b[2];
  const V cv2 = rounded(c4 * v[2]), cv6 = rounded(c4 * v[6]);
  const V vd = cv2 - cv6, vs = cv2 + cv6;
  const V e1 = v[0] + vd, e3 = v[0] - vd, f = vs + v[4], g = vs - v[4];
  const V p = rounded(c8 * v[1]) - rounded(s8 * v[5]), q = rounded(s8 * v[1]) + rounded(c8 * v[5]);
  const V p3 = rounded(s8 * v[3]) - rounded(c8 * v[7]);
  const V q3 = rounded(c8 * v[3]) + rounded(s8 * v[7]);
  const V pp = p + p3, qq = q + q3, qd = q3 - q, pd = p - p3;
  y.cosine[1] = e1 + pp, y.cosine[7] = e1 - pp;
  y.sine[1] = f + qq, y.sine[7] = qq - f;
  y.cosine[3] = e3 - qd, y.cosine[5] = e3 + qd;
  y.sine[3] = pd + g, y.sine[5] = pd - g;
  return y;
}

}  // namespace detail

template <class Roots, class V>
ZOR_INLINE Parts<V, 64> sixty_four_by_sixteens(const Rows<V, 64>& x) {
  using T = typename V::Scalar;
  constexpr T c4 = static_cast<T>(Roots::cosine(1, 8));
  detail::SixteenSums<V> column[4];
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) {
    Rows<V, 16> z;
    ZOR_UNROLL
    for (int m = 0; m < 16; ++m) z[m] = x[4 * m + r];
    column[r] = detail::sixteen_in_frequency<Roots>(z);
  }
  Parts<V, 64> parts;
  // C_f - i S_f at f, to the slots of parts.h.
  const auto place = [&](int f, const V& cosine, const V& sine) ZOR_INLINED {
    if (f < 32) {
      parts[f] = cosine, parts[64 - f] = sine;
    } else {
      parts[64 - f] = cosine, parts[f] = -sine;
    }
  };
  ZOR_UNROLL
  for (int k = 1; k < 8; ++k) {
    // The pairs of frequency k turned by 2 pi r k / 64, products first; an eighth of a turn by
    // c4 A and c4 B.
    Rows<V, 4> p, q;
    p[0] = column[0].cosine[k], q[0] = column[0].sine[k];
    ZOR_UNROLL
    for (int r = 1; r < 4; ++r) {
      const V& a = column[r].cosine[k];
      const V& b = column[r].sine[k];
      if (8 * r * k == 64) {
        const V ca = rounded(c4 * a), cb = rounded(c4 * b);
        p[r] = ca - cb, q[r] = ca + cb;
        continue;
      }
      const Angle<double> w = Roots::root(r * k, 64);
      const T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
      p[r] = rounded(c * a) - rounded(s * b);
      q[r] = rounded(s * a) + rounded(c * b);
    }
    const V p02 = p[0] + p[2], p13 = p[1] + p[3], q02 = q[0] + q[2], q13 = q[1] + q[3];
    const V pd = p[0] - p[2], qd = q[0] - q[2], q31 = q[3] - q[1], p13d = p[1] - p[3];
    place(k, p02 + p13, q02 + q13);
    place(k + 32, p02 - p13, q02 - q13);
    place(k + 16, pd + q31, qd + p13d);
    place(k + 48, pd - q31, qd - p13d);
  }
  const V a02 = column[0].cosine[0] + column[2].cosine[0];
  const V a13 = column[1].cosine[0] + column[3].cosine[0];
  parts[0] = a02 + a13, parts[32] = a02 - a13;
  parts[16] = column[0].cosine[0] - column[2].cosine[0];
  parts[48] = column[1].cosine[0] - column[3].cosine[0];
  const V t1 = rounded(c4 * column[1].cosine[8]), t3 = rounded(c4 * column[3].cosine[8]);
  const V td = t1 - t3, ts = t1 + t3;
  place(8, column[0].cosine[8] + td, column[2].cosine[8] + ts);
  place(24, column[0].cosine[8] - td, ts - column[2].cosine[8]);
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
