// Transforms stopped at their cosine and sine parts, and composites that keep the parts apart; at
// the end the same sums held as halves, the networks of the codelets' frame.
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

// How a turn by an odd multiple of 45 degrees takes sqrt(1/2): after the sum and the difference of
// the two values that it joins, h (u - v) and h (u + v), or on each value first, h u -+ h v.
enum class EighthTurns { after_difference, products_first };

namespace detail {

// h (u - v) and h (u + v), in the form of `Turns`.
template <EighthTurns Turns, class V, class T>
ZOR_INLINE Rows<V, 2> eighth_turn(T h, const V& u, const V& v) {
  if constexpr (Turns == EighthTurns::after_difference) {
    return {rounded(h * (u - v)), rounded(h * (u + v))};
  } else {
    const V hu = rounded(h * u), hv = rounded(h * v);
    return {hu - hv, hu + hv};
  }
}

}  // namespace detail

// The 8-point transform from e_j = a_j + a_(j+4) and d_j = a_j - a_(j+4): g = h (d1 - d3) and
// q = h (d1 + d3) with h = sqrt(1/2); C_1 = d0 + g, S_1 = d2 + q, C_3 = d0 - g, S_3 = q - d2,
// C_2 = e0 - e2 and S_2 = e1 - e3.
template <EighthTurns Turns = EighthTurns::after_difference, class V>
ZOR_INLINE Parts<V, 8> eight_parts(const Rows<V, 8>& a) {
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  Rows<V, 4> e, d;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    e[j] = a[j] + a[j + 4];
    d[j] = a[j] - a[j + 4];
  }
  const auto [g, q] = detail::eighth_turn<Turns>(h, d[1], d[3]);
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

// The 5-point transform with its cosine parts from a quarter and sqrt(5)/4: with t_j, w_j the pair
// sums and differences and u = t_1 + t_2, C_1 and C_2 are (a0 - u/4) +- sqrt(5)/4 (t_1 - t_2).
template <class Schedule, class V>
ZOR_INLINE Parts<V, 5> five_parts_by_quarters(const Rows<V, 5>& a) {
  using T = typename V::Scalar;
  using Roots = RootsOf<Schedule, T, 5>;
  constexpr T quarter = 0.25, root = 0.5590169943749475;
  const V t1 = a[1] + a[4], t2 = a[2] + a[3];
  const V w1 = a[1] - a[4], w2 = a[2] - a[3];
  const V sum = t1 + t2;
  const V centre = a[0] - quarter * sum;
  const V rotated = rounded(root * (t1 - t2));
  return {a[0] + sum, centre + rotated, centre - rotated,
          Roots::sine[2] * w1 - rounded(Roots::sine[1] * w2),
          Roots::sine[1] * w1 + rounded(Roots::sine[2] * w2)};
}

// The factors of the 7-point transform by Rader's scheme: 2 |Re K| and 2 |Im K| of the kernel
// aligned on output 2 (alpha, beta) and on output 1 (zeta, epsilon), those of the 3-point steps
// times sqrt(3)/2 (gamma, delta, eta, theta), and sqrt(7)/6. As stored: only 1/6, sqrt(7)/6 and
// epsilon are the nearest doubles, alpha lies 31 units in the last place low.
template <class T>
struct RaderSevenFactors;

template <>
struct RaderSevenFactors<double> {
  static constexpr double sixth = 0.16666666666666666, root = 0.44095855184409843;
  static constexpr double alpha = 0.05585426728964752, beta = 0.8801466233550601;
  static constexpr double gamma = 0.7622293348805761, delta = 0.048371214382600954;
  static constexpr double epsilon = 0.5339693603377251, zeta = 0.7018935104403645;
  static constexpr double eta = 0.6078576107927938, theta = 0.4624310308949968;
};

// The 7-point transform by Rader's scheme with generator 3: 3-point steps over the squares
// (y1, y2, y4) and over their negatives (y6, y5, y3) give the cosine half from the sums of the two
// and the sine half from their differences, each a cyclic convolution of length 3; x_0 enters the
// cosine parts as y0 - S/6.
template <class V>
ZOR_INLINE Parts<V, 7> seven_parts_by_rader(const Rows<V, 7>& y) {
  using T = typename V::Scalar;
  using F = RaderSevenFactors<T>;
  constexpr T half = 0.5, h = PrimeRoots<T, 3>::sine[1];
  const V even_pair = y[2] + y[4], odd_pair = y[3] + y[5];
  const V squares = y[1] + even_pair;
  const V others = y[6] + odd_pair;
  const V sum = squares + others;
  const V centre = y[0] - F::sixth * sum;
  const V even_cosine = y[1] - half * even_pair;
  const V even_sine = rounded(h * (y[2] - y[4]));
  const V odd_cosine = y[6] - half * odd_pair;
  const V odd_sine = rounded(h * (y[5] - y[3]));
  const V middle = rounded(F::root * (squares - others));
  const V p = even_cosine + odd_cosine, q = even_cosine - odd_cosine;
  const V r = even_sine + odd_sine, s = even_sine - odd_sine;
  const V w = F::beta * r + rounded(F::alpha * p);
  const V t = centre + half * w;
  const V z = F::gamma * p - rounded(F::delta * r);
  const V w2 = F::epsilon * q - rounded(F::zeta * s);
  const V t2 = middle - half * w2;
  const V z2 = F::theta * s + rounded(F::eta * q);
  return {y[0] + sum, t + z, centre - w, t - z, z2 - t2, middle + w2, t2 + z2};
}

// The factors of the 7-point transform by Rader's scheme through a 6-point transform: u_q + i v_q =
// 2 beta_q exp(-i theta_q) for the kernel's transform beta_q at q = 1 and 2 (theta = 30 and 60
// degrees), each also times sqrt(3)/2 as the product of the two doubles, and sqrt(7)/6.
template <class T>
struct TurnedRaderSevenFactors;

template <>
struct TurnedRaderSevenFactors<double> {
  static constexpr double sixth = 0.16666666666666666, root = 0.44095855184409843;
  static constexpr double u1 = 0.5339693603377251, v1 = -0.7018935104403647;
  static constexpr double u2 = 0.055854267289647735, v2 = -0.8801466233550603;
  static constexpr double hu1 = 0.4624310308949968, hv1 = -0.607857610792794;
  static constexpr double hu2 = 0.04837121438260114, hv2 = -0.7622293348805763;
};

