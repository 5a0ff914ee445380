// Transforms stopped at their cosine and sine parts, and composites that keep the parts apart.
//
// The parts of a transform of L points are L real combinations of its inputs, the same for both
// directions: slot 0 holds X_0; for 0 < k < L - k, slot k holds the cosine part
// C_k = sum of cos(2 pi jk / L) x_j and slot L - k the sine part S_k = sum of sin(2 pi jk / L) x_j;
// for even L, slot L/2 holds X_(L/2). Forward X_k = C_k - i S_k and X_(L-k) = C_k + i S_k; the
// backward transform exchanges the signs of i. The turn by i is taken once, in `finish_parts`.
//
// A prime-factor step on parts transforms every part row of its first stage by its second and
// joins the two parts of each: with X(k1) = C - i s1 S for the first stage (s1 = 1 where the
// output is a cosine slot's, -1 where it is its mirror's, 0 where it is real) and likewise s2 for
// the second, output K of the composite has C_K = C C' - s1 s2 S S' and S_K = s2 C S' + s1 S C'.
// So each lane stays the transform of a real sequence up to the last step, and for real input
// X_(N-k) is exactly the conjugate of X_k.
#pragma once

#include "butterflies/prime_factor.h"
#include "butterflies/symmetric_pairs.h"

namespace zor::butterflies {

// Where output k of a transform of L points takes its parts: X_k = slot cosine - i sign slot sine.
struct PartSlots {
  int cosine;
  int sine;
  int sign;  // 1, -1, or 0 where the output is real and `sine` unused
};

constexpr PartSlots part_slots(int length, int k) {
  if (k == 0 || 2 * k == length) return {k, k, 0};
  return k < length - k ? PartSlots{k, length - k, 1} : PartSlots{length - k, k, -1};
}

inline namespace ZOR_VARIANT {

template <class V, int L>
using Parts = Rows<V, L>;

// The outputs from the parts.
template <Sign S, class V, std::size_t L>
ZOR_INLINE Rows<V, L> finish_parts(const Parts<V, L>& parts) {
  constexpr int length = int{L};
  Rows<V, L> x;
  x[0] = parts[0];
  if constexpr (length % 2 == 0) x[length / 2] = parts[length / 2];
  ZOR_UNROLL
  for (int k = 1; 2 * k < length; ++k) {
    const V turned = quarter_turn<S>(parts[length - k]);
    x[k] = parts[k] + turned;
    x[length - k] = parts[k] - turned;
  }
  return x;
}

// Sums and differences of two.
template <class V>
ZOR_INLINE Parts<V, 2> two_parts(const Rows<V, 2>& a) {
  return {a[0] + a[1], a[0] - a[1]};
}

// The 4-point transform: X_0 and X_2 from e0 = a0 + a2 and e1 = a1 + a3; C_1 = a0 - a2 and
// S_1 = a1 - a3.
template <class V>
ZOR_INLINE Parts<V, 4> four_parts(const Rows<V, 4>& a) {
  const V e0 = a[0] + a[2];
  const V e1 = a[1] + a[3];
  return {e0 + e1, a[0] - a[2], e0 - e1, a[1] - a[3]};
}

// The 8-point transform from e_j = a_j + a_(j+4) and d_j = a_j - a_(j+4): g = h (d1 - d3) and
// q = h (d1 + d3) with h = sqrt(1/2); C_1 = d0 + g, S_1 = d2 + q, C_3 = d0 - g, S_3 = q - d2,
// C_2 = e0 - e2 and S_2 = e1 - e3.
template <class V>
ZOR_INLINE Parts<V, 8> eight_parts(const Rows<V, 8>& a) {
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  Rows<V, 4> e, d;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    e[j] = a[j] + a[j + 4];
    d[j] = a[j] - a[j + 4];
  }
  const V g = rounded(h * (d[1] - d[3]));
  const V q = rounded(h * (d[1] + d[3]));
  const V even = e[0] + e[2];
  const V odd = e[1] + e[3];
  return {even + odd, d[0] + g, e[0] - e[2], d[0] - g, even - odd, q - d[2], e[1] - e[3], d[2] + q};
}

// An odd prime by its symmetric pairs, in the order of `Schedule`.
template <class Schedule, class V, std::size_t P>
ZOR_INLINE Parts<V, P> prime_parts(const Rows<V, P>& a) {
  constexpr int p = int{P};
  static_assert(!(p == 3 && Schedule::lone_sine_unrounded), "every sine part is a value");
  const auto spectrum = symmetric_pairs<Schedule>(fold<p>(a));
  Parts<V, P> parts;
  parts[0] = spectrum.cosine[0];
  ZOR_UNROLL
  for (int k = 1; k <= pair_count<p>; ++k) {
    parts[k] = spectrum.cosine[k];
    parts[p - k] = spectrum.sine[k];
  }
  return parts;
}

// cos and sin of 8 pi / 9 and 2 pi / 9, the turns of the 9-point transform toward its output 4.
template <class T>
struct NineTurns;

template <>
struct NineTurns<double> {
  static constexpr double cosine160 = -0.9396926207859084, sine160 = 0.3420201433256687;
  static constexpr double cosine40 = 0.7660444431189781, sine40 = 0.6427876096865393;
};

// The 9-point transform as 3 x 3: 3-point steps over the classes j mod 3 give T_r and the parts
// a_r, b_r of their output 1; those of classes 1 and 2 turn by w9^4 and w9^8 (P_r, Q_r), and
// 3-point steps across the classes give outputs 0, 3 and 6 from the T_r, 4 from the sums of the
// turned parts, and 1 and 2 from their differences.
template <class V>
ZOR_INLINE Parts<V, 9> nine_parts(const Rows<V, 9>& y) {
  using T = typename V::Scalar;
  using Turns = NineTurns<T>;
  constexpr T half = 0.5;
  constexpr T root = PrimeRoots<T, 3>::sine[1];
  Rows<V, 3> t, a, b;
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const V sum = y[r + 3] + y[r + 6];
    t[r] = y[r] + sum;
    a[r] = y[r] - half * sum;
    b[r] = rounded(root * (y[r + 3] - y[r + 6]));
  }
  const V p1 = Turns::sine160 * b[1] - rounded(Turns::cosine160 * a[1]);
  const V q1 = Turns::sine160 * a[1] + rounded(Turns::cosine160 * b[1]);
  const V p2 = Turns::sine40 * b[2] + rounded(Turns::cosine40 * a[2]);
  const V q2 = Turns::cosine40 * b[2] - rounded(Turns::sine40 * a[2]);
  const V outer = t[1] + t[2];
  const V p = p2 - p1, q = q1 + q2;
  const V cosine = a[0] - half * p;
  const V sine = b[0] - half * q;
  const V turned_q = q1 - q2, turned_p = p1 + p2;
  Parts<V, 9> parts;
  parts[0] = t[0] + outer;
  parts[3] = t[0] - half * outer;
  parts[6] = rounded(root * (t[1] - t[2]));
  parts[4] = a[0] + p;
  parts[5] = b[0] + q;
  parts[1] = root * turned_q + cosine;
  parts[8] = root * turned_p + sine;
  parts[2] = cosine - root * turned_q;
  parts[7] = root * turned_p - sine;
  return parts;
}

