// The fixed fused networks of the AVX-512 interleaved first stages, radices 3 to 16.
//
// Each is a chain of fused steps with real factors and no complex product: the cosine half A and
// the sine half B of an output pair are nested sums whose factors are ratios of successive
// coefficients, and the pair is A -+ i B. The factors are the stored constants of their precision,
// which bind as written: a few lie one unit away from the nearest value of their closed form. The
// order of every step is part of the result. Written for the forward transform, a network gives
// the backward one when its turns by -i become turns by i (`Sign`).
//
// The networks of 7, 8, 9, 11 and 13 take their factor set as a parameter: other families store
// some of the same factors a unit away, with the names and places of FusedFactors. The 6, 7, 8,
// 9, 11, 12 and 16 take the orders of their operands too (SixOrder, SevenOrder, EightOrder,
// NineOrder, the turned 11, TwelveOrder, SixteenOrder), and the 3, 5 and 14 the form of their
// turns by i (TurnForm), which only signs of zero show.
#pragma once

#include <cstddef>

#include "butterflies/rows.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

template <class T>
struct FusedFactors;

template <>
struct FusedFactors<double> {
  static constexpr double half = 0.5, h = 0.8660254037844386;
  static constexpr double sqrt_half = 0.70710678118654757;
  // 3 and 5: the cosines and minus the sines; those of 4 pi / 5 as formed in double arithmetic.
  static constexpr double sin3 = -0.8660254037844386;
  static constexpr double cos5_1 = 0.30901699437494745, cos5_2 = -0.8090169943749473;
  static constexpr double sin5_1 = -0.9510565162951535, sin5_2 = -0.5877852522924732;
  // 7: alpha = -cos 3, beta = -cos 1 / cos 3, phi = -cos 2 / cos 1, delta = sin 2,
  // gamma = sin 1 / sin 2, epsilon = sin 3 / sin 1 (of 2 pi k / 7).
  static constexpr double alpha7 = 0.900968867902419, beta7 = 0.6920214716300959;
  static constexpr double phi7 = 0.35689586789220945, delta7 = 0.9749279121818236;
  static constexpr double gamma7 = 0.8019377358048383, epsilon7 = 0.5549581320873712;
  // 9: kappa 1 ... 17.
  static constexpr double nine[18] = {0,
                                      0.66666666666666663,
                                      0.85286853195244317,
                                      0.6736481776669303,
                                      0.89819757022257374,
                                      0.87938524157181674,
                                      0.98480775301220802,
                                      0.93969262078590843,
                                      0.8263518223330697,
                                      0.42027662546120614,
                                      0.90760373454795229,
                                      0.34729635533386066,
                                      0.72668159690567746,
                                      0.96890879587423662,
                                      0.58625682771454446,
                                      0.20360485955485241,
                                      0.15270364466613931,
                                      0.43969262078590837};
  // 11: zeta 0 ... 4 for the cosine chains, eta 0 ... 5 for the sine chains.
  static constexpr double zeta11[5] = {0.95949297361449737, 0.87676883100258929,
                                       0.77843445333465178, 0.63435627068242451,
                                       0.3425847256816375};
  static constexpr double eta11[6] = {0.98982144188093268, 0.91898594722899474,
                                      0.83083002600377287, 0.71537032345342966,
                                      0.52110855811320267, 0.37278559777179221};
  // 13: lambda 1 ... 21.
  static constexpr double thirteen[22] = {0,
                                          0.90417622199084824,
                                          0.57514072947400308,
                                          0.51652078062348972,
                                          0.30046260628866578,
                                          0.2517685164318833,
                                          0.50353703286376661,
                                          0.083333333333333329,
                                          0.58170477851051572,
                                          0.85954253509877487,
                                          0.52202638516127498,
                                          0.95780599259466515,
                                          0.60047727193266531,
                                          0.85348000185982398,
                                          0.61226465037675659,
                                          0.038632954644348169,
                                          0.30277563773199462,
                                          0.76933881757298062,
                                          0.5149187780863157,
                                          0.6865583707817543,
                                          0.2261094450357824,
                                          0.30147926004770986};
  // 14: the plain cosines (magnitudes) and sines of 2 pi k / 7.
  static constexpr double omega14[3] = {0.62348980185873359, 0.22252093395631434,
                                        0.90096886790241903};
  static constexpr double sigma14[3] = {0.7818314824680298, 0.97492791218182362,
                                        0.43388373911755823};
  // 16: cos(pi / 8) and tan(pi / 8).
  static constexpr double gamma16 = 0.92387953251128674, tau16 = 0.41421356237309503;
};

// Single precision: the nearest floats, and networks of their own for 13 and 16.
template <>
struct FusedFactors<float> {
  static constexpr float half = 0.5f, h = 0.866025388f;
  static constexpr float sqrt_half = 0.707106769f;
  static constexpr float sin3 = -0.86602539f;
  static constexpr float cos5_1 = 0.309017f, cos5_2 = -0.809017f;
  static constexpr float sin5_1 = -0.95105654f, sin5_2 = -0.58778524f;
  static constexpr float alpha7 = 0.9009688496589661f, beta7 = 0.6920214891433716f;
  static constexpr float phi7 = 0.3568958640098572f, delta7 = 0.9749279022216797f;
  static constexpr float gamma7 = 0.8019377589225769f, epsilon7 = 0.5549581050872803f;
  static constexpr float nine[18] = {
      0,           0.666666687f, 0.852868557f, 0.673648179f, 0.898197591f, 0.879385233f,
      0.98480773f, 0.939692616f, 0.826351821f, 0.420276612f, 0.907603741f, 0.347296357f,
      0.72668159f, 0.968908787f, 0.586256802f, 0.203604862f, 0.152703643f, 0.439692616f};
  static constexpr float zeta11[5] = {0.959492981f, 0.876768827f, 0.778434455f, 0.634356260f,
                                      0.342584729f};
  static constexpr float eta11[6] = {0.989821434f, 0.918985963f, 0.830830038f,
                                     0.715370297f, 0.521108568f, 0.372785598f};
  static constexpr float omega14[3] = {0.6234897971153259f, 0.22252093255519867f,
                                       0.9009688496589661f};
  static constexpr float sigma14[3] = {0.7818315029144287f, 0.9749279022216797f,
                                       0.4338837265968323f};
  static constexpr float gamma16 = 0.923879504f, tau16 = 0.414213568f;
  // 13 by rotations of the coset transforms: 1/12, the pair weights, then the tangents and
  // scales of the sine halves, in the order of their steps.
  static constexpr float twelfth = 0.0833333358f;
  static constexpr float cosine13[12] = {0.30147925f,  0.226109445f, 0.686558366f, 0.514918804f,
                                         0.769338846f, 0.503537059f, 0.251768529f, 0.859542549f,
                                         0.581704795f, 0.300462604f, 0.516520798f, 0};
  static constexpr float sine13[10] = {
      0.302775651f, 0.0386329554f, 0.612264633f, 0.853479981f, 0.957805991f,
      0.52202636f,  0.600477278f,  0.904176235f, 0.575140715f, 0};
  // 13 by the network of double precision, which the twiddled stages take: lambda 1 ... 21.
  static constexpr float thirteen[22] = {
      0,           0.90417624f,  0.5751407f,  0.5165208f,   0.3004626f,  0.25176853f,
      0.50353706f, 0.083333336f, 0.5817048f,  0.85954255f,  0.52202636f, 0.957806f,
      0.6004773f,  0.85348f,     0.61226463f, 0.038632955f, 0.30277565f, 0.76933885f,
      0.5149188f,  0.68655837f,  0.22610945f, 0.30147925f};
};