// The 7-point transform by Rader's scheme with generator 3 as a 6-point cyclic correlation: the
// 6-point transform of y1, y3, y2, y6, y4, y5 by 3-point steps over (y1, y2, y4) and (y6, y5, y3)
// and 2-point steps between them; the products G = u C + v S and H = sqrt(3)/2 (v C - u S) of
// frequencies 1 and 2; the inverse transform's even frequencies give the cosine parts, its odd
// ones, with sqrt(7)/6 times the frequency-3 value, the sine parts.
template <class V>
ZOR_INLINE Parts<V, 7> seven_parts_by_turned_rader(const Rows<V, 7>& y) {
  using T = typename V::Scalar;
  using F = TurnedRaderSevenFactors<T>;
  constexpr T half = 0.5, h = PrimeRoots<T, 3>::sine[1];
  const V even_pair = y[2] + y[4], odd_pair = y[5] + y[3];
  const V squares = y[1] + even_pair, others = y[6] + odd_pair;
  const V even_cosine = y[1] - half * even_pair, odd_cosine = y[6] - half * odd_pair;
  const V even_sine = rounded(h * (y[2] - y[4])), odd_sine = rounded(h * (y[5] - y[3]));
  const V sum = squares + others;
  // The 6-point parts: C_1, S_1 from the differences of the two steps, C_2, -S_2 from their sums.
  const V c1 = even_cosine - odd_cosine, s1 = even_sine - odd_sine;
  const V c2 = even_cosine + odd_cosine, minus_s2 = even_sine + odd_sine;
  const V centre = y[0] - F::sixth * sum;
  const V middle = rounded(F::root * (squares - others));
  const V g1 = F::v1 * s1 + rounded(F::u1 * c1);
  const V h1 = F::hv1 * c1 - rounded(F::hu1 * s1);
  const V g2 = F::u2 * c2 - rounded(F::v2 * minus_s2);
  const V h2 = F::hu2 * minus_s2 + rounded(F::hv2 * c2);
  const V cosine = centre + half * g2;
  const V sine = half * g1 - middle;
  return {y[0] + sum, cosine - h2, centre - g2, cosine + h2, sine - h1, middle + g1, -(sine + h1)};
}

// cos and sin of 8 pi / 9 and 2 pi / 9, the turns of the 9-point transform toward its output 4,
// and of 4 pi / 9, which with 8 pi / 9 turns it toward its output 2.
template <class T>
struct NineTurns;

template <>
struct NineTurns<double> {
  static constexpr double cosine160 = -0.9396926207859084, sine160 = 0.3420201433256687;
  static constexpr double cosine40 = 0.7660444431189781, sine40 = 0.6427876096865393;
  static constexpr double cosine80 = 0.17364817766693033, sine80 = 0.984807753012208;
};

// The 3-point steps of the 9-point transform as 3 x 3 over the classes j mod 3: their sums T_r
// and the parts a_r, b_r of their output 1.
template <class V>
struct NineClasses {
  Rows<V, 3> t, a, b;
};

template <class V>
ZOR_INLINE NineClasses<V> nine_classes(const Rows<V, 9>& y) {
  using T = typename V::Scalar;
  constexpr T half = 0.5;
  constexpr T root = PrimeRoots<T, 3>::sine[1];
  NineClasses<V> c;
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const V sum = y[r + 3] + y[r + 6];
    c.t[r] = y[r] + sum;
    c.a[r] = y[r] - half * sum;
    c.b[r] = rounded(root * (y[r + 3] - y[r + 6]));
  }
  return c;
}

// Outputs 0, 3 and 6: the 3-point step across the classes' sums.
template <class V>
ZOR_INLINE void nine_parts_of_sums(const NineClasses<V>& c, Parts<V, 9>& parts) {
  using T = typename V::Scalar;
  constexpr T half = 0.5;
  constexpr T root = PrimeRoots<T, 3>::sine[1];
  const V outer = c.t[1] + c.t[2];
  parts[0] = c.t[0] + outer;
  parts[3] = c.t[0] - half * outer;
  parts[6] = rounded(root * (c.t[1] - c.t[2]));
}

// The 9-point transform as 3 x 3: the parts of output 1 of classes 1 and 2 turn by w9^4 and w9^8
// (P_r, Q_r), and 3-point steps across the classes give outputs 0, 3 and 6 from the T_r, 4 from
// the sums of the turned parts, and 1 and 2 from their differences.
template <class V>
ZOR_INLINE Parts<V, 9> nine_parts(const Rows<V, 9>& y) {
  using T = typename V::Scalar;
  using Turns = NineTurns<T>;
  constexpr T half = 0.5;
  constexpr T root = PrimeRoots<T, 3>::sine[1];
  const NineClasses<V> c = nine_classes(y);
  const Rows<V, 3>&a = c.a, &b = c.b;
  const V p1 = Turns::sine160 * b[1] - rounded(Turns::cosine160 * a[1]);
  const V q1 = Turns::sine160 * a[1] + rounded(Turns::cosine160 * b[1]);
  const V p2 = Turns::sine40 * b[2] + rounded(Turns::cosine40 * a[2]);
  const V q2 = Turns::cosine40 * b[2] - rounded(Turns::sine40 * a[2]);
  const V p = p2 - p1, q = q1 + q2;
  const V cosine = a[0] - half * p;
  const V sine = b[0] - half * q;
  const V turned_q = rounded(root * (q1 - q2));
  const V turned_p = rounded(root * (p1 + p2));
  Parts<V, 9> parts;
  nine_parts_of_sums(c, parts);
  parts[4] = a[0] + p;
  parts[5] = b[0] + q;
  parts[1] = cosine + turned_q;
  parts[8] = sine + turned_p;
  parts[2] = cosine - turned_q;
  parts[7] = turned_p - sine;
  return parts;
}

