// The inverse of Rader's scheme for 37, L = 36, split by the parity of the frequencies.
//
// With the kernel's products Z_f = re_f + j im_f (0 < f < 18, conj_j of the one at 36 - f past
// the middle), D and the middle product F, position p of the correlations takes
//
// - the cosine sum R_p = H0_(p mod 9) + (-1)^p H2_(p mod 9): H0 the 9-point inverse of D and the
//   products at f = 4 t, H2 that of F and those at f = 18 + 4 t, each Hermitian over t and taken by
//   3 x 3 (rader_steps::nine_by_threes on its class t = 2 mod 3, sqrt(3) / 2 folded: Im_j Z_12
//   and Im_j Z_6 come with it from the kernel);
// - the sine sum S_p = Re_j(exp(2 pi j p / 36) W_(p mod 9)), W_mu the 9-point inverse over t of
//   the products at f = 1 + 4 t, one of each odd pair, by 3 x 3 in time with the twiddles
//   exp(2 pi j q b / 9); the last turn, by a multiple of 10 degrees, gives S_mu and S_(mu+9) alike.
#pragma once

#include "butterflies/parts.h"
#include "butterflies/rader.h"
#include "butterflies/rader_inverses.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

struct ThirtySixByParityInverse {
  template <class Roots>
  static constexpr double im_scale(int f) {
    return f == 6 || f == 12 ? Roots::root(1, 3).sine : 1.0;
  }

  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 18>& re,
                              const Rows<V, 18>& im, Parts<V, P>& parts) {
    using T = typename V::Scalar;
    using rader_steps::Formal, rader_steps::nine_by_threes;
    static_assert(P == 37);
    constexpr T half = 0.5, h = static_cast<T>(Roots::root(1, 3).sine);

    // The even half, each 9 points by the class t = 2, 5, 8 turned by 80 and 160 degrees. H2
    // takes its products conjugated, (Z_14, Z_10, Z_6, Z_2) at t = 1 to 4 for those at f = 22,
    // 26, 30, 34, which gives its outputs in the reverse order.
    const Rows<V, 9> h0 = nine_by_threes<Roots, false, true, 2>(
        d, {re[8], im[8]}, {re[16], -im[16]}, {re[4], im[4]}, re[12], im[12]);
    const Rows<V, 9> h2 = nine_by_threes<Roots, false, true, 2>(
        middle, {re[10], im[10]}, {re[2], -im[2]}, {re[14], im[14]}, re[6], im[6]);

    // The odd half: the product at f = 1 + 4 t.
    const auto at = [&](int t) ZOR_INLINED {
      const int f = 1 + 4 * t;
      return rader_steps::product_at<36>(f, re, im);
    };
    // The 3-point inverse x0 + x1 exp(2 pi j q / 3) + x2 exp(4 pi j q / 3), q = 0, 1, 2.
    const auto three = [&](const Formal<V>& x0, const Formal<V>& x1,
                           const Formal<V>& x2) ZOR_INLINED {
      const V s_re = x1.re + x2.re, s_im = x1.im + x2.im;
      const V m_re = x0.re - half * s_re, m_im = x0.im - half * s_im;
      const V e_re = rounded(h * (x1.re - x2.re)), e_im = rounded(h * (x1.im - x2.im));
      return Rows<Formal<V>, 3>{Formal<V>{x0.re + s_re, x0.im + s_im},
                                Formal<V>{m_re - e_im, m_im + e_re},
                                Formal<V>{m_re + e_im, m_im - e_re}};
    };
    // x exp(2 pi j m / M).
    const auto turned = [](auto m, auto order, const Formal<V>& x) ZOR_INLINED {
      constexpr Angle<double> w = Roots::root(decltype(m)::value, decltype(order)::value);
      constexpr T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
      return Formal<V>{c * x.re - rounded(s * x.im), s * x.re + rounded(c * x.im)};
    };
    Rows<Rows<Formal<V>, 3>, 3> groups;
    unrolled<3>([&](auto b) ZOR_INLINED {
      const Rows<Formal<V>, 3> g = three(at(b), at(b + 3), at(b + 6));
      groups[b][0] = g[0];
      unrolled<2>([&](auto i) ZOR_INLINED {
        constexpr int q = i + 1;
        if constexpr (b == 0) {
          groups[b][q] = g[q];
        } else {
          groups[b][q] = turned(Constant<q * b>{}, Constant<9>{}, g[q]);
        }
      });
    });
    Rows<Formal<V>, 9> w;
    unrolled<3>([&](auto q) ZOR_INLINED {
      const Rows<Formal<V>, 3> across = three(groups[0][q], groups[1][q], groups[2][q]);
      ZOR_UNROLL
      for (int r = 0; r < 3; ++r) w[q + 3 * r] = across[r];
    });

    unrolled<9>([&](auto mu) ZOR_INLINED {
      V first, second;  // S_mu and S_(mu+9) = -Im_j(exp(2 pi j mu / 36) W_mu)
      if constexpr (mu == 0) {
        first = w[0].re;
        second = -w[0].im;
      } else {
        const Formal<V> y = turned(Constant<int{mu}>{}, Constant<36>{}, w[mu]);
        first = y.re;
        second = -y.im;
      }
      constexpr int reverse = (9 - mu) % 9;
      constexpr int plus = mu % 2 == 0 ? 1 : -1;  // (-1)^mu
      const V even = plus > 0 ? h0[mu] + h2[reverse] : h0[mu] - h2[reverse];
      const V odd = plus > 0 ? h0[mu] - h2[reverse] : h0[mu] + h2[reverse];
      rader_steps::place_sums<P, G, mu>(parts, even, first);
      rader_steps::place_sums<P, G, mu + 9>(parts, odd, second);
    });
  }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