template <class T>
inline constexpr bool has_fused_factors = sizeof(T) == 8 || sizeof(T) == 4;

template <class V>
using FactorsOf = FusedFactors<typename V::Scalar>;

// a - i b and a + i b of the forward transform; the signs of the turns exchange backward.
template <Sign S, class V>
ZOR_INLINE V minus_i(V a, V b) {
  return a + quarter_turn<S>(b);
}

template <Sign S, class V>
ZOR_INLINE V plus_i(V a, V b) {
  return a - quarter_turn<S>(b);
}

// How a network turns a value by i before it adds or subtracts it whole: exactly, or as a family
// forms i z from zero, (0 - z_im, z_re) (`from_zero`), or with both parts through a step with zero
// operands, (0 - z_im, 0 + z_re) (`through_zero`). Only the signs of zero differ.
enum class TurnForm { exact, from_zero, through_zero };

// a - i b and a + i b of the forward transform with i b formed as F says.
template <Sign S, TurnForm F, class V>
ZOR_INLINE V minus_i_as(V a, V b) {
  if constexpr (F == TurnForm::exact) {
    return minus_i<S>(a, b);
  } else {
    const V zero = F == TurnForm::from_zero ? simd::broadcast_pair<V>(0.0, -0.0) : V{};
    const V turned = simd::subtract_add(zero, simd::swap(b));
    return S == forward ? a - turned : a + turned;
  }
}

template <Sign S, TurnForm F, class V>
ZOR_INLINE V plus_i_as(V a, V b) {
  if constexpr (F == TurnForm::exact) {
    return plus_i<S>(a, b);
  } else {
    return minus_i_as<opposite(S), F>(a, b);
  }
}

// Outputs k = a - i b and R - k = a + i b of the forward transform.
template <Sign S, class V, std::size_t R>
ZOR_INLINE void conjugate_pair(Rows<V, R>& y, int k, V a, V b) {
  y[k] = minus_i<S>(a, b);
  y[R - k] = plus_i<S>(a, b);
}

// Symmetric pair sums and differences: u_j = x_j + x_(R-j), v_j = x_j - x_(R-j), j >= 1.
template <int R, class V>
struct PairsOf {
  Rows<V, R / 2 + 1> u, v;
};

template <int R, class V>
ZOR_INLINE PairsOf<R, V> fold_pairs(const Rows<V, R>& x) {
  PairsOf<R, V> p{};
  ZOR_UNROLL
  for (int j = 1; j <= (R - 1) / 2; ++j) {
    p.u[j] = x[j] + x[R - j];
    p.v[j] = x[j] - x[R - j];
  }
  return p;
}

template <Sign S, class V, TurnForm F = TurnForm::exact>
ZOR_INLINE Rows<V, 3> fused_three(const Rows<V, 3>& x) {
  using C = FactorsOf<V>;
  const V u = x[1] + x[2], v = x[1] - x[2];
  const V a = x[0] + -C::half * u;
  const V t = rounded(C::sin3 * v);
  return {x[0] + u, plus_i_as<S, F>(a, t), minus_i_as<S, F>(a, t)};
}

template <Sign S, class V, TurnForm F = TurnForm::exact>
ZOR_INLINE Rows<V, 5> fused_five(const Rows<V, 5>& x) {
  using C = FactorsOf<V>;
  const auto [u, v] = fold_pairs<5>(x);
  const V a1 = (x[0] + C::cos5_2 * u[2]) + C::cos5_1 * u[1];
  const V a2 = (x[0] + C::cos5_2 * u[1]) + C::cos5_1 * u[2];
  const V t1 = C::sin5_1 * v[1] + rounded(C::sin5_2 * v[2]);
  const V t2 = C::sin5_2 * v[1] - rounded(C::sin5_1 * v[2]);
  return {x[0] + (u[1] + u[2]), plus_i_as<S, F>(a1, t1), plus_i_as<S, F>(a2, t2),
          minus_i_as<S, F>(a2, t2), minus_i_as<S, F>(a1, t1)};
}

// The operand order of a 6, which changes signs of zero only: `later_difference` takes the
// difference of the pair (1, 4) as x_4 - x_1, whose 3-point transform then takes (b0, b1, b2) with
// the sine difference b1 - b2; `backward_reversed` has a backward network take both sine
// differences the other way round and keep the turns of the forward one.
struct SixOrder {
  bool later_difference = false;
  bool backward_reversed = false;
};

// 2 x 3 without twiddles: the 3-point transforms of the sums and of (b0, -b1, b2).
template <Sign S, class V, SixOrder O = SixOrder{}>
ZOR_INLINE Rows<V, 6> fused_six(const Rows<V, 6>& x) {
  using C = FactorsOf<V>;
  constexpr bool reversed = S == backward && O.backward_reversed;
  static_assert(!reversed || O.later_difference);
  constexpr Sign T = reversed ? forward : S;
  Rows<V, 3> a, b;
  ZOR_UNROLL
  for (int m = 0; m < 3; ++m) a[m] = x[m] + x[m + 3], b[m] = x[m] - x[m + 3];
  if constexpr (O.later_difference) b[1] = x[4] - x[1];
  const V even = a[1] + a[2], odd = O.later_difference ? b[1] + b[2] : b[2] - b[1];
  const V e = a[0] - C::half * even, f = rounded(C::h * (reversed ? a[2] - a[1] : a[1] - a[2]));
  const V o = b[0] - C::half * odd;
  const V g = rounded(C::h * (!O.later_difference ? b[1] + b[2]
                              : reversed          ? b[2] - b[1]
                                                  : b[1] - b[2]));
  const V y1 = O.later_difference ? plus_i<T>(o, g) : minus_i<T>(o, g);
  const V y5 = O.later_difference ? minus_i<T>(o, g) : plus_i<T>(o, g);
  return {a[0] + even, y1, minus_i<T>(e, f), b[0] + odd, plus_i<T>(e, f), y5};
}

