// 62 = 2 x 31 by prime factors, each 31 points by Rader's correlation (rader_correlations.h) with
// generator 3 and offset 9, every sum in a fixed association. The 30 permuted inputs split into
// the quadratic residues u_r = y(9^r) and their negatives v_r = y(-9^r), each a 15-point transform
// as 3 x 5 with the 3-point butterflies first, whose sums and differences are the even and the
// odd bins. The products by the stored kernel take sqrt(3) / 2 into the two that the inverses'
// first 3-point step multiplies by it (bins 5 and 10); the even bins go back to the cosine sums
// and the odd ones to the sine sums, each by a 15-point inverse as 3 x 5 with the 3-point steps
// first. Forward, three sums of each sine half's 5-point steps are associated otherwise.
//
// Analysis pairs (c, s) stand for c - i s.
#pragma once

#include "butterflies/rader_correlations.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace sixty_two {

template <class V>
struct Pair {
  V c, s;
};

}  // namespace sixty_two

// The recipe for rader_by_correlation; K holds the stored constants and multipliers.
template <class K, Sign S>
struct ThirtyOneByResidueClasses {
  static constexpr int prime = 31, generator = 3, offset = 9;

  template <class V>
  ZOR_INLINE static correlations::Bins<V, 30> analysis(const Rows<V, 30>& a) {
    using T = typename V::Scalar;
    using sixty_two::Pair;
    constexpr T h = T(K::half), q = T(K::q3);
    constexpr T c72 = T(K::c72), c36 = T(K::c36), s72 = T(K::s72), s144 = T(K::s144);
    // The 15-point transform of u_r = a(2 r), or of v_r = a(2 r + 15): bin j as F_0 and the pairs
    // of j = 1 ... 7.
    const auto fifteen = [&](int first) ZOR_INLINED {
      Rows<V, 5> sum, middle, sine;
      ZOR_UNROLL
      for (int n2 = 0; n2 < 5; ++n2) {
        const auto at = [&](int n1) -> const V& {
          return a[(first + 2 * ((5 * n1 + 3 * n2) % 15)) % 30];
        };
        const V s = at(1) + at(2);
        sum[n2] = at(0) + s;
        middle[n2] = at(0) - h * s;
        sine[n2] = rounded(q * (at(1) - at(2)));
      }
      // The 5-point butterfly in its cosine form: the sum, the cosine and the sine sums of the
      // frequencies 1 and 2.
      const auto five = [&](const Rows<V, 5>& v) ZOR_INLINED {
        const V s1 = v[1] + v[4], d1 = v[1] - v[4], s2 = v[2] + v[3], d2 = v[2] - v[3];
        return Rows<V, 5>{v[0] + (s1 + s2), (v[0] + c72 * s1) - c36 * s2,
                          (v[0] - c36 * s1) + c72 * s2, s72 * d1 + rounded(s144 * d2),
                          s144 * d1 - rounded(s72 * d2)};
      };
      const Rows<V, 5> t = five(sum), p = five(middle), r = five(sine);
      Rows<Pair<V>, 8> f;
      f[0].c = t[0];
      // Output (j1, j2) is bin 10 j1 + 6 j2 mod 15, past 7 the mirror's pair.
      const auto put = [&f](int j, const V& c, const V& s) ZOR_INLINED {
        j %= 15;
        if (j <= 7) {
          f[j] = {c, s};
        } else {
          f[15 - j] = {c, -s};
        }
      };
      put(6, t[1], t[3]);
      put(12, t[2], t[4]);
      put(10, p[0], r[0]);
      put(16, p[1] - r[3], r[1] + p[3]);
      put(34, p[1] + r[3], r[1] - p[3]);
      put(22, p[2] - r[4], r[2] + p[4]);
      put(28, p[2] + r[4], r[2] - p[4]);
      return f;
    };
    const Rows<Pair<V>, 8> f = fifteen(0), g = fifteen(15);
    // The 2-point step: the sums are the even bins, the differences the odd ones.
    correlations::Bins<V, 30> x;
    x.cosine[0] = f[0].c + g[0].c;
    x.cosine[15] = f[0].c - g[0].c;
    ZOR_UNROLL
    for (int j = 1; j < 8; ++j) {
      const Pair<V> sum{f[j].c + g[j].c, f[j].s + g[j].s};
      const Pair<V> difference{f[j].c - g[j].c, f[j].s - g[j].s};
      const Pair<V>& own = j % 2 == 0 ? sum : difference;
      const Pair<V>& other = j % 2 == 0 ? difference : sum;  // bin 15 - j, conjugated
      x.cosine[j] = own.c, x.sine[j] = own.s;
      x.cosine[15 - j] = other.c, x.sine[15 - j] = -other.s;
    }
    return x;
  }

