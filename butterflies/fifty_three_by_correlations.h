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
//
// The sine sums may instead come by halves (SSE2): with Z = F - i W, the sine sum of the output
// 2^e is Im(exp(2 pi i e / 52) Z(e)) for Z(e) = sum of Z(m) exp(2 pi i m e / 13). The even part of
// Z(e) is a 13-point cosine transform of F(m) + F(13 - m) with a sine one of W(m) - W(13 - m), the
// odd part (negated) one of W(m) + W(13 - m) with F(13 - m) - F(m); the two are turned by
// 2 pi k / 52, k = e mod 13, and a quarter turn further for e = k + 13.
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

template <class Constants, class V>
ZOR_INLINE Rows<V, 13> cosine_synthesis(const V& z0, const V& w0, const V& w6, const Rows<V, 6>& e,
                                        const Rows<V, 6>& f);

// The 13-point transform that gives the cosine sums, from z0 and the pairs (c_k, s_k), k = 1 ... 6:
// T_t = z0 + sum of c_k cos(2 pi k t / 13) + s_k sin(2 pi k t / 13), the inputs taken in the order
// of the powers of 2 (1, 2, 4, 5, 3, 6, folding 8 to 5) and transformed over 12 = 2 x 6 points,
// the 3-point steps on the pairs; then cosine_synthesis.
template <class Constants, class V>
ZOR_INLINE Rows<V, 13> cosine_sums(const V& z0, const Rows<V, 7>& c, const Rows<V, 7>& s) {
  using T = typename V::Scalar;
  constexpr T h = T(0.5), q = T(Constants::sqrt3_2);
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
  return cosine_synthesis<Constants>(z0, w0, w6, e, f);
}

// The second half of the above from the bins: w0 and w6 at the frequencies 0 and 6 of the 12, and
// e + i f at 1 ... 5 (the even ones the transform by exp(-2 pi i l j / 12) of the cosine inputs,
// the odd ones that of the sine inputs over a period, turned by -i): the products by the stored
// multipliers M_k; back over 12 = 4 x 3, the 4-point sums first, output r of the 3-point steps at
// t = 2^(r + 1).
template <class Constants, class V>
ZOR_INLINE Rows<V, 13> cosine_synthesis(const V& z0, const V& w0, const V& w6, const Rows<V, 6>& e,
                                        const Rows<V, 6>& f) {
  using T = typename V::Scalar;
  constexpr T h = T(0.5), q = T(Constants::sqrt3_2);
  constexpr auto& mr = Constants::cosine_kind_real;
  constexpr auto& mi = Constants::cosine_kind_imaginary;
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

// How the sine sums come from the odd bins: two full 13-point blocks turned by 2 pi b / 13, or two
// half blocks on their sums and differences turned by 2 pi k / 52.
enum class SineSums { full_blocks, half_blocks };

}  // namespace fifty_three

// The parts of 53: the 52-point transform of a(q) = x(2^q) with the four 13-point blocks of 52;
// the products; the cosine sums from the even bins, the sine sums from the odd ones.
template <class Roots, class Constants,
          fifty_three::SineSums Sines = fifty_three::SineSums::full_blocks, class V>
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
  // The sine sum of output 2^e: slot 53 - k, or k negated past the middle.
  const auto put_sine = [&](int e, T c1, const V& v1, T c2, const V& v2) ZOR_INLINED {
    const int k = rader::power(2, e, 53);
    if (2 * k < 53) {
      parts[53 - k] = fifty_three::combined(c1, v1, c2, v2);
    } else {
      parts[k] = fifty_three::combined(-c1, v1, -c2, v2);
    }
  };
  if constexpr (Sines == fifty_three::SineSums::half_blocks) {
    // The 3-point steps and 4-point sums of F and W apart, in the order of the powers of 2; the
    // periodic halves F(m) + F(13 - m) and W(m) + W(13 - m) take their even bins, the antiperiodic
    // halves W(m) - W(13 - m) and F(13 - m) - F(m) the odd ones.
    Rows<V, 12> rf, rg;
    ZOR_UNROLL
    for (int j = 0; j < 12; ++j)
      rf[j] = f[rader::power(2, j, 13)], rg[j] = g[rader::power(2, j, 13)];
    using Block = ThirteenByFourThree<Roots>;
    const correlations::Bins<V, 12> bf = Block::analysis(rf), bg = Block::analysis(rg);
    Rows<V, 6> ee, fe, eo, fo;
    ZOR_UNROLL
    for (int l = 1; l <= 5; ++l) {
      if (l % 2 == 0) {
        ee[l] = bf.cosine[l], fe[l] = -bf.sine[l];
        eo[l] = bg.cosine[l], fo[l] = -bg.sine[l];
      } else {
        ee[l] = -bg.sine[l], fe[l] = -bg.cosine[l];
        eo[l] = bf.sine[l], fo[l] = bf.cosine[l];
      }
    }
    // Even and negated odd parts of Z(k).
    const Rows<V, 13> even =
        fifty_three::cosine_synthesis<Constants>(f[0], bf.cosine[0], bf.cosine[6], ee, fe);
    const Rows<V, 13> odd =
        fifty_three::cosine_synthesis<Constants>(g[0], bg.cosine[0], bg.cosine[6], eo, fo);
    parts[52] = -odd[0];
    parts[30] = -even[0];
    constexpr auto& c = Constants::quarter_cosine;
    ZOR_UNROLL
    for (int k = 1; k < 13; ++k) {
      put_sine(k, T(c[13 - k]), even[k], T(-c[k]), odd[k]);
      put_sine(k + 13, T(c[k]), even[k], T(c[13 - k]), odd[k]);
    }
  } else {
    using Block = ThirteenByFourThree<Roots>;
    using Odd = typename Constants::OddBlocks;
    const auto tf = rader_by_correlation<Block, Odd>(f);
    const auto tg = rader_by_correlation<Block, Odd>(g);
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
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
