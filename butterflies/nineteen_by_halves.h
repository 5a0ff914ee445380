// The 19-point transform on parts by Rader's scheme with generator 2, its convolution of length 18
// as 2 x 9: the pair sums and differences over the quadratic residues 4^j, the 9-point transform
// of each (parts.h's form through the frequency-2 members of its classes), the spectrum products,
// and inverse 9-point steps for the cosine sums from the sums' side and for the sine sums from the
// differences', their turns by 2 pi / 9, 4 pi / 9 and 8 pi / 9 taken with sqrt(3)/2 folded in.
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {

// The factors as stored: 1/18, the parts r1 ... r21 of the turned 2 B_k (r3, r4, r20 and r21 the
// rounded products of r1, r2, r19 and r18 with sqrt(3)/2), and the 9-point turns, each also times
// sqrt(3)/2 as the rounded product of the two doubles.
struct NineteenByHalvesFactors {
  static constexpr double k0 = 0.05555555555555555;
  static constexpr double r[22] = {0,
                                   0.4733919962377183,
                                   0.10231284930367263,
                                   0.4099694946900915,
                                   0.0886055266305495,
                                   0.07686487213238881,
                                   0.4781837436243932,
                                   0.23550164515197497,
                                   0.4232102035221754,
                                   0.44831415276418257,
                                   0.18325479984409976,
                                   0.4843220016720129,
                                   0.0003161186210583475,
                                   0.1900267704803569,
                                   0.4454859456092568,
                                   0.011219473461650172,
                                   0.48419213608836237,
                                   0.24216105241892627,
                                   0.39375928506743524,
                                   0.28199561460730244,
                                   0.24421536600573002,
                                   0.34100554384439746};
  static constexpr double kappa1 = 0.7660444431189781, tau1 = 0.6427876096865393;
  static constexpr double kappa2 = 0.17364817766693033, tau2 = 0.984807753012208;
  static constexpr double kappa4 = 0.9396926207859084, tau4 = 0.3420201433256687;
  static constexpr double kappa1_root = 0.6634139481689384, tau1_root = 0.5566703992264193;
  static constexpr double kappa2_root = 0.15038373318043527, tau2_root = 0.8528685319524432;
  static constexpr double kappa4_root = 0.8137976813493737, tau4_root = 0.2961981327260238;
  static constexpr double half = 0.5, root = 0.8660254037844386;
};

inline namespace ZOR_VARIANT {

template <class Family, class V>
ZOR_INLINE Parts<V, 19> nineteen_by_halves_parts(const Rows<V, 19>& y) {
  using F = NineteenByHalvesFactors;
  constexpr const double* r = F::r;
  const auto times = [](double c, const V& v) ZOR_INLINED { return rounded(c * v); };
  constexpr int residues[9] = {1, 4, 16, 7, 9, 17, 11, 6, 5};
  Rows<V, 9> e, d;
  ZOR_UNROLL
  for (int j = 0; j < 9; ++j) {
    e[j] = y[residues[j]] + y[19 - residues[j]];
    d[j] = y[residues[j]] - y[19 - residues[j]];
  }
  // T, C_f at f and S_f at 9 - f.
  const Parts<V, 9> pe = nine_parts_by_second_frequency<Family>(e);
  const Parts<V, 9> pd = nine_parts_by_second_frequency<Family>(d);
  const auto ce = [&](int f) { return pe[f]; };
  const auto se = [&](int f) { return pe[9 - f]; };
  const auto cd = [&](int f) { return pd[f]; };
  const auto sd = [&](int f) { return pd[9 - f]; };
  // The products, the sums' side and the differences'.
  const V z0 = y[0] - times(F::k0, pe[0]);
  const V u3 = times(r[1], ce(3)) + times(r[2], se(3));
  const V w3 = times(r[3], se(3)) - times(r[4], ce(3));
  const V u4 = times(r[5], ce(4)) + times(r[6], se(4));
  const V v4 = times(r[6], ce(4)) - times(r[5], se(4));
  const V u1 = times(r[7], ce(1)) - times(r[8], se(1));
  const V v1 = times(r[8], ce(1)) + times(r[7], se(1));
  const V u2 = -(times(r[9], se(2)) + times(r[10], ce(2)));
  const V v2 = times(r[9], ce(2)) - times(r[10], se(2));
  const V p9 = times(r[17], pd[0]);
  const V u3d = times(r[18], cd(3)) + times(r[19], sd(3));
  const V w3d = times(r[20], cd(3)) - times(r[21], sd(3));
  const V u4d = times(r[11], cd(4)) + times(r[12], sd(4));
  const V v4d = times(r[11], sd(4)) - times(r[12], cd(4));
  const V u2d = times(r[13], cd(2)) - times(r[14], sd(2));
  const V v2d = times(r[14], cd(2)) + times(r[13], sd(2));
  const V u1d = times(r[15], cd(1)) + times(r[16], sd(1));
  const V v1d = times(r[16], cd(1)) - times(r[15], sd(1));
  Parts<V, 19> parts;
  parts[0] = y[0] + pe[0];
  // The cosine sums.
  {
    const V e1 = z0 - times(F::half, u3), e2 = z0 + u3, e3 = u4 + u1, e4 = v1 - v4;
    const V e5 = u2 - times(F::half, e3), e6 = times(F::root, v4 + v1);
    const V e7 = times(F::half, e4) + v2, e8 = times(F::root, u1 - u4);
    const V e9 = e8 - e7, e10 = e5 + e6, e11 = e7 + e8, e12 = u2 + e3, e13 = e5 - e6;
    const V e14 = e2 - times(F::half, e12), e15 = times(F::root, e4 - v2);
    const V e16 = e1 + w3, e17 = e1 - w3;
    const V e18 = times(F::kappa1, e10) - times(F::tau1, e11);
    const V e19 = times(F::kappa2, e13) + times(F::tau2, e9);
    const V e20 = e16 - times(F::half, e18), e21 = e17 - times(F::half, e19);
    const V e22 = times(F::tau1_root, e10) + times(F::kappa1_root, e11);
    const V e23 = times(F::kappa2_root, e9) - times(F::tau2_root, e13);
    parts[1] = e21 + e23;
    parts[2] = e14 - e15;
    parts[3] = e2 + e12;
    parts[4] = e20 + e22;
    parts[5] = e14 + e15;
    parts[6] = e16 + e18;
    parts[7] = e17 + e19;
    parts[8] = e21 - e23;
    parts[9] = e20 - e22;
  }
  // The sine sums, sine m at slot 19 - m.
  {
    const V f1 = u4d + u2d, f2 = v4d - v2d, f3 = times(F::half, f1) - u1d;
    const V f4 = times(F::root, v4d + v2d), f5 = times(F::half, f2) + v1d;
    const V f6 = times(F::root, u4d - u2d);
    const V f7 = f5 + f6, f8 = f3 - f4, f9 = f3 + f4, f10 = f6 - f5;
    const V f11 = p9 + times(F::half, u3d), f12 = p9 - u3d, f13 = u1d + f1;
    const V f14 = f12 + times(F::half, f13), f15 = times(F::root, f2 - v1d);
    const V f16 = times(F::kappa4, f8) - times(F::tau4, f7);
    const V f17 = times(F::kappa1, f9) + times(F::tau1, f10);
    const V f18 = times(F::tau4_root, f8) + times(F::kappa4_root, f7);
    const V f19 = times(F::kappa1_root, f10) - times(F::tau1_root, f9);
    const V f20 = f11 + w3d, f21 = f11 - w3d;
    const V f22 = f20 + times(F::half, f16), f23 = f21 - times(F::half, f17);
    parts[18] = f23 - f19;
    parts[17] = -(f14 + f15);
    parts[16] = f13 - f12;
    parts[15] = f22 + f18;
    parts[14] = f14 - f15;
    parts[13] = f20 - f16;
    parts[12] = f17 + f21;
    parts[11] = -(f23 + f19);
    parts[10] = f22 - f18;
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