// The operand order of a 7, which changes signs of zero only: `turned` takes the differences as
// x_(7-j) - x_j and exchanges the outputs of each pair; `nested_third` sums the third sine chain
// as v_3 - gamma (v_2 - epsilon v_1) rather than v_3 + gamma (epsilon v_1 - v_2).
struct SevenOrder {
  bool turned = false;
  bool nested_third = false;
};

// Symmetric pairs, each sum of three products as nested fused steps with ratio factors.
template <Sign S, class V, class C = FactorsOf<V>, SevenOrder O = SevenOrder{}>
ZOR_INLINE Rows<V, 7> fused_seven(const Rows<V, 7>& x) {
  auto [u, v] = fold_pairs<7>(x);
  if constexpr (O.turned) {
    ZOR_UNROLL
    for (int j = 1; j <= 3; ++j) v[j] = x[7 - j] - x[j];
  }
  const auto cosine = [&](V p, V q, V r) {
    return x[0] - C::alpha7 * (p - C::beta7 * (q - C::phi7 * r));
  };
  const V a1 = cosine(u[3], u[1], u[2]), a2 = cosine(u[2], u[3], u[1]);
  const V a3 = cosine(u[1], u[2], u[3]);
  const V b1 = rounded(C::delta7 * (v[2] + C::gamma7 * (v[1] + C::epsilon7 * v[3])));
  const V b2 = rounded(C::delta7 * (v[1] - C::gamma7 * (v[3] + C::epsilon7 * v[2])));
  const V b3 = O.nested_third
                   ? rounded(C::delta7 * (v[3] - C::gamma7 * (v[2] - C::epsilon7 * v[1])))
                   : rounded(C::delta7 * (v[3] + C::gamma7 * (C::epsilon7 * v[1] - v[2])));
  Rows<V, 7> y;
  y[0] = x[0] + (u[1] + (u[2] + u[3]));
  const V a[4] = {{}, a1, a2, a3}, b[4] = {{}, b1, b2, b3};
  ZOR_UNROLL
  for (int k = 1; k <= 3; ++k) {
    y[k] = O.turned ? plus_i<S>(a[k], b[k]) : minus_i<S>(a[k], b[k]);
    y[7 - k] = O.turned ? minus_i<S>(a[k], b[k]) : plus_i<S>(a[k], b[k]);
  }
  return y;
}

// The operand order of an 8, which changes signs of zero only: `later_difference` takes the
// difference of the pair (3, 7) as x_7 - x_3, the odd half's sum b_1 + b_3 and its difference as
// b_3 - b_1 forward and b_1 - b_3 backward; `backward_reversed` has a backward network take the
// even half's difference as a_1 - a_3 and keep the turns of the forward one.
struct EightOrder {
  bool later_difference = false;
  bool backward_reversed = false;
};

// One radix-2 step on the points four apart, then two 4-point transforms; the rotations of the
// odd half by w and w^3 are folded into four fused steps with sqrt(1/2).
template <Sign S, class V, class C = FactorsOf<V>, EightOrder O = EightOrder{}>
ZOR_INLINE Rows<V, 8> fused_eight(const Rows<V, 8>& x) {
  constexpr bool reversed = S == backward && O.backward_reversed;
  constexpr bool opposite_sum = O.later_difference && S == forward;
  Rows<V, 4> a, b;
  ZOR_UNROLL
  for (int m = 0; m < 4; ++m) a[m] = x[m] + x[m + 4], b[m] = x[m] - x[m + 4];
  if constexpr (O.later_difference) b[3] = x[7] - x[3];
  const V s = a[0] + a[2], t = a[1] + a[3], p = a[0] - a[2];
  const V q = reversed ? a[1] - a[3] : a[3] - a[1];
  constexpr Sign even = reversed ? forward : S;
  const V f = O.later_difference ? b[1] + b[3] : b[1] - b[3];
  const V e = !O.later_difference ? b[1] + b[3] : opposite_sum ? b[3] - b[1] : b[1] - b[3];
  const V q1 = b[0] + C::sqrt_half * f, p1 = b[0] - C::sqrt_half * f;
  const V u1 = opposite_sum ? b[2] - C::sqrt_half * e : b[2] + C::sqrt_half * e;
  const V v1 = opposite_sum ? b[2] + C::sqrt_half * e : b[2] - C::sqrt_half * e;
  return {s + t, minus_i<S>(q1, u1), plus_i<even>(p, q),  plus_i<S>(p1, v1),
          s - t, minus_i<S>(p1, v1), minus_i<even>(p, q), plus_i<S>(q1, u1)};
}

// The operand order of a 9, which changes signs of zero only: `earlier_difference` takes the
// difference of class 0 as x_3 - x_6 and the sine half of outputs 3 and 6 as h (sigma_1 -
// sigma_2), the sine chains of outputs 1, 2 and 4 then for that sign, and keeps the turns of the
// other direction on outputs 3 to 6.
struct NineOrder {
  bool earlier_difference = false;
};

