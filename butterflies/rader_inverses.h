// Factored inverse transforms of Rader's scheme: each takes the kernel's products Z_f = re_f +
// j im_f (0 < f < L / 2), D and the middle product, and delivers the cosine sums and the sine sums
// of the prime through a network of its own instead of summing every product into every output.
#pragma once

#include "butterflies/parts.h"
#include "butterflies/rader.h"

namespace zor::butterflies {

// A recipe's factored inverse where a variant takes one; without it the outputs sum their
// products directly.
template <bool Taken, class Inverse>
struct InverseWhere {};
template <class Factored>
struct InverseWhere<true, Factored> {
  using Inverse = Factored;
};

inline namespace ZOR_VARIANT {

namespace rader_steps {

// Position p of the correlations of length L is output k = g^-p of the prime: C_k at slot k and
// S_k at P - k below P / 2, and above it C_k at P - k and -S_k at k.
template <int P, int G, int Pos, class V>
ZOR_INLINE void place_sums(Parts<V, P>& parts, const V& cosine, const V& sine) {
  constexpr int order = P - 1;
  constexpr int k = rader::power(G, (order - Pos) % order, P);
  if constexpr (2 * k < P) {
    parts[k] = cosine;
    parts[P - k] = sine;
  } else {
    parts[P - k] = cosine;
    parts[k] = -sine;
  }
}

// The same for a sine sum that arrives negated.
template <int P, int G, int Pos, class V>
ZOR_INLINE void place_negated_sine(Parts<V, P>& parts, const V& cosine, const V& negated_sine) {
  constexpr int order = P - 1;
  constexpr int k = rader::power(G, (order - Pos) % order, P);
  if constexpr (2 * k < P) {
    parts[k] = cosine;
    parts[P - k] = -negated_sine;
  } else {
    parts[P - k] = cosine;
    parts[k] = negated_sine;
  }
}

// Z_a + conj_j Z_b and Z_a - conj_j Z_b, the butterfly of an inverse between f and its partner.
template <class V>
struct ConjugateButterfly {
  V plus_re, plus_im, minus_re, minus_im;
};

template <class V>
ZOR_INLINE ConjugateButterfly<V> with_conjugate(const V& a_re, const V& a_im, const V& b_re,
                                                const V& b_im) {
  return {a_re + b_re, a_im - b_im, a_re - b_re, a_im + b_im};
}

// A formal value re + j im.
template <class V>
struct Formal {
  V re, im;
};

// The real outputs R_p = w + sum over 0 < f < 5 of Re_j(Z_f exp(2 pi j p f / 9)), p = 0 to 8, by
// 3 x 3 in time over f: the class f = 3, 6 from Z_3 and the class f = 1, 4, 7 from
// (a, b, conj_j c) = (Z_1, Z_4, conj_j Z_2), whose 3-point transforms T_0, T_1, T_2 turn by
// exp(2 pi j p / 9) into Y_p; then R_(p+3r) = G_p + Re_j(Y_p exp(2 pi j r / 3)). The factor
// sqrt(3) / 2 of the last 3-point steps multiplies Im_j Y_p and Im_j Z_3 alone; `Folded` takes it
// into the turns' constants and has Z_3 arrive as (Re_j Z_3, sqrt(3) / 2 Im_j Z_3), otherwise it
// multiplies the turned values. `Swapped` takes (b, c) = (conj_j Z_2, conj_j Z_4), which
// exchanges T_1 and T_2.
template <class Roots, bool Swapped, bool Folded, class V>
ZOR_INLINE Rows<V, 9> nine_by_threes(const V& w, const Formal<V>& a, const Formal<V>& b,
                                     const Formal<V>& c, const V& z3_re, const V& z3_im) {
  using T = typename V::Scalar;
  constexpr T half = 0.5;
  constexpr double root = Roots::root(1, 3).sine;
  constexpr T h = static_cast<T>(root);
  constexpr Angle<double> w1 = Roots::root(1, 9), w2 = Roots::root(2, 9);
  constexpr T c1 = static_cast<T>(w1.cosine), s1 = static_cast<T>(w1.sine);
  constexpr T c2 = static_cast<T>(w2.cosine), s2 = static_cast<T>(w2.sine);
  constexpr T hc1 = static_cast<T>(root * w1.cosine), hs1 = static_cast<T>(root * w1.sine);
  constexpr T hc2 = static_cast<T>(root * w2.cosine), hs2 = static_cast<T>(root * w2.sine);

  // The class of f = 3, 6.
  const V g0 = w + z3_re;
  const V g_rest = w - half * z3_re;
  const V z3_scaled_im = Folded ? z3_im : rounded(h * z3_im);
  const V g[3] = {g0, g_rest - z3_scaled_im, g_rest + z3_scaled_im};

  // The class of f = 1, 4, 7: T_0 = a + b + c, T_(1,2) = a - (b + c) / 2 +- j sqrt(3)/2 (b - c),
  // with c conjugated.
  const V sum_re = b.re + c.re, sum_im = b.im - c.im;
  const V difference_re = b.re - c.re, difference_im = b.im + c.im;
  const Formal<V> t0{a.re + sum_re, a.im + sum_im};
  const V m_re = a.re - half * sum_re, m_im = a.im - half * sum_im;
  const V e_re = rounded(h * difference_re), e_im = rounded(h * difference_im);
  const Formal<V> plus{m_re - e_im, m_im + e_re}, minus{m_re + e_im, m_im - e_re};
  const Formal<V>& t1 = Swapped ? minus : plus;
  const Formal<V>& t2 = Swapped ? plus : minus;

  // The turns, each as Re_j Y and sqrt(3)/2 Im_j Y.
  const V y_re[3] = {t0.re, c1 * t1.re - rounded(s1 * t1.im), c2 * t2.re - rounded(s2 * t2.im)};
  V y_im[3];
  y_im[0] = rounded(h * t0.im);
  if constexpr (Folded) {
    y_im[1] = hs1 * t1.re + rounded(hc1 * t1.im);
    y_im[2] = hs2 * t2.re + rounded(hc2 * t2.im);
  } else {
    y_im[1] = rounded(h * (s1 * t1.re + rounded(c1 * t1.im)));
    y_im[2] = rounded(h * (s2 * t2.re + rounded(c2 * t2.im)));
  }

  Rows<V, 9> r;
  ZOR_UNROLL
  for (int p = 0; p < 3; ++p) {
    const V rest = g[p] - half * y_re[p];
    r[p] = g[p] + y_re[p];
    r[p + 3] = rest - y_im[p];
    r[p + 6] = rest + y_im[p];
  }
  return r;
}

// SA x + SB y for signs SA and SB.
template <int SA, int SB, class V>
ZOR_INLINE V signed_pair(const V& x, const V& y) {
  if constexpr (SA > 0) {
    return SB > 0 ? x + y : x - y;
  } else {
    return SB > 0 ? y - x : -(x + y);
  }
}

// The real outputs R_q = w + sum over 0 < f < M / 2 of Re_j(E_f exp(2 pi j q f / M)), q = 0 to
// M - 1, of an odd M in direct form: outputs q and M - q share the cosine terms and the sine terms.
template <int M, class Roots, class V>
ZOR_INLINE Rows<V, M> hermitian_direct(const V& w, const Rows<V, (M + 1) / 2>& re,
                                       const Rows<V, (M + 1) / 2>& im) {
  constexpr int count = (M + 1) / 2;
  Rows<V, M> r;
  unrolled<count>([&](auto q) ZOR_INLINED {
    const auto alpha = synthesised<M, count, Frequencies::all, q, false, Roots>(&w, re);
    const auto beta =
        synthesised<M, count, Frequencies::all, q, true, Roots>(static_cast<const V*>(nullptr), im);
    r[q] = signed_sum<1, -1>(alpha, beta);
    if constexpr (q > 0) r[M - q] = signed_sum<1, 1>(alpha, beta);
  });
  return r;
}

// The same by factors where M has them: 9 by 3 x 3 in time (nine_by_threes), a prime M in direct
// form.
template <int M, class Roots, class V>
ZOR_INLINE Rows<V, M> hermitian_inverse(const V& w, const Rows<V, (M + 1) / 2>& re,
                                        const Rows<V, (M + 1) / 2>& im) {
  if constexpr (M == 9) {
    return nine_by_threes<Roots, false, false>(w, {re[1], im[1]}, {re[4], im[4]}, {re[2], im[2]},
                                               re[3], im[3]);
  } else {
    return hermitian_direct<M, Roots>(w, re, im);
  }
}

}  // namespace rader_steps

// L = 4 M, M odd, by prime factors, the 4-point stage first: a frequency f stands at
// (f mod 4, f mod M) and an output at p = (M p1 + 4 q) mod L. Within each half only the
// butterflies between f and f + 2 M remain, a product past L / 2 standing for conj_j of the one
// at L - f: in the cosine half (f = 0, 2 mod 4) E+ = Z_f + Z_(f+2M) and E- = Z_f - Z_(f+2M), with
// D and the middle product at q = 0, give p1 = 0 and 1; in the sine half (f = 1, 3 mod 4) E+ gives
// p1 = 0 and j E- gives p1 = 1. Each is Hermitian over q and takes an M-point inverse
// (rader_steps::hermitian_inverse); a sine sum past L / 2 is the negated one of 2 M less.
template <int M>
struct FourByOddInverse {
  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 2 * M>& re,
                              const Rows<V, 2 * M>& im, Parts<V, P>& parts) {
    constexpr int L = 4 * M, half = 2 * M, count = (M + 1) / 2;
    static_assert(P == L + 1 && M % 2 == 1);
    using rader_steps::signed_pair;
    // The frequency at (f1, q): the conjugate's sign and the product it reads.
    constexpr auto at = [](int f1, int q) {
      int f = 0;
      while (f % 4 != f1 || f % M != q) ++f;
      return f;
    };
    const auto transforms = [&](auto first) ZOR_INLINED {
      constexpr int f1 = first;  // 0 for the cosine half, 1 for the sine half
      Rows<V, count> plus_re, plus_im, minus_re, minus_im;
      unrolled<count>([&](auto q) ZOR_INLINED {
        if constexpr (q > 0) {
          constexpr int fa = at(f1, q), fb = (fa + half) % L;
          constexpr int a = fa < half ? fa : L - fa, b = fb < half ? fb : L - fb;
          constexpr int sa = fa < half ? 1 : -1, sb = fb < half ? 1 : -1;
          plus_re[q] = re[a] + re[b];
          plus_im[q] = signed_pair<sa, sb>(im[a], im[b]);
          if constexpr (f1 == 0) {
            minus_re[q] = re[a] - re[b];
            minus_im[q] = signed_pair<sa, -sb>(im[a], im[b]);
          } else {
            minus_re[q] = signed_pair<sb, -sa>(im[b], im[a]);
            minus_im[q] = re[a] - re[b];
          }
        }
      });
      V plus_start, minus_start;
      if constexpr (f1 == 0) {
        plus_start = d + middle;
        minus_start = d - middle;
      } else {
        // The product at q = 0, f = M or 3 M: E+ its real part and j E- its imaginary part,
        // negated where it stands past L / 2.
        constexpr int f = at(1, 0);
        constexpr int product = f < half ? f : L - f;
        plus_start = re[product];
        minus_start = f < half ? -im[product] : im[product];
      }
      return Rows<Rows<V, M>, 2>{
          rader_steps::hermitian_inverse<M, Roots>(plus_start, plus_re, plus_im),
          rader_steps::hermitian_inverse<M, Roots>(minus_start, minus_re, minus_im)};
    };
    const auto cosines = transforms(std::integral_constant<int, 0>{});
    const auto sines = transforms(std::integral_constant<int, 1>{});
    // Position p < L / 2 from the outputs (p1, q) with p = (M p1 + 4 q) mod L or p + L / 2.
    unrolled<half>([&](auto p) ZOR_INLINED {
      constexpr auto source = [](int position) {
        for (int p1 = 0; p1 < 2; ++p1) {
          for (int q = 0; q < M; ++q) {
            if ((M * p1 + 4 * q) % L == position) return std::array<int, 3>{p1, q, 1};
            if ((M * p1 + 4 * q) % L == position + half) return std::array<int, 3>{p1, q, -1};
          }
        }
        return std::array<int, 3>{};
      };
      constexpr std::array<int, 3> from = source(p);
      const V& cosine = cosines[from[0]][from[1]];
      const V& sine = sines[from[0]][from[1]];
      if constexpr (from[2] > 0) {
        rader_steps::place_sums<P, G, p>(parts, cosine, sine);
      } else {
        rader_steps::place_negated_sine<P, G, p>(parts, cosine, sine);
      }
    });
  }
};

namespace rader_steps {

// The real outputs R_p = w + sum over 0 < k < 3 M / 2 of Re_j(W_k exp(2 pi j p k / (3 M))), p = 0
// to 3 M - 1, M odd and prime to 3, from value(Constant<k>{}), the formal W_k at any 0 < k < 3 M
// (W_(3M-k) = conj_j W_k), by prime factors: k at (k mod 3, k mod M) and the output at
// p = (M p1 + 3 p2) mod 3 M. The 3-point transforms of the classes k mod M first, class 0 real
// from its one value at (1, 0), the others in conjugate pairs, then for each p1 the M-point
// inverse in direct form. `ScaledClassZero`: the value at (1, 0) comes with Im_j times
// sqrt(3) / 2 already.
template <int M, class Roots, bool ScaledClassZero, class V, class Value>
ZOR_INLINE Rows<V, 3 * M> three_by_odd(const V& start, const Value& value) {
  using T = typename V::Scalar;
  constexpr int H = 3 * M, count = (M + 1) / 2;
  static_assert(M % 2 == 1 && M % 3 != 0);
  constexpr T half = 0.5, h = static_cast<T>(Roots::root(1, 3).sine);
  // k at (k1, k2) by the Chinese remainders.
  constexpr auto at = [](int k1, int k2) {
    int k = 0;
    while (k % 3 != k1 || k % M != k2) ++k;
    return k;
  };
  // Class 0: start + Re_j(Z exp(2 pi j p1 / 3)) for the value Z at (1, 0).
  const Formal<V> z = value(Constant<at(1, 0)>{});
  const V scaled_im = ScaledClassZero ? z.im : rounded(h * z.im);
  const V rest = start - half * z.re;
  const V g[3] = {start + z.re, rest - scaled_im, rest + scaled_im};
  // The other classes: T_p1 = a + b exp(2 pi j p1 / 3) + c exp(4 pi j p1 / 3).
  Rows<Rows<Formal<V>, 3>, count> t;
  unrolled<count>([&](auto k2) ZOR_INLINED {
    if constexpr (k2 > 0) {
      const Formal<V> a = value(Constant<at(0, k2)>{});
      const Formal<V> b = value(Constant<at(1, k2)>{});
      const Formal<V> c = value(Constant<at(2, k2)>{});
      const V sum_re = b.re + c.re, sum_im = b.im + c.im;
      const V m_re = a.re - half * sum_re, m_im = a.im - half * sum_im;
      const V e_re = rounded(h * (b.re - c.re)), e_im = rounded(h * (b.im - c.im));
      t[k2] = {Formal<V>{a.re + sum_re, a.im + sum_im}, Formal<V>{m_re - e_im, m_im + e_re},
               Formal<V>{m_re + e_im, m_im - e_re}};
    }
  });
  Rows<V, H> r;
  unrolled<3>([&](auto p1) ZOR_INLINED {
    Rows<V, count> e_re{}, e_im{};
    ZOR_UNROLL
    for (int k2 = 1; k2 < count; ++k2) {
      e_re[k2] = t[k2][p1].re;
      e_im[k2] = t[k2][p1].im;
    }
    const Rows<V, M> column = hermitian_direct<M, Roots>(g[p1], e_re, e_im);
    ZOR_UNROLL
    for (int p2 = 0; p2 < M; ++p2) r[(M * p1 + 3 * p2) % H] = column[p2];
  });
  return r;
}

// Z_f as a formal value for 0 < f < L, conj_j of the product at L - f past L / 2.
template <int L, class V>
ZOR_INLINE Formal<V> product_at(int f, const Rows<V, L / 2>& re, const Rows<V, L / 2>& im) {
  return f < L / 2 ? Formal<V>{re[f], im[f]} : Formal<V>{re[L - f], -im[L - f]};
}

}  // namespace rader_steps

// L = 6 M, M odd and prime to 3, L / 2 = 3 M odd: each half is a 3 M-point inverse of Hermitian
// values over k (rader_steps::three_by_odd), the cosine half of the products at f = 2 k with D at
// 0, the sine half of those at f = 3 M + 2 k with the middle product at 0, which turns its output p
// by (-1)^p. Class 0 takes its one product, at f = M or 2 M, with Im_j times sqrt(3) / 2 from the
// kernel.
template <int M>
struct ThreeByOddInverse {
  template <class Roots>
  static constexpr double im_scale(int f) {
    return f == M || f == 2 * M ? Roots::root(1, 3).sine : 1.0;
  }

  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 3 * M>& re,
                              const Rows<V, 3 * M>& im, Parts<V, P>& parts) {
    constexpr int H = 3 * M, L = 2 * H;
    static_assert(P == L + 1);
    const auto transform = [&](auto sine) ZOR_INLINED {
      return rader_steps::three_by_odd<M, Roots, true>(sine ? middle : d, [&](auto k) ZOR_INLINED {
        return rader_steps::product_at<L>((sine ? H + 2 * k : 2 * k) % L, re, im);
      });
    };
    const Rows<V, H> cosines = transform(std::false_type{});
    const Rows<V, H> sines = transform(std::true_type{});
    unrolled<H>([&](auto p) ZOR_INLINED {
      if constexpr (p % 2 == 0) {
        rader_steps::place_sums<P, G, p>(parts, cosines[p], sines[p]);
      } else {
        rader_steps::place_negated_sine<P, G, p>(parts, cosines[p], sines[p]);
      }
    });
  }
};

