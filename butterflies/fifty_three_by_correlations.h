// 53 by Rader's scheme with generator 2, its correlation of 52 points through one transform of
// 52 = 4 x 13 by prime factors on a(q) = x(2^q), the products by the stored multipliers and an
// inverse split by the parity of the bins; each 13 points again by Rader's scheme over 12 = 3 x 4.
//
// Output k = 2^(13 a + 4 b) takes x(0) plus the inverse of the products at the exponent
// 13 a + 4 b. The even bins 4 m and 26 + 4 m of the products, summed (a even) or subtracted
// (a odd), are a 13-point transform in m whose outputs at b are the cosine sums of the outputs
// (a, b) and (a + 2, b) = 53 - k. The odd bins 1 + 4 m and its mirror -1 - 4 m give two real
// 13-point sequences, their difference F and their sum W; the two transforms' parts joined at b
// and 13 - b, then turned by 2 pi b / 13, are the sine sums of the outputs (0, b) and (1, b).
// Every value stays a real combination of the inputs; the frame applies i once, at the end.
#pragma once

#include "butterflies/rader_correlations.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace fifty_three {

// c u + d v for constants c and d, each product rounded.
template <class T, class V>
ZOR_INLINE V combined(T c, const V& u, T d, const V& v) {
  return rounded(c * u) + rounded(d * v);
}

// The 13-point transform that gives the cosine sums, from z0 and the pairs (c_k, s_k), k = 1 ... 6:
// T_t = z0 + sum of c_k cos(2 pi k t / 13) + s_k sin(2 pi k t / 13), the inputs taken in the order
// of the powers of 2 (1, 2, 4, 5, 3, 6, folding 8 to 5) and transformed over 12 = 2 x 6 points,
// the 3-point steps on the pairs; the products by the stored multipliers M_k; back over
// 12 = 4 x 3, the 4-point sums first, output r of the 3-point steps at t = 2^(r + 1).
template <class Constants, class V>
ZOR_INLINE Rows<V, 13> cosine_sums(const V& z0, const Rows<V, 7>& c, const Rows<V, 7>& s) {
  using T = typename V::Scalar;
  constexpr T h = T(0.5), q = T(Constants::sqrt3_2);
  constexpr auto& mr = Constants::cosine_kind_real;
  constexpr auto& mi = Constants::cosine_kind_imaginary;
  // The even frequencies, from the cosine inputs.
  const V dp0 = c[1] + c[5], dp1 = c[2] + c[3], dp2 = c[4] + c[6];
  const V dm0 = c[1] - c[5], dm1 = c[2] - c[3], dm2 = c[4] - c[6];
  Rows<V, 6> e, f;
  const V sp = dp1 + dp2, dd = dm2 - dm1;
  const V w0 = dp0 + sp, w6 = dm0 + dd;
  e[4] = dp0 - rounded(h * sp), f[4] = rounded(q * (dp2 - dp1));
  e[2] = dm0 - rounded(h * dd), f[2] = -rounded(q * (dm1 + dm2));
  // The odd frequencies, from the sine inputs turned by the 12th roots.
  const V g1 = rounded(q * s[2]) - rounded(h * s[3]), h1 = rounded(h * s[2]) + rounded(q * s[3]);
  const V g2 = rounded(h * s[4]) - rounded(q * s[6]), h2 = rounded(q * s[4]) + rounded(h * s[6]);
  const V g = g1 + g2, gq = rounded(q * (g1 - g2)), k = h1 + h2, kq = rounded(q * (h1 - h2));
  const V u = s[1] - rounded(h * g), v = s[5] + rounded(h * k);
  f[1] = -(s[1] + g), e[1] = s[5] - k;
  f[3] = -(u + kq), f[5] = kq - u;
  e[3] = -(v + gq), e[5] = v - gq;
  // The products.
  Rows<V, 6> a, b;
  ZOR_UNROLL
  for (int n = 1; n <= 5; ++n) {
    a[n] = combined(T(mr[n]), e[n], T(mi[n]), f[n]);
    b[n] = combined(T(mr[n]), f[n], T(-mi[n]), e[n]);
  }
  const V r6 = rounded(T(Constants::cosine_kind_middle) * w6);
  Rows<V, 13> t;
  t[0] = z0 + w0;
  const V zp = z0 - rounded(T(1) / T(12) * w0);
  // Back: the 4-point sums of the frequencies 0, 3, 6, 9 and of 4, 7, 10, 1, then the 3-point
  // steps over the residues r mod 4.
  const V qp = zp + r6, qm = zp - r6;
  const V a42 = a[4] + a[2], a15 = a[1] + a[5], b24 = b[2] - b[4], b51 = b[5] - b[1];
  const V d42 = a[4] - a[2], c51 = b[5] + b[1], d51 = a[5] - a[1], c42 = b[4] + b[2];
  const Rows<V, 4> y0 = {qp + a[3], qm + b[3], qp - a[3], qm - b[3]};
  const Rows<V, 4> l = {a42 + a15, d42 - c51, a42 - a15, d42 + c51};
  const Rows<V, 4> m = {b24 + b51, d51 - c42, b24 - b51, -(c42 + d51)};
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) {
    const V centre = y0[r] - rounded(h * l[r]), turn = rounded(q * m[r]);
    const V y[3] = {y0[r] + l[r], centre - turn, centre + turn};
    ZOR_UNROLL
    for (int j = 0; j < 3; ++j) {
      t[rader::power(2, r + 4 * j + 1, 13)] = y[(r + 4 * j) % 3];
    }
  }
  return t;
}

}  // namespace fifty_three