// The same 3 x 3 with outputs 2, 5 and 8 primary: the parts a_r + i b_r of output 2 of the classes
// 1 and 2 turn by w9^2 and w9^4 into P_r - i Q_r; the 3-point step across the classes on a_0 -
// i (-b_0) and the turned values gives 2 from their sums, and 5 and 8 from their differences.
template <class V>
ZOR_INLINE Parts<V, 9> nine_parts_toward_two(const Rows<V, 9>& y) {
  using T = typename V::Scalar;
  using Turns = NineTurns<T>;
  constexpr T half = 0.5;
  constexpr T root = PrimeRoots<T, 3>::sine[1];
  const NineClasses<V> c = nine_classes(y);
  const Rows<V, 3>&a = c.a, &b = c.b;
  const V p1 = Turns::cosine80 * a[1] + rounded(Turns::sine80 * b[1]);
  const V q1 = Turns::sine80 * a[1] - rounded(Turns::cosine80 * b[1]);
  const V p2 = Turns::sine160 * b[2] + rounded(Turns::cosine160 * a[2]);
  const V q2 = Turns::sine160 * a[2] - rounded(Turns::cosine160 * b[2]);
  const V p = p1 + p2, q = q1 + q2;
  const V cosine = a[0] - half * p;
  const V sine = b[0] + half * q;
  const V turned_q = rounded(root * (q1 - q2));
  const V turned_p = rounded(root * (p1 - p2));
  Parts<V, 9> parts;
  nine_parts_of_sums(c, parts);
  parts[2] = a[0] + p;
  parts[7] = q - b[0];
  parts[4] = cosine - turned_q;
  parts[5] = sine - turned_p;
  parts[1] = cosine + turned_q;
  parts[8] = sine + turned_p;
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

// How a prime-factor step lays its transforms in the vectors: one to a vector, or, where a vector
// holds two complex values, two side by side: the groups of the first stage in pairs, then the
// rows of the second in pairs, a lone last one beside a copy of itself. Every value takes the
// operations that it takes alone, so both give the same bits; the second needs stages that depend
// neither on the group nor on the row that they transform. `every` pairs the transforms of four
// points and fewer too, for a step whose short transforms would otherwise take their values out of
// the wide vectors one by one.
enum class Lanes { one, two, every };

namespace detail {

// A vector of two values of V side by side.
template <class V>
using Doubled = simd::Pack<typename V::Scalar, 2 * V::bytes>;

// The transform beside transform `First` of `Count`: the next, or a lone last one itself.
template <int First, int Count>
constexpr int partner = First + 1 < Count ? First + 1 : First;

// Two transforms of a stage side by side where asked, where two fit in a vector and where they
// have more than four points: shorter ones do too little work for the moves into and out of the
// wide vectors. A step inside another that already pairs its transforms runs one to a vector.
template <Lanes L, class V, int Points>
constexpr bool side_by_side() {
  if constexpr (L == Lanes::one || !simd::IsPack<V>) {
    return false;
  } else {
    return 2 * V::bytes <= simd::vector_bytes && (Points > 4 || L == Lanes::every);
  }
}

}  // namespace detail

namespace detail {

// The first stage of a prime-factor step on parts: the A-point parts of each of its B groups.
template <int A, int B, Lanes L, class V, class First>
ZOR_INLINE Rows<Parts<V, A>, B> first_stage(const Rows<V, A * B>& x, First& first) {
  constexpr int n = A * B;
  Rows<Parts<V, A>, B> stage;
  if constexpr (!side_by_side<L, V, A>()) {
    unrolled<B>([&](auto g) ZOR_INLINED {
      Rows<V, A> group;
      ZOR_UNROLL
      for (int i = 0; i < A; ++i) group[i] = x[(A * g + B * i) % n];
      stage[g] = first(g, group);
    });
  } else {
    using W = detail::Doubled<V>;
    unrolled<(B + 1) / 2>([&](auto pair) ZOR_INLINED {
      constexpr int g = 2 * pair, h = detail::partner<g, B>;
      Rows<W, A> groups;
      ZOR_UNROLL
      for (int i = 0; i < A; ++i) {
        groups[i] = simd::join(x[(A * g + B * i) % n], x[(A * h + B * i) % n]);
      }
      const Parts<W, A> both = first(Constant<g>{}, groups);
      ZOR_UNROLL
      for (int slot = 0; slot < A; ++slot) {
        stage[g][slot] = simd::low_half(both[slot]);
        if constexpr (h != g) stage[h][slot] = simd::high_half(both[slot]);
      }
    });
  }
  return stage;
}

// Part `part` of the prime-factor step as a_sign a + b_sign b of the second-stage parts a = part
// a_at of row a_row and b, a sign 0 leaving the term out. For k up to n/2 whose slots have signs
// s1 and s2, part k is CC - s1 s2 SS and part n - k is s2 CS + s1 SC, where CS is the sine part of
// the second stage on the first stage's cosine parts; a real slot leaves CC and s2 CS + s1 SC.
struct PartTerms {
  int a_row, a_at, a_sign;
  int b_row, b_at, b_sign;
};

template <int A, int B>
constexpr PartTerms part_terms(int part) {
  constexpr int n = A * B;
  const int k = 2 * part <= n ? part : n - part;
  const PartSlots first = part_slots(A, k % A), second = part_slots(B, k % B);
  const int s1 = first.sign, s2 = second.sign;
  if (part == k) {
    if (s1 == 0 || s2 == 0) return {first.cosine, second.cosine, 1, 0, 0, 0};
    return {first.cosine, second.cosine, 1, first.sine, second.sine, -s1 * s2};
  }
  return {first.cosine, second.sine, s2, first.sine, second.cosine, s1};
}

}  // namespace detail

// A prime-factor step whose stages give parts: first(Constant<g>{}, group) the A-point parts of
// group g (as `prime_factor` takes its groups), second(Constant<slot>{}, row) the B-point parts of
// the row that slot `slot` of the groups' parts forms.
template <int A, int B, Lanes L = Lanes::one, class V, class First, class Second>
ZOR_INLINE Parts<V, A * B> prime_factor_parts(const Rows<V, A * B>& x, First first, Second second) {
  constexpr int n = A * B;
  const Rows<Parts<V, A>, B> stage = detail::first_stage<A, B, L>(x, first);
  Rows<Parts<V, B>, A> rows;
  if constexpr (!detail::side_by_side<L, V, B>()) {
    unrolled<A>([&](auto slot) ZOR_INLINED {
      Rows<V, B> row;
      ZOR_UNROLL
      for (int g = 0; g < B; ++g) row[g] = stage[g][slot];
      rows[slot] = second(slot, row);
    });
  } else {
    using W = detail::Doubled<V>;
    unrolled<(A + 1) / 2>([&](auto pair) ZOR_INLINED {
      constexpr int slot = 2 * pair, other = detail::partner<slot, A>;
      Rows<W, B> row;
      ZOR_UNROLL
      for (int g = 0; g < B; ++g) row[g] = simd::join(stage[g][slot], stage[g][other]);
      const Parts<W, B> both = second(Constant<slot>{}, row);
      ZOR_UNROLL
      for (int at = 0; at < B; ++at) {
        rows[slot][at] = simd::low_half(both[at]);
        if constexpr (other != slot) rows[other][at] = simd::high_half(both[at]);
      }
    });
  }
  Parts<V, n> parts;
  unrolled<n>([&](auto part) ZOR_INLINED {
    constexpr detail::PartTerms t = detail::part_terms<A, B>(part);
    parts[part] =
        detail::signed_sum<t.a_sign, t.b_sign>(rows[t.a_row][t.a_at], rows[t.b_row][t.b_at]);
  });
  return parts;
}

// The codelets' frame stores outputs k and k + 1 side by side for each odd k below the last pair,
// and n - k - 1 and n - k beside them. The paired form of a prime-factor step hands it the parts
// of those outputs in the same lanes, (C_k, C_(k+1)) and (S_k, S_(k+1)), so that its last
// combination and the stores stay in the wide vectors; the pairs after those and the real outputs
// 0 and n/2 come one to a vector.
template <int N>
struct PairedOutputs {
  static constexpr int pairs = (N - 1) / 2;
  static constexpr int side_by_side = pairs / 2;
};

namespace detail {

// The slots of first-stage parts whose rows the second stage of the paired form transforms side
// by side, so that each part lands in the lane where its outputs are stored. For even A an output
// k takes slots of the parity of k, so an odd slot goes low beside the next even one (A - 1 beside
// 0); for odd A slot s goes beside A - s, which its outputs share, and slot 0 beside itself.
template <int A>
struct PairedSlots {
  static constexpr bool even = A % 2 == 0;
  static constexpr int count = even ? A / 2 : (A + 1) / 2;
  static constexpr int low(int pair) { return even ? 2 * pair + 1 : pair; }
  static constexpr int high(int pair) { return even ? (2 * pair + 2) % A : (A - pair) % A; }
  static constexpr int pair_of(int slot) {
    if constexpr (even) return slot % 2 == 1 ? slot / 2 : (slot + A - 2) % A / 2;
    return 2 * slot <= A ? slot : A - slot;
  }
  // The lane of the slot's values, or -1 for a slot beside itself, which both lanes hold.
  static constexpr int lane_of(int slot) {
    if (!even && slot == 0) return -1;
    return low(pair_of(slot)) == slot ? 0 : 1;
  }
};

// The same as one operation: x op y (op 1 a sum, -1 a difference, 0 x alone), then negated where
// `negated`; the order of the operands is that of signed_sum.
struct LaneTerms {
  int x_row, x_at, y_row, y_at, op;
  bool negated;
};

constexpr LaneTerms lane_terms(PartTerms t) {
  if (t.a_sign == 0) return {t.b_row, t.b_at, t.b_row, t.b_at, 0, t.b_sign < 0};
  if (t.b_sign == 0) return {t.a_row, t.a_at, t.a_row, t.a_at, 0, t.a_sign < 0};
  if (t.a_sign > 0) return {t.a_row, t.a_at, t.b_row, t.b_at, t.b_sign, false};
  if (t.b_sign > 0) return {t.b_row, t.b_at, t.a_row, t.a_at, -1, false};
  return {t.a_row, t.a_at, t.b_row, t.b_at, 1, true};
}

// Second-stage part `at` of row `row` in the low lane and of `high_row` in the high one.
template <class Slots, int Row, int At, int HighRow, int HighAt, class W, std::size_t P, class Q>
ZOR_INLINE W paired_lanes(const Rows<Q, P>& rows) {
  constexpr int half = W::lanes / 2;
  constexpr int low = Slots::lane_of(Row) < 0 ? 0 : Slots::lane_of(Row);
  constexpr int high = Slots::lane_of(HighRow) < 0 ? 1 : Slots::lane_of(HighRow);
  return simd::permute(
      rows[Slots::pair_of(Row)][At], rows[Slots::pair_of(HighRow)][HighAt], [](int lane) {
        return lane < half ? low * half + lane : W::lanes + high * half + lane - half;
      });
}

// The low lane of `low`, the high lane of `high`.
template <class W>
ZOR_INLINE W lanes_of(const W& low, const W& high) {
  return simd::permute(low, high,
                       [](int lane) { return lane < W::lanes / 2 ? lane : W::lanes + lane; });
}

// Parts `Low` and `High` side by side from the second-stage parts, each by the operations that
// prime_factor_parts takes for it.
template <int A, int B, class Slots, int Low, int High, class W, std::size_t P, class Q>
ZOR_INLINE W paired_part(const Rows<Q, P>& rows) {
  constexpr LaneTerms low = lane_terms(part_terms<A, B>(Low));
  constexpr LaneTerms high = lane_terms(part_terms<A, B>(High));
  const W x = paired_lanes<Slots, low.x_row, low.x_at, high.x_row, high.x_at, W>(rows);
  W sum = x;
  if constexpr (low.op != 0 || high.op != 0) {
    // A lone term's lane takes the other lane's second operand, and is replaced after.
    constexpr LaneTerms l = low.op != 0 ? low : high, h = high.op != 0 ? high : low;
    const W y = paired_lanes<Slots, l.y_row, l.y_at, h.y_row, h.y_at, W>(rows);
    if constexpr (l.op == h.op) {
      sum = l.op > 0 ? x + y : x - y;
    } else {
      sum = l.op > 0 ? lanes_of(x + y, x - y) : lanes_of(x - y, x + y);
    }
    if constexpr (low.op == 0) sum = lanes_of(x, sum);
    if constexpr (high.op == 0) sum = lanes_of(sum, x);
  }
  if constexpr (low.negated || high.negated) {
    sum = simd::flip(sum, lanes_of(W::broadcast(low.negated ? -0.0 : 0.0),
                                   W::broadcast(high.negated ? -0.0 : 0.0)));
  }
  return sum;
}

// Part `Part` alone from its lanes of the second-stage parts.
template <int A, int B, class Slots, int Part, class V, std::size_t P, class Q>
ZOR_INLINE V lone_part(const Rows<Q, P>& rows) {
  constexpr PartTerms t = part_terms<A, B>(Part);
  const auto lane = [&](auto row, auto at) ZOR_INLINED {
    const auto& both = rows[Slots::pair_of(row)][at];
    return Slots::lane_of(row) == 1 ? simd::high_half(both) : simd::low_half(both);
  };
  const V a = lane(Constant<t.a_row>{}, Constant<t.a_at>{});
  const V b = lane(Constant<t.b_row>{}, Constant<t.b_at>{});
  return signed_sum<t.a_sign, t.b_sign>(a, b);
}

// The pair of second-stage rows after which part `part` can be formed.
template <int A, int B, class Slots>
constexpr int ready_after(int part) {
  const LaneTerms t = lane_terms(part_terms<A, B>(part));
  const int x = Slots::pair_of(t.x_row), y = Slots::pair_of(t.y_row);
  return x > y ? x : y;
}

}  // namespace detail

// The prime-factor step of prime_factor_parts, both stages two transforms side by side, in the
// paired form: the same operations on every part. The rows of the second stage go in pairs by
// PairedSlots, and as soon as the rows of a store's parts are there take(Constant<k>{}, cosines,
// sines) receives them, two wide vectors for outputs k, k + 1, n - k - 1 and n - k, or one vector
// each for k and n - k; take(Constant<k>{}, value) receives the real parts of outputs 0 and n/2.
template <int A, int B, Lanes L = Lanes::every, class V, class First, class Second, class Take>
ZOR_INLINE void prime_factor_paired_parts(const Rows<V, A * B>& x, First first, Second second,
                                          Take take) {
  static_assert(detail::side_by_side<L, V, B>());
  constexpr int n = A * B;
  using W = detail::Doubled<V>;
  using Slots = detail::PairedSlots<A>;
  using Outputs = PairedOutputs<n>;
  const Rows<Parts<V, A>, B> stage = detail::first_stage<A, B, L>(x, first);
  Rows<Parts<W, B>, Slots::count> rows;
  constexpr auto ready = [](int part) { return detail::ready_after<A, B, Slots>(part); };
  unrolled<Slots::count>([&](auto pair) ZOR_INLINED {
    constexpr int slot = Slots::low(pair), other = Slots::high(pair);
    Rows<W, B> row;
    ZOR_UNROLL
    for (int g = 0; g < B; ++g) row[g] = simd::join(stage[g][slot], stage[g][other]);
    rows[pair] = second(Constant<slot>{}, row);
    // Every store whose parts are now at hand.
    unrolled<Outputs::side_by_side>([&](auto j) ZOR_INLINED {
      constexpr int k = 2 * j + 1;
      constexpr int after =
          std::max(std::max(ready(k), ready(k + 1)), std::max(ready(n - k), ready(n - k - 1)));
      if constexpr (after == pair) {
        take(Constant<k>{}, detail::paired_part<A, B, Slots, k, k + 1, W>(rows),
             detail::paired_part<A, B, Slots, n - k, n - k - 1, W>(rows));
      }
    });
    unrolled<Outputs::pairs - 2 * Outputs::side_by_side>([&](auto j) ZOR_INLINED {
      constexpr int k = 2 * Outputs::side_by_side + 1 + j;
      if constexpr (std::max(ready(k), ready(n - k)) == pair) {
        take(Constant<k>{}, detail::lone_part<A, B, Slots, k, V>(rows),
             detail::lone_part<A, B, Slots, n - k, V>(rows));
      }
    });
    if constexpr (ready(0) == pair) take(Constant<0>{}, detail::lone_part<A, B, Slots, 0, V>(rows));
    if constexpr (n % 2 == 0 && ready(n / 2) == pair) {
      take(Constant<n / 2>{}, detail::lone_part<A, B, Slots, n / 2, V>(rows));
    }
  });
}

namespace detail {

// P cos - Q sin and P sin + Q cos for the angle 2 pi e / N that Roots::of(e) gives: the parts of
// (P - i Q) times its root. Turns by multiples of a quarter take no product, and where the cosine
// and the sine are equal in size the two share one product.
template <class Roots, int E, EighthTurns Turns, class V>
ZOR_INLINE Rows<V, 2> rotated(const V& p, const V& q) {
  constexpr auto angle = Roots::of(E);
  constexpr auto c = angle.cosine, s = angle.sine;
  if constexpr (s == 0) {
    return c > 0 ? Rows<V, 2>{p, q} : Rows<V, 2>{-p, -q};
  } else if constexpr (c == 0) {
    return s > 0 ? Rows<V, 2>{-q, p} : Rows<V, 2>{q, -p};
  } else if constexpr (c == s) {
    return eighth_turn<Turns>(c, p, q);
  } else if constexpr (c == -s) {
    const Rows<V, 2> turned = eighth_turn<Turns>(c, q, p);
    return {turned[1], turned[0]};
  } else {
    return {c * p - rounded(s * q), s * p + rounded(c * q)};
  }
}

// The cosine or the sine of that angle times a real value m: nothing where it is 0, m itself where
// it is 1 or -1.
template <class Roots, int E, bool Sine, class V>
ZOR_INLINE V times_root(const V& m) {
  constexpr auto angle = Roots::of(E);
  constexpr auto factor = Sine ? angle.sine : angle.cosine;
  if constexpr (factor == 0) {
    return V{};
  } else if constexpr (factor == 1) {
    return m;
  } else if constexpr (factor == -1) {
    return -m;
  } else {
    return rounded(factor * m);
  }
}

// The same for a real value m, whose sine part is zero; a cosine and a sine equal in size share
// their product.
template <class Roots, int E, class V>
ZOR_INLINE Rows<V, 2> rotated(const V& m) {
  constexpr auto angle = Roots::of(E);
  constexpr auto c = angle.cosine, s = angle.sine;
  if constexpr (c == s || c == -s) {
    const V product = rounded(c * m);
    return {product, c == s ? product : -product};
  } else {
    return {times_root<Roots, E, false>(m), times_root<Roots, E, true>(m)};
  }
}

// The second stage of a row, told which part the row holds (0 for cosines, 1 for sines) where it
// takes that.
template <class Second, class K, class Part, class Row>
ZOR_INLINE auto second_stage(const Second& second, K k, Part part, const Row& row) {
  if constexpr (requires { second(k, part, row); }) {
    return second(k, part, row);
  } else {
    return second(k, row);
  }
}

}  // namespace detail

// Cooley-Tukey by decimation in time on parts: column a of x_(a + A m), m = 0 ... B-1, takes the
// B-point parts first(column); for 0 < k < B/2 its cosine and sine parts P, Q turn by w_N^(ak)
// (Roots::of(e) gives the angle 2 pi e / N), which serves outputs k and B - k at once, and at
// k = B/2 its one value does; second(Constant<k>{}, row) then gives the A-point parts of the row
// across the columns that each part forms. Output k + B j is T(P)_j - i T(Q)_j. With four
// columns the values D_a of k = B/2 turn by eighths, and their row is the odd half of an 8-point
// transform: C = D_0 +- P and S = D_2 + Q, Q - D_2 with P, Q = h (D_1 -+ D_3).
template <int A, int B, class Roots, EighthTurns Turns = EighthTurns::after_difference, class V,
          class First, class Second>
ZOR_INLINE Parts<V, A * B> cooley_tukey_parts(const Rows<V, A * B>& x, First first, Second second) {
  constexpr int n = A * B;
  static_assert(B % 2 == 1 || A % 2 == 0, "output n/2 stays real");
  Rows<Parts<V, B>, A> columns;
  ZOR_UNROLL
  for (int a = 0; a < A; ++a) {
    Rows<V, B> column;
    ZOR_UNROLL
    for (int m = 0; m < B; ++m) column[m] = x[a + A * m];
    columns[a] = first(column);
  }
  Parts<V, n> parts;
  {
    Rows<V, A> row;
    ZOR_UNROLL
    for (int a = 0; a < A; ++a) row[a] = columns[a][0];
    const Parts<V, A> sums = detail::second_stage(second, Constant<0>{}, Constant<0>{}, row);
    ZOR_UNROLL
    for (int j = 0; j < A; ++j) parts[B * j] = sums[j];
  }
  if constexpr (A == 4 && B % 2 == 0) {
    using T = typename V::Scalar;
    constexpr int k = B / 2;
    constexpr T h = Roots::of(k).cosine;
    const auto [p, q] = detail::eighth_turn<Turns>(h, columns[1][k], columns[3][k]);
    parts[k] = columns[0][k] + p;
    parts[n - k] = columns[2][k] + q;
    parts[3 * k] = columns[0][k] - p;
    parts[n - 3 * k] = q - columns[2][k];
  }
  unrolled<B / 2>([&](auto at) ZOR_INLINED {
    constexpr int k = at + 1;
    constexpr bool middle = 2 * k == B;
    if constexpr (middle && A == 4) return;  // formed above
    Rows<V, A> cosines, sines;
    cosines[0] = columns[0][k];
    sines[0] = middle ? V{} : columns[0][B - k];
    unrolled<A - 1>([&](auto before) ZOR_INLINED {
      constexpr int a = before + 1;
      Rows<V, 2> turned;
      if constexpr (middle) {
        turned = detail::rotated<Roots, a * k>(columns[a][k]);
      } else {
        turned = detail::rotated<Roots, a * k, Turns>(columns[a][k], columns[a][B - k]);
      }
      cosines[a] = turned[0];
      sines[a] = turned[1];
    });
    const Parts<V, A> c = detail::second_stage(second, Constant<k>{}, Constant<0>{}, cosines);
    const Parts<V, A> s = detail::second_stage(second, Constant<k>{}, Constant<1>{}, sines);
    unrolled<A>([&](auto j) ZOR_INLINED {
      constexpr int output = k + B * j;
      constexpr PartSlots slots = part_slots(A, j);
      if constexpr (!middle || 2 * output < n) {
        V cosine, sine;
        if constexpr (slots.sign == 0) {
          cosine = c[slots.cosine];
          sine = s[slots.cosine];
        } else if constexpr (slots.sign > 0) {
          cosine = c[slots.cosine] - s[slots.sine];
          sine = s[slots.cosine] + c[slots.sine];
        } else {
          cosine = c[slots.cosine] + s[slots.sine];
          sine = s[slots.cosine] - c[slots.sine];
        }
        if constexpr (2 * output < n) {
          parts[output] = cosine;
          parts[n - output] = sine;
        } else {
          parts[n - output] = cosine;
          parts[output] = -sine;
        }
      }
    });
  });
  return parts;
}

// The angles 2 pi e / 32 of the twiddles of 32 points.
template <class T>
struct ThirtySecondRoots {
  static constexpr Angle<T> of(int e) { return root_of_64<T>(2 * e); }
};

// 32 as 4 x 8: the 8-point parts of the columns, their twiddles, and 4-point parts across them.
template <EighthTurns Turns = EighthTurns::after_difference, class V>
ZOR_INLINE Parts<V, 32> thirty_two_parts(const Rows<V, 32>& x) {
  return cooley_tukey_parts<4, 8, ThirtySecondRoots<typename V::Scalar>, Turns>(
      x, [](const Rows<V, 8>& column) ZOR_INLINED { return eight_parts<Turns>(column); },
      [](auto, const Rows<V, 4>& row) ZOR_INLINED { return four_parts(row); });
}

}  // namespace ZOR_VARIANT