// The h = 3 M outputs of a cyclic correlation over the quadratic residues, y_q = start + sum over
// 0 < f < h / 2 of re_f cos(2 pi q f / h) - im_f sin(2 pi q f / h), by prime factors 3 x M, the
// 3-point transforms first (rader_steps::three_by_odd): a `HalfInverse` of RaderByResidues.
template <int M>
struct ThreeByOddHalfInverse {
  template <class Roots, class V>
  ZOR_INLINE static Rows<V, 3 * M> outputs(const V& start, const Rows<V, (3 * M + 1) / 2>& re,
                                           const Rows<V, (3 * M + 1) / 2>& im) {
    constexpr int h = 3 * M;
    return rader_steps::three_by_odd<M, Roots, false>(start, [&](auto k) ZOR_INLINED {
      constexpr int f = k;
      if constexpr (2 * f < h) {
        return rader_steps::Formal<V>{re[f], im[f]};
      } else {
        return rader_steps::Formal<V>{re[h - f], -im[h - f]};
      }
    });
  }
};

// L = 12 M, M odd and prime to 3, L / 2 = 6 M: the cosine half over the even f = 2 k is a
// 6 M-point inverse by 2 x 3 M, the butterflies between k and k + 3 M first, their sums and
// differences each a 3 M-point inverse (rader_steps::three_by_odd) for the outputs
// p = (3 M p1 + 2 p2) mod 6 M, D and the middle product at 0; the sine half takes each odd f with
// f + 6 M: at the even positions 2 a the sums Z_f + conj_j Z_(6M-f), at the odd ones the
// differences turned by exp(2 pi j f / L), each a 3 M-point inverse over the f = 3 M + 2 l mod 6 M,
// which turns its output a by (-1)^a. f = 3 M is its own partner: Re_j Z at the even positions,
// -Im_j Z at the odd ones. The turned difference of class 0, at f = M, takes sqrt(3) / 2 into its
// products.
template <int M>
struct FourByThreeByOddInverse {
  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 6 * M>& re,
                              const Rows<V, 6 * M>& im, Parts<V, P>& parts) {
    using T = typename V::Scalar;
    constexpr int K = 3 * M, H = 2 * K, L = 2 * H;
    static_assert(P == L + 1);
    using rader_steps::Formal, rader_steps::product_at, rader_steps::three_by_odd;
    constexpr double root = Roots::root(1, 3).sine;

    // The cosine half: W_k = Z_(2k), W_0 = D, W_K = the middle product.
    const auto cosine = [&](auto differences) ZOR_INLINED {
      constexpr bool minus = decltype(differences)::value;
      return three_by_odd<M, Roots, false>(
          minus ? d - middle : d + middle, [&](auto q) ZOR_INLINED {
            constexpr int even = q % 2 == 0 ? q : q + K, odd = q % 2 == 0 ? q + K : q;
            const Formal<V> a = product_at<L>(2 * even, re, im);
            const Formal<V> b = product_at<L>(2 * odd, re, im);
            if constexpr (minus) {
              return Formal<V>{a.re - b.re, a.im - b.im};
            } else {
              return Formal<V>{a.re + b.re, a.im + b.im};
            }
          });
    };
    const Rows<V, K> cosine_sums = cosine(std::false_type{});
    const Rows<V, K> cosine_differences = cosine(std::true_type{});

    // The sine half: the odd f = K + 2 l mod H with their partners H - f.
    // The value of class 0 of the 3 M points, at (1, 0).
    constexpr int class_zero = M % 3 == 1 ? M : 2 * M;
    const auto sine = [&](auto positions) ZOR_INLINED {
      constexpr bool odd = decltype(positions)::value;
      const V start = odd ? -im[K] : re[K];
      return three_by_odd<M, Roots, odd>(start, [&](auto l) ZOR_INLINED {
        constexpr int f = (K + 2 * l) % H;
        if constexpr (!odd) {
          return Formal<V>{re[f] + re[H - f], im[f] - im[H - f]};
        } else {
          // The difference of the f below K, turned; past K the conjugate of its partner's.
          constexpr int low = f < K ? f : H - f;
          const V u = re[low] - re[H - low], v = im[low] + im[H - low];
          constexpr Angle<double> w = Roots::root(low, L);
          constexpr T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
          V turned_re, turned_im;
          if constexpr (l == class_zero) {
            // Class 0: Im_j with sqrt(3) / 2, as products of its own.
            constexpr T hs = static_cast<T>(root * w.sine), hc = static_cast<T>(root * w.cosine);
            turned_re = c * u - rounded(s * v);
            turned_im = hs * u + rounded(hc * v);
          } else {
            turned_re = c * u - rounded(s * v);
            turned_im = s * u + rounded(c * v);
          }
          return f < K ? Formal<V>{turned_re, turned_im} : Formal<V>{turned_re, -turned_im};
        }
      });
    };
    const Rows<V, K> sine_even = sine(std::false_type{});
    const Rows<V, K> sine_odd = sine(std::true_type{});

    unrolled<H>([&](auto p) ZOR_INLINED {
      constexpr auto cosine_source = [](int position) {
        for (int p1 = 0; p1 < 2; ++p1) {
          for (int p2 = 0; p2 < K; ++p2) {
            if ((K * p1 + 2 * p2) % H == position) return std::array<int, 2>{p1, p2};
          }
        }
        return std::array<int, 2>{};
      };
      constexpr std::array<int, 2> from = cosine_source(p);
      const V& c = from[0] == 0 ? cosine_sums[from[1]] : cosine_differences[from[1]];
      constexpr int a = p / 2;
      const V& s = p % 2 == 0 ? sine_even[a] : sine_odd[a];
      if constexpr (a % 2 == 0) {
        rader_steps::place_sums<P, G, p>(parts, c, s);
      } else {
        rader_steps::place_negated_sine<P, G, p>(parts, c, s);
      }
    });
  }
};

