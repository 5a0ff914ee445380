// 53 by Rader's scheme with generator 2, every value of its 52-point transform held as a split
// pair (the cosine sum U_k and the sine sum V_k of a conjugate pair of frequencies), so that the
// products by the stored multipliers are real 2 x 2 rotations.
//
// The 52 points a(q) = x(2^q) as 4 x 13: four 13-point transforms over the cosets of {1, 3, 9},
// then 4-point butterflies on their split pairs. The even frequencies, 2-point steps on the bins
// k and k + 26 first, go back through two 13-point transforms that take split input and give
// single values; the odd ones through two 13-point transforms of the bins 1 + 4 j, their
// differences and their sums, and a turn by 2 pi f / 13 that crosses them. Output 27^r takes
// the even part at r mod 13 and r mod 2 and the odd one turned: the cosine and the sine sum of
// the output and its mirror; the frame applies i once, at the end.
#pragma once

#include "butterflies/rader.h"
#include "butterflies/thirteen_by_cosets.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace fifty_three_splits {

// c u + d v for constants c and d, each product rounded.
template <class T, class V>
ZOR_INLINE V combined(T c, const V& u, T d, const V& v) {
  return rounded(c * u) + rounded(d * v);
}

// T(rho) = sum of z_j e^(2 pi i rho j / 13) at rho = 0 ... 12 from z = z_0 and the splits
// Ze_m = z_m + z_(13-m) and Zo_m = i (z_m - z_(13-m)) at m = 1, 2, 3, 5, 6, 9: the 12-point
// transform of the permuted inputs formed from the splits by a 4-point step and 3-point steps,
// the products by the turned multipliers e1 ... e8, and back to single values.
template <class Constants, class V>
ZOR_INLINE Rows<V, 13> from_splits(const V& z, const Rows<V, 10>& ze, const Rows<V, 10>& zo) {
  using T = typename V::Scalar;
  using F = ThirteenByCosetsFactors;
  using C = Constants;
  constexpr T h = T(F::half), s3 = T(F::root);
  const auto times = [](T c, const V& v) ZOR_INLINED { return rounded(c * v); };
  // The cosine half.
  const V a1 = ze[9] + ze[6], a2 = ze[9] - ze[6], a3 = ze[3] + ze[2], a4 = ze[3] - ze[2];
  const V a5 = ze[5] + ze[1], a6 = ze[1] - ze[5];
  const V b1 = a3 + a5, b2 = times(s3, a3 - a5), tc = a1 + b1, b3 = a1 - times(h, b1);
  const V b4 = a4 + a6, b5 = times(s3, a4 - a6), b6 = a2 + b4, b7 = a2 - times(h, b4);
  // The sine half.
  const V d1 = times(s3, zo[5]) - times(h, zo[1]), d2 = times(h, zo[5]) + times(s3, zo[1]);
  const V d3 = times(h, zo[3]) + times(s3, zo[2]), d4 = times(h, zo[2]) - times(s3, zo[3]);
  const V d5 = d2 + d4, d6 = d1 - d3, f1 = times(s3, d1 + d3), f2 = times(s3, d2 - d4);
  const V g1 = zo[9] + d6, g2 = zo[9] - times(h, d6), g3 = d5 - zo[6], g4 = zo[6] + times(h, d5);
  const V h1 = g2 - f2, h2 = g2 + f2, h3 = f1 - g4, h4 = g4 + f1;
  // The zero term and the products.
  Rows<V, 13> t;
  t[0] = z + tc;
  const V zp = z - times(T(F::k0), tc), z6 = times(T(F::k6), b6);
  const V u1 = combined(T(C::e1), g3, T(C::e2), g1), v1 = combined(T(C::e2), g3, T(-C::e1), g1);
  const V u2 = combined(T(C::e3), b7, T(-C::e4), b5), v2 = combined(T(C::e4), b7, T(C::e3), b5);
  const V u3 = combined(T(F::c9), h2, T(-F::c10), h4), v3 = combined(T(F::c10), h2, T(F::c9), h4);
  const V u4 = combined(T(C::e5), b3, T(C::e6), b2), v4 = combined(T(C::e6), b3, T(-C::e5), b2);
  const V u5 = combined(T(C::e7), h3, T(-C::e8), h1), v5 = combined(T(C::e8), h3, T(C::e7), h1);
  // Back to single values.
  const V m1 = zp - z6, m2 = zp + z6, m3 = m1 + u3, m4 = m1 - u3, m5 = m2 + v3, m6 = m2 - v3;
  const V w1 = u2 + u4, w2 = u4 - u2, w3 = v4 - v2, w4 = v2 + v4;
  const V w5 = u1 + u5, w6 = u5 - u1, w7 = v1 + v5, w8 = v5 - v1;
  const V l1 = w1 + w5, l2 = w1 - w5, l3 = w2 + w8, l4 = w2 - w8;
  const V t1 = times(s3, w3 + w7), t2 = times(s3, w3 - w7);
  const V t3 = times(s3, w4 - w6), t4 = times(s3, w4 + w6);
  t[6] = m3 + l1;
  const V t5 = m3 - times(h, l1);
  t[2] = t5 + t1, t[5] = t5 - t1;
  t[9] = m5 + l3;
  const V t6 = m5 - times(h, l3);
  t[3] = t6 + t3, t[1] = t6 - t3;
  t[7] = m4 + l2;
  const V t7 = m4 - times(h, l2);
  t[8] = t7 - t2, t[11] = t7 + t2;
  t[4] = m6 + l4;
  const V t8 = m6 - times(h, l4);
  t[12] = t8 - t4, t[10] = t8 + t4;
  return t;
}

