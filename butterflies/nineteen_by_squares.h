// 19 points by Rader's scheme over the squares mod 19, and 57 = 3 x 19 by prime factors on it.
//
// With u_m = 4^m mod 19 (m = 0 ... 8), the squares, and their negatives covering 1 ... 18, the
// pair sums s_m = y(u_m) + y(19 - u_m) and differences e_m = y(u_m) - y(19 - u_m) give the
// cosine sums A(k) = y(0) + sum cos(2 pi 3 4^(m+r) / 19) s_m and the sine sums
// B(k) = sum sin(2 pi 3 4^(m+r) / 19) e_m at k = 3 4^r: two cyclic correlations of length 9, each
// by one 9-point transform in real form, products by the kernels' transforms G and H (2 / 9 of
// them, stored) and an inverse network of 9 points of its own. The products by sqrt(3) / 2 of the
// inverses' radix-3 stages ride on the multipliers of bin 3 and of the last turns.
#pragma once

#include "butterflies/group_pairs.h"
#include "butterflies/parts.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace squares {

// ZC(0 ... 4) and ZS(1 ... 4) of 9 points.
template <class V>
struct NineSums {
  Rows<V, 5> cosine, sine;
};

// The 9 points as 3 x 3 in time over the classes z_r, z_(r+3), z_(r+6), the classes 1 and 2
// turned by 4 pi / 9 and 8 pi / 9.
template <class Roots, class V>
ZOR_INLINE NineSums<V> nine_points(const Rows<V, 9>& z) {
  using T = typename V::Scalar;
  constexpr T h = T(0.5), q = static_cast<T>(Roots::sine(1, 3));
  constexpr T c20 = static_cast<T>(Roots::cosine(1, 18)), s20 = static_cast<T>(Roots::sine(1, 18));
  constexpr T c80 = static_cast<T>(Roots::cosine(2, 9)), s80 = static_cast<T>(Roots::sine(2, 9));
  Rows<V, 3> y, t, w;
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const V a = z[r + 3] + z[r + 6], b = z[r + 3] - z[r + 6];
    y[r] = z[r] + a, t[r] = z[r] - rounded(h * a), w[r] = rounded(q * b);
  }
  NineSums<V> x;
  const V y12 = y[1] + y[2];
  x.cosine[0] = y[0] + y12;
  x.cosine[3] = y[0] - rounded(h * y12);
  x.sine[3] = rounded(q * (y[1] - y[2]));
  const V p1 = rounded(c80 * t[1]) + rounded(s80 * w[1]);
  const V q1 = rounded(c80 * w[1]) - rounded(s80 * t[1]);
  const V p2 = rounded(s20 * w[2]) - rounded(c20 * t[2]);
  const V q2 = rounded(s20 * t[2]) + rounded(c20 * w[2]);
  const V ps = p1 + p2, pd = p1 - p2, qs = q1 + q2, qd = q1 - q2;
  x.cosine[2] = t[0] + ps;
  // (Q2 - Q1) - w_0, by the difference already formed.
  x.sine[2] = -(qd + w[0]);
  const V lc = t[0] - rounded(h * ps), qq = rounded(q * qs);
  x.cosine[1] = lc - qq, x.cosine[4] = lc + qq;
  const V ls = w[0] - rounded(h * qd), qp = rounded(q * pd);
  x.sine[1] = ls + qp, x.sine[4] = ls - qp;
  return x;
}

// The cosine sums A(1 ... 9), the sine sums B(1 ... 9) and the sum T of 19 points.
template <class V>
struct NineteenSums {
  V sum;
  Rows<V, 10> cosine, sine;
};