// The L-point transform, L = A B, A 2 or 4, of a sequence that arrives as its symmetric pairs:
// a[m] the sum of positions m and m + L / 2 and a[m + L / 2] their difference, m < L / 2, by
// A x B as the pairs' butterflies would have it, the A-point transforms over positions g A + i B
// taking their first butterflies as given, then the B-point transforms (`Second`).
template <int A, int B, class Second>
struct GivenPairs {
  static constexpr int length = A * B;
  template <class V>
  ZOR_INLINE static Parts<V, A * B> parts(const Rows<V, A * B>& a) {
    constexpr int L = A * B;
    static_assert(A == 2 || A == 4);
    return prime_factor_parts<A, B>(
        a,
        [](auto g, const Rows<V, A>& group) ZOR_INLINED {
          // The pair of members i and i + A / 2: its sum, and its difference negated where member
          // i lies past the half.
          const auto pair = [&](auto i) ZOR_INLINED {
            if constexpr ((A * g + B * i) % L < L / 2) {
              return Rows<V, 2>{group[i], group[i + A / 2]};
            } else {
              return Rows<V, 2>{group[i + A / 2], -group[i]};
            }
          };
          if constexpr (A == 2) {
            return Parts<V, 2>(pair(Constant<0>{}));
          } else {
            const Rows<V, 2> first = pair(Constant<0>{}), second = pair(Constant<1>{});
            return Parts<V, 4>{first[0] + second[0], first[1], first[0] - second[0], second[1]};
          }
        },
        [](auto, const Rows<V, B>& row) ZOR_INLINED { return Second::template parts<V>(row); });
  }
};

