// The inverse of Rader's scheme for 37, L = 36, split by the parity of the frequencies.
//
// With the kernel's products Z_f = re_f + j im_f (0 < f < 18, conj_j of the one at 36 - f past
// the middle), D and the middle product F, position p of the correlations takes
//
// - the cosine sum R_p = H0_(p mod 9) + (-1)^p H2_(p mod 9): H0 the 9-point inverse of D and the
//   products at f = 4 t, H2 that of F and those at f = 18 + 4 t, each Hermitian over t and taken by
//   3 x 3 (rader_steps::nine_by_threes on its class t = 2 mod 3, sqrt(3) / 2 folded: Im_j Z_12
//   and Im_j Z_6 come with it from the kernel);
// - the sine sum S_p = Re_j of the sum over f = 1 mod 4 of Z_f exp(2 pi j p f / 36), one of each
//   odd pair, which `OddClasses` takes in one of two ways:
//   - `turned`: S_p = Re_j(exp(2 pi j p / 36) W_(p mod 9)), W_mu the 9-point inverse over t of the
//     products at f = 1 + 4 t; the last turn, by a multiple of 10 degrees, gives S_mu and S_(mu+9)
//     alike;
//   - `by_prime_factors`: f = 9 + 28 q mod 36 (q = f mod 9) makes exp(2 pi j p f / 36) =
//     j^p exp(2 pi j 7 p q / 9), so that S_p = Re_j(j^p W_(7p mod 9)), W the 9-point inverse over
//     q: no twiddles between the 9-point inverse and the 4-point step, whose j^p only chooses a
//     part and its sign.
//
// The 9-point inverse of the odd half goes by 3 x 3 in time over the formal values, its classes q
// mod 3 turned by exp(2 pi j q b / 9), or, where `Nine` names a 9-point network on parts, as that
// network on the real parts Re_j Z and once more on Im_j Z, the two joined at the end.
#pragma once

#include <type_traits>

#include "butterflies/parts.h"
#include "butterflies/rader.h"
#include "butterflies/rader_inverses.h"