// 3 x 3 over the residues modulo 3: the halves of each output pair straight from the classes'
// middles and differences, the twiddles folded into the chains' factors.
template <Sign S, class V, class C = FactorsOf<V>, NineOrder O = NineOrder{}>
ZOR_INLINE Rows<V, 9> fused_nine(const Rows<V, 9>& x) {
  const auto& k = C::nine;
  constexpr bool earlier = O.earlier_difference;
  constexpr Sign T = earlier ? opposite(S) : S;
  V sigma[3], mu[3];
  ZOR_UNROLL
  for (int b = 0; b < 3; ++b) {
    const V pair = x[b + 3] + x[b + 6];
    sigma[b] = x[b] + pair;
    mu[b] = x[b] - C::half * pair;
  }
  const V d0 = earlier ? x[3] - x[6] : x[6] - x[3], d1 = x[4] - x[7], d2 = x[8] - x[5];
  const V sums = sigma[1] + sigma[2];
  const V e = sigma[0] - C::half * sums;
  const V f = rounded(C::h * (earlier ? sigma[1] - sigma[2] : sigma[2] - sigma[1]));
  const V p1 = mu[2] - k[16] * d2, p2 = d1 + k[13] * mu[1];
  const V p3 = d2 + k[15] * mu[2], p4 = mu[1] - k[12] * d1;
  const V g = p3 + k[4] * p4, g_ = p3 - k[4] * p4;
  const V h = p1 + k[3] * p2, h_ = p1 - k[3] * p2;
  const V a1 = mu[0] + k[2] * g;
  const V b1 = rounded(k[6] * (earlier ? h + k[5] * d0 : h - k[5] * d0));
  const V a4 = mu[0] + k[2] * (h_ - C::half * g);
  const V n1 = g_ + k[1] * h;
  const V b4 = rounded(C::h * (earlier ? d0 - k[2] * n1 : d0 + k[2] * n1));
  const V a2 = mu[0] - k[7] * (mu[2] - k[10] * (d1 - k[11] * (d2 - k[14] * mu[1])));
  const V chain2 = mu[1] - k[8] * (d2 - k[9] * (mu[2] - k[17] * d1));
  const V b2 = rounded(k[6] * (earlier ? chain2 - k[5] * d0 : chain2 + k[5] * d0));
  return {sigma[0] + sums,  minus_i<S>(a1, b1), minus_i<S>(a2, b2),
          plus_i<T>(e, f),  plus_i<T>(a4, b4),  minus_i<T>(a4, b4),
          minus_i<T>(e, f), plus_i<S>(a2, b2),  plus_i<S>(a1, b1)};
}

// Five symmetric pairs; each half one nested chain with the coefficients in decreasing
// magnitude. A chain's pairs and the signs of its sine chain are those of its output. Output 0
// sums the pairs from the last inward, or with a running sum from x_0.
// The sine chain of row `Regrouped` sums its two innermost terms into one accumulator, the
// second with sin(pi / 11) / sin(3 pi / 11). `Turned` takes the differences as x_(11-j) - x_j,
// which exchanges the turns of every pair.
template <Sign S, bool RunningSum, class V, class C = FactorsOf<V>, int Regrouped = 4,
          bool Turned = false>
ZOR_INLINE Rows<V, 11> fused_eleven(const Rows<V, 11>& x) {
  const auto& z = C::zeta11;
  const auto& e = C::eta11;
  auto [u, v] = fold_pairs<11>(x);
  if constexpr (Turned) {
    ZOR_UNROLL
    for (int j = 1; j <= 5; ++j) v[j] = x[11 - j] - x[j];
  }
  constexpr int order[6][5] = {
      {}, {5, 1, 4, 2, 3}, {3, 5, 2, 1, 4}, {2, 4, 5, 3, 1}, {4, 3, 1, 5, 2}, {1, 2, 3, 4, 5}};
  Rows<V, 11> y;
  y[0] = RunningSum ? ((((x[0] + u[1]) + u[2]) + u[3]) + u[4]) + u[5]
                    : x[0] + (u[1] + (u[2] + (u[3] + (u[4] + u[5]))));
  // The sine chains; where the leading coefficient is negative the pair's outputs exchange.
  const V b[6] = {
      {},
      rounded(e[0] * (v[3] + e[1] * (v[2] + e[2] * (v[4] + e[3] * (v[1] + e[4] * v[5]))))),
      rounded(e[0] * (v[4] - e[1] * (v[1] + e[2] * (v[2] - e[3] * (v[5] + e[4] * v[3]))))),
      Regrouped == 3
          ? rounded(e[0] * (v[1] - e[1] * (v[3] - e[2] * ((v[5] + e[3] * v[4]) - e[5] * v[2]))))
          : rounded(e[0] * (v[1] - e[1] * (v[3] - e[2] * (v[5] + e[3] * (v[4] - e[4] * v[2]))))),
      Regrouped == 4
          ? rounded(e[0] * (v[2] + e[1] * (v[5] - e[2] * ((v[1] + e[3] * v[3]) + e[5] * v[4]))))
          : rounded(e[0] * (v[2] + e[1] * (v[5] - e[2] * (v[1] + e[3] * (v[3] + e[4] * v[4]))))),
      rounded(e[0] * (v[5] - e[1] * (v[4] - e[2] * (v[3] - e[3] * (v[2] - e[4] * v[1]))))),
  };
  ZOR_UNROLL
  for (int q = 1; q <= 5; ++q) {
    const int* j = order[q];
    const V a =
        x[0] -
        z[0] * (u[j[0]] - z[1] * (u[j[1]] - z[2] * (u[j[2]] - z[3] * (u[j[3]] - z[4] * u[j[4]]))));
    const bool exchanged = (q == 2 || q == 4) != Turned;
    y[q] = exchanged ? plus_i<S>(a, b[q]) : minus_i<S>(a, b[q]);
    y[11 - q] = exchanged ? minus_i<S>(a, b[q]) : plus_i<S>(a, b[q]);
  }
  return y;
}

// The operand order of a 12, which changes signs of zero only. Group n's difference is c - b of
// its points (a, b, c), or b - c where `reversed[n]` (groups 0 and 2, and 0 and 1, alike); the
// sums and differences of the differences and the signs of the fused steps follow, and the sine
// halves of outputs 2 and 10 may be formed as the sums of groups 0 and 2 less those of 1 and 3.
// A backward network takes every difference the other way round where `backward_reversed`:
// outputs 2, 4, 8 and 10 then keep the turns of the forward one.
struct TwelveOrder {
  bool reversed[4] = {};
  bool backward_reversed = false;
  bool even_sines_first = false;
};

