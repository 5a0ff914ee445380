// Small transforms whose outputs stay as cosine and sine sums.
//
// A pair (C, S) of real combinations of the inputs stands for C - i S at its frequency and C + i S
// at the mirrored one, in the forward sense. Later stages are linear and take C and S alike, so i
// is applied once, where an output pair is joined; for real data every value before the join keeps
// its imaginary lane 0, and X_(n-k) = conj(X_k) holds bit for bit.
//
// Every product is by a positive constant, its sign carried by the addition or subtraction that
// takes it. Where a product meets one sum it is fused where the variant fuses; a product that
// two sums take is rounded once.
#pragma once

#include "butterflies/rows.h"

namespace zor::butterflies {

// The constants of the 3-, 4-, 5-, 8- and 16-point blocks. cos(2 pi / 5) stands one unit in the
// last place below its nearest double, as every family that takes these blocks stores it.
template <class T>
struct SmallRadixConstants;

template <>
struct SmallRadixConstants<double> {
  static constexpr double half = 0.5;
  static constexpr double quarter = 0.25;
  static constexpr double sin_60 = 0.8660254037844386;
  static constexpr double root5_4 = 0.55901699437494745;  // sqrt(5) / 4
  static constexpr double cos_72 = 0.3090169943749474;
  static constexpr double cos_36 = 0.80901699437494745;  // -cos(4 pi / 5)
  static constexpr double sin_72 = 0.95105651629515353;
  static constexpr double sin_36 = 0.58778525229247314;  // sin(4 pi / 5)
  static constexpr double sin_45 = 0.70710678118654757;
  static constexpr double cos_22_5 = 0.92387953251128674;
  static constexpr double sin_22_5 = 0.38268343236508978;
};

// The twiddles of frequency 2 of a 9-point transform: cos and sin of 4 pi / 9, the cosine one
// unit in the last place below its nearest double, and -cos and sin of 8 pi / 9.
template <class T>
struct NinePointConstants;

template <>
struct NinePointConstants<double> {
  static constexpr double cos_80 = 0.17364817766693033;
  static constexpr double sin_80 = 0.984807753012208;
  static constexpr double cos_20 = 0.9396926207859084;  // -cos(8 pi / 9)
  static constexpr double sin_20 = 0.3420201433256687;  // sin(8 pi / 9)
};

// The nearest doubles of cos(2 pi m / 7) and sin(2 pi m / 7), negative cosines by magnitude.
template <class T>
struct SevenPointConstants;

template <>
struct SevenPointConstants<double> {
  static constexpr double cos_1 = 0.6234898018587335;
  static constexpr double cos_2 = 0.2225209339563144;  // -cos(4 pi / 7)
  static constexpr double cos_3 = 0.9009688679024191;  // -cos(6 pi / 7)
  static constexpr double sin_1 = 0.7818314824680298;
  static constexpr double sin_2 = 0.9749279121818236;
  static constexpr double sin_3 = 0.4338837391175581;
};

inline namespace ZOR_VARIANT {

template <class V>
struct Halves {
  V cosine;
  V sine;
};

template <class V>
ZOR_INLINE Halves<V> operator+(Halves<V> left, Halves<V> right) {
  return {left.cosine + right.cosine, left.sine + right.sine};
}

template <class V>
ZOR_INLINE Halves<V> operator-(Halves<V> left, Halves<V> right) {
  return {left.cosine - right.cosine, left.sine - right.sine};
}

// The output pair of a frequency k: X_k = C - i S and X_(n-k) = C + i S forward, the signs of i
// exchanged backward. i S is formed once, exactly.
template <Sign S, class V>
ZOR_INLINE Rows<V, 2> join(Halves<V> pair) {
  const V turned = quarter_turn<S>(pair.sine);
  return {pair.cosine + turned, pair.cosine - turned};
}

// The 3-point transform of a, b, c without its last step: the sum, the cosine sum
// a - (b + c) / 2 and the difference b - c, whose product by sin 60 gives the sine sum.
template <class V>
struct ThreePoint {
  V sum;
  V cosine;
  V difference;
};

template <class V>
ZOR_INLINE ThreePoint<V> three_point(V a, V b, V c) {
  using K = SmallRadixConstants<typename V::Scalar>;
  const V s = b + c;
  return {a + s, a - K::half * s, b - c};
}

// The 3-point transform of three pairs: frequency 0, 1 and 2 as pairs, each product by sin 60
// taken by the two sums that need it.
template <class V>
ZOR_INLINE Rows<Halves<V>, 3> three_point(Halves<V> a, Halves<V> b, Halves<V> c) {
  using K = SmallRadixConstants<typename V::Scalar>;
  const ThreePoint<V> p = three_point(a.cosine, b.cosine, c.cosine);
  const ThreePoint<V> q = three_point(a.sine, b.sine, c.sine);
  return {{{p.sum, q.sum},
           {p.cosine - K::sin_60 * q.difference, q.cosine + K::sin_60 * p.difference},
           {p.cosine + K::sin_60 * q.difference, q.cosine - K::sin_60 * p.difference}}};
}

// The 5-point transform of y_0 ... y_4 up to its last step: y_0 + (s_14 + s_23), the cosine sums
// of frequencies 1 and 2 and their sine sums.
template <class V>
struct FivePoint {
  V sum;
  Halves<V> first;
  Halves<V> second;
};

namespace detail {

template <class V>
struct FivePointFold {
  V s14, s23, d14, d23;
};

template <class V>
ZOR_INLINE FivePointFold<V> fold_five(const Rows<V, 5>& y) {
  return {y[1] + y[4], y[2] + y[3], y[1] - y[4], y[2] - y[3]};
}

// sin 72 d_14 + sin 36 d_23 and sin 36 d_14 - sin 72 d_23.
template <class V>
ZOR_INLINE Rows<V, 2> five_point_sines(const FivePointFold<V>& f) {
  using K = SmallRadixConstants<typename V::Scalar>;
  return {rounded(K::sin_72 * f.d14) + K::sin_36 * f.d23,
          rounded(K::sin_36 * f.d14) - K::sin_72 * f.d23};
}

}  // namespace detail

// The cosine sums by the quarter form: t = y_0 - (s_14 + s_23) / 4 and t +- sqrt(5)/4 (s_14 -
// s_23).
template <class V>
ZOR_INLINE FivePoint<V> five_point_quarter(const Rows<V, 5>& y) {
  using K = SmallRadixConstants<typename V::Scalar>;
  const detail::FivePointFold<V> f = detail::fold_five(y);
  const Rows<V, 2> sines = detail::five_point_sines(f);
  const V s = f.s14 + f.s23;
  const V t = y[0] - K::quarter * s;
  const V e = f.s14 - f.s23;
  return {y[0] + s, {t + K::root5_4 * e, sines[0]}, {t - K::root5_4 * e, sines[1]}};
}

// The cosine sums by their cosines: (y_0 + cos 72 s_14) - cos 36 s_23 and (y_0 - cos 36 s_14) +
// cos 72 s_23.
template <class V>
ZOR_INLINE FivePoint<V> five_point_cosines(const Rows<V, 5>& y) {
  using K = SmallRadixConstants<typename V::Scalar>;
  const detail::FivePointFold<V> f = detail::fold_five(y);
  const Rows<V, 2> sines = detail::five_point_sines(f);
  return {y[0] + (f.s14 + f.s23),
          {(y[0] + K::cos_72 * f.s14) - K::cos_36 * f.s23, sines[0]},
          {(y[0] - K::cos_36 * f.s14) + K::cos_72 * f.s23, sines[1]}};
}

// The 4-point transform of four pairs: frequency k as output k, from the sums and differences of
// pairs 0 and 2 and of 1 and 3; -i turns (C, S) into (-S, C) without a product.
template <class V>
ZOR_INLINE Rows<Halves<V>, 4> four_point(const Rows<Halves<V>, 4>& p) {
  const Halves<V> s02 = p[0] + p[2], d02 = p[0] - p[2];
  const Halves<V> s13 = p[1] + p[3], d13 = p[1] - p[3];
  return {{s02 + s13,
           {d02.cosine - d13.sine, d02.sine + d13.cosine},
           s02 - s13,
           {d02.cosine + d13.sine, d02.sine - d13.cosine}}};
}

// The 7-point transform of a_0 ... a_6 by its symmetric pairs S_m = a_m + a_(7-m) and D_m =
// a_m - a_(7-m) in natural order: the sum ((S_2 + S_3) + S_1) + a_0 and the pairs of frequencies
// 1, 2 and 3, each cosine sum a chain from a_0.
template <class V>
struct SevenPoint {
  V sum;
  Rows<Halves<V>, 3> pairs;
};

template <class V>
ZOR_INLINE SevenPoint<V> seven_point(const Rows<V, 7>& a) {
  using K = SevenPointConstants<typename V::Scalar>;
  V s[4], d[4];
  ZOR_UNROLL
  for (int m = 1; m <= 3; ++m) {
    s[m] = a[m] + a[7 - m];
    d[m] = a[m] - a[7 - m];
  }
  return {((s[2] + s[3]) + s[1]) + a[0],
          {{{((a[0] + K::cos_1 * s[1]) - K::cos_2 * s[2]) - K::cos_3 * s[3],
             (rounded(K::sin_1 * d[1]) + K::sin_2 * d[2]) + K::sin_3 * d[3]},
            {((a[0] - K::cos_2 * s[1]) - K::cos_3 * s[2]) + K::cos_1 * s[3],
             rounded(K::sin_2 * d[1]) - (rounded(K::sin_3 * d[2]) + K::sin_1 * d[3])},
            {((a[0] - K::cos_3 * s[1]) + K::cos_1 * s[2]) - K::cos_2 * s[3],
             (rounded(K::sin_3 * d[1]) - K::sin_1 * d[2]) + K::sin_2 * d[3]}}}};
}

// The 9-point transform of u_0 ... u_8 as 3 x 3 with twiddles: 3-point transforms of the classes
// u_r, u_(r+3), u_(r+6), then across the classes their sums for frequencies 0, 3 and 6 and their
// frequency 2, turned by w^(2 r), for 2, 5 and 8. Frequency 3 keeps its sine sum as the
// difference of the class sums, for a frame that turns it with sin 60 in one product.
template <class V>
struct NinePoint {
  V sum;
  V cosine_3;
  V difference_3;
  Rows<Halves<V>, 3> pairs;  // frequencies 2, 5 and 8
};

template <class V>
ZOR_INLINE NinePoint<V> nine_point(const Rows<V, 9>& u) {
  using K = SmallRadixConstants<typename V::Scalar>;
  using W = NinePointConstants<typename V::Scalar>;
  ThreePoint<V> c[3];
  V q[3];
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    c[r] = three_point(u[r], u[r + 3], u[r + 6]);
    q[r] = rounded(K::sin_60 * c[r].difference);
  }
  const ThreePoint<V> sums = three_point(c[0].sum, c[1].sum, c[2].sum);
  // Frequency 2 of class r is p_r + i q_r; turned by w^(2 r) it is U - i W with U = cos p + sin
  // q and W = sin p - cos q at the angle 2 pi 2 r / 9.
  const Halves<V> turned1 = {rounded(W::cos_80 * c[1].cosine) + W::sin_80 * q[1],
                             rounded(W::sin_80 * c[1].cosine) - W::cos_80 * q[1]};
  const Halves<V> turned2 = {rounded(W::sin_20 * q[2]) - W::cos_20 * c[2].cosine,
                             rounded(W::sin_20 * c[2].cosine) + W::cos_20 * q[2]};
  return {sums.sum, sums.cosine, sums.difference,
          three_point(Halves<V>{c[0].cosine, -q[0]}, turned1, turned2)};
}

// The 8-point transform of y_0 ... y_7 as cosine sums C_0 ... C_4 and sine sums S_1 ... S_3:
// b_n = y_n + y_(n+4), d_n = y_n - y_(n+4), and the products by sqrt(1/2) of d_1 and d_3 taken
// apart, one rounded and the other fused into u = h d_1 - h d_3 and v = h d_1 + h d_3: h d_3
// rounded, or with RoundFirstRoot h d_1.
template <class V>
struct EightPoint {
  Rows<V, 5> cosine;
  Rows<V, 4> sine;  // index 0 unused
};

template <bool RoundFirstRoot = false, class V>
ZOR_INLINE EightPoint<V> eight_point(const Rows<V, 8>& y) {
  using K = SmallRadixConstants<typename V::Scalar>;
  V b[4], d[4];
  ZOR_UNROLL
  for (int n = 0; n < 4; ++n) {
    b[n] = y[n] + y[n + 4];
    d[n] = y[n] - y[n + 4];
  }
  const V e02 = b[0] + b[2], e13 = b[1] + b[3];
  V u, v;
  if constexpr (RoundFirstRoot) {
    const V m1 = rounded(K::sin_45 * d[1]);
    u = m1 - K::sin_45 * d[3];
    v = m1 + K::sin_45 * d[3];
  } else {
    const V m3 = rounded(K::sin_45 * d[3]);
    u = K::sin_45 * d[1] - m3;
    v = K::sin_45 * d[1] + m3;
  }
  return {{e02 + e13, d[0] + u, b[0] - b[2], d[0] - u, e02 - e13},
          {V{}, d[2] + v, b[1] - b[3], v - d[2]}};
}

// The 16-point transform of z_0 ... z_15 as cosine sums C_0 ... C_8 and sine sums S_1 ... S_7
// (S_0 and S_8 unused): the first radix-2 layer, the 8-point transform of the sums and the
// rotations of the differences by pi/8, pi/4 and 3 pi/8. Each product by sqrt(1/2) is that of
// one value rounded and the other fused into the two sums that take them.
template <class V>
struct SixteenPoint {
  Rows<V, 9> cosine;
  Rows<V, 8> sine;
};

template <class V>
ZOR_INLINE SixteenPoint<V> sixteen_point(const Rows<V, 16>& z) {
  using K = SmallRadixConstants<typename V::Scalar>;
  Rows<V, 8> a, b;
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) {
    a[j] = z[j] + z[j + 8];
    b[j] = z[j] - z[j + 8];
  }
  // The even frequencies are the 8-point transform of the sums.
  const EightPoint<V> even = eight_point<true>(a);
  SixteenPoint<V> y;
  ZOR_UNROLL
  for (int k = 0; k <= 4; ++k) y.cosine[2 * k] = even.cosine[k];
  ZOR_UNROLL
  for (int k = 1; k <= 3; ++k) y.sine[2 * k] = even.sine[k];
  const V h2 = rounded(K::sin_45 * b[2]);
  const V e = K::sin_45 * b[6] - h2, f = K::sin_45 * b[6] + h2;
  const V p = b[0] - e, p2 = b[0] + e, q = b[4] + f, q2 = b[4] - f;
  // The rotations of b_1, b_5 by pi/8 and of b_3, b_7 by 3 pi/8: alpha_j - i beta_j.
  const V alpha1 = K::cos_22_5 * b[1] - rounded(K::sin_22_5 * b[5]);
  const V beta1 = rounded(K::sin_22_5 * b[1]) + K::cos_22_5 * b[5];
  const V alpha3 = rounded(K::sin_22_5 * b[3]) - K::cos_22_5 * b[7];
  const V beta3 = rounded(K::cos_22_5 * b[3]) + K::sin_22_5 * b[7];
  const V sigma = alpha1 + alpha3, sigma2 = alpha1 - alpha3;
  const V tau = beta1 + beta3, tau2 = beta1 - beta3;
  y.cosine[1] = p + sigma;
  y.cosine[7] = p - sigma;
  y.cosine[3] = p2 + tau2;
  y.cosine[5] = p2 - tau2;
  y.sine[1] = q + tau;
  y.sine[7] = tau - q;
  y.sine[3] = sigma2 - q2;
  y.sine[5] = q2 + sigma2;
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