// Transforms with their halves kept apart: the cosine sums C_k and the sine sums S_k of a length-n
// transform, real combinations of the inputs, from which output k is C_k - sign i S_k and output
// n - k is C_k + sign i S_k. A composite length combines the halves of its factors without ever
// forming a complex value, so that i is applied once per output pair, at the very end; for real
// input the pairs are then exactly conjugate.
//
// A network is a type with its length and halves(x). Some give an output pair the other way
// round, C_k + sign i S_k at k; `flipped` says where, and the levels that combine them choose
// their additions and subtractions by it, so that no value is ever negated.

// Output k of a length-n transform has a sine sum of its own: 0 < k < n / 2.
constexpr bool has_sine(int k, int n) { return k > 0 && 2 * k < n; }

inline namespace ZOR_VARIANT {

template <class V, int N>
struct Halves {
  Rows<V, N / 2 + 1> cosine;  // C_0 ... C_(n/2)
  Rows<V, N / 2 + 1> sine;    // S_k where has_sine(k, n)
  std::array<bool, N / 2 + 1> flipped{};
};

// The same sums in the slots of parts.h, a flipped sine negated.
template <class V, int N>
ZOR_INLINE Parts<V, N> parts_of(const Halves<V, N>& halves) {
  Parts<V, N> parts;
  parts[0] = halves.cosine[0];
  if constexpr (N % 2 == 0) parts[N / 2] = halves.cosine[N / 2];
  ZOR_UNROLL
  for (int k = 1; 2 * k < N; ++k) {
    parts[k] = halves.cosine[k];
    parts[N - k] = halves.flipped[k] ? -halves.sine[k] : halves.sine[k];
  }
  return parts;
}

// A network of halves as one of parts.
template <class Network>
struct InParts : Network {
  template <class V>
  ZOR_INLINE static Parts<V, Network::length> parts(const Rows<V, Network::length>& x) {
    return parts_of(Network::template halves<V>(x));
  }
};

// One sum and one difference.
struct TwoPoint {
  static constexpr int length = 2;
  template <class V>
  ZOR_INLINE static Halves<V, 2> halves(const Rows<V, 2>& x) {
    return {.cosine = {x[0] + x[1], x[0] - x[1]}, .sine = {}};
  }
};

// Two levels of sums and differences.
struct FourPoint {
  static constexpr int length = 4;
  template <class V>
  ZOR_INLINE static Halves<V, 4> halves(const Rows<V, 4>& x) {
    const V s0 = x[0] + x[2], d0 = x[0] - x[2], s1 = x[1] + x[3], d1 = x[1] - x[3];
    return {.cosine = {s0 + s1, d0, s0 - s1}, .sine = {V{}, d1, V{}}};
  }
};

// An odd prime by its symmetric pairs, in the order of `Schedule`.
template <int P, class Roots, class Schedule = FusedAscending>
struct SymmetricPairs {
  static constexpr int length = P;
  template <class V>
  ZOR_INLINE static Halves<V, P> halves(const Rows<V, P>& x) {
    using Stored = typename Roots::template Prime<P>;
    static_assert(!Schedule::lone_sine_unrounded);
    const auto spectrum = symmetric_pairs<WithPrimeRoots<Schedule, Stored>>(fold<P>(x));
    return {.cosine = spectrum.cosine, .sine = spectrum.sine};
  }
};

// Two factors n = A B: B groups of A inputs take the first network; row k of their halves, for
// k <= A / 2, takes the second across the groups, and the halves of the two stages combine into
// the outputs. Map gives the inputs of group g, the twiddles between the stages and the output of
// row k and second-stage index q.
template <int A, int B, class First, class Second, class Map>
struct TwoFactor {
  static_assert(First::length == A && Second::length == B);
  static constexpr int length = A * B;

  template <class V>
  ZOR_INLINE static Halves<V, A * B> halves(const Rows<V, A * B>& x) {
    constexpr int n = A * B;
    Rows<Halves<V, A>, B> groups;
    ZOR_UNROLL
    for (int g = 0; g < B; ++g) {
      Rows<V, A> group;
      ZOR_UNROLL
      for (int i = 0; i < A; ++i) group[i] = x[Map::input(g, i)];
      groups[g] = First::halves(group);
    }
    Halves<V, n> y;
    // Places C - i S at output index `to`, or C + i S at its partner n - to.
    const auto place = [&y](int to, V cosine, V sine, bool flipped) ZOR_INLINED {
      const int at = 2 * to <= n ? to : n - to;
      y.cosine[at] = cosine;
      if (has_sine(at, n)) {
        y.sine[at] = sine;
        y.flipped[at] = flipped != (at != to);
      }
    };
    ZOR_UNROLL
    for (int k = 0; 2 * k <= A; ++k) {
      Rows<V, B> real_row, sine_row;
      ZOR_UNROLL
      for (int g = 0; g < B; ++g) {
        real_row[g] = groups[g].cosine[k];
        sine_row[g] = groups[g].sine[k];
      }
      if (2 * k == A) {
        Map::half_turn_row(real_row, place);
        continue;
      }
      if (!has_sine(k, A)) {
        // Row of values with no sine: its second-stage halves are the outputs.
        const Halves<V, B> r = Second::halves(real_row);
        ZOR_UNROLL
        for (int q = 0; 2 * q <= B; ++q) {
          place(Map::output(k, q), r.cosine[q], r.sine[q], r.flipped[q]);
        }
        continue;
      }
      // Z_g = T_g - i phi U_g, phi = -1 where the first stage flipped output k.
      const bool phi_negative = groups[0].flipped[k];
      Map::twiddle(k, real_row, sine_row, phi_negative);
      const Halves<V, B> t = Second::halves(real_row);
      const Halves<V, B> u = Second::halves(sine_row);
      ZOR_UNROLL
      for (int q = 0; 2 * q <= B; ++q) {
        if (!has_sine(q, B)) {
          // F(T)_q - i phi F(U)_q, both with no sine.
          place(Map::output(k, q), t.cosine[q], u.cosine[q], phi_negative);
          continue;
        }
        // With tau = -1 where the second stage flipped q, output (k, q) is
        // (CT - phi tau SU) - i (tau ST + phi CU) and output (k, B - q) is
        // (CT + phi tau SU) - i (phi CU - tau ST).
        const bool tau_negative = t.flipped[q];
        const bool product_negative = phi_negative != tau_negative;
        const V cosine_q = product_negative ? t.cosine[q] + u.sine[q] : t.cosine[q] - u.sine[q];
        const V cosine_mirror =
            product_negative ? t.cosine[q] - u.sine[q] : t.cosine[q] + u.sine[q];
        // tau ST + phi CU: a sum, negated as a whole where both signs are negative.
        if (!product_negative) {
          place(Map::output(k, q), cosine_q, t.sine[q] + u.cosine[q], tau_negative);
        } else if (tau_negative) {
          place(Map::output(k, q), cosine_q, u.cosine[q] - t.sine[q], false);
        } else {
          place(Map::output(k, q), cosine_q, t.sine[q] - u.cosine[q], false);
        }
        // phi CU - tau ST.
        if (product_negative) {
          place(Map::output(k, B - q), cosine_mirror, u.cosine[q] + t.sine[q], phi_negative);
        } else if (phi_negative) {
          place(Map::output(k, B - q), cosine_mirror, t.sine[q] - u.cosine[q], false);
        } else {
          place(Map::output(k, B - q), cosine_mirror, u.cosine[q] - t.sine[q], false);
        }
      }
    }
    return y;
  }
};

// Cooley-Tukey by decimation in time: column g holds x_(g + B i); T - i U of row k and column g
// turns by W_n^(g k) as P = c T - s U and Q = s T + c U (at an eighth of a turn from h T and h U
// alone), a flipped row, T + i U, keeping its flip as P = c T + s U and Q = c U - s T, and row k
// gives X_(k + A q). The rows past A / 2 are the mirrors of those before, and never formed. An
// even A takes B = 2, 4 or 8: row A / 2 holds values D_g with no sine; for B = 2 it is C = D_0,
// S = D_1, for B = 4 the D_g turn by the eighth roots of unity, whose 4-point transform is
// P = h D_1 - h D_3, Q = h D_1 + h D_3 and C = D_0 + P, S = D_2 + Q at A / 2 and C = D_0 - P,
// S = Q - D_2 at 3 A / 2; with `DifferenceFirst`, P = h (D_1 - D_3) and Q = h (D_1 + D_3).
template <int A, int B, class Roots, bool DifferenceFirst = false>
struct CooleyTukeyMap {
  static_assert(A % 2 == 1 || B == 2 || B == 4 || B == 8);
  static constexpr int input(int g, int i) { return g + B * i; }
  static constexpr int output(int k, int q) { return k + A * q; }

  // The twiddles W_n^e, e < n, as constants: taken from a table, they fold into the unrolled code
  // where a root computed in place may be left to a call.
  static constexpr auto roots = [] {
    Rows<Angle<double>, A * B> w{};
    for (int e = 0; e < A * B; ++e) w[e] = Roots::root(e, A * B);
    return w;
  }();

  template <class V>
  ZOR_INLINE static void twiddle(int k, Rows<V, B>& t, Rows<V, B>& u, bool negative) {
    using T = typename V::Scalar;
    ZOR_UNROLL
    for (int g = 1; g < B; ++g) {
      const Angle<double> w = roots[g * k];
      const T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
      if (8 * g * k == A * B) {
        const V ht = rounded(c * t[g]), hu = rounded(c * u[g]);
        t[g] = negative ? ht + hu : ht - hu;
        u[g] = negative ? hu - ht : ht + hu;
        continue;
      }
      const V p = negative ? c * t[g] + rounded(s * u[g]) : c * t[g] - rounded(s * u[g]);
      const V q = negative ? c * u[g] - rounded(s * t[g]) : c * u[g] + rounded(s * t[g]);
      t[g] = p;
      u[g] = q;
    }
  }

  template <class V, class Place>
  ZOR_INLINE static void half_turn_row(const Rows<V, B>& d, const Place& place) {
    if constexpr (B == 2) {
      // D_1 turned by a quarter: the cosine D_0 and the sine D_1.
      place(A / 2, d[0], d[1], false);
    } else if constexpr (B == 4) {
      using T = typename V::Scalar;
      constexpr T h = static_cast<T>(Roots::cosine(1, 8));
      V p, q;
      if constexpr (DifferenceFirst) {
        p = rounded(h * (d[1] - d[3]));
        q = rounded(h * (d[1] + d[3]));
      } else {
        const V h1 = rounded(h * d[1]), h3 = rounded(h * d[3]);
        p = h1 - h3;
        q = h1 + h3;
      }
      place(A / 2, d[0] + p, d[2] + q, false);
      place(3 * A / 2, d[0] - p, q - d[2], false);
    } else if constexpr (B == 8) {
      // D_j and D_(j+4) as T - i U, turned by W_16^j: outputs A / 2 + 2 A q are the 4-point
      // transform of P - i Q, and the others their mirrors.
      Rows<V, 4> p, q;
      ZOR_UNROLL
      for (int j = 0; j < 4; ++j) {
        const Angle<double> w = Roots::root(j, 16);
        using T = typename V::Scalar;
        const T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
        if (j == 0) {
          p[j] = d[j];
          q[j] = d[j + 4];
        } else if (j == 2 && DifferenceFirst) {
          p[j] = rounded(c * (d[j] - d[j + 4]));
          q[j] = rounded(c * (d[j] + d[j + 4]));
        } else if (j == 2) {
          const V ht = rounded(c * d[j]), hu = rounded(c * d[j + 4]);
          p[j] = ht - hu;
          q[j] = ht + hu;
        } else {
          p[j] = c * d[j] - rounded(s * d[j + 4]);
          q[j] = c * d[j + 4] + rounded(s * d[j]);
        }
      }
      const Halves<V, 4> cp = FourPoint::halves(p), cq = FourPoint::halves(q);
      place(A / 2, cp.cosine[0], cq.cosine[0], false);
      place(A / 2 + 2 * A, cp.cosine[1] - cq.sine[1], cp.sine[1] + cq.cosine[1], false);
      place(A / 2 + 4 * A, cp.cosine[2], cq.cosine[2], false);
      place(A / 2 + 6 * A, cp.cosine[1] + cq.sine[1], cq.cosine[1] - cp.sine[1], false);
    }
  }
};

template <int A, int B, class First, class Second, class Roots, bool DifferenceFirst = false>
using CooleyTukey = TwoFactor<A, B, First, Second, CooleyTukeyMap<A, B, Roots, DifferenceFirst>>;

// 2 x 4, 4 x 4 and, by radix 2 in frequency, 2 x 8 in halves.
template <class Roots, bool DifferenceFirst = false>
using EightPoint = CooleyTukey<2, 4, TwoPoint, FourPoint, Roots, DifferenceFirst>;
template <class Roots, bool DifferenceFirst = false>
using SixteenPoint = CooleyTukey<4, 4, FourPoint, FourPoint, Roots, DifferenceFirst>;
template <class Roots, bool DifferenceFirst = false>
using SixteenByHalves =
    CooleyTukey<2, 8, TwoPoint, EightPoint<Roots, DifferenceFirst>, Roots, DifferenceFirst>;

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
