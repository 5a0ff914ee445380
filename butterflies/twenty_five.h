// 25 = 5 x 5 in pair form: the 5-point cores of the columns x_(r + 5 m), rotations of the class
// values of columns 1 to 4 in tangent or cotangent form by two fused steps each, and row
// transforms whose chains carry the rotations' left-out cosines and sines and the 5-point
// coefficients in their constants. Every value up to the output pairs is a real-coefficient sum;
// output k of a pair (k, 25 - k) is C_k - i S_k forward.
#pragma once

#include <array>

#include "butterflies/fused_twiddled.h"

namespace zor::butterflies {

template <class T>
struct TwentyFiveFactors;

template <>
struct TwentyFiveFactors<double> {
  // s tau_m and tau_m / s, tau_m = |tan| or |cot| of 14.4 m degrees, by m = 1 ... 16.
  static constexpr double s_tau[17] = {0,
                                       0.24418980962795328,
                                       0.52284774433150971,
                                       0.89310151536618165,
                                       0.60355881829601499,
                                       0,
                                       0.059835404262124914,
                                       0,
                                       0.44753322598265688,
                                       0.78678237496529513,
                                       0,
                                       0,
                                       0.1201463785706877,
                                       0,
                                       0,
                                       0,
                                       0.78678237496529513};
  static constexpr double tau_s[17] = {0,
                                       0.26996961375957207,
                                       0.57804624937994498,
                                       0.9873887510656213,
                                       0.66727821814029664,
                                       0,
                                       0.066152395967733049,
                                       0,
                                       0.49478056577051543,
                                       0.86984520036213886,
                                       0,
                                       0,
                                       0.13283056924758271,
                                       0,
                                       0,
                                       0,
                                       0.86984520036213886};
  // Class 1 (outputs 1, 6, 11 and partners).
  static constexpr double u1 = 0.829049696159253, v1 = 0.8318647387064572, x1 = 0.9165748013834516;
  static constexpr double rho1 = 0.9047304508399223, omega1 = 0.9685831611286311;
  static constexpr double quarter1 = 0.24214579028215777, six_a = 0.8760916994735508;
  static constexpr double six_b = 0.5591541692760879, eleven_a = 0.7926268382418195;
  static constexpr double eleven_b = 0.6831139464534792, cos28_8 = 0.8763066800438636;
  static constexpr double eleven_c = 0.6178823691144409;
  // Class 4 (4, 9).
  static constexpr double ux4 = 0.9125758126709624, v4 = 0.8673812243965252,
                          y4 = 0.9589530967299986;
  static constexpr double rho_c4 = 0.8093858244160083, rho_s4 = 0.8948349594644551;
  static constexpr double cos7_2 = 0.9921147013144779, nine_k1 = 0.44741747973222756;
  static constexpr double one_minus_cos72 = 0.6909830056250525, nine_k3 = 0.999544308746293;
  static constexpr double nine_k4 = 0.8030035754386604, phi_over_cos36 = 0.7639320225002103;
  // Class 2 (2, 7, 12).
  static constexpr double u2 = 0.9820097050097464, vy2 = 0.845997307939531, x2 = 0.9210789797423606;
  static constexpr double rho_c2 = 0.9232251448464026, omega_c2 = 0.9491798235084412;
  static constexpr double quarter_c2 = 0.2372949558771103, rho_s2 = 0.9066160521481962;
  static constexpr double cos3_6 = 0.9980267284282716, s_over_cos3_6 = 0.9529369196283066;
  static constexpr double quarter_s2 = 0.2623468509306079, twelve_a = 0.9976753610795566;
  static constexpr double twelve_b = 0.5603195349738324, twelve_c = 0.5705845187836217;
  static constexpr double s_squared = 0.9045084971874737, seven_b = 0.6816931900615306;
  static constexpr double seven_a = 0.8605416643679447, seven_k = 0.6694293284794766;
  // Class 3 (3, 8).
  static constexpr double ux3 = 0.7347624487930504, vy3 = 0.7720366808103639;
  static constexpr double rho_c3 = 0.9567238770384603, rho_s3 = 0.9454227273885759;
  static constexpr double eight_k1 = 0.5226168302057543, eight_k3 = 0.855719849902059;
  static constexpr double eight_k4 = 0.8973761775235577;
};

inline namespace ZOR_VARIANT {

// The class value A - i s' P of a column turned by 14.4 m degrees: in tangent form
// G = A - s' tan P and H = P + (tan / s') A, in cotangent form H' = P - (cot / s') A and
// G' = A + s' cot P; `sign` is that of s' tan or s' cot. Returns the cosine-side value (G or H')
// and the sine-side value (H or G').
template <class V, class K>
ZOR_INLINE std::array<V, 2> turned(V a, V p, int m, int sign, bool tangent) {
  const auto st = K::s_tau[m], ts = K::tau_s[m];
  if (tangent) {
    return {sign > 0 ? a - st * p : a + st * p, sign > 0 ? p + ts * a : p - ts * a};
  }
  return {sign > 0 ? p - ts * a : p + ts * a, sign > 0 ? a + st * p : a - st * p};
}

// Rows read from a source x (see RowOf) where the column cores first need them, output k handed
// to store(k, y_k) as its pair forms: every row is read before the first output.
template <Sign S, class V, class C, class K = TwentyFiveFactors<typename V::Scalar>, class X,
          class Store>
ZOR_INLINE void twenty_five_in_pair_form_to(const X& x, Store&& store) {
  constexpr auto s = C::lambda3, phi = C::lambda2, root5 = C::lambda1;
  FiveCore<V> col[5];
  ZOR_UNROLL
  for (int r = 0; r < 5; ++r) {
    const V z[5] = {x[r], x[r + 5], x[r + 10], x[r + 15], x[r + 20]};
    col[r] = five_core<true, V, C>(z);
  }
  const auto conjugate_pair = [&](int k, V a, V b) ZOR_INLINED {
    store(k, minus_i<S>(a, b));
    store(25 - k, plus_i<S>(a, b));
  };
  // Class 0: the 5-point transform of the column sums.
  const V sums[5] = {col[0].sum, col[1].sum, col[2].sum, col[3].sum, col[4].sum};
  const FiveCore<V> zero = five_core<true, V, C>(sums);
  store(0, zero.sum);
  conjugate_pair(5, zero.a, rounded(s * zero.g1));
  conjugate_pair(15, zero.b, rounded(s * zero.g2));
  // Per class: the cosine-side values c_r and sine-side values d_r of columns 1 to 4. Classes 2
  // and 3, the only readers of the columns' b and g2, come first and free their registers.
  const auto turn = [&](int q, int r, bool first, int sign, bool tangent) ZOR_INLINED {
    return turned<V, K>(first ? col[r].a : col[r].b, first ? col[r].g1 : col[r].g2, r * q, sign,
                        tangent);
  };
  {  // Class 2: s' = -s, columns at 28.8 (tangent), 57.6, 86.4 and 115.2 (cotangent) degrees.
    const auto [c1, d1] = turn(2, 1, false, -1, true);
    const auto [c2, d2] = turn(2, 2, false, -1, false);
    const auto [c3, d3] = turn(2, 3, false, -1, false);
    const auto [c4, d4] = turn(2, 4, false, 1, false);
    const V up = c1 + K::u2 * c4, um = c1 - K::u2 * c4;
    const V vp = c3 + K::vy2 * c2, vm = K::vy2 * c2 - c3;
    const V xp = d4 - K::x2 * d1, xm = -(d4 + K::x2 * d1);
    const V yp = d3 + K::vy2 * d2, ym = K::vy2 * d2 - d3;
    const V tc = vp + K::rho_c2 * up, dc = K::rho_c2 * up - vp;
    const V ts = yp + K::rho_s2 * xp, ds = K::rho_s2 * xp - yp;
    const V e0 = col[0].b, p0 = -col[0].g2;
    const V mc = e0 - K::quarter_c2 * tc, ms = p0 - K::quarter_s2 * ts;
    conjugate_pair(2, e0 + K::omega_c2 * tc, rounded(K::cos3_6 * (ts + K::s_over_cos3_6 * p0)));
    conjugate_pair(7, mc - K::seven_a * (xm + K::seven_b * (ym - K::s_squared * dc)),
                   rounded(s * (ms + K::cos28_8 * ((um + K::seven_k * vm) + K::seven_k * ds))));
    conjugate_pair(12, mc + K::omega_c2 * (ym - K::twelve_b * (xm + K::twelve_a * dc)),
                   rounded(s * (ms - K::omega_c2 * ((vm - K::twelve_c * um) + phi * ds))));
  }
  {  // Class 3: s' = s, columns at 43.2 (tangent), 86.4, 129.6 (cotangent), 172.8 (tangent).
    const auto [c1, d1] = turn(3, 1, false, 1, true);
    const auto [c2, d2] = turn(3, 2, false, 1, false);
    const auto [c3, d3] = turn(3, 3, false, -1, false);
    const auto [c4, d4] = turn(3, 4, false, -1, true);
    const V up = c4 - K::ux3 * c1, um = -(c4 + K::ux3 * c1);
    const V vp = c2 + K::vy3 * c3, vm = c2 - K::vy3 * c3;
    const V xp = d4 - K::ux3 * d1, xm = -(d4 + K::ux3 * d1);
    const V yp = d2 + K::vy3 * d3, ym = d2 - K::vy3 * d3;
    const V tc = -(up + K::rho_c3 * vp), ts = yp - K::rho_s3 * xp;
    const V e0 = col[0].b, p0 = col[0].g2;
    conjugate_pair(3, e0 + K::cos7_2 * tc, rounded(K::cos3_6 * (ts + K::s_over_cos3_6 * p0)));
    const V c =
        e0 + K::eight_k4 * (xm + K::eight_k3 * (vp - K::phi_over_cos36 * (ym + K::eight_k1 * up)));
    const V t = um + K::eight_k3 * (yp + K::one_minus_cos72 * (vm + K::eight_k1 * xp));
    conjugate_pair(8, c, rounded(s * (p0 - K::cos7_2 * t)));
  }
  {  // Class 1: s' = s, columns at 14.4, 28.8, 43.2 (tangent) and 57.6 (cotangent) degrees.
    const auto [c1, d1] = turn(1, 1, true, 1, true);
    const auto [c2, d2] = turn(1, 2, true, 1, true);
    const auto [c3, d3] = turn(1, 3, true, 1, true);
    const auto [c4, d4] = turn(1, 4, true, 1, false);
    const V up = c1 - K::u1 * c4, um = c1 + K::u1 * c4, vp = c2 + K::v1 * c3, vm = c2 - K::v1 * c3;
    const V xp = d1 + K::x1 * d4, xm = d1 - K::x1 * d4, yp = d2 + K::v1 * d3, ym = d2 - K::v1 * d3;
    const V tc = up + K::rho1 * vp, dc = up - K::rho1 * vp;
    const V ts = xp + K::rho1 * yp, ds = xp - K::rho1 * yp;
    const V e0 = col[0].a, p0 = col[0].g1;
    const V mc = e0 - K::quarter1 * tc, ms = p0 - K::quarter1 * ts;
    conjugate_pair(1, e0 + K::omega1 * tc, rounded(s * (p0 + K::omega1 * ts)));
    conjugate_pair(6, mc - K::six_a * (xm - phi * (dc - K::rho1 * ym)),
                   rounded(s * (ms + K::omega1 * ((um + K::six_b * vm) + root5 * ds))));
    conjugate_pair(11, mc + K::eleven_a * (ym - K::eleven_b * (xm + dc)),
                   rounded(s * (ms - K::cos28_8 * ((vm - K::eleven_b * um) + K::eleven_c * ds))));
  }
  {  // Class 4: s' = -s, columns at 57.6, 115.2 (cotangent), 172.8 (tangent), 230.4 (cotangent).
    const auto [c1, d1] = turn(4, 1, true, -1, false);
    const auto [c2, d2] = turn(4, 2, true, 1, false);
    const auto [c3, d3] = turn(4, 3, true, 1, true);
    const auto [c4, d4] = turn(4, 4, true, -1, false);
    const V up = c1 - K::ux4 * c4, um = c1 + K::ux4 * c4;
    const V vp = c3 - K::v4 * c2, vm = -(c3 + K::v4 * c2);
    const V xp = d1 - K::ux4 * d4, xm = d1 + K::ux4 * d4;
    const V yp = d3 + K::y4 * d2, ym = K::y4 * d2 - d3;
    const V tc = K::rho_c4 * up - vp, ts = yp + K::rho_s4 * xp;
    const V e0 = col[0].a, p0 = -col[0].g1;
    conjugate_pair(4, e0 + K::cos7_2 * tc, rounded(s * (p0 + K::cos7_2 * ts)));
    const V c =
        e0 - K::nine_k4 * (xm - K::nine_k3 * (vp - K::one_minus_cos72 * (ym - K::nine_k1 * up)));
    const V t = um - K::nine_k3 * (yp + K::phi_over_cos36 * (vm - K::nine_k1 * xp));
    conjugate_pair(9, c, rounded(s * (p0 + K::nine_k4 * t)));
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
