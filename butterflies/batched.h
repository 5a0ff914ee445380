// The networks of the batched passes of the mixed-radix transforms: the untwiddled first pass and
// the twiddled later passes run the same network of each length on their inputs or on the twiddle
// products.
//
// Every factor is the nearest value of its closed form; the set stands beside the networks and is
// a parameter of those it shares with fused.h. Written for the forward transform; `Sign` gives the
// backward one, whose outputs k and n - k trade places.
#pragma once

#include <array>

#include "butterflies/conjugate_pair.h"
#include "butterflies/frequency_split.h"
#include "butterflies/fused.h"
#include "butterflies/fused_twiddled.h"
#include "butterflies/radix.h"
#include "butterflies/twenty_five.h"
#include "butterflies/twenty_seven.h"
#include "butterflies/twenty_seven_by_columns.h"

namespace zor::butterflies {

// The factors of the batched networks, in the names of fused.h where a network comes from there.
template <class T>
struct BatchedFactors;

template <>
struct BatchedFactors<double> : FusedFactors<double> {
  // 5, in 5, 10 and 15: sqrt(5) / 4, (sqrt(5) - 1) / 2 = sin(pi / 5) / sin(2 pi / 5) and
  // sin(2 pi / 5); 15: sin(2 pi / 3) times and over sin(2 pi / 5). The names of fused_twiddled.h.
  static constexpr double quarter = 0.25;
  static constexpr double lambda1 = 0.5590169943749475, lambda2 = 0.6180339887498949;
  static constexpr double lambda3 = 0.9510565162951535;
  static constexpr double p35 = 0.823639103546332, q35 = 0.9105929973100293;
  // 7: cos(pi / 7).
  static constexpr double alpha7 = 0.9009688679024191;
  // 9: the ratios of fused.h's chains, with cos(2 pi / 9) / (sin(4 pi / 9) sin(pi / 3)) and
  // sin(pi / 9) / sin(4 pi / 9) rounded to nearest.
  static constexpr double nine[18] = {0,
                                      0.6666666666666666,
                                      0.8528685319524432,
                                      0.6736481776669303,
                                      0.8981975702225738,
                                      0.8793852415718167,
                                      0.984807753012208,
                                      0.9396926207859084,
                                      0.8263518223330697,
                                      0.42027662546120614,
                                      0.9076037345479523,
                                      0.3472963553338607,
                                      0.7266815969056775,
                                      0.9689087958742366,
                                      0.5862568277145445,
                                      0.2036048595548524,
                                      0.1527036446661393,
                                      0.4396926207859084};
  // 11: sin(2 pi / 11) / sin(3 pi / 11) rounded to nearest.
  static constexpr double eta11[6] = {0.9898214418809327, 0.9189859472289947, 0.8308300260037729,
                                      0.7153703234534298, 0.5211085581132027, 0.3727855977717922};
  // 13: fused.h's lambdas with 10, 16 and 18 rounded to nearest, a unit above.
  static constexpr double thirteen[22] = {0,
                                          0.9041762219908482,
                                          0.5751407294740031,
                                          0.5165207806234897,
                                          0.3004626062886658,
                                          0.2517685164318833,
                                          0.5035370328637666,
                                          0.08333333333333333,
                                          0.5817047785105157,
                                          0.8595425350987749,
                                          0.5220263851612751,
                                          0.9578059925946651,
                                          0.6004772719326653,
                                          0.853480001859824,
                                          0.6122646503767566,
                                          0.03863295464434817,
                                          0.3027756377319947,
                                          0.7693388175729806,
                                          0.5149187780863158,
                                          0.6865583707817543,
                                          0.2261094450357824,
                                          0.30147926004770986};
  // 18 of the first pass: K1 ... K17 of its 9-point chains, with c_m = cos(2 pi m / 9),
  // s_m = sin(2 pi m / 9) and h = sqrt(3) / 2: h s_2, c_1 / (h s_2), h s_1 / c_1, c_2 / (h s_2),
  // h s_4 / (-c_4), s_1 / (h c_1), h c_2 / s_2, h c_2 / s_4, s_4 / (-h c_4), -h c_4 / s_2,
  // h s_2 / (-c_4), 1 - s_4 / h, -c_4, s_2, h / s_2, 1/2 + c_2 and s_1 / h.
  static constexpr double eighteen[18] = {0,
                                          0.8528685319524432,
                                          0.8981975702225738,
                                          0.7266815969056775,
                                          0.2036048595548524,
                                          0.31520746909590464,
                                          0.9689087958742366,
                                          0.1527036446661393,
                                          0.4396926207859084,
                                          0.42027662546120614,
                                          0.8263518223330697,
                                          0.9076037345479523,
                                          0.6050691563653016,
                                          0.9396926207859084,
                                          0.984807753012208,
                                          0.8793852415718167,
                                          0.6736481776669303,
                                          0.7422271989685592};
  static constexpr double two_thirds = 0.6666666666666666;
  // 18 of the twiddled passes, in degrees: sin 80, cos 20, h sin 80, h / sin 80, tan 10 / h,
  // h tan 10, tan 20 / h, h tan 20, tan 40 / h, h tan 40, tan 30 / sin 40, sin 40 / h,
  // 1/2 + cos 80, 1 - cos 80, cos 20 - 1/2, h cos 10 / cos 20, cos 10 / (sqrt(3) cos 20), 2/3.
  static constexpr double eighteen_twiddled[19] = {0,
                                                   0.984807753012208,
                                                   0.9396926207859084,
                                                   0.8528685319524432,
                                                   0.8793852415718167,
                                                   0.2036048595548524,
                                                   0.1527036446661393,
                                                   0.42027662546120614,
                                                   0.31520746909590464,
                                                   0.9689087958742366,
                                                   0.7266815969056775,
                                                   0.8981975702225738,
                                                   0.7422271989685592,
                                                   0.6736481776669303,
                                                   0.8263518223330697,
                                                   0.4396926207859084,
                                                   0.9076037345479523,
                                                   0.6050691563653016,
                                                   0.6666666666666666};
};

// Single precision: the nearest floats of fused.h and, for 5 and 15, of fused_twiddled.h, and
// those of the first pass's 18.
template <>
struct BatchedFactors<float> : FusedFactors<float>, TwiddledFactors<float> {
  static constexpr float eighteen[18] = {0,
                                         0.852868557f,
                                         0.898197591f,
                                         0.72668159f,
                                         0.203604862f,
                                         0.315207481f,
                                         0.968908787f,
                                         0.152703643f,
                                         0.439692616f,
                                         0.420276612f,
                                         0.826351821f,
                                         0.907603741f,
                                         0.60506916f,
                                         0.939692616f,
                                         0.98480773f,
                                         0.879385233f,
                                         0.673648179f,
                                         0.742227197f};
  static constexpr float two_thirds = 0.666666687f;
  // The twiddled pass's 18, K0 ... K19 in degrees: sin 60 / sin 80, sin 80, cos 20, 2/3,
  // sin 60 sin 80, sin 60 cos 40 / sin 80, sin 40 / sin 60, cos 40 / (sin 60 sin 80),
  // 1 - sin 20 / sin 60, sin 60 sin 80 / cos 20, sin 60 cos 20 / sin 80, sin 60,
  // sin 60 / (2 sin 80), sin 60 tan 20, tan 20 / sin 60, sin 60 cos 80 / sin 80,
  // cos 80 / (sin 60 sin 80), tan 40 / sin 60, sin 60 tan 40 and 1/2.
  static constexpr float eighteen_rotations[20] = {
      0.879385233f, 0.98480773f,  0.939692616f, 0.666666687f, 0.852868557f,
      0.673648179f, 0.742227197f, 0.898197591f, 0.60506916f,  0.907603741f,
      0.826351821f, 0.866025388f, 0.439692616f, 0.315207481f, 0.420276612f,
      0.152703643f, 0.203604862f, 0.968908787f, 0.72668159f,  0.5f};
};

inline namespace ZOR_VARIANT {

template <class V>
using BatchedFactorsOf = BatchedFactors<typename V::Scalar>;

// 3: Y0 = u0 + s, and m -+ i e with m = u0 - s / 2 fused and e = h (u1 - u2) rounded; `Turned`,
// m +- i e with e = h (u2 - u1), the same values with other signs of zero.
template <Sign S, class V, class C = BatchedFactorsOf<V>, bool Turned = false>
ZOR_INLINE Rows<V, 3> batched_three(V u0, V u1, V u2) {
  const V s = u1 + u2;
  const V m = u0 - C::half * s;
  const V e = rounded(C::h * (Turned ? u2 - u1 : u1 - u2));
  if constexpr (Turned) return {u0 + s, plus_i<S>(m, e), minus_i<S>(m, e)};
  return {u0 + s, minus_i<S>(m, e), plus_i<S>(m, e)};
}

// 5 by its symmetric pairs: the cosine halves m +- sqrt(5) / 4 (s1 - s2) from m = u0 - S / 4,
// the sine halves sin(2 pi / 5) (d1 + r d2) and sin(2 pi / 5) (d2 - r d1).
template <Sign S, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 5> batched_five(const Rows<V, 5>& u) {
  const FiveCore<V> core = five_core<true, V, C>(u.data());
  const V b1 = rounded(C::lambda3 * core.g1), b2 = rounded(C::lambda3 * core.g2);
  return {core.sum, minus_i<S>(core.a, b1), plus_i<S>(core.b, b2), minus_i<S>(core.b, b2),
          plus_i<S>(core.a, b1)};
}

// 6 = 2 x 3 in prime-factor form: the pairs (2 j, 2 j + 3) mod 6, a 3-point transform of their
// sums and one of their differences; output k2 of branch k1 is row (3 k1 + 4 k2) mod 6.
template <class V, class Three>
ZOR_INLINE Rows<V, 6> six_by_threes(const Rows<V, 6>& t, Three&& three) {
  const Rows<V, 3> sums = three(t[0] + t[3], t[2] + t[5], t[4] + t[1]);
  const Rows<V, 3> differences = three(t[0] - t[3], t[2] - t[5], t[4] - t[1]);
  return {sums[0], differences[1], sums[2], differences[0], sums[1], differences[2]};
}

template <Sign S, class V, class C = BatchedFactorsOf<V>, bool Turned = false>
ZOR_INLINE Rows<V, 6> batched_six(const Rows<V, 6>& t) {
  return six_by_threes(
      t, [](V u0, V u1, V u2) ZOR_INLINED { return batched_three<S, V, C, Turned>(u0, u1, u2); });
}

// 2 x M in prime-factor form, M odd: the pairs (2 m, 2 m + M) mod 2 M, one M-point network on
// their sums and one on their differences; output k of branch k1 is row (M k1 + (M + 1) k) mod 2 M.
template <int M, class V, class Sums, class Differences>
ZOR_INLINE Rows<V, 2 * M> two_by_odd(const Rows<V, 2 * M>& x, Sums&& of_sums,
                                     Differences&& of_differences) {
  Rows<V, M> sums, differences;
  ZOR_UNROLL
  for (int m = 0; m < M; ++m) {
    sums[m] = x[2 * m] + x[(2 * m + M) % (2 * M)];
    differences[m] = x[2 * m] - x[(2 * m + M) % (2 * M)];
  }
  const Rows<V, M> even = of_sums(sums), odd = of_differences(differences);
  Rows<V, 2 * M> y;
  ZOR_UNROLL
  for (int k = 0; k < M; ++k) {
    y[(M + 1) * k % (2 * M)] = even[k];
    y[(M + (M + 1) * k) % (2 * M)] = odd[k];
  }
  return y;
}

// 10 = 2 x 5 over the 5-point transform of the batched passes.
template <Sign S, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 10> batched_ten(const Rows<V, 10>& t) {
  const auto five = [](const Rows<V, 5>& z) ZOR_INLINED { return batched_five<S, V, C>(z); };
  return two_by_odd<5>(t, five, five);
}

// 14 = 2 x 7 over the 7 of symmetric pairs.
template <Sign S, class V, class C = BatchedFactorsOf<V>, SevenOrder O = SevenOrder{}>
ZOR_INLINE Rows<V, 14> batched_fourteen(const Rows<V, 14>& t) {
  const auto seven = [](const Rows<V, 7>& z) ZOR_INLINED { return fused_seven<S, V, C, O>(z); };
  return two_by_odd<7>(t, seven, seven);
}

// 22 = 2 x 11 over the 11 of symmetric pairs, whose row 3 sums its two innermost sine terms
// together on the sums, and row 4 on the differences.
template <Sign S, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 22> batched_twenty_two(const Rows<V, 22>& t) {
  constexpr bool running_sum = S == backward;
  return two_by_odd<11>(
      t, [](const Rows<V, 11>& z) ZOR_INLINED { return fused_eleven<S, running_sum, V, C, 3>(z); },
      [](const Rows<V, 11>& z) ZOR_INLINED { return fused_eleven<S, running_sum, V, C, 4>(z); });
}

// The 9 inside the 18s: 3-point reductions over the residues modulo 3 into sums s, centres p and
// differences q = w_(r+3) - w_(r+6), or w_(r+6) - w_(r+3) where `Turned`; outputs 0, 3 and 6 from
// the sums, the pairs of rows 1, 2 and 4 from `chains`(p, q) as {R1, I1, R2, I2, R4, I4}. Row k
// is R - i I and row 9 - k is R + i I, the other way round where `plus[k]`.
template <Sign S, bool Turned, class V, class C, class Chains>
ZOR_INLINE Rows<V, 9> nine_by_residues(const Rows<V, 9>& w, const Chains& chains,
                                       std::array<bool, 5> plus) {
  V s[3], p[3], q[3];
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const V pair = w[r + 3] + w[r + 6];
    s[r] = w[r] + pair;
    p[r] = w[r] - C::half * pair;
    q[r] = Turned ? w[r + 6] - w[r + 3] : w[r + 3] - w[r + 6];
  }
  const V sum = s[1] + s[2];
  const V t = s[0] - C::half * sum, z = rounded(C::h * (Turned ? s[2] - s[1] : s[1] - s[2]));
  const std::array<V, 6> c = chains(p, q);
  Rows<V, 9> y;
  y[0] = s[0] + sum;
  const auto rows = [&](int k, V re, V im) ZOR_INLINED {
    y[k] = plus[k] ? plus_i<S>(re, im) : minus_i<S>(re, im);
    y[9 - k] = plus[k] ? minus_i<S>(re, im) : plus_i<S>(re, im);
  };
  rows(1, c[0], c[1]);
  rows(2, c[2], c[3]);
  rows(3, t, z);
  rows(4, c[4], c[5]);
  return y;
}

// 9 inside the first pass's 18: the other pairs R -+ i I by chains of the centres P and the
// differences Q, which differ between the sums (`Sums`) and the differences of the 2-point stage.
template <Sign S, bool Sums, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 9> nine_of_eighteen(const Rows<V, 9>& w) {
  const auto chains = [](const V* p, const V* q) ZOR_INLINED {
    const auto& k = C::eighteen;
    const V a1 = p[1] - k[3] * q[1], a2 = k[4] * p[2] - q[2], a3 = k[4] * p[1] + q[1];
    const V a4 = p[2] - k[5] * q[2], a5 = k[6] * p[1] + q[1], a6 = p[2] + k[7] * q[2];
    const V m1 = k[2] * a1 + a2;
    if constexpr (Sums) {
      const V b1 = p[2] - k[8] * q[1];
      const V b2 = -(q[2] + k[9] * b1);
      const V b3 = p[1] - k[10] * b2;
      return std::array<V, 6>{
          p[0] + k[1] * m1,
          rounded(C::h * (q[0] + k[13] * ((k[11] * a3 + a4) + k[12] * b3))),
          p[0] - k[13] * (a4 - k[11] * a3),
          rounded(k[14] * (b3 - k[15] * q[0])),
          p[0] + k[1] * (a6 - k[16] * (k[17] * m1 + a5)),
          rounded(C::h * (q[0] - k[1] * ((a2 - k[2] * a1) + C::two_thirds * (k[16] * a5 + a6))))};
    } else {
      const V a7 = p[1] - k[7] * q[1];
      const V e = -(k[9] * p[2] + q[2]);
      return std::array<V, 6>{
          p[0] + k[1] * m1,
          rounded(k[14] * ((a6 + k[16] * a5) + k[15] * q[0])),
          p[0] - k[1] * ((a6 - k[16] * a5) + C::half * m1),
          -rounded(C::h * (q[0] + k[1] * ((a2 - k[2] * a1) - C::two_thirds * (a6 + k[16] * a5)))),
          p[0] - k[1] * (k[10] * (e - C::two_thirds * (a4 - k[11] * a3)) + a7),
          rounded(C::h * (q[0] - k[13] * (a4 - k[11] * (C::two_thirds * (a7 - k[10] * e) - a3))))};
    }
  };
  return nine_by_residues<S, false, V, C>(w, chains, {});
}

// 18 of the first pass, 2 x 9 with chains of its own for the sums and the differences.
template <Sign S, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 18> batched_eighteen_first(const Rows<V, 18>& x) {
  return two_by_odd<9>(
      x, [](const Rows<V, 9>& z) ZOR_INLINED { return nine_of_eighteen<S, true, V, C>(z); },
      [](const Rows<V, 9>& z) ZOR_INLINED { return nine_of_eighteen<S, false, V, C>(z); });
}

// 9 inside the twiddled passes' 18: over the middles m and the differences d = c_(r+6) - c_(r+3),
// chains of their own for the sums (`Sums`) and the differences of the 2-point stage.
template <Sign S, bool Sums, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 9> nine_of_twiddled_eighteen(const Rows<V, 9>& c) {
  const auto chains = [](const V* m, const V* d) ZOR_INLINED {
    const auto& k = C::eighteen_twiddled;
    if constexpr (Sums) {
      const V u1 = k[9] * m[1] - d[1], u2 = m[1] + k[10] * d[1], u3 = m[2] + k[15] * d[1];
      const V u4 = d[2] - k[7] * u3, u5 = k[5] * m[1] - d[1], u6 = d[2] + k[5] * m[2];
      const V u7 = m[1] - k[14] * u4, u8 = m[2] + k[8] * d[2], u9 = m[2] - k[6] * d[2];
      const V u10 = u8 + k[16] * u5, u11 = u8 - k[16] * u5, u12 = u10 + k[17] * u7;
      const V u13 = u7 + k[4] * d[0], u14 = m[0] - k[2] * u11, u15 = d[0] - k[2] * u12;
      const V u16 = u6 - k[11] * u2, u17 = u6 + k[11] * u2, u18 = u1 + k[12] * u17;
      const V u19 = u9 + k[13] * u1, u20 = u9 - k[13] * u18, u21 = u16 + k[18] * u19;
      const V u22 = d[0] + k[3] * u21, u23 = m[0] + k[3] * u17, u24 = m[0] + k[3] * u20;
      return std::array<V, 6>{u23, rounded(C::h * u15), u14, rounded(k[1] * u13),
                              u24, rounded(C::h * u22)};
    } else {
      const V z1 = d[1] - k[9] * m[1], z2 = m[1] + k[10] * d[1], z3 = d[1] - k[5] * m[1];
      const V z4 = m[1] + k[6] * d[1], z5 = m[2] - k[6] * d[2], z6 = d[2] - k[7] * m[2];
      const V z7 = m[2] + k[8] * d[2], z8 = d[2] + k[5] * m[2], z9 = z7 + k[16] * z3;
      const V z10 = z6 - k[18] * z9, z11 = z4 + k[14] * z10, z12 = z4 - k[14] * z6;
      const V z13 = z3 + k[18] * z12, z14 = z7 - k[16] * z13, z15 = m[0] - k[3] * z11;
      const V z16 = d[0] + k[2] * z14, z17 = z5 + k[13] * z1, z18 = z5 - k[13] * z1;
      const V z19 = z18 - k[4] * d[0], z20 = z8 + k[11] * z2, z21 = z8 - k[11] * z2;
      const V z22 = z17 + C::half * z20, z23 = z21 - k[18] * z18, z24 = d[0] - k[3] * z23;
      return std::array<V, 6>{
          m[0] + k[3] * z20,  rounded(k[1] * z19), m[0] - k[3] * z22, rounded(C::h * z24), z15,
          rounded(C::h * z16)};
    }
  };
  return nine_by_residues<S, true, V, C>(c, chains, {false, Sums, false, true, true});
}

// 18 of the twiddled passes, 2 x 9 as the first pass's, over other chains.
template <Sign S, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 18> batched_eighteen_twiddled(const Rows<V, 18>& x) {
  return two_by_odd<9>(
      x,
      [](const Rows<V, 9>& z) ZOR_INLINED { return nine_of_twiddled_eighteen<S, true, V, C>(z); },
      [](const Rows<V, 9>& z) ZOR_INLINED { return nine_of_twiddled_eighteen<S, false, V, C>(z); });
}

// Single precision's 14: the 2-point stage on the points 7 apart, then the sums and differences of
// the symmetric pairs of both halves; the even outputs from the sums s, the odd ones from the
// differences d, each pair by a cosine chain and a sine chain over signed terms in the order of
// their coefficients, with the factors of the 7 of symmetric pairs.
template <Sign S, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 14> batched_fourteen_by_folds(const Rows<V, 14>& x) {
  V s[7], d[7], sp[4], sm[4], dm[4], dp[4];
  ZOR_UNROLL
  for (int j = 0; j < 7; ++j) s[j] = x[j] + x[j + 7], d[j] = x[j] - x[j + 7];
  ZOR_UNROLL
  for (int j = 1; j <= 3; ++j) {
    sp[j] = s[j] + s[7 - j], sm[j] = s[j] - s[7 - j];
    dm[j] = d[j] - d[7 - j], dp[j] = d[j] + d[7 - j];
  }
  // Per output k = 1 ... 6: the terms of the cosine chain T_1 ... T_3 and of the sine chain
  // W_1 ... W_3, as signed indices into the folds of its half.
  constexpr int terms[7][6] = {{},
                               {1, 2, 3, 1, 2, 3},
                               {-3, 1, -2, 3, 1, 2},
                               {-2, -3, 1, 2, -3, 1},
                               {-2, 3, -1, -2, -3, 1},
                               {3, -1, -2, 3, 1, -2},
                               {-1, 2, -3, 1, -2, 3}};
  Rows<V, 14> y;
  y[0] = s[0] + ((sp[1] + sp[3]) + sp[2]);
  y[7] = d[0] + (dm[2] - (dm[1] + dm[3]));
  ZOR_UNROLL
  for (int k = 1; k <= 6; ++k) {
    const bool odd = k % 2 == 1;
    const auto term = [&](int index, const V* folds)
                          ZOR_INLINED { return index < 0 ? -folds[-index] : folds[index]; };
    const V* cosines = odd ? dm : sp;
    const V* sines = odd ? dp : sm;
    const int* t = terms[k];
    const V t1 = C::phi7 * term(t[2], cosines) + term(t[1], cosines);
    const V t2 = C::beta7 * t1 + term(t[0], cosines);
    const V cosine = C::alpha7 * t2 + (odd ? d[0] : s[0]);
    const V e1 = C::epsilon7 * term(t[3], sines) + term(t[4], sines);
    const V e2 = C::gamma7 * e1 + term(t[5], sines);
    conjugate_pair<S>(y, k, cosine, rounded(C::delta7 * e2));
  }
  return y;
}

// 9 inside single precision's twiddled 18: over the middles tau and the differences delta,
// rotations rho that both halves share, then chains of their own for the sums (`Sums`, alpha) and
// the differences (beta); rows 1 and 8 of the sums take the pair's other sign.
template <Sign S, bool Sums, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 9> nine_by_shared_rotations(const Rows<V, 9>& z) {
  const auto chains = [](const V* tau, const V* delta) ZOR_INLINED {
    const auto& k = C::eighteen_rotations;
    const V r1 = delta[1] - k[17] * tau[1], r2 = tau[1] + k[18] * delta[1];
    const V r3 = delta[1] - k[16] * tau[1], r4 = delta[2] + k[16] * tau[2];
    const V r5 = tau[2] + k[13] * delta[2], r6 = tau[2] - k[15] * delta[2];
    const V r7 = r4 + k[7] * r2, r8 = r4 - k[7] * r2, r9 = r6 - k[5] * r1, r10 = r5 + k[9] * r3;
    const V c1 = tau[0] + k[4] * r7;
    if constexpr (Sums) {
      const V a1 = tau[2] + k[12] * delta[1], a2 = delta[2] - k[14] * a1;
      const V a3 = tau[1] - k[10] * a2, a4 = r5 - k[9] * r3, a5 = a4 + k[8] * a3;
      const V a6 = a3 + k[0] * delta[0], a7 = delta[0] - k[2] * a5, a8 = r1 - k[6] * r7;
      const V a9 = r6 + k[5] * a8, a10 = r8 + k[3] * r9, a11 = delta[0] + k[4] * a10;
      return std::array<V, 6>{c1,
                              rounded(k[11] * a7),
                              tau[0] - k[2] * r10,
                              rounded(k[1] * a6),
                              tau[0] + k[4] * a9,
                              rounded(k[11] * a11)};
    } else {
      const V b1 = tau[1] + k[15] * delta[1], b2 = delta[2] - k[14] * tau[2];
      const V b3 = r6 + k[5] * r1, b4 = b3 + k[19] * r7, b5 = r8 - k[3] * r9;
      const V b6 = delta[0] - k[4] * b5, b7 = r9 - k[0] * delta[0], b8 = b2 - k[3] * r10;
      const V b9 = b1 + k[10] * b8, b10 = b1 - k[10] * b2, b11 = r3 + k[3] * b10;
      const V b12 = r5 - k[9] * b11, b13 = delta[0] + k[2] * b12;
      return std::array<V, 6>{c1,
                              rounded(k[1] * b7),
                              tau[0] - k[4] * b4,
                              rounded(k[11] * b6),
                              tau[0] - k[4] * b9,
                              rounded(k[11] * b13)};
    }
  };
  return nine_by_residues<S, true, V, C>(z, chains, {false, Sums, false, true, true});
}

// Single precision's twiddled 18, 2 x 9 over shared rotations.
template <Sign S, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, 18> batched_eighteen_rotations(const Rows<V, 18>& x) {
  return two_by_odd<9>(
      x, [](const Rows<V, 9>& z) ZOR_INLINED { return nine_by_shared_rotations<S, true, V, C>(z); },
      [](const Rows<V, 9>& z) ZOR_INLINED { return nine_by_shared_rotations<S, false, V, C>(z); });
}

// The passes differ in their networks of 18, and in single precision of 14 and 32, which the
// twiddled pass takes by frequency.
enum class BatchedPass { first, twiddled };

// Which directions of a family take a network in its turned order: the differences the other way
// round and each pair of outputs exchanged.
enum class Turned { never, forward, backward, always };

constexpr bool turns(Turned turned, Sign sign) {
  return turned == Turned::always || (turned == Turned::forward && sign == forward) ||
         (turned == Turned::backward && sign == backward);
}

// The operand orders of one family's pass: of 6, of 7 and of the 7s inside 14, and of 12. Every
// batched 7 nests its third sine chain.
struct BatchedOrders {
  Turned six = Turned::never, seven = Turned::never, fourteen = Turned::never;
  TwelveOrder twelve{};
};

// A factor set's orders for a pass, by default those above.
template <class C, BatchedPass P>
constexpr BatchedOrders batched_orders() {
  if constexpr (requires {
                  C::first_orders;
                  C::twiddled_orders;
                }) {
    return P == BatchedPass::first ? C::first_orders : C::twiddled_orders;
  } else {
    return {};
  }
}

// Whether the pass of length N runs the conjugate-pair split radix.
template <int N, BatchedPass P, class V>
inline constexpr bool batched_split_radix =
    N == 64 || (N == 32 && !(sizeof(typename V::Scalar) == 4 && P == BatchedPass::twiddled));

// Whether a factor set takes single precision's backward 27 by columns, as AVX-512's does.
template <class C>
inline constexpr bool backward_twenty_seven_by_columns =
    requires { requires C::backward_twenty_seven_by_columns; };

// The network of a batched pass of length N. The backward 11 sums its output 0 from x_0 onward.
template <int N, Sign S, BatchedPass P, class V, class C = BatchedFactorsOf<V>>
ZOR_INLINE Rows<V, N> batched_network(const Rows<V, N>& x) {
  constexpr bool single = sizeof(typename V::Scalar) == 4, twiddled = P == BatchedPass::twiddled;
  constexpr bool running_sum = S == backward;
  constexpr BatchedOrders orders = batched_orders<C, P>();
  constexpr SevenOrder seven{turns(orders.seven, S), true},
      fourteen{turns(orders.fourteen, S), true};
  if constexpr (N == 4) return four_point<S>(x[0], x[1], x[2], x[3]);
  if constexpr (N == 5) return batched_five<S, V, C>(x);
  if constexpr (N == 6) return batched_six<S, V, C, turns(orders.six, S)>(x);
  if constexpr (N == 7) return fused_seven<S, V, C, seven>(x);
  if constexpr (N == 8) return fused_eight<S, V, C>(x);
  if constexpr (N == 9) return fused_nine<S, V, C>(x);
  if constexpr (N == 10) return batched_ten<S, V, C>(x);
  if constexpr (N == 11) return fused_eleven<S, running_sum, V, C>(x);
  if constexpr (N == 12) return fused_twelve<S, V, orders.twelve>(x);
  if constexpr (N == 13) return fused_thirteen<S, V, C>(x);
  if constexpr (N == 14 && single && !twiddled) return batched_fourteen_by_folds<S, V, C>(x);
  if constexpr (N == 14 && !(single && !twiddled)) return batched_fourteen<S, V, C, fourteen>(x);
  if constexpr (N == 15) return fused_fifteen<S, V, C, C>(x);
  if constexpr (N == 16) return fused_sixteen<S>(x);
  if constexpr (N == 18 && !twiddled) return batched_eighteen_first<S, V, C>(x);
  if constexpr (N == 18 && twiddled && single) return batched_eighteen_rotations<S, V, C>(x);
  if constexpr (N == 18 && twiddled && !single) return batched_eighteen_twiddled<S, V, C>(x);
  if constexpr (N == 22) return batched_twenty_two<S, V, C>(x);
  // 25 runs from its source (batched_network_to).
  constexpr bool by_columns = single && S == backward && backward_twenty_seven_by_columns<C>;
  if constexpr (N == 27 && by_columns) return twenty_seven_backward_by_columns(x);
  if constexpr (N == 27 && !by_columns) return twenty_seven_by_rotations<S, V, C>(x);
  if constexpr (N == 32 && single && twiddled) return frequency_split_thirty_two<S>(x);
  if constexpr (batched_split_radix<N, P, V>) return conjugate_pair_split_radix<N, S>(x);
}

// The same network from a source of rows (see RowOf), output k handed to store(k, y_k): the split
// radix and the 25 read each row where they first need it and hand each output on as it forms,
// every other network reads all its rows first and hands its outputs on last. Every row is read
// before the first output.
template <int N, Sign S, BatchedPass P, class V, class C = BatchedFactorsOf<V>, class X,
          class Store>
ZOR_INLINE void batched_network_to(const X& source, Store&& store) {
  if constexpr (batched_split_radix<N, P, V>) {
    conjugate_pair_split_radix_to<N, S, X>(source, store);
  } else if constexpr (N == 25) {
    twenty_five_in_pair_form_to<S, V, C>(source, store);
  } else {
    Rows<V, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = source[j];
    const Rows<V, N> y = batched_network<N, S, P, V, C>(x);
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) store(k, y[k]);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