// The 13-point transform with plain constants: the spectrum of the cosets, the products by
// o1 ... o8, and its own recombination into Y = X_0 and C_rho, S_rho at rho = 1 ... 6.
template <class V>
struct PlainSums {
  V zero;
  Rows<V, 7> cosine, sine;
};

template <class Constants, class V>
ZOR_INLINE PlainSums<V> with_plain_constants(const Rows<V, 13>& y) {
  using T = typename V::Scalar;
  using F = ThirteenByCosetsFactors;
  using C = Constants;
  constexpr T h = T(F::half), s3 = T(F::root);
  const auto times = [](T c, const V& v) ZOR_INLINED { return rounded(c * v); };
  const CosetSpectrum<V> x = thirteen_by_cosets_spectrum(y);
  const auto& p = x.p;
  const auto& q = x.q;
  PlainSums<V> s;
  s.zero = y[0] + x.total;
  const V z = y[0] - times(T(F::k0), x.total), z6 = times(T(F::k6), x.a6);
  const V u1 = combined(T(C::o1), p[1], T(C::o2), q[1]);
  const V v1 = combined(T(C::o2), p[1], T(-C::o1), q[1]);
  const V u2 = combined(T(C::o3), p[2], T(C::o4), q[2]);
  const V v2 = combined(T(C::o4), p[2], T(-C::o3), q[2]);
  const V u3 = combined(T(F::c9), p[3], T(F::c10), q[3]);
  const V v3 = combined(T(F::c10), p[3], T(-F::c9), q[3]);
  const V u4 = combined(T(C::o5), p[4], T(C::o6), q[4]);
  const V v4 = combined(T(C::o6), p[4], T(-C::o5), q[4]);
  const V u5 = combined(T(C::o7), p[5], T(-C::o8), q[5]);
  const V v5 = combined(T(C::o8), p[5], T(C::o7), q[5]);
  // The cosine sums.
  const V m1 = z + z6, m2 = z - z6, g1 = u2 + u4, g2 = u4 - u2;
  s.cosine[1] = m1 + g1;
  const V l1 = m1 - times(h, g1), t1 = times(s3, v4 - v2);
  s.cosine[3] = l1 + t1, s.cosine[4] = l1 - t1;
  s.cosine[5] = m2 + g2;
  const V l2 = m2 - times(h, g2), t2 = times(s3, v2 + v4);
  s.cosine[2] = l2 + t2, s.cosine[6] = l2 - t2;
  // The sine sums.
  const V vd = v1 - v5, vs = v1 + v5, us = u1 + u5, ud = u1 - u5;
  s.sine[1] = v3 + vd;
  const V h1 = v3 - times(h, vd), h2 = times(s3, us);
  s.sine[3] = h1 + h2, s.sine[4] = h2 - h1;
  const V h3 = times(s3, vs) + times(h, ud);
  s.sine[2] = u3 + h3;
  const V h4 = u3 - times(h, h3), h5 = times(T(F::square), ud) - times(T(F::quarter_root), vs);
  s.sine[5] = h4 - h5, s.sine[6] = h4 + h5;
  return s;
}

}  // namespace fifty_three_splits

