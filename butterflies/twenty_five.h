// 25 = 5 x 5 in pair form: the 5-point cores of the columns x_(r + 5 m), rotations of the class
// values of columns 1 to 4 in tangent or cotangent form by two fused steps each, and row
// transforms whose chains carry the rotations' left-out cosines and sines and the 5-point
// coefficients in their constants. Every value up to the output pairs is a real-coefficient sum;
// output k of a pair (k, 25 - k) is C_k - i S_k forward.
#pragma once

#include <array>
#include <type_traits>

#include "butterflies/fused_twiddled.h"
#include "butterflies/held_factors.h"

namespace zor::butterflies {

// The factors of the 25, members of an object; single precision takes the nearest floats of these
// values.
template <class T>
struct TwentyFiveFactors {
  // s tau_m and tau_m / s, tau_m = |tan| or |cot| of 14.4 m degrees, by m = 1 ... 16.
  HeldFactor<T> s_tau[17] = {0,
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
  HeldFactor<T> tau_s[17] = {0,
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
  HeldFactor<T> u1 = 0.829049696159253, v1 = 0.8318647387064572, x1 = 0.9165748013834516;
  HeldFactor<T> rho1 = 0.9047304508399223, omega1 = 0.9685831611286311;
  HeldFactor<T> quarter1 = 0.24214579028215777, six_a = 0.8760916994735508;
  HeldFactor<T> six_b = 0.5591541692760879, eleven_a = 0.7926268382418195;
  HeldFactor<T> eleven_b = 0.6831139464534792, cos28_8 = 0.8763066800438636;
  HeldFactor<T> eleven_c = 0.6178823691144409;
  // Class 4 (4, 9).
  HeldFactor<T> ux4 = 0.9125758126709624, v4 = 0.8673812243965252, y4 = 0.9589530967299986;
  HeldFactor<T> rho_c4 = 0.8093858244160083, rho_s4 = 0.8948349594644551;
  HeldFactor<T> cos7_2 = 0.9921147013144779, nine_k1 = 0.44741747973222756;
  HeldFactor<T> one_minus_cos72 = 0.6909830056250525, nine_k3 = 0.999544308746293;
  HeldFactor<T> nine_k4 = 0.8030035754386604, phi_over_cos36 = 0.7639320225002103;
  // Class 2 (2, 7, 12).
  HeldFactor<T> u2 = 0.9820097050097464, vy2 = 0.845997307939531, x2 = 0.9210789797423606;
  HeldFactor<T> rho_c2 = 0.9232251448464026, omega_c2 = 0.9491798235084412;
  HeldFactor<T> quarter_c2 = 0.2372949558771103, rho_s2 = 0.9066160521481962;
  HeldFactor<T> cos3_6 = 0.9980267284282716, s_over_cos3_6 = 0.9529369196283066;
  HeldFactor<T> quarter_s2 = 0.2623468509306079, twelve_a = 0.9976753610795566;
  HeldFactor<T> twelve_b = 0.5603195349738324, twelve_c = 0.5705845187836217;
  HeldFactor<T> s_squared = 0.9045084971874737, seven_b = 0.6816931900615306;
  HeldFactor<T> seven_a = 0.8605416643679447, seven_k = 0.6694293284794766;
  // Class 3 (3, 8).
  HeldFactor<T> ux3 = 0.7347624487930504, vy3 = 0.7720366808103639;
  HeldFactor<T> rho_c3 = 0.9567238770384603, rho_s3 = 0.9454227273885759;
  HeldFactor<T> eight_k1 = 0.5226168302057543, eight_k3 = 0.855719849902059;
  HeldFactor<T> eight_k4 = 0.8973761775235577;
};

// The factors of the 25 with the 5-point factors of the set C: those of the column cores and
// sin(2 pi / 5), which the pairs (5, 20) and (10, 15) and the sine sums take.
template <class C>
struct TwentyFiveHeld : TwentyFiveFactors<std::remove_cvref_t<decltype(C::quarter)>> {
  using T = std::remove_cvref_t<decltype(C::quarter)>;
  HeldFactor<T> quarter{C::quarter}, lambda1{C::lambda1}, lambda2{C::lambda2};
  HeldFactor<T> lambda3{C::lambda3};
};

template <class C>
inline constexpr TwentyFiveHeld<C> twenty_five_factors{};

inline namespace ZOR_VARIANT {

// The class value A - i s' P of a column turned by 14.4 m degrees: in tangent form
// G = A - s' tan P and H = P + (tan / s') A, in cotangent form H' = P - (cot / s') A and
// G' = A + s' cot P; `sign` is that of s' tan or s' cot. Returns the cosine-side value (G or H')
// and the sine-side value (H or G').
template <class V, class K>
ZOR_INLINE std::array<V, 2> turned(V a, V p, int m, int sign, bool tangent, const K& k) {
  const auto &st = k.s_tau[m], &ts = k.tau_s[m];
  if (tangent) {
    return {sign > 0 ? a - st * p : a + st * p, sign > 0 ? p + ts * a : p - ts * a};
  }
  return {sign > 0 ? p - ts * a : p + ts * a, sign > 0 ? a + st * p : a - st * p};
}

// Rows read from a source x (see RowOf) where the column cores first need them, output k handed
// to store(k, y_k) as its pair forms: every row is read before the first output.
template <Sign S, class V, class C, class X, class Store>
ZOR_INLINE void twenty_five_in_pair_form_to(const X& x, Store&& store) {
  const auto& k = untraced(twenty_five_factors<C>);
  const auto &s = k.lambda3, &phi = k.lambda2, &root5 = k.lambda1;
  FiveCore<V> col[5];
  ZOR_UNROLL
  for (int r = 0; r < 5; ++r) {
    const V z[5] = {x[r], x[r + 5], x[r + 10], x[r + 15], x[r + 20]};
    col[r] = five_core<true>(z, k);
  }
  const auto conjugate_pair = [&](int k, V a, V b) ZOR_INLINED {
    store(k, minus_i<S>(a, b));
    store(25 - k, plus_i<S>(a, b));
  };
  // Class 0: the 5-point transform of the column sums.
  const V sums[5] = {col[0].sum, col[1].sum, col[2].sum, col[3].sum, col[4].sum};
  const FiveCore<V> zero = five_core<true>(sums, k);
  store(0, zero.sum);
  conjugate_pair(5, zero.a, rounded(s * zero.g1));
  conjugate_pair(15, zero.b, rounded(s * zero.g2));
  // Per class: the cosine-side values c_r and sine-side values d_r of columns 1 to 4. Classes 2
  // and 3, the only readers of the columns' b and g2, come first and free their registers.
  const auto turn = [&](int q, int r, bool first, int sign, bool tangent) ZOR_INLINED {
    return turned<V>(first ? col[r].a : col[r].b, first ? col[r].g1 : col[r].g2, r * q, sign,
                     tangent, k);
  };
  {  // Class 2: s' = -s, columns at 28.8 (tangent), 57.6, 86.4 and 115.2 (cotangent) degrees.
    const auto [c1, d1] = turn(2, 1, false, -1, true);
    const auto [c2, d2] = turn(2, 2, false, -1, false);
    const auto [c3, d3] = turn(2, 3, false, -1, false);
    const auto [c4, d4] = turn(2, 4, false, 1, false);
    const V up = c1 + k.u2 * c4, um = c1 - k.u2 * c4;
    const V vp = c3 + k.vy2 * c2, vm = k.vy2 * c2 - c3;
    const V xp = d4 - k.x2 * d1, xm = -(d4 + k.x2 * d1);
    const V yp = d3 + k.vy2 * d2, ym = k.vy2 * d2 - d3;
    const V tc = vp + k.rho_c2 * up, dc = k.rho_c2 * up - vp;
    const V ts = yp + k.rho_s2 * xp, ds = k.rho_s2 * xp - yp;
    const V e0 = col[0].b, p0 = -col[0].g2;
    const V mc = e0 - k.quarter_c2 * tc, ms = p0 - k.quarter_s2 * ts;
    conjugate_pair(2, e0 + k.omega_c2 * tc, rounded(k.cos3_6 * (ts + k.s_over_cos3_6 * p0)));
    conjugate_pair(7, mc - k.seven_a * (xm + k.seven_b * (ym - k.s_squared * dc)),
                   rounded(s * (ms + k.cos28_8 * ((um + k.seven_k * vm) + k.seven_k * ds))));
    conjugate_pair(12, mc + k.omega_c2 * (ym - k.twelve_b * (xm + k.twelve_a * dc)),
                   rounded(s * (ms - k.omega_c2 * ((vm - k.twelve_c * um) + phi * ds))));
  }
  {  // Class 3: s' = s, columns at 43.2 (tangent), 86.4, 129.6 (cotangent), 172.8 (tangent).
    const auto [c1, d1] = turn(3, 1, false, 1, true);
    const auto [c2, d2] = turn(3, 2, false, 1, false);
    const auto [c3, d3] = turn(3, 3, false, -1, false);
    const auto [c4, d4] = turn(3, 4, false, -1, true);
    const V up = c4 - k.ux3 * c1, um = -(c4 + k.ux3 * c1);
    const V vp = c2 + k.vy3 * c3, vm = c2 - k.vy3 * c3;
    const V xp = d4 - k.ux3 * d1, xm = -(d4 + k.ux3 * d1);
    const V yp = d2 + k.vy3 * d3, ym = d2 - k.vy3 * d3;
    const V tc = -(up + k.rho_c3 * vp), ts = yp - k.rho_s3 * xp;
    const V e0 = col[0].b, p0 = col[0].g2;
    conjugate_pair(3, e0 + k.cos7_2 * tc, rounded(k.cos3_6 * (ts + k.s_over_cos3_6 * p0)));
    const V c =
        e0 + k.eight_k4 * (xm + k.eight_k3 * (vp - k.phi_over_cos36 * (ym + k.eight_k1 * up)));
    const V t = um + k.eight_k3 * (yp + k.one_minus_cos72 * (vm + k.eight_k1 * xp));
    conjugate_pair(8, c, rounded(s * (p0 - k.cos7_2 * t)));
  }
  {  // Class 1: s' = s, columns at 14.4, 28.8, 43.2 (tangent) and 57.6 (cotangent) degrees.
    const auto [c1, d1] = turn(1, 1, true, 1, true);
    const auto [c2, d2] = turn(1, 2, true, 1, true);
    const auto [c3, d3] = turn(1, 3, true, 1, true);
    const auto [c4, d4] = turn(1, 4, true, 1, false);
    const V up = c1 - k.u1 * c4, um = c1 + k.u1 * c4, vp = c2 + k.v1 * c3, vm = c2 - k.v1 * c3;
    const V xp = d1 + k.x1 * d4, xm = d1 - k.x1 * d4, yp = d2 + k.v1 * d3, ym = d2 - k.v1 * d3;
    const V tc = up + k.rho1 * vp, dc = up - k.rho1 * vp;
    const V ts = xp + k.rho1 * yp, ds = xp - k.rho1 * yp;
    const V e0 = col[0].a, p0 = col[0].g1;
    const V mc = e0 - k.quarter1 * tc, ms = p0 - k.quarter1 * ts;
    conjugate_pair(1, e0 + k.omega1 * tc, rounded(s * (p0 + k.omega1 * ts)));
    conjugate_pair(6, mc - k.six_a * (xm - phi * (dc - k.rho1 * ym)),
                   rounded(s * (ms + k.omega1 * ((um + k.six_b * vm) + root5 * ds))));
    conjugate_pair(11, mc + k.eleven_a * (ym - k.eleven_b * (xm + dc)),
                   rounded(s * (ms - k.cos28_8 * ((vm - k.eleven_b * um) + k.eleven_c * ds))));
  }
  {  // Class 4: s' = -s, columns at 57.6, 115.2 (cotangent), 172.8 (tangent), 230.4 (cotangent).
    const auto [c1, d1] = turn(4, 1, true, -1, false);
    const auto [c2, d2] = turn(4, 2, true, 1, false);
    const auto [c3, d3] = turn(4, 3, true, 1, true);
    const auto [c4, d4] = turn(4, 4, true, -1, false);
    const V up = c1 - k.ux4 * c4, um = c1 + k.ux4 * c4;
    const V vp = c3 - k.v4 * c2, vm = -(c3 + k.v4 * c2);
    const V xp = d1 - k.ux4 * d4, xm = d1 + k.ux4 * d4;
    const V yp = d3 + k.y4 * d2, ym = k.y4 * d2 - d3;
    const V tc = k.rho_c4 * up - vp, ts = yp + k.rho_s4 * xp;
    const V e0 = col[0].a, p0 = -col[0].g1;
    conjugate_pair(4, e0 + k.cos7_2 * tc, rounded(s * (p0 + k.cos7_2 * ts)));
    const V c =
        e0 - k.nine_k4 * (xm - k.nine_k3 * (vp - k.one_minus_cos72 * (ym - k.nine_k1 * up)));
    const V t = um - k.nine_k3 * (yp + k.phi_over_cos36 * (vm - k.nine_k1 * xp));
    conjugate_pair(9, c, rounded(s * (p0 + k.nine_k4 * t)));
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
