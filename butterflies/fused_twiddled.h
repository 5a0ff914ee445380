// The fixed fused networks of the AVX-512 interleaved twiddled stages, radices 2 to 16.
//
// Most radices share their network with the first stages (fused.h). The twiddled stages add 2, 4,
// 10 and 15, and in double precision take 14 over another prime-factor map with chains of their
// own. Written for the forward transform; `Sign` gives the backward one, as in fused.h.
// The 5-point core and 15 take their factor sets as parameters, as fused.h's networks do.
#pragma once

#include "butterflies/fused.h"
#include "butterflies/radix.h"

namespace zor::butterflies {

template <class T>
struct TwiddledFactors {
  // 5 inside 10 and 15: sqrt(5) / 4, (sqrt(5) - 1) / 2 a unit low, sin(2 pi / 5).
  static constexpr T quarter = 0.25;
  static constexpr T lambda1 = 0.5590169943749475, lambda2 = 0.6180339887498948;
  static constexpr T lambda3 = 0.9510565162951535;
  // 15: sin(2 pi / 3) times and over sin(2 pi / 5).
  static constexpr T p35 = 0.823639103546332, q35 = 0.9105929973100293;
  // 14: cos(2 pi / 7) a unit high, -cos(4 pi / 7) two units low, -cos(6 pi / 7) a unit low;
  // sin(2 pi / 7), sin(4 pi / 7), sin(6 pi / 7) two units high.
  static constexpr T zeta[3] = {0.6234898018587336, 0.22252093395631434, 0.900968867902419};
  static constexpr T eta[3] = {0.7818314824680298, 0.9749279121818236, 0.43388373911755823};
};

template <>
struct TwiddledFactors<float> {
  static constexpr float quarter = 0.25f;
  static constexpr float lambda1 = 0.559017003f, lambda2 = 0.618034005f, lambda3 = 0.95105654f;
  static constexpr float p35 = 0.823639095f, q35 = 0.910592973f;
};

inline namespace ZOR_VARIANT {

template <class V>
using TwiddledFactorsOf = TwiddledFactors<typename V::Scalar>;

// The 5-point core of 10 and 15 up to its last turns: the sum, the halves A = M + l1 E and
// B = M - l1 E, and the unscaled sine parts.
template <class V>
struct FiveCore {
  V sum, a, b, g1, g2;
};

// With the differences of 1 and 4, of 2 and 3, taken as they are (`plain`) or reversed. The factors
// are read from `c`, which holds them as members or as constants of its type.
template <bool Plain, class V, class C = TwiddledFactorsOf<V>>
ZOR_INLINE FiveCore<V> five_core(const V* z, const C& c = {}) {
  const V s1 = z[1] + z[4], s2 = z[2] + z[3];
  const V t1 = Plain ? z[1] - z[4] : z[4] - z[1], t2 = z[2] - z[3];
  const V sum = Plain ? s1 + s2 : s2 + s1;
  const V m = z[0] - c.quarter * sum;
  const V e = Plain ? s1 - s2 : s2 - s1;
  if constexpr (Plain) {
    return {z[0] + sum, m + c.lambda1 * e, m - c.lambda1 * e, t1 + c.lambda2 * t2,
            t2 - c.lambda2 * t1};
  } else {
    // 10: h + l1 Q is the half of outputs 2 and 3.
    return {z[0] + sum, m - c.lambda1 * e, m + c.lambda1 * e, t2 + c.lambda2 * t1,
            t1 - c.lambda2 * t2};
  }
}

// 2 x 5 in prime-factor form: the pairs (6 b, 6 b + 5) mod 10, one 5-point core on the sums and
// one on the differences; output v of the sums to row 2 v, of the differences to (2 v + 5) mod 10.
template <Sign S, class V>
ZOR_INLINE Rows<V, 10> fused_ten(const Rows<V, 10>& x) {
  using C = TwiddledFactorsOf<V>;
  V sums[5], differences[5];
  ZOR_UNROLL
  for (int b = 0; b < 5; ++b) {
    sums[b] = x[6 * b % 10] + x[(6 * b + 5) % 10];
    differences[b] = x[6 * b % 10] - x[(6 * b + 5) % 10];
  }
  Rows<V, 10> y;
  const auto five = [&](const V* z, int shift) ZOR_INLINED {
    // hM = a (outputs 1, 4), hP = b (outputs 2, 3); vM, vP the scaled sines.
    const FiveCore<V> core = five_core<false>(z);
    const V v_minus = rounded(C::lambda3 * core.g2), v_plus = rounded(C::lambda3 * core.g1);
    y[shift] = core.sum;
    y[(2 + shift) % 10] = plus_i<S>(core.a, v_minus);
    y[(8 + shift) % 10] = minus_i<S>(core.a, v_minus);
    y[(4 + shift) % 10] = plus_i<S>(core.b, v_plus);
    y[(6 + shift) % 10] = minus_i<S>(core.b, v_plus);
  };
  five(sums, 0);
  five(differences, 5);
  return y;
}

// 2 x 7 in prime-factor form over the pairs (8 n, 8 n + 7) mod 14; each 7-point transform by
// symmetric pairs with chains from the centre for the cosines and, for the sines, chains from a
// rounded product whose order differs between the sums and the differences.
template <Sign S, class V>
ZOR_INLINE Rows<V, 14> fused_fourteen_twiddled(const Rows<V, 14>& x) {
  using C = TwiddledFactorsOf<V>;
  const auto& z = C::zeta;
  const auto& e = C::eta;
  Rows<V, 7> sums, differences;
  ZOR_UNROLL
  for (int n = 0; n < 7; ++n) {
    const int p = 8 * n % 14, q = (p + 7) % 14;
    sums[n] = x[p] + x[q];
    differences[n] = x[p] - x[q];
  }
  Rows<V, 14> y;
  const auto seven = [&](const Rows<V, 7>& w, bool of_differences) ZOR_INLINED {
    V p[4], q[4];
    ZOR_UNROLL
    for (int j = 1; j <= 3; ++j) p[j] = w[j] + w[7 - j], q[j] = w[j] - w[7 - j];
    const V c1 = ((w[0] - z[1] * p[2]) - z[2] * p[3]) + z[0] * p[1];
    const V c2 = ((w[0] - z[2] * p[2]) - z[1] * p[1]) + z[0] * p[3];
    const V c3 = ((w[0] - z[1] * p[3]) - z[2] * p[1]) + z[0] * p[2];
    V f1, f2, f3;
    if (of_differences) {
      f1 = (rounded(e[1] * q[2]) + e[2] * q[3]) + e[0] * q[1];
      f2 = (rounded(e[1] * q[1]) - e[0] * q[3]) - e[2] * q[2];
      f3 = (rounded(e[2] * q[1]) + e[1] * q[3]) - e[0] * q[2];
    } else {
      f1 = (rounded(e[0] * q[1]) + e[2] * q[3]) + e[1] * q[2];
      f2 = (-rounded(e[0] * q[3]) + e[1] * q[1]) - e[2] * q[2];
      f3 = (-rounded(e[0] * q[2]) + e[1] * q[3]) + e[2] * q[1];
    }
    const V out[7] = {((p[1] + p[3]) + p[2]) + w[0],
                      minus_i<S>(c1, f1),
                      minus_i<S>(c2, f2),
                      minus_i<S>(c3, f3),
                      plus_i<S>(c3, f3),
                      plus_i<S>(c2, f2),
                      plus_i<S>(c1, f1)};
    ZOR_UNROLL
    for (int k = 0; k < 7; ++k) y[(2 * k + (of_differences ? 7 : 0)) % 14] = out[k];
  };
  seven(sums, false);
  seven(differences, true);
  return y;
}

// 3 x 5 in Good-Thomas form: 3-point halves over the triples (3 q, 3 q + 5, 3 q + 10) mod 15,
// three 5-point cores, and the products of i sin(2 pi / 3) and i sin(2 pi / 5) merged into real
// factors.
template <Sign S, class V, class C = TwiddledFactorsOf<V>, class F = FactorsOf<V>>
ZOR_INLINE Rows<V, 15> fused_fifteen(const Rows<V, 15>& x) {
  V p[5], h[5], d[5];
  ZOR_UNROLL
  for (int q = 0; q < 5; ++q) {
    const V a0 = x[3 * q], a1 = x[(3 * q + 5) % 15], a2 = x[(3 * q + 10) % 15];
    const V s = a1 + a2;
    p[q] = a0 + s;
    h[q] = a0 - F::half * s;
    d[q] = a2 - a1;
  }
  const FiveCore<V> cp = five_core<true, V, C>(p), ch = five_core<true, V, C>(h);
  const FiveCore<V> cd = five_core<true, V, C>(d);
  Rows<V, 15> y;
  const auto pair = [&](V u, V v, int plus_row, int minus_row) ZOR_INLINED {
    y[plus_row] = plus_i<S>(u, v);
    y[minus_row] = minus_i<S>(u, v);
  };
  y[0] = cp.sum;
  pair(ch.sum, rounded(F::h * cd.sum), 10, 5);
  pair(cp.b, rounded(C::lambda3 * cp.g2), 12, 3);
  pair(cp.a, rounded(C::lambda3 * cp.g1), 9, 6);
  pair(ch.a + C::p35 * cd.g1, rounded(C::lambda3 * (ch.g1 - C::q35 * cd.a)), 14, 1);
  pair(ch.a - C::p35 * cd.g1, rounded(C::lambda3 * (ch.g1 + C::q35 * cd.a)), 4, 11);
  pair(ch.b + C::p35 * cd.g2, rounded(C::lambda3 * (ch.g2 - C::q35 * cd.b)), 2, 13);
  pair(ch.b - C::p35 * cd.g2, rounded(C::lambda3 * (ch.g2 + C::q35 * cd.b)), 7, 8);
  return y;
}

// The forms of the twiddled stages' networks that they share with the first stages, and their
// operand orders: single precision's 3, 5 and 14 turn from zero, double precision's exactly; the 8
// takes the difference of its pair (3, 7) from the later point, and single precision's reverses
// the even half's difference backward; the 6 takes the difference of its pair (1, 4) from the
// later point and reverses its sine differences backward; the 7 is turned forward and nests its
// third sine chain; the 9 takes its differences as the forward first stage does; the 11 is turned
// forward, and single precision's backward too; single precision's 12 takes group 3's difference
// as b - c; the 16 of both precisions goes by radix-2 splits and takes the later difference of its
// rotated points.
template <class T, Sign S>
struct TwiddledForms : FusedForms<T, S> {
  static constexpr TurnForm turn = sizeof(T) == 4 ? TurnForm::from_zero : TurnForm::exact;
  static constexpr EightOrder eight{true, sizeof(T) == 4};
  static constexpr SixOrder six{true, true};
  static constexpr SevenOrder seven{S == forward, true};
  static constexpr NineOrder nine{};
  static constexpr bool eleven_turned = S == forward || sizeof(T) == 4;
  static constexpr bool sixteen_four_by_four = false;
  static constexpr SixteenOrder sixteen{.later_difference = true};
  static constexpr TwelveOrder twelve =
      sizeof(T) == 4 ? TwelveOrder{.reversed = {false, false, false, true}} : TwelveOrder{};
};

// The network of a twiddled stage of radix R. Single precision takes the first stages' 14, and
// 13 as double precision does.
template <int R, Sign S, class V>
ZOR_INLINE Rows<V, R> twiddled_network(const Rows<V, R>& x) {
  constexpr bool single = sizeof(typename V::Scalar) == 4;
  if constexpr (R == 2) {
    return two_point(x[0], x[1]);
  } else if constexpr (R == 4) {
    return four_point<S>(x[0], x[1], x[2], x[3]);
  } else if constexpr (R == 10) {
    return fused_ten<S>(x);
  } else if constexpr (R == 14 && !single) {
    return fused_fourteen_twiddled<S>(x);
  } else if constexpr (R == 15) {
    return fused_fifteen<S>(x);
  } else if constexpr (R == 13 && single) {
    return fused_thirteen<S>(x);
  } else {
    return fused_network<R, S, V, TwiddledForms<typename V::Scalar, S>>(x);
  }
}

template <int R>
inline constexpr bool has_twiddled_network = R >= 2 && R <= 16;

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
