// The inverse halves of Rader's scheme over L = 40 (the prime 41) by prime factors of 20.
//
// The cosine half at p is D + (-1)^p M + sum over the even 0 < f < 20 of Re_j(Z_f w^(p f)), w =
// exp(2 pi j / 40): over k = f / 2 a 20-point inverse as 4 x 5, k at (k mod 4, k mod 5) and the
// output at p = (5 p1 + 4 p2) mod 20. The 4-point transforms of the classes k mod 5 come first;
// class 0 holds D, M and Z_10 and is real, the classes 3 and 4 are the conjugates of 2 and 1, so
// each p1 leaves a 5-point inverse of Hermitian values in direct form.
//
// The sine half at p is Re_j(w^p Y_p) with Y_p the 20-point inverse over n = (f - 1) / 2 of the
// odd Z_f, a product past 20 standing for conj_j of the one at 40 - f: as 5 x 4, n at (n mod 4,
// n mod 5) and the output at p = (5 p1 + 4 p2) mod 20, the 5-point transforms F_(n1) of the classes
// n mod 4 first, each formal value by the network `Five` on its two parts. The classes 3 and 2
// are the conjugates of 0 and 1 turned by w^(-2 p), so that w^p Y_p = 2 Re_j(w^p (F_0 + j^p1
// F_1)): the 4-point step keeps two classes, and the twiddle w^p is taken with Re_j, one product
// for p = 5 and 15 and none for p = 0 and 10.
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

    // The sine half: the 5-point transforms of the classes n = 0 and 1 mod 4, F(k) = C_k + j S_k
    // and F(5 - k) = C_k - j S_k from the parts of each.
    Formal<V> f[2][5];
    ZOR_UNROLL
    for (int n1 = 0; n1 < 2; ++n1) {
      Rows<V, 5> x_re, x_im;
      ZOR_UNROLL
      for (int n2 = 0; n2 < 5; ++n2) {
        const Formal<V> z = product(2 * at(n1, n2) + 1);
        x_re[n2] = z.re;
        x_im[n2] = z.im;
      }
      const Parts<V, 5> a = Five::template parts<V>(x_re);
      const Parts<V, 5> b = Five::template parts<V>(x_im);
      f[n1][0] = {a[0], b[0]};
      ZOR_UNROLL
      for (int k = 1; k < 3; ++k) {
        f[n1][k] = {a[k] - b[5 - k], b[k] + a[5 - k]};
        f[n1][5 - k] = {a[k] + b[5 - k], b[k] - a[5 - k]};
      }
    }
    Rows<V, H> sines;
    constexpr T h = static_cast<T>(Roots::root(1, 8).cosine);
    unrolled<5>([&](auto p2) ZOR_INLINED {
      const Formal<V>& u = f[0][p2];
      const Formal<V>& v = f[1][p2];
      // G = F_0 + j^p1 F_1, each part formed only where its output takes it.
      const auto g_re = [&](auto p1) ZOR_INLINED {
        return p1 == 0 ? u.re + v.re : p1 == 1 ? u.re - v.im : p1 == 2 ? u.re - v.re : u.re + v.im;
      };
      const auto g_im = [&](auto p1) ZOR_INLINED {
        return p1 == 0 ? u.im + v.im : p1 == 1 ? u.im + v.re : p1 == 2 ? u.im - v.im : u.im - v.re;
      };
      unrolled<4>([&](auto p1) ZOR_INLINED {
        constexpr int p = (5 * p1 + 4 * p2) % H;
        if constexpr (p == 0) {
          sines[p] = g_re(p1);
        } else if constexpr (p == 10) {
          sines[p] = -g_im(p1);
        } else if constexpr (p == 5) {
          sines[p] = rounded(h * (g_re(p1) - g_im(p1)));
        } else if constexpr (p == 15) {
          sines[p] = -rounded(h * (g_re(p1) + g_im(p1)));
        } else {
          constexpr Angle<double> w = Roots::root(p, L);
          constexpr T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
          sines[p] = c * g_re(p1) - rounded(s * g_im(p1));
        }
      });
    });
    unrolled<H>([&](auto p)
                    ZOR_INLINED { rader_steps::place_sums<P, G, p>(parts, cosines[p], sines[p]); });
  }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