// L = 2 M, M an odd prime: each half is an M-point inverse of Hermitian values, R_q = E + sum over
// 0 < t < M / 2 of Re_j(W_t exp(2 pi j q t / M)), by Rader's scheme for M (`Inner`, whose analysis
// takes given pairs): position t of its Rader order in the first half holds Re_j W_t as a pair's
// sum and Im_j W_t as its difference, so that its cosine sums C_q and sine sums S_q give
// R_q = C_q - S_q and R_(M-q) = C_q + S_q. The cosine half has W_t = Z_(2t) and E = D; the sine
// half W_t the product of the odd f = t mod M and E the middle product, and its output q stands at
// p = 2 q mod L, the negated sine sum of M less past M. A product past L / 2 stands for conj_j of
// the one at L - f.
template <class Inner>
struct ByInnerRaderInverse {
  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, Inner::length>& re,
                              const Rows<V, Inner::length>& im, Parts<V, P>& parts) {
    constexpr int M = Inner::length, L = 2 * M, g = Inner::generator;
    static_assert(P == L + 1);
    const auto half = [&](const V& start, auto of_frequency) ZOR_INLINED {
      Rows<V, M> x;
      x[0] = start;
      unrolled<(M - 1) / 2>([&](auto r) ZOR_INLINED {
        constexpr int t = rader::power(g, r, M);
        // W_t, conjugated where t or its frequency lies past the half.
        constexpr int f = of_frequency(t <= M / 2 ? t : M - t);
        constexpr int product = f < M ? f : L - f;
        constexpr bool conjugated = (t > M / 2) != (f > M);
        x[t] = re[product];
        x[M - t] = conjugated ? -im[product] : im[product];
      });
      const Parts<V, M> inner = Inner::template parts<V>(x);
      Rows<V, M> r;
      r[0] = inner[0];
      ZOR_UNROLL
      for (int q = 1; 2 * q < M; ++q) {
        r[q] = inner[q] - inner[M - q];
        r[M - q] = inner[q] + inner[M - q];
      }
      return r;
    };
    const Rows<V, M> cosines = half(d, [](int t) { return 2 * t; });
    const Rows<V, M> sines = half(middle, [](int t) { return t % 2 == 1 ? t : t + M; });
    unrolled<M>([&](auto q) ZOR_INLINED {
      constexpr int p = 2 * q;
      if constexpr (p < M) {
        rader_steps::place_sums<P, G, p>(parts, cosines[p], sines[q]);
      } else {
        rader_steps::place_negated_sine<P, G, p - M>(parts, cosines[p - M], sines[q]);
      }
    });
  }
};