// The parts of 53: the 52-point transform of a(q) = x(2^q) with the four 13-point blocks of 52;
// the products; the cosine sums from the even bins, the sine sums from the odd ones.
template <class Roots, class Constants, class V>
ZOR_INLINE Parts<V, 53> fifty_three_by_correlations(const Rows<V, 53>& x) {
  using T = typename V::Scalar;
  Rows<V, 52> a;
  ZOR_UNROLL
  for (int q = 0; q < 52; ++q) a[q] = x[rader::power(2, q, 53)];
  // C_n at slot n and S_n at slot 52 - n, A = C - i S forward.
  const Parts<V, 52> bins = fifty_two_by_correlations<Roots, typename Constants::Blocks>(a);
  Parts<V, 53> parts;
  parts[0] = x[0] + bins[0];
  const V constant = x[0] - rounded(T(1) / T(52) * bins[0]);
  const V middle = rounded(T(Constants::middle) * bins[26]);
  // The products (u, w) of the pairs of bins n and 52 - n by 2 K_n = re + i im.
  Rows<V, 26> u, w;
  ZOR_UNROLL
  for (int n = 1; n < 26; ++n) {
    constexpr auto& re = Constants::outer_real;
    constexpr auto& im = Constants::outer_imaginary;
    u[n] = fifty_three::combined(T(re[n]), bins[n], T(im[n]), bins[52 - n]);
    w[n] = fifty_three::combined(T(im[n]), bins[n], T(-re[n]), bins[52 - n]);
  }
  // The slot of output k: its cosine sum and its sine sum, negated past the middle.
  const auto put_cosine = [&](int k, const V& value)
                              ZOR_INLINED { parts[2 * k < 53 ? k : 53 - k] = value; };
  // Even bins: a = 0 and 2 from the sums, a = 1 and 3 from the differences.
  ZOR_UNROLL
  for (int odd = 0; odd < 2; ++odd) {
    Rows<V, 7> c, s;
    ZOR_UNROLL
    for (int m = 1; m <= 6; ++m) {
      c[m] = odd ? u[4 * m] - u[26 - 4 * m] : u[4 * m] + u[26 - 4 * m];
      s[m] = odd ? w[4 * m] + w[26 - 4 * m] : w[4 * m] - w[26 - 4 * m];
    }
    const Rows<V, 13> t =
        fifty_three::cosine_sums<Constants>(odd ? constant - middle : constant + middle, c, s);
    ZOR_UNROLL
    for (int b = 0; b < 13; ++b) put_cosine(rader::power(2, 13 * odd + 4 * b, 53), t[4 * b % 13]);
  }
  // Odd bins: F(m) and W(m) of the bin 1 + 4 m, taken at its mirror past the middle.
  Rows<V, 13> f, g;
  ZOR_UNROLL
  for (int m = 0; m < 13; ++m) {
    const int n = 1 + 4 * m;
    f[m] = n < 26 ? u[n] : -u[52 - n];
    g[m] = n < 26 ? w[n] : w[52 - n];
  }
  using Block = ThirteenByFourThree<Roots>;
  using Odd = typename Constants::OddBlocks;
  const auto tf = rader_by_correlation<Block, Odd>(f);
  const auto tg = rader_by_correlation<Block, Odd>(g);
  // The sine sum of output k = 2^e: slot 53 - k, or k negated past the middle.
  const auto put_sine = [&](int e, T c1, const V& v1, T c2, const V& v2) ZOR_INLINED {
    const int k = rader::power(2, e, 53);
    if (2 * k < 53) {
      parts[53 - k] = fifty_three::combined(c1, v1, c2, v2);
    } else {
      parts[k] = fifty_three::combined(-c1, v1, -c2, v2);
    }
  };
  // b = 0, unturned: output 1 takes -W(0) and output 30 = 2^13 takes F(0), at slot 30 negated.
  parts[52] = -tg.zero;
  parts[30] = -tf.zero;
  ZOR_UNROLL
  for (int p = 0; p < 6; ++p) {
    // Output p of the blocks is the frequency b = 2^(p + 1) of 13.
    const int b = rader::power(2, p + 1, 13);
    const V alpha = tf.pairs.real[p] - tg.pairs.imaginary[p];
    const V beta = -(tf.pairs.imaginary[p] + tg.pairs.real[p]);
    const V mirror_alpha = tf.pairs.real[p] + tg.pairs.imaginary[p];
    const V mirror_beta = tf.pairs.imaginary[p] - tg.pairs.real[p];
    const int j = b < 7 ? b : 13 - b;
    const T sine = T(b < 7 ? Constants::sine[j] : -Constants::sine[j]);
    const T cosine = T(Constants::cosine[j]);
    put_sine(4 * b, sine, alpha, cosine, beta);
    put_sine(13 + 4 * b, cosine, alpha, -sine, beta);
    put_sine(4 * (13 - b) % 52, -sine, mirror_alpha, cosine, mirror_beta);
    put_sine((13 + 4 * (13 - b)) % 52, cosine, mirror_alpha, sine, mirror_beta);
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