// Multipliers: r19, and ga, gb, ha, hb at 1 ... 4, the magnitudes of 2 / 9 of the kernels'
// transforms as the variant stores them.
template <class Roots, class Multipliers, class V>
ZOR_INLINE NineteenSums<V> nineteen_by_squares(const Rows<V, 19>& y) {
  using T = typename V::Scalar;
  using M = Multipliers;
  constexpr T h = T(0.5), q = static_cast<T>(Roots::sine(1, 3));
  constexpr T c20 = static_cast<T>(Roots::cosine(1, 18)), s20 = static_cast<T>(Roots::sine(1, 18));
  constexpr T c40 = static_cast<T>(Roots::cosine(1, 9)), s40 = static_cast<T>(Roots::sine(1, 9));
  constexpr T c80 = static_cast<T>(Roots::cosine(2, 9)), s80 = static_cast<T>(Roots::sine(2, 9));
  constexpr T r18 = T(1) / T(18);
  constexpr auto& ga = M::ga;
  constexpr auto& gb = M::gb;
  constexpr auto& ha = M::ha;
  constexpr auto& hb = M::hb;
  Rows<V, 9> s, e;
  ZOR_UNROLL
  for (int m = 0, u = 1; m < 9; ++m, u = 4 * u % 19)
    s[m] = y[u] + y[19 - u], e[m] = y[u] - y[19 - u];
  const NineSums<V> sc = nine_points<Roots>(s), ec = nine_points<Roots>(e);
  NineteenSums<V> x;
  x.sum = y[0] + sc.cosine[0];
  // The cosine half.
  {
    const auto& c = sc.cosine;
    const auto& d = sc.sine;
    const V u0 = y[0] - rounded(r18 * c[0]);
    const V x1 = rounded(T(ga[1]) * c[1]) - rounded(T(gb[1]) * d[1]);
    const V y1 = rounded(T(gb[1]) * c[1]) + rounded(T(ga[1]) * d[1]);
    const V x2 = -(rounded(T(ga[2]) * c[2]) + rounded(T(gb[2]) * d[2]));
    const V y2 = rounded(T(gb[2]) * c[2]) - rounded(T(ga[2]) * d[2]);
    const V x3 = rounded(T(ga[3]) * c[3]) + rounded(T(gb[3]) * d[3]);
    const V y3 = rounded(T(q * ga[3]) * d[3]) - rounded(T(q * gb[3]) * c[3]);
    const V x4 = rounded(T(ga[4]) * c[4]) + rounded(T(gb[4]) * d[4]);
    const V y4 = rounded(T(gb[4]) * c[4]) - rounded(T(ga[4]) * d[4]);
    const V x41 = x4 + x1, v = x2 + x41, y14 = y1 - y4, w = y14 - y2;
    const V u3 = u0 + x3;
    x.cosine[3] = u3 + v;
    const V f = u3 - rounded(h * v), qw = rounded(q * w);
    x.cosine[2] = f - qw, x.cosine[5] = f + qw;
    const V zb = u0 - rounded(h * x3), z = zb + y3, z1 = zb - y3;
    const V xh = x2 - rounded(h * x41), yh = rounded(h * y14) + y2;
    const V qy = rounded(q * (y4 + y1)), qx = rounded(q * (x1 - x4));
    const V r1 = xh + qy, r2 = yh + qx, r3 = xh - qy, r4 = qx - yh;
    const V m1 = rounded(c40 * r1) - rounded(s40 * r2);
    const V n1 = rounded(T(q * s40) * r1) + rounded(T(q * c40) * r2);
    x.cosine[6] = z + m1;
    const V j1 = z - rounded(h * m1);
    x.cosine[9] = j1 - n1, x.cosine[4] = j1 + n1;
    const V m2 = rounded(c80 * r3) + rounded(s80 * r4);
    const V n2 = rounded(T(q * c80) * r4) - rounded(T(q * s80) * r3);
    x.cosine[7] = z1 + m2;
    const V j2 = z1 - rounded(h * m2);
    x.cosine[8] = j2 - n2, x.cosine[1] = j2 + n2;
  }
  // The sine half.
  {
    const auto& c = ec.cosine;
    const auto& d = ec.sine;
    const V e0 = rounded(T(M::r19) * c[0]);
    const V x1 = rounded(T(ha[1]) * c[1]) + rounded(T(hb[1]) * d[1]);
    const V y1 = rounded(T(hb[1]) * c[1]) - rounded(T(ha[1]) * d[1]);
    const V x2 = rounded(T(ha[2]) * c[2]) - rounded(T(hb[2]) * d[2]);
    const V y2 = rounded(T(hb[2]) * c[2]) + rounded(T(ha[2]) * d[2]);
    const V x3 = rounded(T(ha[3]) * c[3]) + rounded(T(hb[3]) * d[3]);
    const V y3 = rounded(T(q * hb[3]) * c[3]) - rounded(T(q * ha[3]) * d[3]);
    const V x4 = rounded(T(ha[4]) * c[4]) + rounded(T(hb[4]) * d[4]);
    const V y4 = rounded(T(ha[4]) * d[4]) - rounded(T(hb[4]) * c[4]);
    const V x42 = x4 + x2, v = x1 + x42, y42 = y4 - y2, w = y42 - y1;
    const V e3 = e0 - x3;
    x.sine[3] = v - e3;
    const V f = e3 + rounded(h * v), qw = rounded(q * w);
    x.sine[5] = f - qw, x.sine[2] = -(f + qw);
    const V zb = e0 + rounded(h * x3), z = zb + y3, z1 = zb - y3;
    const V xh = rounded(h * x42) - x1, yh = rounded(h * y42) + y1;
    const V qy = rounded(q * (y4 + y2)), qx = rounded(q * (x4 - x2));
    const V r1 = xh - qy, r2 = yh + qx, r3 = xh + qy, r4 = qx - yh;
    const V m1 = rounded(c20 * r1) - rounded(s20 * r2);
    const V n1 = rounded(T(q * s20) * r1) + rounded(T(q * c20) * r2);
    x.sine[6] = z - m1;
    const V j1 = z + rounded(h * m1);
    x.sine[9] = j1 - n1, x.sine[4] = j1 + n1;
    const V m2 = rounded(c40 * r3) + rounded(s40 * r4);
    const V n2 = rounded(T(q * c40) * r4) - rounded(T(q * s40) * r3);
    x.sine[7] = m2 + z1;
    const V j2 = z1 - rounded(h * m2);
    x.sine[1] = j2 - n2, x.sine[8] = -(j2 + n2);
  }
  return x;
}

