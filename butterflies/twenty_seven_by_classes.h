// 27 points as 9 x 3 in time with every class at its frequency-2 representative.
//
// Class r of 27 holds y_r, y_(r+9), y_(r+18). Its 3-point butterfly in the half form gives the sum
// T0 = y_r + s, and T1 = y_r - s / 2, T2 = q (y_(r+9) - y_(r+18)) with q = sqrt(3) / 2, so that
// T1 + i T2 is its frequency 2. The 9-point transform of the sums gives the bins 3 l. The frequency
// 2 of class r turned by exp(-2 pi i 2 r / 27), P + i Q, gives by the 9-point transforms of the P
// and of the Q the bins 2 + 3 l = C_P + S_Q - i (S_P - C_Q); the bins 1 (mod 3) are their mirrors.
// The 9 points are the same step one level down, 3 x 3 with the classes at frequency 2 turned by
// exp(-2 pi i 2 t / 9). Every value is a real combination of the inputs; i is left to the end.
//
// The families word the network in two ways that give the same values and differ only in the
// sign of an exact zero: the row of Q may be held as it is or negated, and the bins 1 (mod 3) below
// 14 may be formed from their own sums or taken as the negated sine parts of their mirrors 17 to
// 26. A wording names both, and the 9-point transform that it runs.
#pragma once

#include "butterflies/coprime_crossed.h"
#include "butterflies/parts.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace detail {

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

// The 9 points of real combinations z_0 ... z_8 in parts, every product rounded by itself.
template <class Roots, class V>
ZOR_INLINE Parts<V, 9> nine_by_classes(const Rows<V, 9>& z) {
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
  Parts<V, 9> parts;
  // Bins 0 and 3 from the class sums.
  const HalfThree<V> sums = half_three<Roots>(a[0], a[1], a[2]);
  parts[0] = sums.sum;
  parts[3] = sums.middle, parts[6] = sums.sine;
  // Bins 2, 4 and 1 (the mirrors of 7, 5 and 8) by the 3-point butterfly on the turned pairs
  // b' + i d'.
  const V sb = b[1] + b[2], db = b[1] - b[2];
  const V sd = d[1] + d[2], dd = d[1] - d[2];
  parts[2] = b[0] + sb, parts[7] = -(d[0] + sd);
  const V tb = b[0] - rounded(T(0.5) * sb), td = d[0] - rounded(T(0.5) * sd);
  const V ub = rounded(q * db), ud = rounded(q * dd);
  parts[4] = tb + ud, parts[5] = td - ub;
  parts[1] = tb - ud, parts[8] = td + ub;
  return parts;
}

}  // namespace detail

// SSE4.2's wording, also AVX2's and AVX's: the row of Q as it is, the bins 1 (mod 3) as mirrors,
// the 9 points with every product rounded by itself.
struct ClassesByMirrors {
  static constexpr bool negated_sines = false;
  static constexpr bool forms_lower_half = false;
  template <class Roots, class V>
  ZOR_INLINE static Parts<V, 9> nine(const Rows<V, 9>& z) {
    return detail::nine_by_classes<Roots>(z);
  }
};

// SSSE3's: the row of Q negated, the bins 1 (mod 3) below 14 formed, the 9 points by their
// classes at the second frequency.
struct ClassesOnParts {
  static constexpr bool negated_sines = true;
  static constexpr bool forms_lower_half = true;
  template <class Roots, class V>
  ZOR_INLINE static Parts<V, 9> nine(const Rows<V, 9>& z) {
    return nine_parts_by_second_frequency<Roots>(z);
  }
};

// The parts of 27 points, C_k at slot k and S_k at 27 - k.
template <class Roots, class Wording, class V>
ZOR_INLINE Parts<V, 27> twenty_seven_by_classes(const Rows<V, 27>& y) {
  constexpr bool negated = Wording::negated_sines;
  Rows<V, 9> sums, p, q;
  unrolled<9>([&](auto r) ZOR_INLINED {
    const detail::HalfThree<V> h = detail::half_three<Roots>(y[r], y[r + 9], y[r + 18]);
    sums[r] = h.sum;
    if constexpr (r == 0) {
      p[0] = h.middle;
      q[0] = negated ? -h.sine : h.sine;
    } else {
      constexpr Angle<double> turn = Roots::root(2 * r, 27);
      p[r] = rounded(turn.cosine * h.middle) + rounded(turn.sine * h.sine);
      q[r] = negated ? rounded(turn.sine * h.middle) - rounded(turn.cosine * h.sine)
                     : rounded(turn.cosine * h.sine) - rounded(turn.sine * h.middle);
    }
  });
  const Parts<V, 9> threes = Wording::template nine<Roots>(sums);
  const Parts<V, 9> pp = Wording::template nine<Roots>(p);
  const Parts<V, 9> pq = Wording::template nine<Roots>(q);
  Parts<V, 27> parts;
  parts[0] = threes[0];
  parts[2] = pp[0];
  parts[25] = negated ? pq[0] : -pq[0];
  ZOR_UNROLL
  for (int j = 1; j <= 4; ++j) {
    parts[3 * j] = threes[j];
    parts[27 - 3 * j] = threes[9 - j];
    const V cp = pp[j], sp = pp[9 - j], cq = pq[j], sq = pq[9 - j];
    // Bin 2 + 3 j; at 14, mirrored to 13.
    const int up = 2 + 3 * j, down = 3 * j - 2;
    const V c_up = negated ? cp - sq : cp + sq;
    const V s_up = negated ? cq + sp : sp - cq;
    if (up < 14) {
      parts[up] = c_up;
      parts[27 - up] = s_up;
    } else {
      parts[27 - up] = c_up;
      parts[up] = -s_up;
    }
    // Bin 3 j - 2, the mirror of 2 + 3 (9 - j).
    parts[down] = negated ? cp + sq : cp - sq;
    if constexpr (Wording::forms_lower_half) {
      parts[27 - down] = negated ? sp - cq : sp + cq;
    } else {
      parts[27 - down] = negated ? -(cq - sp) : -(-sp - cq);
    }
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