// Prime factor 3 x 4 without twiddles: group n holds the points (3n + 4m) mod 12.
template <Sign S, class V, TwelveOrder O = TwelveOrder{}>
ZOR_INLINE Rows<V, 12> fused_twelve(const Rows<V, 12>& x) {
  using C = FactorsOf<V>;
  constexpr bool flip = S == backward && O.backward_reversed;
  constexpr bool r[4] = {O.reversed[0] != flip, O.reversed[1] != flip, O.reversed[2] != flip,
                         O.reversed[3] != flip};
  static_assert(r[0] == r[2] && r[0] == r[1]);
  V sigma[4], mu[4], d[4];
  ZOR_UNROLL
  for (int n = 0; n < 4; ++n) {
    const V a = x[3 * n], b = x[(3 * n + 4) % 12], c = x[(3 * n + 8) % 12];
    const V pair = b + c;
    sigma[n] = a + pair;
    mu[n] = a - C::half * pair;
    d[n] = r[n] ? b - c : c - b;
  }
  const V s = sigma[0] + sigma[2], t = sigma[1] + sigma[3];
  const V p = sigma[0] - sigma[2], q = sigma[1] - sigma[3];
  const V m_plus = mu[0] + mu[2], m_minus = mu[0] - mu[2];
  const V n_plus = mu[1] + mu[3], n_minus = mu[1] - mu[3];
  const V d_plus = d[0] + d[2], d_minus = d[0] - d[2];
  constexpr bool alike = r[1] == r[3];
  const V e_plus = alike ? d[1] + d[3] : d[1] - d[3];
  const V e_minus = alike ? d[1] - d[3] : d[1] + d[3];
  const V a1 = r[1] ? m_minus - C::h * e_minus : m_minus + C::h * e_minus;
  const V b1 = r[0] ? n_minus + C::h * d_minus : n_minus - C::h * d_minus;
  const V a5 = r[1] ? m_minus + C::h * e_minus : m_minus - C::h * e_minus;
  const V b5 = r[0] ? n_minus - C::h * d_minus : n_minus + C::h * d_minus;
  const V a2 = m_plus - n_plus;
  const V b2 = rounded(C::h * (O.even_sines_first ? d_plus - e_plus : e_plus - d_plus));
  const V a4 = m_plus + n_plus, b4 = rounded(C::h * (d_plus + e_plus));
  // The turns of the rows of the sine halves b2 and b4, which reversed differences negate.
  constexpr Sign S2 = r[0] != O.even_sines_first ? opposite(S) : S;
  constexpr Sign S4 = r[0] ? opposite(S) : S;
  return {s + t,
          minus_i<S>(a1, b1),
          plus_i<S2>(a2, b2),
          plus_i<S>(p, q),
          plus_i<S4>(a4, b4),
          minus_i<S>(a5, b5),
          s - t,
          plus_i<S>(a5, b5),
          minus_i<S4>(a4, b4),
          minus_i<S>(p, q),
          minus_i<S2>(a2, b2),
          plus_i<S>(a1, b1)};
}

// Output 0 and the pairs of 13 from the cosine and sine halves k = 1 ... 6 of both networks:
// output k is A_k - i B_k, but for k = 1 and 3, whose sine halves carry the opposite sign.
template <Sign S, class V>
ZOR_INLINE Rows<V, 13> thirteen_of_halves(V zero, const Rows<V, 7>& a, const Rows<V, 7>& b) {
  Rows<V, 13> y;
  y[0] = zero;
  ZOR_UNROLL
  for (int k = 1; k <= 6; ++k) conjugate_pair<S>(y, k == 1 || k == 3 ? 13 - k : k, a[k], b[k]);
  return y;
}

// The halves over the cosets of {1, 3, 9} modulo 13: coset sums, 3-point middles and coset
// differences, then one network of fused steps for the six cosine and the six sine halves.
template <Sign S, class V, class C = FactorsOf<V>>
ZOR_INLINE Rows<V, 13> fused_thirteen(const Rows<V, 13>& x) {
  const auto& l = C::thirteen;
  const V s1 = x[4] + x[10], big_s1 = x[12] + s1;
  const V s2 = x[3] + x[9], big_s2 = x[1] + s2;
  const V e = big_s1 + big_s2;
  const V s3 = x[5] + x[8], s4 = x[6] + x[11], s5 = x[2] + x[7];
  const V h = s4 + s5, f = s3 + h;
  const V total = e + f;
  const V d1 = x[10] - x[4], d2 = x[9] - x[3], d3 = x[11] - x[6], d4 = x[7] - x[2];
  const V d5 = x[8] - x[5];
  const V m1 = x[1] - C::half * s2, m2 = C::half * s1 - x[12], centre = s3 - C::half * h;

  const V d = e - f;
  const V u = d1 - d2, u_ = d3 - d4, w = u - u_, w_ = u + u_;
  const V m = m1 - m2, k = m - centre, k_ = m + centre;
  const V a1 = k - l[18] * w;
  const V a2 = a1 + l[8] * d;
  const V a3 = w_ + l[21] * k_;
  const V a4 = x[0] - l[7] * total;
  const V a5 = a4 + l[6] * a3;
  const V c1 = a5 + l[3] * a2, c5 = a5 - l[3] * a2;
  const V a6 = w + l[19] * k;
  const V a7 = k_ - l[20] * w_;
  const V a8 = a7 + l[17] * a6, a9 = a7 - l[17] * a6;
  const V a10 = d - l[9] * a1;
  const V a11 = a4 - l[5] * a3;
  const V a12 = a11 - l[4] * a10, a13 = a11 + l[4] * a10;
  const V c2 = a12 + l[6] * a8, c6 = a12 - l[6] * a8;
  const V c3 = a13 + l[6] * a9, c4 = a13 - l[6] * a9;

  const V f1 = big_s2 - big_s1, f2 = d3 + d4, f3 = d5 + f2, f4 = s4 - s5, f5 = m1 + m2;
  const V f6 = d1 + d2, f7 = d5 - C::half * f2;
  const V b1 = f3 - l[16] * f1;
  const V b2 = f5 - C::h * f4;
  const V b3 = f7 - C::h * f6;
  const V b4 = b3 + l[14] * b2;
  const V b5 = f5 + C::h * f4;
  const V b6 = f7 + C::h * f6;
  const V b7 = b6 + l[15] * b5;
  const V b8 = b7 - l[13] * b4;
  const V b9 = b8 + l[11] * b1;
  const V b10 = b7 + l[13] * b4;
  const V b11 = b2 - l[14] * b3;
  const V b12 = b5 - l[15] * b6;
  const V b13 = b12 - l[13] * b11;
  const V b14 = f1 + l[16] * f3;
  const V b15 = b14 - l[10] * b13;
  const V b16 = b15 + l[1] * b10;
  const V b17 = b12 + l[13] * b11;
  const V b18 = b1 - l[10] * b8;
  const V b19 = b18 - l[1] * b17, b20 = b18 + l[1] * b17;
  const V b21 = b13 + l[11] * b14;
  const V b22 = b15 - l[1] * b10;
  const V sine1 = rounded(l[12] * b9), sine2 = rounded(l[2] * b16), sine3 = rounded(l[2] * b19);
  const V sine4 = rounded(l[2] * b20), sine5 = rounded(l[12] * b21), sine6 = rounded(l[2] * b22);
  return thirteen_of_halves<S>(x[0] + total, Rows<V, 7>{V{}, c1, c2, c3, c4, c5, c6},
                               Rows<V, 7>{V{}, sine1, sine2, sine3, sine4, sine5, sine6});
}

