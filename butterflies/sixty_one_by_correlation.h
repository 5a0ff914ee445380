// 61 by Rader's correlation (rader_correlations.h) with generator 2 and offset 0, every sum in a
// fixed association. The 60 permuted inputs take a prime-factor transform 3 x 4 x 5, each input
// at the place of its residues and each result at bin 20 b3 + 15 b4 + 12 b5: 3-point butterflies
// first, then 4-point and 5-point ones, the latter with their cosine sums taken from the farther
// pair first. The even bins go back to the cosine sums as 2 x 3 x 5; the odd ones by a radix-2
// step between f and 30 - f, whose differences turn by 2 pi f / 60, and two 15-point inverses as
// 3 x 5 to the sine sums; the turn by 30 degrees of f = 5 is folded into the 3-point step that
// takes it, with sqrt(3) / 4 and the rounded square of sqrt(3) / 2. Backward, a few sums of the
// sine half's 5-point steps are associated otherwise.
//
// Analysis pairs (c, s) stand for c - i s, inverse pairs (u, v) for u + i v. Written with products
// in the forms a * b + c where the association leaves room for one, a variant that fuses fuses
// them; the others round every product.
#pragma once

#include "butterflies/rader_correlations.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace sixty_one {

template <class V>
struct Pair {
  V re, im;
};

template <class V>
ZOR_INLINE Pair<V> conjugate(const Pair<V>& z) {
  return {z.re, -z.im};
}

// The 5-point outputs of one sequence: its sum, the cosine sums and the sine sums of frequencies 1
// and 2.
template <class V>
struct Five {
  V zero, c1, c2, u1, u2;
};

// Outputs 0 ... 4 of the real 5-point inverse from X0 and the pairs X1, X2 (u + i v, frequencies 1
// and 2): X0 + (X1 + X2), or (X0 + X1) + X2 where `left` says; c1 = (X0 + C72 X1) - C36 X2, or
// X0 + (C72 X1 - C36 X2) where `inner` says.
template <class K, class V>
ZOR_INLINE Rows<V, 5> five_back(const V& x0, const Pair<V>& x1, const Pair<V>& x2, bool left,
                                bool inner) {
  using T = typename V::Scalar;
  constexpr T c72 = T(K::c72), c36 = T(K::c36), s72 = T(K::s72), s144 = T(K::s144);
  const V zero = left ? (x0 + x1.re) + x2.re : x0 + (x1.re + x2.re);
  const V c1 = inner ? x0 + (c72 * x1.re - rounded(c36 * x2.re)) : (x0 + c72 * x1.re) - c36 * x2.re;
  const V c2 = (x0 - c36 * x1.re) + c72 * x2.re;
  const V u1 = s72 * x1.im + rounded(s144 * x2.im);
  const V u2 = s144 * x1.im - rounded(s72 * x2.im);
  return {zero, c1 - u1, c2 - u2, c2 + u2, c1 + u1};
}

// The 3-point step of an inverse on pairs v0, v1, v2 at its positions 0, 1, 2.
template <class K, class V>
ZOR_INLINE Rows<Pair<V>, 3> three_back(const Pair<V>& v0, const Pair<V>& v1, const Pair<V>& v2) {
  using T = typename V::Scalar;
  constexpr T h = T(K::half), q = T(K::q3);
  const Pair<V> s{v1.re + v2.re, v1.im + v2.im};
  const Pair<V> t{v0.re - h * s.re, v0.im - h * s.im};
  const Pair<V> u{rounded(q * (v1.re - v2.re)), rounded(q * (v1.im - v2.im))};
  return {Pair<V>{v0.re + s.re, v0.im + s.im}, Pair<V>{t.re - u.im, t.im + u.re},
          Pair<V>{t.re + u.im, t.im - u.re}};
}

}  // namespace sixty_one

// The recipe for rader_by_correlation; K holds the stored constants and multipliers.
template <class K, Sign S>
struct SixtyOneByThreeFourFive {
  static constexpr int prime = 61, generator = 2, offset = 0;