// The parts of 53 from its split 52-point transform, the products, the even and the odd part.
template <class Constants, class V>
ZOR_INLINE Parts<V, 53> fifty_three_by_splits(const Rows<V, 53>& x) {
  using T = typename V::Scalar;
  using C = Constants;
  namespace steps = fifty_three_splits;
  constexpr int frequencies[6] = {1, 2, 3, 5, 6, 9};
  // The four 13-point transforms, kernel c on y_j = x(2^(13 c + 4 j)).
  CosetSums<V> kernel[4];
  ZOR_UNROLL
  for (int c = 0; c < 4; ++c) {
    Rows<V, 13> y;
    ZOR_UNROLL
    for (int j = 0; j < 13; ++j) y[j] = x[rader::power(2, (13 * c + 4 * j) % 52, 53)];
    kernel[c] = thirteen_by_cosets_sums(y);
  }
  // The split pairs (U_k, V_k) of the 52-point transform, k in the set that the multipliers
  // name, and its single values at 0 and 26.
  Rows<V, 52> u, v;
  const V s02 = kernel[0].zero + kernel[2].zero, s13 = kernel[1].zero + kernel[3].zero;
  const V a0 = s02 + s13, a26 = s02 - s13;
  u[13] = kernel[0].zero - kernel[2].zero, v[13] = kernel[1].zero - kernel[3].zero;
  ZOR_UNROLL
  for (const int m : frequencies) {
    const auto cs = [&](int c) -> const V& { return kernel[c].cosine[m]; };
    const auto sn = [&](int c) -> const V& { return kernel[c].sine[m]; };
    const V e0 = cs(0) + cs(2), e1 = cs(1) + cs(3), f0 = cs(0) - cs(2), f1 = cs(1) - cs(3);
    const V g0 = sn(0) + sn(2), g1 = sn(1) + sn(3), d0 = sn(0) - sn(2), d1 = sn(1) - sn(3);
    const int k = 40 * m % 52;
    u[k] = e0 + e1, v[k] = g0 + g1;
    u[(k + 26) % 52] = e0 - e1, v[(k + 26) % 52] = g0 - g1;
    u[(k + 13) % 52] = f0 - d1, v[(k + 13) % 52] = d0 + f1;
    u[(k + 39) % 52] = f0 + d1, v[(k + 39) % 52] = d0 - f1;
  }
  Parts<V, 53> parts;
  parts[0] = x[0] + a0;
  // The products: E_k = alpha U + beta V and F_k = alpha V - beta U, and the single values.
  Rows<V, 52> e, f;
  ZOR_UNROLL
  for (int k = 1; k < 52; ++k) {
    if (C::alpha[k] != 0) {
      e[k] = steps::combined(T(C::alpha[k]), u[k], T(C::beta[k]), v[k]);
      f[k] = steps::combined(T(C::alpha[k]), v[k], T(-C::beta[k]), u[k]);
    }
  }
  const V z0 = x[0] - rounded(T(1) / T(52) * a0), z26 = rounded(T(C::middle) * a26);
  // The even part, T+ and T- at rho = 0 ... 12.
  Rows<V, 13> even[2];
  ZOR_UNROLL
  for (int sign = 0; sign < 2; ++sign) {
    Rows<V, 10> ze, zo;
    ZOR_UNROLL
    for (const int m : frequencies) {
      const int k = 40 * m % 52, k2 = (40 * m + 26) % 52;
      ze[m] = sign ? e[k] - e[k2] : e[k] + e[k2];
      zo[m] = sign ? f[k] - f[k2] : f[k] + f[k2];
    }
    even[sign] = steps::from_splits<C>(sign ? z0 - z26 : z0 + z26, ze, zo);
  }
  // The odd part: p_j and q_j of the bin 1 + 4 j, from its member in the set, E negated for the
  // members past the middle.
  Rows<V, 13> pj, qj;
  ZOR_UNROLL
  for (int j = 0; j < 13; ++j) {
    const int k = 1 + 4 * j;
    const bool held = C::alpha[k] != 0;
    pj[j] = held ? e[k] : -e[52 - k];
    qj[j] = held ? f[k] : f[52 - k];
  }
  const steps::PlainSums<V> sp = steps::with_plain_constants<C>(pj);
  const steps::PlainSums<V> sq = steps::with_plain_constants<C>(qj);
  // Crossing: output n = 27^(40 r2) takes T+(f) + i W1 and n' = 27^(40 r2 + 13) takes
  // T-(f) + i W2, f = 10 r2 mod 13; C_n = T and S_n = -W at slot 53 - n, or W at n past the middle.
  const auto put = [&](int e27, const Rows<V, 13>& t, int rho, auto&& w) ZOR_INLINED {
    const int n = rader::power(27, e27 % 52, 53);
    if (2 * n < 53) {
      parts[n] = t[rho];
      parts[53 - n] = w(-1);
    } else {
      parts[53 - n] = t[rho];
      parts[n] = w(1);
    }
  };
  put(0, even[0], 0, [&](int sign) ZOR_INLINED { return sign > 0 ? -sq.zero : sq.zero; });
  put(13, even[1], 0, [&](int sign) ZOR_INLINED { return sign > 0 ? sp.zero : -sp.zero; });
  ZOR_UNROLL
  for (int r2 = 1; r2 < 13; ++r2) {
    const int rho = r2 < 7 ? r2 : 13 - r2, turn = 10 * r2 % 13;
    const V g = r2 < 7 ? sp.cosine[rho] + sq.sine[rho] : sp.cosine[rho] - sq.sine[rho];
    const V hh = r2 < 7 ? sp.sine[rho] - sq.cosine[rho] : -(sp.sine[rho] + sq.cosine[rho]);
    const int j = turn < 7 ? turn : 13 - turn;
    const T sine = T(turn < 7 ? C::sine[j] : -C::sine[j]), cosine = T(C::cosine[j]);
    put(40 * r2, even[0], turn,
        [&](int sign) ZOR_INLINED { return steps::combined(sign * sine, g, sign * cosine, hh); });
    put(40 * r2 + 13, even[1], turn,
        [&](int sign) ZOR_INLINED { return steps::combined(sign * cosine, g, -sign * sine, hh); });
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