  // Position b of the inverses is the pair of frequency 3^(b + 9): C and -S at 2 7^e, the output e
  // of the inverses, for b = -2 e mod 15, or C and S at its mirror.
  template <class V>
  ZOR_INLINE static correlations::Sums<V, 30> inverse(const V& b0, const V& b15,
                                                      const Rows<V, 15>& p, const Rows<V, 15>& q) {
    using T = typename V::Scalar;
    using sixty_two::Pair;
    constexpr T h = T(K::half), r3 = T(K::q3);
    constexpr T c72 = T(K::c72), c36 = T(K::c36), s72 = T(K::s72), s144 = T(K::s144);
    // The 3-point step on pairs, its frequencies 1 and 2 exchanged.
    const auto three = [&](const Pair<V>& z0, const Pair<V>& z1, const Pair<V>& z2) ZOR_INLINED {
      const V sc = z1.c + z2.c, ss = z1.s + z2.s;
      const V tc = z0.c - h * sc, ts = z0.s - h * ss;
      const V uc = rounded(r3 * (z1.c - z2.c)), us = rounded(r3 * (z1.s - z2.s));
      return Rows<Pair<V>, 3>{Pair<V>{z0.c + sc, z0.s + ss}, Pair<V>{tc + us, ts - uc},
                              Pair<V>{tc - us, ts + uc}};
    };
    // The pair of bin f, and those of 30 - f as the cosine and the sine halves take them.
    const auto bin = [&](int f) ZOR_INLINED { return Pair<V>{p[f], q[f]}; };
    const auto cosine_mirror = [&](int f) ZOR_INLINED { return Pair<V>{p[f], -q[f]}; };
    const auto sine_mirror = [&](int f) ZOR_INLINED { return Pair<V>{-p[f], q[f]}; };
    correlations::Sums<V, 30> x;
    ZOR_UNROLL
    for (int half = 0; half < 2; ++half) {
      const bool sine = half == 1;
      // The triple {0, 10, 5}, its difference folded into the products.
      const V z0 = sine ? -b15 : b0;
      const V first = sine ? q[5] : p[10], folded = sine ? p[5] : q[10];
      const V m = z0 - h * first;
      const V x0[3] = {z0 + first, m + folded, m - folded};
      // The triples {6, 1, 11} and {12, 7, 2}.
      const Rows<Pair<V>, 3> one = sine ? three(sine_mirror(9), bin(1), bin(11))
                                        : three(bin(6), cosine_mirror(14), cosine_mirror(4));
      const Rows<Pair<V>, 3> two = sine ? three(sine_mirror(3), bin(7), sine_mirror(13))
                                        : three(bin(12), cosine_mirror(8), bin(2));
      ZOR_UNROLL
      for (int p1 = 0; p1 < 3; ++p1) {
        const V& x_0 = x0[p1];
        const V r1 = sine ? one[p1].s : one[p1].c, i1 = sine ? -one[p1].c : one[p1].s;
        const V r2 = sine ? two[p1].s : two[p1].c, i2 = sine ? -two[p1].c : two[p1].s;
        const bool otherwise = sine && S == forward;
        const V zero = otherwise && p1 < 2 ? (r1 + x_0) + r2 : (r1 + r2) + x_0;
        const V ca = (x_0 + c72 * r1) - c36 * r2;
        const V cb = otherwise && p1 == 1 ? x_0 + (c72 * r2 - rounded(c36 * r1))
                                          : (x_0 - c36 * r1) + c72 * r2;
        const V sa = s72 * i1 + rounded(s144 * i2), sb = s72 * i2 - rounded(s144 * i1);
        const V y[5] = {zero, ca + sa, cb - sb, cb + sb, ca - sa};
        ZOR_UNROLL
        for (int p2 = 0; p2 < 5; ++p2) {
          // Output e of the inverses holds C(2 7^e), or -S(2 7^e).
          const int e = (5 * p1 + 3 * p2) % 15;
          const int b = (15 - 2 * e % 15) % 15;
          const bool own = rader::power(3, b + 9, 31) == 2 * rader::power(7, e, 31) % 31;
          if (sine) {
            x.imaginary[b] = own ? y[p2] : -y[p2];
          } else {
            x.real[b] = y[p2];
          }
        }
      }
    }
    return x;
  }
};

// 62 from the correlations of its halves y_a(m) = x(31 a + 2 m): output f with f = k (mod 31)
// takes the sums of the halves' pairs at k for even f and their differences for odd f.
template <class K, Sign S, class V>
ZOR_INLINE Parts<V, 62> sixty_two_by_correlations(const Rows<V, 62>& x) {
  using Recipe = ThirtyOneByResidueClasses<K, S>;
  correlations::PrimePairs<V, 30> half[2];
  ZOR_UNROLL
  for (int a = 0; a < 2; ++a) {
    Rows<V, 31> y;
    ZOR_UNROLL
    for (int m = 0; m < 31; ++m) y[m] = x[(31 * a + 2 * m) % 62];
    half[a] = rader_by_correlation<Recipe, K>(y);
  }
  Parts<V, 62> parts;
  ZOR_UNROLL
  for (int b = 0; b < 15; ++b) {
    const int k = rader::power(Recipe::generator, b + Recipe::offset, 31);
    const auto& r0 = half[0].pairs.real[b];
    const auto& r1 = half[1].pairs.real[b];
    const auto& i0 = half[0].pairs.imaginary[b];
    const auto& i1 = half[1].pairs.imaginary[b];
    const int even = k % 2 == 0 ? k : k + 31, odd = k % 2 == 0 ? k + 31 : k;
    correlations::place(parts, even, r0 + r1, i0 + i1);
    correlations::place(parts, odd, r0 - r1, i0 - i1);
  }
  parts[0] = half[0].zero + half[1].zero;
  parts[31] = half[0].zero - half[1].zero;
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