  template <class V>
  ZOR_INLINE static correlations::Bins<V, 60> analysis(const Rows<V, 60>& a) {
    using T = typename V::Scalar;
    using sixty_one::Five, sixty_one::Pair;
    constexpr T h = T(K::half), q = T(K::q3);
    constexpr T c72 = T(K::c72), c36 = T(K::c36), s72 = T(K::s72), s144 = T(K::s144);
    // The input with the residues q3, q4, q5.
    constexpr auto at = [](int q3, int q4, int q5) { return (40 * q3 + 45 * q4 + 36 * q5) % 60; };

    // 3-point butterflies in their half form, then the 4-point ones over q4: per q5 the real
    // groups (b3, b4) = (0, 0), (0, 2), the pair (0, 1) and the pairs (1, b4).
    Rows<V, 5> g00, g02;
    Rows<Pair<V>, 5> g01, g10, g11, g12, g13;
    ZOR_UNROLL
    for (int q5 = 0; q5 < 5; ++q5) {
      Rows<V, 4> y, t, u;
      ZOR_UNROLL
      for (int q4 = 0; q4 < 4; ++q4) {
        const V& x0 = a[at(0, q4, q5)];
        const V& x1 = a[at(1, q4, q5)];
        const V& x2 = a[at(2, q4, q5)];
        const V s = x1 + x2;
        y[q4] = x0 + s;
        t[q4] = x0 - h * s;
        u[q4] = rounded(q * (x1 - x2));
      }
      const V p = y[0] + y[2], r = y[1] + y[3];
      g00[q5] = p + r;
      g02[q5] = p - r;
      g01[q5] = {y[0] - y[2], y[1] - y[3]};
      const V pp = t[0] + t[2], pm = t[0] - t[2], qp = u[0] + u[2], qm = u[0] - u[2];
      const V rp = t[1] + t[3], rm = t[1] - t[3], sp = u[1] + u[3], sm = u[3] - u[1];
      g10[q5] = {pp + rp, qp + sp};
      g11[q5] = {pm + sm, qm + rm};
      g12[q5] = {pp - rp, qp - sp};
      g13[q5] = {pm - sm, qm - rm};
    }

    // The 5-point butterflies over q5 in their cosine form.
    const auto five = [&](const Rows<V, 5>& v) ZOR_INLINED {
      const V s1 = v[1] + v[4], d1 = v[1] - v[4], s2 = v[2] + v[3], d2 = v[2] - v[3];
      return Five<V>{v[0] + (s1 + s2), (v[0] - c36 * s2) + c72 * s1, (v[0] + c72 * s2) - c36 * s1,
                     s72 * d1 + rounded(s144 * d2), s144 * d1 - rounded(s72 * d2)};
    };
    correlations::Bins<V, 60> x;
    // A result at bin b, its mirror's pair past 30.
    const auto land = [&x](int b, const V& c, const V& s) ZOR_INLINED {
      if (b < 30) {
        x.cosine[b] = c, x.sine[b] = s;
      } else {
        x.cosine[60 - b] = c, x.sine[60 - b] = -s;
      }
    };
    const auto real = [&](int b3, int b4, const Rows<V, 5>& v) ZOR_INLINED {
      const Five<V> f = five(v);
      x.cosine[(20 * b3 + 15 * b4) % 60] = f.zero;
      land((20 * b3 + 15 * b4 + 12) % 60, f.c1, f.u1);
      land((20 * b3 + 15 * b4 + 24) % 60, f.c2, f.u2);
    };
    const auto pairs = [&](int b3, int b4, const Rows<Pair<V>, 5>& v) ZOR_INLINED {
      Rows<V, 5> re, im;
      ZOR_UNROLL
      for (int j = 0; j < 5; ++j) re[j] = v[j].re, im[j] = v[j].im;
      const Five<V> p = five(re), r = five(im);
      const int base = 20 * b3 + 15 * b4;
      land(base % 60, p.zero, r.zero);
      land((base + 12) % 60, p.c1 - r.u1, r.c1 + p.u1);
      land((base + 48) % 60, p.c1 + r.u1, r.c1 - p.u1);
      land((base + 24) % 60, p.c2 - r.u2, r.c2 + p.u2);
      land((base + 36) % 60, p.c2 + r.u2, r.c2 - p.u2);
    };
    real(0, 0, g00);
    real(0, 2, g02);
    pairs(0, 1, g01);
    pairs(1, 0, g10);
    pairs(1, 1, g11);
    pairs(1, 2, g12);
    pairs(1, 3, g13);
    return x;
  }

