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

}  // namespace rader_steps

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
// cos(2 pi q f / 9) - im_f sin(2 pi q f / 9), and y_(9-q) the same with the sines added. The
// frequency classes mod 3 first: class 0 (start, Z_3) by one 3-point step, class 1 (Z_1, Z_4 and
// conj_j Z_2) by another, class 2 its conjugate; class 1 at q = 1 and q = 2 mod 3 turns by w^q
// (2 pi / 9 and 4 pi / 9) and the last 3-point steps join it to class 0 at q, q + 3 and q + 6.
struct NineByThreeInverse {
  template <class Roots, class V>
  ZOR_INLINE static Rows<V, 9> outputs(const V& start, const Rows<V, 5>& re, const Rows<V, 5>& im) {
    using T = typename V::Scalar;
    constexpr T half = 0.5;
    constexpr T s = static_cast<T>(Roots::root(1, 3).sine);
    constexpr Angle<double> w1 = Roots::root(1, 9), w2 = Roots::root(2, 9);

    // Class 0 at q = 0, 1, 2 mod 3.
    const V even0 = start + re[3];
    const V even_m = start - half * re[3], even_n = rounded(s * im[3]);
    const V even1 = even_m - even_n, even2 = even_m + even_n;

    // Class 1, U + j V at q = 0, 1, 2 mod 3: Z_1 + Z_4 e^(2 pi j q / 3) + conj_j Z_2 e^(-2 pi j q /
    // 3).
    const V a = re[4] + re[2], b = im[4] - im[2], c = re[4] - re[2], e = im[4] + im[2];
    const V u0 = re[1] + a, v0 = im[1] + b;
    const V um = re[1] - half * a, vm = im[1] - half * b;
    const V se = rounded(s * e), sc = rounded(s * c);
    const V u1 = um - se, v1 = vm + sc, u2 = um + se, v2 = vm - sc;

    // The turns by w^q: (U cos - V sin, U sin + V cos).
    const auto turned = [](const Angle<double>& w, const V& u, const V& v) ZOR_INLINED {
      const T cw = static_cast<T>(w.cosine), sw = static_cast<T>(w.sine);
      return Rows<V, 2>{cw * u - rounded(sw * v), sw * u + rounded(cw * v)};
    };
    const auto [p1, q1] = turned(w1, u1, v1);
    const auto [p2, q2] = turned(w2, u2, v2);

    // The last 3-point steps: y_r = E + P, y_(r+3) = E - P / 2 - s Q, y_(r+6) = E - P / 2 + s Q.
    Rows<V, 9> y;
    const auto join = [&y](int r, const V& even, const V& p, const V& q) ZOR_INLINED {
      const V m = even - half * p, n = rounded(s * q);
      y[r] = even + p;
      y[r + 3] = m - n;
      y[r + 6] = m + n;
    };
    join(0, even0, u0, v0);
    join(1, even1, p1, q1);
    join(2, even2, p2, q2);
    return y;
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