// Prime factor 2 x 7 without twiddles; each 7-point transform by symmetric pairs with the plain
// cosines and sines, v_j = z_(7-j) - z_j, output k = A + i T and 7 - k = A - i T.
template <Sign S, class V, TurnForm F = TurnForm::exact>
ZOR_INLINE Rows<V, 14> fused_fourteen(const Rows<V, 14>& x) {
  using C = FactorsOf<V>;
  const auto& w = C::omega14;
  const auto& s = C::sigma14;
  Rows<V, 7> a, b;
  ZOR_UNROLL
  for (int n = 0; n < 7; ++n) {
    const V p = x[2 * n % 14], q = x[(2 * n + 7) % 14];
    a[n] = p + q, b[n] = p - q;
  }
  Rows<V, 14> y;
  const auto seven = [&](const Rows<V, 7>& z, bool odd) ZOR_INLINED {
    V u[4], v[4];
    ZOR_UNROLL
    for (int j = 1; j <= 3; ++j) u[j] = z[j] + z[7 - j], v[j] = z[7 - j] - z[j];
    const V c1 = ((z[0] - w[1] * u[2]) - w[2] * u[3]) + w[0] * u[1];
    const V c2 = ((z[0] - w[1] * u[1]) - w[2] * u[2]) + w[0] * u[3];
    const V c3 = ((z[0] - w[2] * u[1]) - w[1] * u[3]) + w[0] * u[2];
    V t1, t2, t3;
    if (odd) {
      t1 = (rounded(s[2] * v[3]) + s[1] * v[2]) + s[0] * v[1];
      t2 = (rounded(s[1] * v[1]) - s[2] * v[2]) - s[0] * v[3];
      t3 = (rounded(s[1] * v[3]) - s[0] * v[2]) + s[2] * v[1];
    } else {
      t1 = (rounded(s[0] * v[1]) + s[1] * v[2]) + s[2] * v[3];
      t2 = (-rounded(s[0] * v[3]) - s[2] * v[2]) + s[1] * v[1];
      t3 = (-rounded(s[0] * v[2]) + s[1] * v[3]) + s[2] * v[1];
    }
    const V out[7] = {z[0] + (u[1] + (u[2] + u[3])), plus_i_as<S, F>(c1, t1),
                      plus_i_as<S, F>(c2, t2),       plus_i_as<S, F>(c3, t3),
                      minus_i_as<S, F>(c3, t3),      minus_i_as<S, F>(c2, t2),
                      minus_i_as<S, F>(c1, t1)};
    ZOR_UNROLL
    for (int k = 0; k < 7; ++k) y[(8 * k + (odd ? 7 : 0)) % 14] = out[k];
  };
  seven(a, false);
  seven(b, true);
  return y;
}

// 2 x 7 by halves: the sums x_j + x_(j+7) give the even outputs, the differences, with the sign
// of every odd one turned, the odd outputs; each half by symmetric pairs from z_0 onward, the
// plain cosines and sines left to right, and output k = A - i S forward.
template <Sign S, class V, TurnForm F = TurnForm::exact>
ZOR_INLINE Rows<V, 14> fused_fourteen_by_halves(const Rows<V, 14>& x) {
  using C = FactorsOf<V>;
  const auto& c = C::omega14;
  const auto& t = C::sigma14;
  Rows<V, 7> a, b;
  ZOR_UNROLL
  for (int j = 0; j < 7; ++j) {
    a[j] = x[j] + x[j + 7];
    b[j] = j % 2 ? x[j + 7] - x[j] : x[j] - x[j + 7];
  }
  Rows<V, 14> y;
  const auto seven = [&](const Rows<V, 7>& z, int first) ZOR_INLINED {
    V p[4], m[4];
    ZOR_UNROLL
    for (int j = 1; j <= 3; ++j) p[j] = z[j] + z[7 - j], m[j] = z[j] - z[7 - j];
    const V c1 = ((z[0] + c[0] * p[1]) - c[1] * p[2]) - c[2] * p[3];
    const V c2 = ((z[0] - c[1] * p[1]) - c[2] * p[2]) + c[0] * p[3];
    const V c3 = ((z[0] - c[2] * p[1]) + c[0] * p[2]) - c[1] * p[3];
    const V s1 = (rounded(t[0] * m[1]) + t[1] * m[2]) + t[2] * m[3];
    const V s2 = (rounded(t[1] * m[1]) - t[2] * m[2]) - t[0] * m[3];
    const V s3 = (rounded(t[2] * m[1]) - t[0] * m[2]) + t[1] * m[3];
    const V out[7] = {((z[0] + p[1]) + p[2]) + p[3], minus_i_as<S, F>(c1, s1),
                      minus_i_as<S, F>(c2, s2),      minus_i_as<S, F>(c3, s3),
                      plus_i_as<S, F>(c3, s3),       plus_i_as<S, F>(c2, s2),
                      plus_i_as<S, F>(c1, s1)};
    ZOR_UNROLL
    for (int r = 0; r < 7; ++r) y[(2 * r + first) % 14] = out[r];
  };
  seven(a, 0);
  seven(b, 7);
  return y;
}

// Outputs 1, 9, 13 and 5 of 16 (and their partners) from the cosine halves a +- g p and the sine
// halves b +- g q, each one fused step with cos(pi / 8).
template <Sign S, class V, class Factor>
ZOR_INLINE void odd_sixteen(Rows<V, 16>& y, Factor g, V a1, V p1, V b1, V q1, V a3, V p3, V b3,
                            V q3) {
  conjugate_pair<S>(y, 1, a1 + g * p1, b1 + g * q1);
  conjugate_pair<S>(y, 9, a1 - g * p1, b1 - g * q1);
  conjugate_pair<S>(y, 13, a3 + g * p3, b3 + g * q3);
  conjugate_pair<S>(y, 5, a3 - g * p3, b3 - g * q3);
}

// The operand order of a 16, which changes signs of zero only: `later_difference` takes the
// difference of the rotated points 1, 3, 5 and 7 that outputs 3, 5, 11 and 13 take in their sine
// halves as (tan d_3 - d_7) - (d_1 - tan d_5); `by_sines` has every output pair the cosine half
// A_k and the sine half B_k as k, with y_k = A_k + i B_k backward, the rotated point 7 as
// d_7 - tan d_3, and the sines of outputs 3, 6 and 7 from the scaled sums less the others.
struct SixteenOrder {
  bool later_difference = false;
  bool by_sines = false;
};

