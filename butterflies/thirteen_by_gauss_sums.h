// The 13-point transform of a root w by the Gauss sums of the multiplicative group modulo 13.
//
// The nonzero inputs in the order of the powers of 2 are correlated with w^(2^e); the correlation
// of length 12 runs as 3-point steps over the cosets of {1, 3, 9} and 4-point steps across them,
// and its spectrum is the Gauss sums G_q = sum over e of w^(2^e) exp(2 pi i q e / 12). Only the
// factors depend on the root: gamma_q = G_q / 6, eta_q = (sqrt 3 / 12) G_q, and G_6 / 12. The
// sums are taken in the groupings written here; they decide the last bits. Every 13 of the
// engine's codelets, of both directions, runs this one network on the factors of its root.
#pragma once

#include "butterflies/rows.h"

namespace zor::butterflies {

// The factors of one root, as stored. Beside them, for every root, 1/12, sqrt(3)/2, -sqrt(3)/4
// and the rounded square of sqrt(3)/2, a unit below 3/4.
struct GaussSumFactors {
  double g6;                                                // G_6 / 12
  double re1, im1, re2, im2, re3, im3, re4, im4, re5, im5;  // gamma_1 ... gamma_5
  double eta_re2, eta_im2, eta_re4, eta_im4;
};

// w = exp(2 pi i / 13). The imaginary part of gamma_2, the real part of gamma_5, G_6 / 12 and the
// real part of eta_4 and the imaginary part of eta_2 stand a unit in the last place below the
// nearest doubles.
inline constexpr GaussSumFactors gauss_sums_of_w13 = {
    0.3004626062886657,  -0.5124953431658732, 0.31378278210316923,  0.5165207806234897,
    0.30711137115908277, -0.5751407294740031, 0.1741386011521359,   0.15180597207438773,
    0.5814344829416822,  0.6004772719326652,  -0.02319821121153658, 0.4473201176025111,
    0.26596624921483725, 0.13146782826261083, 0.5035370328637666};

// w = exp(2 pi i 2 / 13), the root of the 13-point steps of 26 = 13 x 2.
inline constexpr GaussSumFactors gauss_sums_of_w13_squared = {
    -0.3004626062886657,  -0.28694259545128514, 0.5279915321544382,   0.5242266395265821,
    -0.29376443202296976, 0.1741386011521359,   0.5751407294740031,   0.42763404682657274,
    -0.42218506973345193, -0.5316276774946329,  -0.28014839573478495, 0.4539935871705676,
    -0.25440746086019866, 0.3703419480749562,   -0.3656229954876741};

// w = exp(2 pi i 3 / 13), the root of the 13-point steps of 39 = 13 x 3.
inline constexpr GaussSumFactors gauss_sums_of_w13_cubed = {
    0.3004626062886657,   0.5279915321544382,   0.28694259545128514, -0.5242266395265821,
    0.29376443202296976,  -0.5751407294740031,  0.1741386011521359,  0.42763404682657274,
    -0.42218506973345193, -0.28014839573478495, 0.5316276774946329,  -0.4539935871705676,
    0.25440746086019866,  0.3703419480749562,   -0.3656229954876741};

// w = exp(2 pi i 4 / 13), the root of the 13-point steps of 52 = 13 x 4.
inline constexpr GaussSumFactors gauss_sums_of_w13_fourth = {
    0.3004626062886657,   0.015496188988565052, 0.6007253775544543,  0.007705858903092427,
    -0.6008758031820525,  0.5751407294740031,   -0.1741386011521359, -0.5794400189009605,
    -0.15924941320823022, 0.3203288761978803,   0.5084294662830963,  0.00667346956805653,
    -0.5203737100750359,  -0.5018097763375671,  -0.13791403737609248};

// The factors of the inverse root: w^-1 = w^(2^6), so G_q(w^-1) = (-1)^q G_q(w), exactly.
constexpr GaussSumFactors of_inverse_root(const GaussSumFactors& f) {
  return {f.g6,  -f.re1, -f.im1, f.re2,     f.im2,     -f.re3,    -f.im3,   f.re4,
          f.im4, -f.re5, -f.im5, f.eta_re2, f.eta_im2, f.eta_re4, f.eta_im4};
}

// The roots w^-1, w^-2, w^-3 and w^-4 of the forward 13 and the 13-point steps of the forward
// 26, 39 and 52.
inline constexpr GaussSumFactors gauss_sums_of_inverse_w13 = of_inverse_root(gauss_sums_of_w13);
inline constexpr GaussSumFactors gauss_sums_of_inverse_w13_squared =
    of_inverse_root(gauss_sums_of_w13_squared);
inline constexpr GaussSumFactors gauss_sums_of_inverse_w13_cubed =
    of_inverse_root(gauss_sums_of_w13_cubed);
inline constexpr GaussSumFactors gauss_sums_of_inverse_w13_fourth =
    of_inverse_root(gauss_sums_of_w13_fourth);

inline namespace ZOR_VARIANT {

// The parts of the transform: slot d the cosine part T_d = z_0 + sum Re(w^(bd)) z_b, slot 13 - d
// the sine part S_d = sum Im(w^(bd)) z_b, d = 1 ... 6; slot 0 holds Z_0.
template <const GaussSumFactors& F, class V>
ZOR_INLINE Rows<V, 13> thirteen_by_gauss_sums(const Rows<V, 13>& z) {
  constexpr double half = 0.5, root = 0.8660254037844386;
  constexpr double twelfth = 0.08333333333333333, minus_quarter_root = -0.4330127018922193;
  constexpr double square = 0.7499999999999999;
  const auto times = [](double c, const V& v) ZOR_INLINED { return rounded(c * v); };
  // The cosets of {1, 3, 9} by the exponent of 2 modulo 4, each in the order of the exponent
  // modulo 3.
  constexpr int cosets[4][3] = {{1, 3, 9}, {5, 2, 6}, {12, 10, 4}, {8, 11, 7}};
  Rows<V, 4> s, t, u;
  ZOR_UNROLL
  for (int g = 0; g < 4; ++g) {
    const V pair = z[cosets[g][1]] + z[cosets[g][2]];
    s[g] = z[cosets[g][0]] + pair;
    t[g] = z[cosets[g][0]] - times(half, pair);
    u[g] = times(root, z[cosets[g][1]] - z[cosets[g][2]]);
  }
  // Across the cosets.
  const V s02 = s[0] + s[2], s31 = s[3] + s[1];
  const V c0 = s02 + s31, c6 = s02 - s31;
  const V l1 = s[0] - s[2], l2 = s[3] - s[1];
  const V t02 = t[0] + t[2], t31 = t[3] + t[1];
  const V e1 = t02 + t31, e2 = t02 - t31;
  const V u02 = u[0] + u[2], u31 = u[3] + u[1];
  const V f1 = u02 + u31, f2 = u31 - u02;
  const V tt02 = t[0] - t[2], uu13 = u[1] - u[3];
  const V h1 = tt02 - uu13, h2 = tt02 + uu13;
  const V uu20 = u[2] - u[0], tt31 = t[3] - t[1];
  const V k1 = uu20 + tt31, k2 = uu20 - tt31;
  // The spectrum's products.
  const V r0 = z[0] - times(twelfth, c0);
  const V r6 = times(F.g6, c6);
  const V m1 = times(F.re1, h2) - times(F.im1, k2);
  const V m2 = times(F.im1, h2) + times(F.re1, k2);
  const V m3 = times(F.re2, e2) + times(F.im2, f2);
  const V m4 = times(F.eta_im2, e2) - times(F.eta_re2, f2);
  const V m5 = times(F.re3, l1) - times(F.im3, l2);
  const V m6 = times(F.im3, l1) + times(F.re3, l2);
  const V m7 = times(F.re4, e1) + times(F.im4, f1);
  const V m8 = times(F.eta_im4, e1) - times(F.eta_re4, f1);
  const V m9 = times(F.re5, h1) + times(F.im5, k1);
  const V m10 = times(F.im5, h1) - times(F.re5, k1);
  // The cosine parts.
  const V p1 = r0 + m7, p2 = r0 - times(half, m7);
  const V p3 = p2 + m8, p4 = p2 - m8;
  const V q1 = m3 + r6, q2 = r6 - times(half, m3);
  const V q3 = q2 - m4, q4 = q2 + m4;
  // The sine parts.
  const V w1 = m2 + m10, w2 = m2 - m10, w3 = m1 + m9, w4 = m9 - m1;
  const V v1 = m6 - times(half, w1);
  const V rooted = times(root, w4);
  const V v2 = times(root, w2) - times(half, w3);
  const V v3 = times(half, v2) + m5;
  const V v4 = times(minus_quarter_root, w2) - times(square, w3);
  Rows<V, 13> parts;
  parts[0] = z[0] + c0;
  parts[1] = p1 + q1, parts[5] = p1 - q1;
  parts[3] = p3 + q3, parts[2] = p3 - q3;
  parts[4] = p4 + q4, parts[6] = p4 - q4;
  parts[13 - 1] = m6 + w1;
  parts[13 - 3] = v1 + rooted, parts[13 - 4] = rooted - v1;
  parts[13 - 2] = v2 - m5;
  parts[13 - 5] = -(v3 + v4), parts[13 - 6] = v4 - v3;
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