// L = 18: each half a 9-point inverse by 3 x 3 (rader_steps::nine_by_threes). The cosine half at p
// is D + sum over f = 2, 4, 6, 8 of Re_j(Z_f exp(2 pi j p (f / 2) / 9)); the sine half at p = 2 q
// mod 18 is M + sum over the odd f of Re_j(Z_f exp(2 pi j q f / 9)), f taken mod 9, so that Z_7 and
// Z_5 stand at 2 and 4 conjugated, and a position past 9 is the negated sine sum of 9 less. Both
// take Im_j Z_3 and Im_j Z_6 times sqrt(3) / 2 from the kernel.
struct NineByThreesInverse {
  template <class Roots>
  static constexpr double im_scale(int f) {
    return f == 3 || f == 6 ? Roots::root(1, 3).sine : 1.0;
  }

  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 9>& re,
                              const Rows<V, 9>& im, Parts<V, P>& parts) {
    static_assert(P == 19);
    using rader_steps::Formal, rader_steps::nine_by_threes;
    const Rows<V, 9> cosines = nine_by_threes<Roots, false, true>(d, {re[2], im[2]}, {re[8], im[8]},
                                                                  {re[4], im[4]}, re[6], im[6]);
    const Rows<V, 9> sines = nine_by_threes<Roots, true, true>(
        middle, {re[1], im[1]}, {re[7], im[7]}, {re[5], im[5]}, re[3], im[3]);
    unrolled<9>([&](auto q) ZOR_INLINED {
      constexpr int p = 2 * q;
      if constexpr (p < 9) {
        rader_steps::place_sums<P, G, p>(parts, cosines[p], sines[q]);
      } else {
        rader_steps::place_negated_sine<P, G, p - 9>(parts, cosines[p - 9], sines[q]);
      }
    });
  }
};