// Radix-2 splits into 8 + 4 + 4 outputs; the rotations of the odd outputs as real sums factored
// so that sqrt(1/2), cos(pi / 8) and tan(pi / 8) each stand in a fused step.
template <Sign S, class V, SixteenOrder O = SixteenOrder{}>
ZOR_INLINE Rows<V, 16> fused_sixteen(const Rows<V, 16>& x) {
  using C = FactorsOf<V>;
  constexpr auto r = C::sqrt_half, g = C::gamma16, t = C::tau16;
  V sum[8], d[8], p[4], q[4];
  ZOR_UNROLL
  for (int m = 0; m < 8; ++m) sum[m] = x[m] + x[m + 8], d[m] = x[m] - x[m + 8];
  ZOR_UNROLL
  for (int m = 0; m < 4; ++m) p[m] = sum[m] + sum[m + 4], q[m] = sum[m] - sum[m + 4];
  Rows<V, 16> y;
  const V p02 = p[0] + p[2], p13 = p[1] + p[3], p02_ = p[0] - p[2], p13_ = p[1] - p[3];
  y[0] = p02 + p13;
  y[8] = p02 - p13;
  conjugate_pair<S>(y, 4, p02_, p13_);
  const V q13_ = q[1] - q[3], q13 = q[1] + q[3];
  const V a2 = q[0] + r * q13_, b2 = q[2] + r * q13;
  const V a6 = q[0] - r * q13_;
  conjugate_pair<S>(y, 2, a2, b2);
  const V d26_ = d[2] - d[6], d26 = d[2] + d[6];
  const V u_plus = d[0] + r * d26_, u_minus = d[0] - r * d26_;
  const V w_plus = d[4] + r * d26, w_minus = d[4] - r * d26;
  const V g1 = d[1] - t * d[5], g5 = d[5] + t * d[1], g7 = d[3] + t * d[7];
  if constexpr (O.by_sines) {
    conjugate_pair<S>(y, 6, a6, r * q13 - q[2]);
    const V z2 = d[7] - t * d[3];
    const V w1 = g1 - z2, w2 = g1 + z2, w3 = g5 + g7, w4 = g5 - g7;
    conjugate_pair<S>(y, 1, u_plus + g * w1, w_plus + g * w3);
    conjugate_pair<S>(y, 7, u_plus - g * w1, g * w3 - w_plus);
    conjugate_pair<S>(y, 3, u_minus + g * w4, g * w2 - w_minus);
    conjugate_pair<S>(y, 5, u_minus - g * w4, w_minus + g * w2);
  } else {
    conjugate_pair<S>(y, 10, a6, q[2] - r * q13);
    const V g3 = t * d[3] - d[7];
    const V pp = g1 + g3, qq = g5 + g7, pp_ = g5 - g7;
    // The sine difference of outputs 3, 5, 11 and 13, which the network adds.
    const V qq_ = O.later_difference ? g3 - g1 : -(g1 - g3);
    odd_sixteen<S>(y, g, u_plus, pp, w_plus, qq, u_minus, pp_, w_minus, qq_);
  }
  return y;
}

// 13 in single precision: the 3-point transforms of the cosets (those of {5, 6, 2} and {8, 11, 7}
// after pairing their points), then the cosine halves by weighted pairs and the sine halves by
// rotations, each a fused step, and a last scale.
template <Sign S, class V>
ZOR_INLINE Rows<V, 13> fused_thirteen_by_rotations(const Rows<V, 13>& x) {
  using C = FactorsOf<V>;
  const auto& c = C::cosine13;
  const auto& t = C::sine13;
  const V a = x[9] + x[3], sa = x[1] + a, ca = x[1] - C::half * a, da = x[9] - x[3];
  const V b = x[10] + x[4], sb = x[12] + b, cb = C::half * b - x[12], db = x[10] - x[4];
  const V p0 = x[8] + x[5], q0 = x[8] - x[5], p1 = x[11] + x[6], q1 = x[11] - x[6];
  const V p2 = x[7] + x[2], q2 = x[7] - x[2];
  const V p = p1 + p2, pd = p1 - p2, q = q1 + q2, qd = q1 - q2;
  const V sp = p0 + p, cp = p0 - C::half * p, sq = q0 + q, cq = q0 - C::half * q;
  const V u = sa + sb, w = sa - sb, total = u + sp, d = u - sp;
  const V m = x[0] - C::twelfth * total;
  const V e1 = db + da, e2 = db - da, f1 = ca + cb, f2 = ca - cb;
  const V r1 = cq + C::h * e1, r2 = cq - C::h * e1, t1 = f1 + C::h * pd, t2 = f1 - C::h * pd;
  const V g1 = cp + f2, g2 = f2 - cp, h1 = qd + e2, h2 = e2 - qd;
  const V k1 = h1 + c[0] * g1, k2 = g1 - c[1] * h1, k3 = h2 + c[2] * g2, k4 = g2 - c[3] * h2;
  const V k5 = k2 + c[4] * k3, k6 = k2 - c[4] * k3;
  const V z1 = m + c[5] * k1, z2 = m - c[6] * k1, z3 = d - c[7] * k4, z4 = k4 + c[8] * d;
  const V z5 = z2 + c[9] * z3, z6 = z2 - c[9] * z3;
  const V c1 = z1 + c[10] * z4, c5 = z1 - c[10] * z4, c2 = z6 + c[5] * k5, c6 = z6 - c[5] * k5;
  const V c3 = z5 + c[5] * k6, c4 = z5 - c[5] * k6;
  const V j1 = w + t[0] * sq, j2 = sq - t[0] * w;
  const V j3 = r1 + t[1] * t1, j4 = t1 - t[1] * r1, j5 = t2 - t[2] * r2, j6 = r2 + t[2] * t2;
  const V j7 = j3 - t[3] * j6, j8 = j3 + t[3] * j6, j9 = j4 - t[3] * j5, j10 = j4 + t[3] * j5;
  const V j11 = j7 + t[4] * j2, j12 = j2 - t[5] * j7, j13 = j1 - t[5] * j9;
  const V j14 = j9 + t[4] * j1;
  const V s1 = rounded(t[6] * j11), s5 = rounded(t[6] * j14);
  const V s2 = rounded(t[8] * (j13 + t[7] * j8)), s6 = rounded(t[8] * (j13 - t[7] * j8));
  const V s3 = rounded(t[8] * (j12 - t[7] * j10)), s4 = rounded(t[8] * (j12 + t[7] * j10));
  return thirteen_of_halves<S>(x[0] + total, Rows<V, 7>{V{}, c1, c2, c3, c4, c5, c6},
                               Rows<V, 7>{V{}, s1, s2, s3, s4, s5, s6});
}