  // Position e of the inverses is the pair of frequency 2^e: C(2^e) and -S(2^e).
  template <class V>
  ZOR_INLINE static correlations::Sums<V, 60> inverse(const V& b0, const V& b30,
                                                      const Rows<V, 30>& p, const Rows<V, 30>& q) {
    using T = typename V::Scalar;
    using sixty_one::conjugate, sixty_one::five_back, sixty_one::Pair, sixty_one::three_back;
    constexpr T h = T(K::half), r3 = T(K::q3), q3h = T(K::q3h), q3q3 = T(K::q3q3);
    correlations::Sums<V, 60> x;

    // The cosine sums: 2 x 3 x 5 over beta = f / 2, the radix-2 step between the bins 4 m and
    // 30 - 4 m first; W(m) stands at beta = 2 m.
    ZOR_UNROLL
    for (int e2 = 0; e2 < 2; ++e2) {
      Rows<Pair<V>, 8> w;
      const V w0 = e2 == 0 ? b0 + b30 : b0 - b30;
      ZOR_UNROLL
      for (int m = 1; m < 8; ++m) {
        const int lo = 4 * m, hi = 30 - 4 * m;
        w[m] =
            e2 == 0 ? Pair<V>{p[lo] + p[hi], q[lo] - q[hi]} : Pair<V>{p[lo] - p[hi], q[lo] + q[hi]};
      }
      const V t = w0 - h * w[5].re, u = rounded(r3 * w[5].im);
      const V real[3] = {w0 + w[5].re, t - u, t + u};
      const Rows<Pair<V>, 3> one = three_back<K>(w[3], conjugate(w[7]), conjugate(w[2]));
      const Rows<Pair<V>, 3> two = three_back<K>(w[6], conjugate(w[4]), w[1]);
      ZOR_UNROLL
      for (int e3 = 0; e3 < 3; ++e3) {
        const Rows<V, 5> y = five_back<K>(real[e3], one[e3], two[e3], false, false);
        ZOR_UNROLL
        for (int e5 = 0; e5 < 5; ++e5) x.real[(15 * e2 + 10 * e3 + 6 * e5) % 30] = y[e5];
      }
    }

    // The sine sums: the radix-2 step between b and 30 - b, the differences turned by
    // 2 pi b / 60; of b = 5 the 3-point step takes the turned cosine part and sqrt(3) / 2 times the
    // turned sine part, formed at once.
    Rows<Pair<V>, 14> even, odd;  // by b
    V u5{};
    ZOR_UNROLL
    for (int b = 1; b < 15; b += 2) {
      const V g = p[b] - p[30 - b], k = q[b] + q[30 - b];
      even[b] = {p[b] + p[30 - b], q[b] - q[30 - b]};
      if (b == 5) {
        odd[b] = {r3 * g - rounded(h * k), V{}};
        u5 = q3h * g + rounded(q3q3 * k);
      } else {
        const T c = T(K::turn_cosine[b]), s = T(K::turn_sine[b]);
        odd[b] = {c * g - rounded(s * k), s * g + rounded(c * k)};
      }
    }
    // Each half a 15-point inverse as 3 x 5 over j = 8 + (b - 1) / 2, its output e' the sine sum
    // at 2^(2 e') or 2^(2 e' + 1), negated for odd e'.
    ZOR_UNROLL
    for (int half = 0; half < 2; ++half) {
      const Rows<Pair<V>, 14>& z = half == 0 ? even : odd;
      const V z0 = half == 0 ? p[15] : -q[15];
      const V t = z0 - h * z[5].re;
      const V u = half == 0 ? rounded(r3 * z[5].im) : u5;
      const V real[3] = {z0 + z[5].re, t + u, t - u};
      const Rows<Pair<V>, 3> one = three_back<K>(conjugate(z[9]), z[1], z[11]);
      const Rows<Pair<V>, 3> two = three_back<K>(conjugate(z[3]), z[7], conjugate(z[13]));
      ZOR_UNROLL
      for (int e3 = 0; e3 < 3; ++e3) {
        const bool left =
            S == forward ? (half == 0 && e3 == 1) || (half == 1 && e3 == 2) : half == 1 && e3 != 0;
        const bool inner = S == backward && half == 1 && e3 == 2;
        const Rows<V, 5> y = five_back<K>(real[e3], one[e3], two[e3], left, inner);
        ZOR_UNROLL
        for (int e5 = 0; e5 < 5; ++e5) {
          const int e = (10 * e3 + 6 * e5) % 15;
          // -S(2^(2 e' + half)) = (-1)^(e' + 1) Y(e').
          x.imaginary[2 * e + half] = e % 2 == 0 ? -y[e5] : y[e5];
        }
      }
    }
    return x;
  }
};

// The parts of 61 from its correlation.
template <class K, Sign S, class V>
ZOR_INLINE Parts<V, 61> sixty_one_by_correlation(const Rows<V, 61>& z) {
  const correlations::PrimePairs<V, 60> pairs =
      rader_by_correlation<SixtyOneByThreeFourFive<K, S>, K>(z);
  Parts<V, 61> parts;
  parts[0] = pairs.zero;
  ZOR_UNROLL
  for (int e = 0; e < 30; ++e) {
    correlations::place(parts, rader::power(2, e, 61), pairs.pairs.real[e],
                        pairs.pairs.imaginary[e]);
  }
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
