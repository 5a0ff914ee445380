// The inverse halves of Rader's scheme over L = 40 (the prime 41) by prime factors of 20.
//
// The cosine half at p is D + (-1)^p M + sum over the even 0 < f < 20 of Re_j(Z_f w^(p f)), w =
// exp(2 pi j / 40): over k = f / 2 a 20-point inverse as 4 x 5, k at (k mod 4, k mod 5) and the
// output at p = (5 p1 + 4 p2) mod 20. The 4-point transforms of the classes k mod 5 come first;
// class 0 holds D, M and Z_10 and is real, the classes 3 and 4 are the conjugates of 2 and 1, so
// each p1 leaves a 5-point inverse of Hermitian values in direct form.
//
// The sine half at p is Re_j(w^p Y_p) with Y_p the 20-point inverse over n = (f - 1) / 2 of the
// odd Z_f, a product past 20 standing for conj_j of the one at 40 - f: as 5 x 4, n = (4 n1 + 5 n2)
// mod 20, the 5-point transforms of the classes n2 first, by the network `Five` on the two parts
// of each formal value. The classes n2 = 3 and 1 mirror 0 and 2 (f and 40 - f), so that
// w^p Y_p = 2 Re_j(w^p A_p), A_p = Q_0 + (-1)^p Q_2 at p mod 5: the 4-point step joins f and f + 20
// part by part, then its mirror butterflies join the parts into A, which p and p + 10 share. The
// twiddle w^p is taken with Re_j, one product for p = 5 and 15 and none for p = 0 and 10.
#pragma once

#include "butterflies/parts.h"
#include "butterflies/rader.h"
#include "butterflies/rader_inverses.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

template <class Five>
struct FortyByFivesInverse {
  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 20>& re,
                              const Rows<V, 20>& im, Parts<V, P>& parts) {
    using T = typename V::Scalar;
    using rader_steps::Formal;
    static_assert(P == 41);
    constexpr int L = 40, H = 20;
    // Z_f for 0 < f < L, conj_j of the product at L - f past L / 2.
    const auto product = [&](int f) ZOR_INLINED {
      return f < H ? Formal<V>{re[f], im[f]} : Formal<V>{re[L - f], -im[L - f]};
    };
    // The position of (r mod 4, s mod 5) in Z_20.
    constexpr auto at = [](int r, int s) {
      int k = 0;
      while (k % 4 != r || k % 5 != s) ++k;
      return k;
    };

    // The cosine half: class 0 of the 4-point step, then classes 1 and 2 by radix 2.
    const V even_start = d + middle, odd_start = d - middle;
    const V g[4] = {even_start + re[10], odd_start - im[10], even_start - re[10],
                    odd_start + im[10]};
    Rows<Rows<V, 3>, 4> cosine_re{}, cosine_im{};
    ZOR_UNROLL
    for (int k2 = 1; k2 < 3; ++k2) {
      const Formal<V> v0 = product(2 * at(0, k2)), v1 = product(2 * at(1, k2));
      const Formal<V> v2 = product(2 * at(2, k2)), v3 = product(2 * at(3, k2));
      const V a_re = v0.re + v2.re, a_im = v0.im + v2.im, b_re = v0.re - v2.re,
              b_im = v0.im - v2.im;
      const V c_re = v1.re + v3.re, c_im = v1.im + v3.im, e_re = v1.re - v3.re,
              e_im = v1.im - v3.im;
      cosine_re[0][k2] = a_re + c_re;
      cosine_im[0][k2] = a_im + c_im;
      cosine_re[1][k2] = b_re - e_im;
      cosine_im[1][k2] = b_im + e_re;
      cosine_re[2][k2] = a_re - c_re;
      cosine_im[2][k2] = a_im - c_im;
      cosine_re[3][k2] = b_re + e_im;
      cosine_im[3][k2] = b_im - e_re;
    }
    Rows<V, H> cosines;
    unrolled<4>([&](auto p1) ZOR_INLINED {
      const Rows<V, 5> column =
          rader_steps::hermitian_direct<5, Roots>(g[p1], cosine_re[p1], cosine_im[p1]);
      ZOR_UNROLL
      for (int p2 = 0; p2 < 5; ++p2) cosines[(5 * p1 + 4 * p2) % H] = column[p2];
    });

    // The sine half: the 5-point parts of the classes n2 = 0 and 2, f = 1 + 20 t + 8 m for t = 0
    // and 1.
    Parts<V, 5> a[2], b[2];
    ZOR_UNROLL
    for (int t = 0; t < 2; ++t) {
      Rows<V, 5> x_re, x_im;
      ZOR_UNROLL
      for (int m = 0; m < 5; ++m) {
        const Formal<V> z = product((1 + 20 * t + 8 * m) % L);
        x_re[m] = z.re;
        x_im[m] = z.im;
      }
      a[t] = Five::template parts<V>(x_re);
      b[t] = Five::template parts<V>(x_im);
    }
    // The first butterflies join f and f + 20 part by part, for the even and the odd p.
    Parts<V, 5> a_sum, a_difference, b_sum, b_difference;
    ZOR_UNROLL
    for (int slot = 0; slot < 5; ++slot) {
      a_sum[slot] = a[0][slot] + a[1][slot];
      a_difference[slot] = a[0][slot] - a[1][slot];
      b_sum[slot] = b[0][slot] + b[1][slot];
      b_difference[slot] = b[0][slot] - b[1][slot];
    }
    // The mirror butterflies join the parts into A(k) = C + j S of each row, k = p mod 5; A(5 - k)
    // takes the same parts with the sine parts negated.
    const auto joined = [](const Parts<V, 5>& re_parts, const Parts<V, 5>& im_parts, int k) {
      if (k == 0) return Formal<V>{re_parts[0], im_parts[0]};
      if (k < 3) return Formal<V>{re_parts[k] - im_parts[5 - k], im_parts[k] + re_parts[5 - k]};
      return Formal<V>{re_parts[5 - k] + im_parts[k], im_parts[5 - k] - re_parts[k]};
    };
    Formal<V> even[5], odd[5];
    ZOR_UNROLL
    for (int k = 0; k < 5; ++k) {
      even[k] = joined(a_sum, b_sum, k);
      odd[k] = joined(a_difference, b_difference, k);
    }
    // S_p = Re_j(w^p A_p), A_p taken at p mod 10.
    Rows<V, H> sines;
    constexpr T h = static_cast<T>(Roots::root(1, 8).cosine);
    unrolled<H>([&](auto p) ZOR_INLINED {
      const Formal<V>& g = p % 2 == 0 ? even[p % 5] : odd[p % 5];
      if constexpr (p == 0) {
        sines[p] = g.re;
      } else if constexpr (p == 10) {
        sines[p] = -g.im;
      } else if constexpr (p == 5) {
        sines[p] = rounded(h * (g.re - g.im));
      } else if constexpr (p == 15) {
        sines[p] = -rounded(h * (g.re + g.im));
      } else {
        constexpr Angle<double> w = Roots::root(p, L);
        constexpr T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
        sines[p] = c * g.re - rounded(s * g.im);
      }
    });
    unrolled<H>([&](auto p)
                    ZOR_INLINED { rader_steps::place_sums<P, G, p>(parts, cosines[p], sines[p]); });
  }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