// 16 in single precision as 4 x 4: the four 4-point transforms over the residues modulo 4, the
// twiddles of residues 1 and 3 as tan(pi / 8) pre-factors and one fused step with cos(pi / 8).
template <Sign S, class V>
ZOR_INLINE Rows<V, 16> fused_sixteen_four_by_four(const Rows<V, 16>& x) {
  using C = FactorsOf<V>;
  constexpr auto r = C::sqrt_half, g = C::gamma16, t = C::tau16;
  V a[8];
  ZOR_UNROLL
  for (int m = 0; m < 8; ++m) a[m] = x[m] + x[m + 8];
  const V d0 = x[0] - x[8], d1 = x[1] - x[9], d2 = x[2] - x[10], d4 = x[4] - x[12];
  const V d5 = x[5] - x[13], e3 = x[11] - x[3], e6 = x[14] - x[6], e7 = x[15] - x[7];
  const V e0 = a[0] + a[4], e4 = a[0] - a[4], e2 = a[6] + a[2], f2 = a[6] - a[2];
  const V o1s = a[1] + a[5], o1d = a[1] - a[5], o3s = a[7] + a[3], o3d = a[7] - a[3];
  const V f1 = e6 - d2, f3 = e6 + d2;
  const V g1 = t * d1 + d5, g2 = d1 - t * d5, h1 = t * e7 + e3, h2 = e7 - t * e3;
  const V odd_sum = o1d + o3d, odd_difference = o3d - o1d;
  const V y2 = e4 + r * odd_sum, y6 = e4 - r * odd_sum;
  const V z2 = f2 + r * odd_difference, z6 = f2 - r * odd_difference;
  const V se = e0 + e2, so = o1s + o3s, e02 = e0 - e2, o31 = o3s - o1s;
  Rows<V, 16> y;
  y[0] = se + so;
  y[8] = se - so;
  conjugate_pair<S>(y, 12, e02, o31);
  conjugate_pair<S>(y, 14, y2, z2);
  conjugate_pair<S>(y, 6, y6, z6);
  const V u_plus = d0 + r * f3, u_minus = d0 - r * f3, v_plus = d4 + r * f1, v_minus = d4 - r * f1;
  const V hg = h2 + g2, gh = g1 - h1, hg_ = h1 + g1, hg2 = h2 - g2;
  odd_sixteen<S>(y, g, u_plus, hg, v_minus, gh, u_minus, hg_, v_plus, hg2);
  return y;
}

// Where the members of a radix part by precision and direction: the backward 11 sums its
// output 0 from x_0 onward; the double backward 14 splits by halves; the single 13 goes by
// rotations, and the single forward 16 as 4 x 4. The operand orders of the first stages: but for
// double precision's forward stage, the 6 takes the difference of its pair (1, 4) from the later
// point and reverses its sine differences backward, and the 7 nests its third sine chain; the
// single forward 7 and 11 are turned; single precision's 12 takes group 3's difference as b - c
// forward and every difference so backward. The single forward 8 and the double backward one take
// the difference of their pair (3, 7) from the later point, and every backward 8 reverses the even
// half's difference. Every backward 9 takes the difference of class 0 from the earlier point, and
// the single backward 16 goes by its sine halves. The 3, 5 and 14 turn from zero, double
// precision's through zero.
template <class T, Sign S>
struct FusedForms {
  static constexpr bool single = sizeof(T) == 4, double_forward = !single && S == forward;
  static constexpr bool eleven_running_sum = S == backward;
  static constexpr bool eleven_turned = single && S == forward;
  static constexpr bool fourteen_by_halves = sizeof(T) == 8 && S == backward;
  static constexpr bool thirteen_by_rotations = sizeof(T) == 4;
  static constexpr bool sixteen_four_by_four = sizeof(T) == 4 && S == forward;
  static constexpr TurnForm turn = single ? TurnForm::from_zero : TurnForm::through_zero;
  static constexpr EightOrder eight{single == (S == forward), true};
  static constexpr SixOrder six{!double_forward, !double_forward};
  static constexpr SevenOrder seven{single && S == forward, !double_forward};
  static constexpr NineOrder nine{S == backward};
  static constexpr SixteenOrder sixteen{.by_sines = single && S == backward};
  static constexpr TwelveOrder twelve = !single ? TwelveOrder{}
                                        : S == forward
                                            ? TwelveOrder{.reversed = {false, false, false, true}}
                                            : TwelveOrder{.reversed = {true, true, true, true}};
};

// The network of a radix, with the forms and orders of a family.
template <int R, Sign S, class V, class F = FusedForms<typename V::Scalar, S>>
ZOR_INLINE Rows<V, R> fused_network(const Rows<V, R>& x) {
  if constexpr (R == 3) return fused_three<S, V, F::turn>(x);
  if constexpr (R == 5) return fused_five<S, V, F::turn>(x);
  if constexpr (R == 6) return fused_six<S, V, F::six>(x);
  if constexpr (R == 7) return fused_seven<S, V, FactorsOf<V>, F::seven>(x);
  if constexpr (R == 8) return fused_eight<S, V, FactorsOf<V>, F::eight>(x);
  if constexpr (R == 9) return fused_nine<S, V, FactorsOf<V>, F::nine>(x);
  if constexpr (R == 11)
    return fused_eleven<S, F::eleven_running_sum, V, FactorsOf<V>, 4, F::eleven_turned>(x);
  if constexpr (R == 12) return fused_twelve<S, V, F::twelve>(x);
  if constexpr (R == 13 && F::thirteen_by_rotations) return fused_thirteen_by_rotations<S>(x);
  if constexpr (R == 13 && !F::thirteen_by_rotations) return fused_thirteen<S>(x);
  if constexpr (R == 14 && F::fourteen_by_halves) return fused_fourteen_by_halves<S, V, F::turn>(x);
  if constexpr (R == 14 && !F::fourteen_by_halves) return fused_fourteen<S, V, F::turn>(x);
  if constexpr (R == 16 && F::sixteen_four_by_four) return fused_sixteen_four_by_four<S>(x);
  if constexpr (R == 16 && !F::sixteen_four_by_four) return fused_sixteen<S, V, F::sixteen>(x);
}

template <int R>
inline constexpr bool has_fused_network =
    R == 3 || R == 5 || R == 6 || R == 7 || R == 8 || R == 9 || R == 11 || R == 12 || R == 13 ||
    R == 14 || R == 16;

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