// The two values of V side by side in a wide vector as two values apart.
template <class V, class W>
ZOR_INLINE void split(const NineteenSums<W>& both, NineteenSums<V>& low, NineteenSums<V>& high) {
  low.sum = simd::low_half(both.sum), high.sum = simd::high_half(both.sum);
  ZOR_UNROLL
  for (int k = 0; k < 10; ++k) {
    low.cosine[k] = simd::low_half(both.cosine[k]),
    high.cosine[k] = simd::high_half(both.cosine[k]);
    low.sine[k] = simd::low_half(both.sine[k]), high.sine[k] = simd::high_half(both.sine[k]);
  }
}

}  // namespace squares

// 57 = 3 x 19 by prime factors, group n1 the inputs 19 n1 + 3 n2: the three 19-point transforms
// first, then the 3-point butterflies on their pairs; output f has f mod 3 = k1 and
// f mod 19 = k2.
template <class Roots, class Multipliers, Lanes L = Lanes::one, class V>
ZOR_INLINE Parts<V, 57> fifty_seven_by_squares(const Rows<V, 57>& x) {
  using T = typename V::Scalar;
  constexpr T h = T(0.5), q = static_cast<T>(Roots::sine(1, 3));
  squares::NineteenSums<V> group[3];
  each_group<3, 19, L>(x, group, [](const auto& y) ZOR_INLINED {
    return squares::nineteen_by_squares<Roots, Multipliers>(y);
  });
  Parts<V, 57> parts;
  // C_f - i S_f at f, to the slots of parts.h.
  const auto place = [&](int f, const V& cosine, const V& sine) ZOR_INLINED {
    if (2 * f < 57) {
      parts[f] = cosine, parts[57 - f] = sine;
    } else {
      parts[57 - f] = cosine, parts[f] = -sine;
    }
  };
  ZOR_UNROLL
  for (int k2 = 1; k2 <= 9; ++k2) {
    const V& a0 = group[0].cosine[k2];
    const V& b0 = group[0].sine[k2];
    const V sa = group[1].cosine[k2] + group[2].cosine[k2];
    const V da = group[1].cosine[k2] - group[2].cosine[k2];
    const V sb = group[1].sine[k2] + group[2].sine[k2];
    const V db = group[1].sine[k2] - group[2].sine[k2];
    const V ta = a0 - rounded(h * sa), tb = b0 - rounded(h * sb);
    const V ua = rounded(q * da), ub = rounded(q * db);
    place(39 * k2 % 57, a0 + sa, b0 + sb);
    place((19 + 39 * k2) % 57, ta - ub, tb + ua);
    place((38 + 39 * k2) % 57, ta + ub, tb - ua);
  }
  const V st = group[1].sum + group[2].sum;
  parts[0] = group[0].sum + st;
  parts[19] = group[0].sum - rounded(h * st);
  parts[38] = rounded(q * (group[1].sum - group[2].sum));
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
