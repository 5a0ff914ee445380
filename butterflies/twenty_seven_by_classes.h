// 27 points as 9 x 3 in time with every class at its frequency-2 representative, and 54 = 2 x 27 on
// two of them.
//
// Class r of 27 holds y_r, y_(r+9), y_(r+18). Its 3-point butterfly in the half form gives the sum
// T0 = y_r + s, and T1 = y_r - s / 2, T2 = q (y_(r+9) - y_(r+18)) with q = sqrt(3) / 2, so that
// T1 + i T2 is its frequency 2. The 9-point transform of the sums gives the bins 3 l. The frequency
// 2 of class r turned by exp(-2 pi i 2 r / 27), P + i Q, gives by the 9-point transforms of the P
// and of the Q the bins 2 + 3 l = C_P + S_Q - i (S_P - C_Q); the bins 1 (mod 3) are their mirrors.
// The 9 points are the same step one level down, 3 x 3 with the classes at frequency 2 turned by
// exp(-2 pi i 2 t / 9). Every value is a real combination of the inputs; i is left to the end.
#pragma once

#include "butterflies/parts.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace detail {

// C_k and S_k of a transform by frequency, X_k = C_k - i S_k; S_0 is not used.
template <class V, int L>
struct SumsByFrequency {
  Rows<V, L> cosine;
  Rows<V, L> sine;
};

// The 3-point butterfly in its half form: a + s, a - s / 2 and q d, s and d the sum and the
// difference of b and c.
template <class V>
struct HalfThree {
  V sum, middle, sine;
};

template <class Roots, class V>
ZOR_INLINE HalfThree<V> half_three(const V& a, const V& b, const V& c) {
  using T = typename V::Scalar;
  constexpr T q = static_cast<T>(Roots::sine(1, 3));
  const V s = b + c, d = b - c;
  return {a + s, a - rounded(T(0.5) * s), rounded(q * d)};
}

// (b + i d) exp(-i theta), products first: b' = c b + s d, d' = c d - s b.
template <class Roots, class V>
ZOR_INLINE void turn_frequency_two(long long m, long long order, V& b, V& d) {
  using T = typename V::Scalar;
  const Angle<double> w = Roots::root(m, order);
  const T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
  const V turned_b = rounded(c * b) + rounded(s * d);
  d = rounded(c * d) - rounded(s * b);
  b = turned_b;
}

// The 9 points of real combinations z_0 ... z_8, bins 0 to 8.
template <class Roots, class V>
ZOR_INLINE SumsByFrequency<V, 9> nine_by_classes(const Rows<V, 9>& z) {
  using T = typename V::Scalar;
  constexpr T q = static_cast<T>(Roots::sine(1, 3));
  Rows<V, 3> a, b, d;
  ZOR_UNROLL
  for (int t = 0; t < 3; ++t) {
    const HalfThree<V> h = half_three<Roots>(z[t], z[t + 3], z[t + 6]);
    a[t] = h.sum, b[t] = h.middle, d[t] = h.sine;
  }
  turn_frequency_two<Roots>(2, 9, b[1], d[1]);
  turn_frequency_two<Roots>(4, 9, b[2], d[2]);
  SumsByFrequency<V, 9> x;
  // Bins 0 and 3 from the class sums.
  const HalfThree<V> sums = half_three<Roots>(a[0], a[1], a[2]);
  x.cosine[0] = sums.sum;
  x.cosine[3] = sums.middle, x.sine[3] = sums.sine;
  // Bins 2, 5 and 8 by the 3-point butterfly on the turned pairs b' + i d'; 5 and 8 are the
  // mirrors of 4 and 1.
  const V sb = b[1] + b[2], db = b[1] - b[2];
  const V sd = d[1] + d[2], dd = d[1] - d[2];
  x.cosine[2] = b[0] + sb, x.sine[2] = -(d[0] + sd);
  const V tb = b[0] - rounded(T(0.5) * sb), td = d[0] - rounded(T(0.5) * sd);
  const V ub = rounded(q * db), ud = rounded(q * dd);
  x.cosine[4] = tb + ud, x.sine[4] = td - ub;
  x.cosine[1] = tb - ud, x.sine[1] = td + ub;
  ZOR_UNROLL
  for (int l = 5; l < 9; ++l) x.cosine[l] = x.cosine[9 - l], x.sine[l] = -x.sine[9 - l];
  return x;
}

}  // namespace detail

// Bins 0 to 26 of 27 points.
template <class Roots, class V>
ZOR_INLINE detail::SumsByFrequency<V, 27> twenty_seven_by_classes(const Rows<V, 27>& y) {
  Rows<V, 9> sums, p, q;
  ZOR_UNROLL
  for (int r = 0; r < 9; ++r) {
    const detail::HalfThree<V> h = detail::half_three<Roots>(y[r], y[r + 9], y[r + 18]);
    sums[r] = h.sum, p[r] = h.middle, q[r] = h.sine;
    if (r > 0) detail::turn_frequency_two<Roots>(2 * r, 27, p[r], q[r]);
  }
  const auto zero = detail::nine_by_classes<Roots>(sums);
  const auto bp = detail::nine_by_classes<Roots>(p);
  const auto bq = detail::nine_by_classes<Roots>(q);
  detail::SumsByFrequency<V, 27> x;
  ZOR_UNROLL
  for (int l = 0; l < 9; ++l) x.cosine[3 * l] = zero.cosine[l], x.sine[3 * l] = zero.sine[l];
  x.cosine[2] = bp.cosine[0], x.sine[2] = -bq.cosine[0];
  ZOR_UNROLL
  for (int l = 1; l < 9; ++l) {
    x.cosine[2 + 3 * l] = bp.cosine[l] + bq.sine[l];
    x.sine[2 + 3 * l] = bp.sine[l] - bq.cosine[l];
  }
  ZOR_UNROLL
  for (int k = 1; k < 27; k += 3) x.cosine[k] = x.cosine[27 - k], x.sine[k] = -x.sine[27 - k];
  return x;
}

// 54 = 2 x 27 by prime factors, the 27 pairs in[2 n] -+ in[2 n + 27] first: the sums give the even
// outputs, bin k mod 27 of their 27 points, and the differences the odd ones.
template <class Roots, class V>
ZOR_INLINE Parts<V, 54> fifty_four_by_classes(const Rows<V, 54>& x) {
  Rows<V, 27> u, v;
  ZOR_UNROLL
  for (int n = 0; n < 27; ++n) {
    const V& a = x[2 * n % 54];
    const V& b = x[(2 * n + 27) % 54];
    u[n] = a + b, v[n] = a - b;
  }
  const auto even = twenty_seven_by_classes<Roots>(u);
  const auto odd = twenty_seven_by_classes<Roots>(v);
  Parts<V, 54> parts;
  parts[0] = even.cosine[0];
  parts[27] = odd.cosine[0];
  ZOR_UNROLL
  for (int k = 1; k < 27; ++k) {
    const auto& sums = k % 2 == 0 ? even : odd;
    parts[k] = sums.cosine[k];
    parts[54 - k] = sums.sine[k];
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