// L = 12 as 4 x 3 by prime factors, the 4-point stage first. With w = exp(2 pi j / 12), the cosine
// half at p is D + (-1)^p M + Re_j((Z_4 + (-1)^p conj_j Z_2) w^(4p)) and the sine half
// Re_j((Z_1 + (-1)^p conj_j Z_5) w^p) + Re_j(Z_3 j^p): the butterflies between f and f + 6 leave
// one 3-point transform per parity and half. The odd sine outputs p = 3, 7, 11 take the product
// of sqrt(3) / 2 with itself, one unit below 3 / 4, as their stored constant.
struct FourByThreeInverse {
  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 6>& re,
                              const Rows<V, 6>& im, Parts<V, P>& parts) {
    using T = typename V::Scalar;
    static_assert(P == 13);
    constexpr T half = 0.5;
    constexpr double root = Roots::root(1, 3).sine;
    constexpr T h = static_cast<T>(root), quarter = static_cast<T>(root / 2),
                three_quarters = static_cast<T>(root * root);
    using rader_steps::place_sums, rader_steps::with_conjugate;

    // The cosine half.
    const V even_start = d + middle, odd_start = d - middle;
    const auto [even_re, even_im, odd_re, odd_im] = with_conjugate(re[4], im[4], re[2], im[2]);
    const V even_t = even_start - half * even_re, even_u = rounded(h * even_im);
    const V odd_t = odd_start - half * odd_re, odd_u = rounded(h * odd_im);

    // The sine half.
    const auto [e_re, e_im, alpha, beta] = with_conjugate(re[1], im[1], re[5], im[5]);
    const V sine_t = re[3] - half * e_re, sine_u = rounded(h * e_im);
    const V q = rounded(h * alpha) - half * beta;
    const V m = rounded(quarter * alpha) + three_quarters * beta;
    const V n = half * q + im[3];

    place_sums<P, G, 0>(parts, even_start + even_re, re[3] + e_re);
    place_sums<P, G, 4>(parts, even_t - even_u, sine_t - sine_u);
    place_sums<P, G, 2>(parts, even_t + even_u, -(sine_t + sine_u));
    place_sums<P, G, 3>(parts, odd_start + odd_re, -(m - n));
    place_sums<P, G, 1>(parts, odd_t - odd_u, q - im[3]);
    place_sums<P, G, 5>(parts, odd_t + odd_u, -(m + n));
  }
};