namespace detail {

// sign_a a + sign_b b for signs 1, -1 or 0, not both 0.
template <int SignA, int SignB, class V>
ZOR_INLINE V signed_sum(const V& a, const V& b) {
  if constexpr (SignA == 0) {
    return SignB > 0 ? b : -b;
  } else if constexpr (SignB == 0) {
    return SignA > 0 ? a : -a;
  } else if constexpr (SignA > 0) {
    return SignB > 0 ? a + b : a - b;
  } else {
    return SignB > 0 ? b - a : -(a + b);
  }
}

}  // namespace detail

// A prime-factor step whose stages give parts: first(Constant<g>{}, group) the A-point parts of
// group g (as `prime_factor` takes its groups), second(row) the B-point parts of a row across the
// groups.
template <int A, int B, class V, class First, class Second>
ZOR_INLINE Parts<V, A * B> prime_factor_parts(const Rows<V, A * B>& x, First first, Second second) {
  constexpr int n = A * B;
  Rows<Parts<V, A>, B> stage;
  unrolled<B>([&](auto g) ZOR_INLINED {
    Rows<V, A> group;
    ZOR_UNROLL
    for (int i = 0; i < A; ++i) group[i] = x[(A * g + B * i) % n];
    stage[g] = first(g, group);
  });
  Rows<Parts<V, B>, A> rows;
  ZOR_UNROLL
  for (int slot = 0; slot < A; ++slot) {
    Rows<V, B> row;
    ZOR_UNROLL
    for (int g = 0; g < B; ++g) row[g] = stage[g][slot];
    rows[slot] = second(row);
  }
  Parts<V, n> parts;
  unrolled<n / 2 + 1>([&](auto at) ZOR_INLINED {
    constexpr int k = at;
    constexpr PartSlots first_slots = part_slots(A, k % A);
    constexpr PartSlots second_slots = part_slots(B, k % B);
    constexpr int s1 = first_slots.sign, s2 = second_slots.sign;
    const Parts<V, B>& cosine_row = rows[first_slots.cosine];
    const Parts<V, B>& sine_row = rows[first_slots.sine];
    const V& cc = cosine_row[second_slots.cosine];
    if constexpr (s1 == 0 && s2 == 0) {
      parts[k] = cc;
    } else {
      const V& cs = cosine_row[second_slots.sine];
      const V& sc = sine_row[second_slots.cosine];
      const V& ss = sine_row[second_slots.sine];
      if constexpr (s1 == 0 || s2 == 0) {
        parts[k] = cc;
      } else {
        parts[k] = detail::signed_sum<1, -s1 * s2>(cc, ss);
      }
      parts[n - k] = detail::signed_sum<s2, s1>(cs, sc);
    }
  });
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