namespace zor::butterflies {

enum class OddClasses { turned, by_prime_factors };

inline namespace ZOR_VARIANT {

template <OddClasses Odd = OddClasses::turned, class Nine = void>
struct ThirtySixByParityInverse {
  template <class Roots>
  static constexpr double im_scale(int f) {
    return f == 6 || f == 12 ? Roots::root(1, 3).sine : 1.0;
  }

  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 18>& re,
                              const Rows<V, 18>& im, Parts<V, P>& parts) {
    using rader_steps::Formal, rader_steps::nine_by_threes;
    static_assert(P == 37);

    // The even half, each 9 points by the class t = 2, 5, 8 turned by 80 and 160 degrees. H2
    // takes its products conjugated, (Z_14, Z_10, Z_6, Z_2) at t = 1 to 4 for those at f = 22,
    // 26, 30, 34, which gives its outputs in the reverse order.
    const Rows<V, 9> h0 = nine_by_threes<Roots, false, true, 2>(
        d, {re[8], im[8]}, {re[16], -im[16]}, {re[4], im[4]}, re[12], im[12]);
    const Rows<V, 9> h2 = nine_by_threes<Roots, false, true, 2>(
        middle, {re[10], im[10]}, {re[2], -im[2]}, {re[14], im[14]}, re[6], im[6]);
    Rows<V, 18> cosines;
    unrolled<9>([&](auto mu) ZOR_INLINED {
      constexpr int reverse = (9 - mu) % 9;
      if constexpr (mu % 2 == 0) {
        cosines[mu] = h0[mu] + h2[reverse];
        cosines[mu + 9] = h0[mu] - h2[reverse];
      } else {
        cosines[mu] = h0[mu] - h2[reverse];
        cosines[mu + 9] = h0[mu] + h2[reverse];
      }
    });

    // The odd half: one product of each odd pair, at position t of the 9-point inverse.
    Rows<Formal<V>, 9> z;
    unrolled<9>([&](auto t) ZOR_INLINED {
      constexpr int f = Odd == OddClasses::turned ? 1 + 4 * t : (9 + 28 * t) % 36;
      z[t] = rader_steps::product_at<36>(f, re, im);
    });
    const Rows<Formal<V>, 9> w = nine<Roots>(z);

    Rows<V, 18> sines;
    if constexpr (Odd == OddClasses::turned) {
      // x exp(2 pi j mu / 36): S_mu its real part, S_(mu+9) = -Im_j.
      unrolled<9>([&](auto mu) ZOR_INLINED {
        if constexpr (mu == 0) {
          sines[0] = w[0].re;
          sines[9] = -w[0].im;
        } else {
          const Formal<V> y = turned<Roots, mu, 36>(w[mu]);
          sines[mu] = y.re;
          sines[mu + 9] = -y.im;
        }
      });
    } else {
      // Position p reads W at 7 p mod 9: Re_j(j^p W) by p mod 4.
      unrolled<18>([&](auto p) ZOR_INLINED {
        const Formal<V>& x = w[7 * p % 9];
        if constexpr (p % 4 == 0) {
          sines[p] = x.re;
        } else if constexpr (p % 4 == 1) {
          sines[p] = -x.im;
        } else if constexpr (p % 4 == 2) {
          sines[p] = -x.re;
        } else {
          sines[p] = x.im;
        }
      });
    }
    unrolled<18>(
        [&](auto p) ZOR_INLINED { rader_steps::place_sums<P, G, p>(parts, cosines[p], sines[p]); });
  }

 private:
  // x exp(2 pi j m / M).
  template <class Roots, int Numerator, int Order, class V>
  ZOR_INLINE static rader_steps::Formal<V> turned(const rader_steps::Formal<V>& x) {
    using T = typename V::Scalar;
    constexpr Angle<double> w = Roots::root(Numerator, Order);
    constexpr T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
    return {c * x.re - rounded(s * x.im), s * x.re + rounded(c * x.im)};
  }

  // W_mu = sum over t of z_t exp(2 pi j mu t / 9).
  template <class Roots, class V>
  ZOR_INLINE static Rows<rader_steps::Formal<V>, 9> nine(const Rows<rader_steps::Formal<V>, 9>& z) {
    using rader_steps::Formal;
    Rows<Formal<V>, 9> w;
    if constexpr (!std::is_void_v<Nine>) {
      // sum z_t exp(2 pi j k t / 9) = (C_k + j S_k) of Re_j z plus j (C_k + j S_k) of Im_j z.
      Rows<V, 9> a, b;
      ZOR_UNROLL
      for (int t = 0; t < 9; ++t) {
        a[t] = z[t].re;
        b[t] = z[t].im;
      }
      const Parts<V, 9> x = Nine::template parts<V>(a), y = Nine::template parts<V>(b);
      w[0] = {x[0], y[0]};
      ZOR_UNROLL
      for (int k = 1; k < 5; ++k) {
        w[k] = {x[k] - y[9 - k], x[9 - k] + y[k]};
        w[9 - k] = {x[k] + y[9 - k], y[k] - x[9 - k]};
      }
    } else {
      using T = typename V::Scalar;
      constexpr T half = 0.5, h = static_cast<T>(Roots::root(1, 3).sine);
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
      Rows<Rows<Formal<V>, 3>, 3> groups;
      unrolled<3>([&](auto b) ZOR_INLINED {
        const Rows<Formal<V>, 3> g = three(z[b], z[b + 3], z[b + 6]);
        groups[b][0] = g[0];
        unrolled<2>([&](auto i) ZOR_INLINED {
          constexpr int q = i + 1;
          if constexpr (b == 0) {
            groups[b][q] = g[q];
          } else {
            groups[b][q] = turned<Roots, q * b, 9>(g[q]);
          }
        });
      });
      unrolled<3>([&](auto q) ZOR_INLINED {
        const Rows<Formal<V>, 3> across = three(groups[0][q], groups[1][q], groups[2][q]);
        ZOR_UNROLL
        for (int r = 0; r < 3; ++r) w[q + 3 * r] = across[r];
      });
    }
    return w;
  }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