// L = 16 by radix 2 in time over the frequencies: the halves are the 8-point inverses of the even
// and of the odd f, and in each the butterflies between f and f + 8, the partner the conjugate of
// the product at 8 - f, split the outputs by the parity of p. With w = exp(2 pi j / 16) the even
// sine outputs turn by w^2 and the odd ones by w and w^3 (cos and sin of pi / 8).
struct RadixTwoInverse {
  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 8>& re,
                              const Rows<V, 8>& im, Parts<V, P>& parts) {
    using T = typename V::Scalar;
    static_assert(P == 17);
    constexpr T h = static_cast<T>(Roots::root(1, 8).cosine);
    constexpr T a = static_cast<T>(Roots::root(1, 16).cosine);
    constexpr T b = static_cast<T>(Roots::root(1, 16).sine);
    using rader_steps::place_sums, rader_steps::with_conjugate;

    // The cosine half: p = 2r by the 4-point inverse of D + M, re_4 and Z_2 + conj Z_6, p odd by
    // D - M, im_4 and Z_2 - conj Z_6 turned by odd powers of w^2.
    const V even_start = d + middle, odd_start = d - middle;
    const auto [even_re, even_im, odd_re, odd_im] = with_conjugate(re[2], im[2], re[6], im[6]);
    const V even_plus = even_start + re[4], even_minus = even_start - re[4];
    const V odd_plus = odd_start - im[4], odd_minus = odd_start + im[4];
    const V odd_s = rounded(h * (odd_re - odd_im)), odd_t = rounded(h * (odd_re + odd_im));
    const V cosines[8] = {even_plus + even_re,  odd_plus + odd_s,    even_minus - even_im,
                          odd_minus - odd_t,    even_plus - even_re, odd_plus - odd_s,
                          even_minus + even_im, odd_minus + odd_t};

    // The sine half: F = Z_f + conj Z_(8-f) for even p, O = Z_f - conj Z_(8-f) for odd p.
    const auto [f1_re, f1_im, o1_re, o1_im] = with_conjugate(re[1], im[1], re[7], im[7]);
    const auto [f3_re, f3_im, o3_re, o3_im] = with_conjugate(re[3], im[3], re[5], im[5]);
    const auto [plus_re, plus_im, minus_re, minus_im] = with_conjugate(f1_re, f1_im, f3_re, f3_im);
    const V first = o1_re - o3_im, second = o1_im - o3_re;
    const V third = o1_re + o3_im, fourth = o1_im + o3_re;
    const V sines[8] = {plus_re,
                        rounded(a * first) - b * second,
                        rounded(h * (minus_re - minus_im)),
                        rounded(b * third) - a * fourth,
                        -plus_im,
                        -(rounded(b * first) + a * second),
                        -rounded(h * (minus_re + minus_im)),
                        -(rounded(a * third) + b * fourth)};
    unrolled<8>([&](auto p) ZOR_INLINED { place_sums<P, G, p>(parts, cosines[p], sines[p]); });
  }
};

// The h = 9 outputs of a cyclic correlation over the residues as 3 x 3, from its start (frequency
// 0) and the kernel's products Z_f = re_f + j im_f, 0 < f < 5: y_q = start + sum re_f
// cos(2 pi q f / 9) - im_f sin(2 pi q f / 9), and y_(9-q) the same with the sines added
// (rader_steps::nine_by_threes over (Z_1, Z_4, conj_j Z_2) and Z_3, sqrt(3) / 2 by itself).
struct NineByThreeInverse {
  template <class Roots, class V>
  ZOR_INLINE static Rows<V, 9> outputs(const V& start, const Rows<V, 5>& re, const Rows<V, 5>& im) {
    return rader_steps::nine_by_threes<Roots, false, false>(start, {re[1], im[1]}, {re[4], im[4]},
                                                            {re[2], im[2]}, re[3], im[3]);
  }
};

// The h = 11 outputs of a cyclic correlation over the residues by Rader's scheme again, generator
// 2 and 10 = 2 x 5: y_q = start + sum re_f cos(2 pi q f / 11) - im_f sin(2 pi q f / 11) and
// y_(11-q) the same with the sines added, from the products Z_f = re_f + j im_f, 0 < f < 6. The
// products at f = 4^u, conjugated past 5, are z_u = a_u + j b_u; their 10-point transform, the
// 2-point step first, is the 5-point transform of a at the even frequencies and j times that of
// b at the odd ones. Times mu_J = (1/10) sum_l exp(2 pi j 2^l / 11) exp(2 pi j l J / 10), and
// back by 10 = 2 x 5, the 2-point step first again: R_k = H_(e(k)) +- H_(o(k)) for the even and
// the odd J = k mod 5, then the 5-point inverses with real outputs, output m of the correlation
// being y at 2^-m.
struct ElevenByRaderInverse {
  struct Multipliers {
    double re[10] = {};  // 2 Re mu_J
    double im[10] = {};  // 2 Im mu_J
  };
  static constexpr Multipliers multipliers() {
    Multipliers mu;
    for (int J = 0; J < 10; ++J) {
      long double re = 0, im = 0;
      for (int l = 0; l < 10; ++l) {
        const Angle<long double> w =
            long_root_of_unity(10LL * rader::power(2, l, 11) + 11LL * (l * J % 10), 110);
        re += w.cosine;
        im += w.sine;
      }
      mu.re[J] = static_cast<double>(re / 5);
      mu.im[J] = static_cast<double>(im / 5);
    }
    return mu;
  }

  template <class Roots, class V>
  ZOR_INLINE static Rows<V, 11> outputs(const V& start, const Rows<V, 6>& re,
                                        const Rows<V, 6>& im) {
    using T = typename V::Scalar;
    static constexpr Multipliers mu = multipliers();
    constexpr Angle<double> w1 = Roots::root(1, 5), w2 = Roots::root(2, 5);
    constexpr T c1 = static_cast<T>(w1.cosine), s1 = static_cast<T>(w1.sine);
    constexpr T c2 = static_cast<T>(w2.cosine), s2 = static_cast<T>(w2.sine);

    // The 5-point transforms of a = (re_1, re_4, re_5, re_2, re_3) and b = (im_1, im_4, im_5,
    // -im_2, im_3): cosine and sine parts at k = 1 and 2.
    struct Five {
      V sum, cosine1, sine1, cosine2, sine2;
    };
    const auto five = [](const V& x0, const V& x1, const V& x2, const V& x3,
                         const V& x4) ZOR_INLINED {
      const V t1 = x1 + x4, d1 = x1 - x4, t2 = x2 + x3, d2 = x2 - x3;
      return Five{x0 + t1 + t2, x0 + c1 * t1 + rounded(c2 * t2), s1 * d1 + rounded(s2 * d2),
                  x0 + c2 * t1 + rounded(c1 * t2), s2 * d1 - rounded(s1 * d2)};
    };
    const Five a = five(re[1], re[4], re[5], re[2], re[3]);
    const Five b = five(im[1], im[4], im[5], -im[2], im[3]);

    // mu_J G_J as x + j y: G = A_c - j A_s at the even J, B_s + j B_c at the odd ones.
    const auto product = [](int J, const V& x, const V& y) ZOR_INLINED {
      const T m = static_cast<T>(mu.re[J]), n = static_cast<T>(mu.im[J]);
      return Rows<V, 2>{m * x - rounded(n * y), m * y + rounded(n * x)};
    };
    const auto [e1x, e1y] = product(6, a.cosine1, -a.sine1);
    const auto [o1x, o1y] = product(1, b.sine1, b.cosine1);
    const auto [e2x, e2y] = product(2, a.cosine2, -a.sine2);
    const auto [o2x, o2y] = product(7, b.sine2, b.cosine2);

    // Frequencies 0 and 5: start - a_sum / 10 and mu_5 G_5 = -(sqrt(11) / 10) b_sum.
    constexpr T tenth = static_cast<T>(1.0 / 10);
    constexpr T gauss = static_cast<T>(mu.im[5] / 2);
    const V zero = start - tenth * a.sum, middle = rounded(gauss * b.sum);

    Rows<V, 11> y;
    y[0] = start + a.sum;
    // Output m = 5 m1 + 2 m2 mod 10 of the correlation from the sums (m1 = 0) or the
    // differences (m1 = 1) by the real 5-point inverse over k.
    const auto half = [&y](int m1, const V& r0, const V& p1, const V& q1, const V& p2,
                           const V& q2) ZOR_INLINED {
      const V even1 = r0 + c1 * p1 + rounded(c2 * p2), odd1 = s1 * q1 + rounded(s2 * q2);
      const V even2 = r0 + c2 * p1 + rounded(c1 * p2), odd2 = s2 * q1 - rounded(s1 * q2);
      const V outputs[5] = {r0 + p1 + p2, even1 - odd1, even2 - odd2, even2 + odd2, even1 + odd1};
      ZOR_UNROLL
      for (int m2 = 0; m2 < 5; ++m2) {
        const int m = (5 * m1 + 2 * m2) % 10;
        y[rader::power(6, m, 11)] = outputs[m2];
      }
    };
    half(0, zero - middle, e1x + o1x, e1y + o1y, e2x + o2x, e2y + o2y);
    half(1, zero + middle, e1x - o1x, e1y - o1y, e2x - o2x, e2y - o2y);
    return y;
  }
};

// L = 2 M for an odd M, as M x 2, the M-point inverses first: the even frequencies f = 2t give the
// cosine half, D + sum re_2t cos(2 pi q t / M) - im_2t sin(2 pi q t / M); the odd ones, taken as
// f = 2t + M mod L with the middle product at t = 0, give (-1)^q times the sine half, the partners
// M - 2t standing for M + 2t with their sines negated. `Half` takes each M-point inverse (its
// outputs(start, re, im)), the two side by side where a vector holds two.
template <int M, class Half>
struct OddHalvesInverse {
  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, M>& re,
                              const Rows<V, M>& im, Parts<V, P>& parts) {
    static_assert(P == 2 * M + 1 && M % 2 == 1);
    constexpr int count = (M + 1) / 2;
    Rows<V, count> even_re{}, even_im{}, odd_re{}, odd_im{};
    ZOR_UNROLL
    for (int t = 1; t < count; ++t) {
      even_re[t] = re[2 * t];
      even_im[t] = im[2 * t];
      odd_re[t] = re[M - 2 * t];
      odd_im[t] = -im[M - 2 * t];
    }
    Rows<V, M> cosines, sines;
    if constexpr (detail::side_by_side<Lanes::two, V, M>()) {
      using Both = detail::Doubled<V>;
      Rows<Both, count> both_re{}, both_im{};
      ZOR_UNROLL
      for (int t = 1; t < count; ++t) {
        both_re[t] = simd::join(even_re[t], odd_re[t]);
        both_im[t] = simd::join(even_im[t], odd_im[t]);
      }
      const Rows<Both, M> both =
          Half::template outputs<Roots>(simd::join(d, middle), both_re, both_im);
      ZOR_UNROLL
      for (int q = 0; q < M; ++q) {
        cosines[q] = simd::low_half(both[q]);
        sines[q] = simd::high_half(both[q]);
      }
    } else {
      cosines = Half::template outputs<Roots>(d, even_re, even_im);
      sines = Half::template outputs<Roots>(middle, odd_re, odd_im);
    }
    unrolled<M>([&](auto q) ZOR_INLINED {
      rader_steps::place_sums<P, G, q>(parts, cosines[q], q % 2 == 0 ? sines[q] : -sines[q]);
    });
  }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
