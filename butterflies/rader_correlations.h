// Primes by Rader's scheme with the correlation carried out as one real transform of L = p - 1
// points, one product per bin by a stored multiplier and one inverse of each half, each recipe
// with its own networks for the transform and the two inverses; and the composites 52 = 4 x 13
// and 51 = 3 x 17 by prime factors on them.
//
// Pairs here are (R, I) with X = R + i I forward, I the negated sine sum. With a generator g and
// a(k) = z(g^k), the transform forms A(u) = CA(u) + i SA(u) with exp(+2 pi i u k / L) for
// u = 0 ... L / 2. z(0) joins the constant term, B(0) = z(0) - CA(0) / L; the bins 0 < u < L / 2
// are multiplied by the complex kappa(u) = (Re, Im), (Re CA - Im SA, Re SA + Im CA), and bin L / 2
// by its real multiplier; where a recipe lets them and the variant fuses, each product fuses one of
// its two products and the constant term its product. The kernel's cosine part has period L / 2 and
// its sine part changes sign after it, so the even bins transform back to the cosine sums and the
// odd bins to the sine sums: output b of the inverses is the pair of frequency g^(b + t) for the
// recipe's offset t, the other half of the frequencies their mirrors. Every value is a real
// combination of the inputs.
#pragma once

#include "butterflies/group_pairs.h"
#include "butterflies/parts.h"
#include "butterflies/rader.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace correlations {

// CA(u) at u = 0 ... L / 2 and SA(u) at 0 < u < L / 2 of the transform of a.
template <class V, int L>
struct Bins {
  Rows<V, L / 2 + 1> cosine, sine;
};

// The pairs of L / 2 frequencies, by the positions b of the inverses.
template <class V, int L>
struct Sums {
  Rows<V, L / 2> real, imaginary;
};

// The pairs of a prime of L + 1 points: X(0), and the pairs at the frequencies g^(b + t).
template <class V, int L>
struct PrimePairs {
  V zero;
  Sums<V, L> pairs;
};

// The multipliers of the products P or of the products Q, their real or imaginary parts: kappa,
// or where a set names them its own for P (p_real, p_imaginary) or for Q (q_real, q_imaginary),
// which may fold a factor that the inverse takes on one of the two into some bins.
enum class Product { p, q };
enum class Part { real, imaginary };
template <class M, Product Of, Part Which>
constexpr const auto& multipliers() {
  constexpr bool imaginary = Which == Part::imaginary;
  if constexpr (Of == Product::p && requires { M::p_real; }) {
    return imaginary ? M::p_imaginary : M::p_real;
  } else if constexpr (Of == Product::q && requires { M::q_real; }) {
    return imaginary ? M::q_imaginary : M::q_real;
  } else {
    return imaginary ? M::kappa_imaginary : M::kappa_real;
  }
}

// Whether a recipe lets the products of its kernel and of its constant term fuse where the
// variant fuses (`fuses_products`); by default every one is rounded.
template <class Recipe>
constexpr bool fuses_products() {
  if constexpr (requires { Recipe::fuses_products; }) {
    return Recipe::fuses_products;
  } else {
    return false;
  }
}

}  // namespace correlations

// A recipe: its prime, generator and offset, analysis(a) giving the bins and inverse(b0, middle,
// p, q) giving the sums from the constant term, the product at L / 2 and the products P + i Q of
// the other bins. Multipliers: kappa_real and kappa_imaginary at u = 1 ... L / 2, the products of
// P or of Q with constants of their own where the set names them.
template <class Recipe, class Multipliers, class V, std::size_t P>
ZOR_INLINE correlations::PrimePairs<V, int{P} - 1> rader_by_correlation(const Rows<V, P>& z) {
  using T = typename V::Scalar;
  constexpr int length = int{P} - 1, half = length / 2;
  static_assert(Recipe::prime == int{P});
  Rows<V, length> a;
  ZOR_UNROLL
  for (int k = 0; k < length; ++k) a[k] = z[rader::power(Recipe::generator, k, int{P})];
  const correlations::Bins<V, length> bins = Recipe::template analysis<V>(a);
  correlations::PrimePairs<V, length> x;
  x.zero = z[0] + bins.cosine[0];
  // A product that a recipe lets fuse with the sum that takes it, or rounded.
  const auto term = [](T c, const V& v) ZOR_INLINED {
    if constexpr (correlations::fuses_products<Recipe>()) {
      return c * v;
    } else {
      return rounded(c * v);
    }
  };
  constexpr T inverse_length = T(1) / T(length);
  const V constant = z[0] - term(inverse_length, bins.cosine[0]);
  Rows<V, half> p, q;
  ZOR_UNROLL
  for (int u = 1; u < half; ++u) {
    using correlations::Part, correlations::Product;
    constexpr auto& pr = correlations::multipliers<Multipliers, Product::p, Part::real>();
    constexpr auto& pi = correlations::multipliers<Multipliers, Product::p, Part::imaginary>();
    constexpr auto& qr = correlations::multipliers<Multipliers, Product::q, Part::real>();
    constexpr auto& qi = correlations::multipliers<Multipliers, Product::q, Part::imaginary>();
    p[u] = term(T(pr[u]), bins.cosine[u]) - rounded(T(pi[u]) * bins.sine[u]);
    q[u] = term(T(qr[u]), bins.sine[u]) + rounded(T(qi[u]) * bins.cosine[u]);
  }
  const V middle = rounded(T(Multipliers::kappa_real[half]) * bins.cosine[half]);
  x.pairs = Recipe::template inverse<V>(constant, middle, p, q);
  return x;
}

// 13 with generator 2 and offset 2 (or another, with its multipliers): the 12 points as 4 x 3,
// the 3-point butterflies in their half form first on a(3 r), a(3 r + 4), a(3 r + 8); the inverses
// of 6 points, the sine half's pair (P+, Q-) turned by 60 degrees with the product by sqrt(3) / 2
// of its second part folded into the multipliers q q and q / 2 (0.7499999999999999 and
// sqrt(3) / 4).
template <class Roots, int Offset = 2>
struct ThirteenByFourThree {
  static constexpr int prime = 13, generator = 2, offset = Offset;

  template <class V>
  ZOR_INLINE static correlations::Bins<V, 12> analysis(const Rows<V, 12>& a) {
    using T = typename V::Scalar;
    constexpr T h = T(0.5), q = static_cast<T>(Roots::sine(1, 3));
    Rows<V, 4> y0, t, v;
    ZOR_UNROLL
    for (int r = 0; r < 4; ++r) {
      const V& x0 = a[3 * r];
      const V s = a[(3 * r + 4) % 12] + a[(3 * r + 8) % 12];
      const V d = a[(3 * r + 4) % 12] - a[(3 * r + 8) % 12];
      y0[r] = x0 + s, t[r] = x0 - rounded(h * s), v[r] = rounded(q * d);
    }
    correlations::Bins<V, 12> x;
    const V y02 = y0[0] + y0[2], y13 = y0[1] + y0[3];
    x.cosine[0] = y02 + y13, x.cosine[6] = y02 - y13;
    x.cosine[3] = y0[0] - y0[2], x.sine[3] = y0[3] - y0[1];
    const V t02 = t[0] + t[2], t13 = t[1] + t[3];
    x.cosine[4] = t02 + t13, x.cosine[2] = t02 - t13;
    const V v02 = v[0] + v[2], v13 = v[1] + v[3];
    x.sine[4] = v02 + v13, x.sine[2] = v13 - v02;
    const V td = t[0] - t[2], vd = v[3] - v[1], te = t[1] - t[3], ve = v[2] - v[0];
    x.cosine[1] = td + vd, x.cosine[5] = td - vd;
    x.sine[1] = te - ve, x.sine[5] = ve + te;
    return x;
  }

  // Positions 0 ... 5 are the frequencies 4, 8, 3, 6, 12, 11.
  template <class V>
  ZOR_INLINE static correlations::Sums<V, 12> inverse(const V& b0, const V& b6, const Rows<V, 6>& p,
                                                      const Rows<V, 6>& q) {
    using T = typename V::Scalar;
    constexpr T h = T(0.5), c = static_cast<T>(Roots::sine(1, 3));
    constexpr T cc = c * c, ch = c / 2;
    correlations::Sums<V, 12> x;
    // The cosine half, from the even bins.
    const V c0 = b0 + b6, c1 = b0 - b6;
    const V pe = p[2] + p[4], pd = p[2] - p[4];
    const V qd = rounded(c * (q[2] - q[4])), qe = rounded(c * (q[2] + q[4]));
    const V t0 = c0 - rounded(h * pe), t3 = c1 + rounded(h * pd);
    x.real[0] = c0 + pe, x.real[4] = t0 + qd, x.real[2] = t0 - qd;
    x.real[3] = c1 - pd, x.real[5] = t3 + qe, x.real[1] = t3 - qe;
    // The sine half, from the odd bins.
    const V qp = q[5] + q[1], qm = q[5] - q[1], pp = p[5] + p[1], pm = p[5] - p[1];
    const V t1 = q[3] - rounded(h * qp), cpm = rounded(c * pm);
    const V rho1 = rounded(h * pp) - rounded(c * qm);
    const V rho2 = rounded(cc * pp) + rounded(ch * qm);
    const V t2 = p[3] - rounded(h * rho1);
    x.imaginary[0] = q[3] + qp, x.imaginary[4] = t1 - cpm, x.imaginary[2] = -(t1 + cpm);
    x.imaginary[1] = p[3] + rho1, x.imaginary[3] = rho2 - t2, x.imaginary[5] = t2 + rho2;
    return x;
  }
};

// 17 with generator 3 and offset 1: the 16 points from the sums and differences of a(k) and
// a(k + 8), the even bins by the sums and the odd ones by the differences, a radix-4 step in
// frequency with turns by pi / 8 and 3 pi / 8; the inverses of 8 points likewise.
template <class Roots>
struct SeventeenBySixteen {
  static constexpr int prime = 17, generator = 3, offset = 1;

  template <class V>
  ZOR_INLINE static correlations::Bins<V, 16> analysis(const Rows<V, 16>& a) {
    using T = typename V::Scalar;
    constexpr T c4 = static_cast<T>(Roots::cosine(1, 8));
    constexpr T c8 = static_cast<T>(Roots::cosine(1, 16)), s8 = static_cast<T>(Roots::sine(1, 16));
    Rows<V, 8> s, d;
    ZOR_UNROLL
    for (int k = 0; k < 8; ++k) s[k] = a[k] + a[k + 8], d[k] = a[k] - a[k + 8];
    correlations::Bins<V, 16> x;
    // The even bins.
    const V e0 = s[0] + s[4], e4 = s[0] - s[4], e2 = s[2] + s[6], e6 = s[2] - s[6];
    const V e1 = s[1] + s[5], e5 = s[1] - s[5], e3 = s[3] + s[7], e7 = s[3] - s[7];
    x.cosine[4] = e0 - e2, x.sine[4] = e1 - e3;
    const V e02 = e0 + e2, e13 = e1 + e3;
    x.cosine[0] = e02 + e13, x.cosine[8] = e02 - e13;
    const V g1 = rounded(c4 * e5), g3 = rounded(c4 * e7);
    const V gd = g1 - g3, gs = g1 + g3;
    x.cosine[2] = e4 + gd, x.cosine[6] = e4 - gd;
    x.sine[2] = e6 + gs, x.sine[6] = gs - e6;
    // The odd bins.
    const V m2 = rounded(c4 * d[2]), m6 = rounded(c4 * d[6]);
    const V m3 = rounded(c4 * d[3]), m7 = rounded(c4 * d[7]);
    const V md = m2 - m6, ms = m2 + m6, nd = m3 - m7, ns = m3 + m7;
    const V e1o = d[0] + md, e3o = d[0] - md, f = d[4] + ms, g = ms - d[4];
    const V h1 = d[1] + nd, h3 = d[1] - nd, j1 = d[5] + ns, j3 = ns - d[5];
    const V t1 = rounded(c8 * h1) - rounded(s8 * j1), t2 = rounded(s8 * h1) + rounded(c8 * j1);
    const V t3 = rounded(s8 * h3) - rounded(c8 * j3), t4 = rounded(c8 * h3) + rounded(s8 * j3);
    x.cosine[1] = e1o + t1, x.cosine[7] = e1o - t1;
    x.sine[1] = f + t2, x.sine[7] = t2 - f;
    x.cosine[3] = e3o + t3, x.cosine[5] = e3o - t3;
    x.sine[3] = g + t4, x.sine[5] = t4 - g;
    return x;
  }

  // Positions 0 ... 7 are the frequencies 3, 9, 10, 13, 5, 15, 11, 16.
  template <class V>
  ZOR_INLINE static correlations::Sums<V, 16> inverse(const V& b0, const V& b8, const Rows<V, 8>& p,
                                                      const Rows<V, 8>& q) {
    using T = typename V::Scalar;
    constexpr T c4 = static_cast<T>(Roots::cosine(1, 8));
    constexpr T c8 = static_cast<T>(Roots::cosine(1, 16)), s8 = static_cast<T>(Roots::sine(1, 16));
    correlations::Sums<V, 16> x;
    // The cosine half, from the even bins.
    const V ap = b0 + b8, am = b0 - b8;
    const V x1 = p[4] + ap, x2 = ap - p[4], x3 = am - q[4], x4 = q[4] + am;
    const V c1 = rounded(c4 * (p[2] - p[6])), c2 = rounded(c4 * (q[2] + q[6]));
    const V ps = p[2] + p[6], qd = q[6] - q[2], cd = c1 - c2, cs = c1 + c2;
    x.real[0] = ps + x1, x.real[4] = x1 - ps;
    x.real[2] = qd + x2, x.real[6] = x2 - qd;
    x.real[1] = cd + x3, x.real[5] = x3 - cd;
    x.real[3] = x4 - cs, x.real[7] = cs + x4;
    // The sine half, from the odd bins.
    const V q17 = q[1] + q[7], q35 = q[3] + q[5], p17 = p[1] - p[7], p35 = p[3] - p[5];
    x.imaginary[0] = q17 + q35, x.imaginary[4] = p17 - p35;
    const V phi1 = rounded(c4 * (p17 + p35)), phi2 = rounded(c4 * (q17 - q35));
    x.imaginary[2] = phi2 + phi1, x.imaginary[6] = phi1 - phi2;
    const V qm = q[1] - q[7], ps35 = p[3] + p[5], pp = p[1] + p[7], qm35 = q[3] - q[5];
    const V psi1 = qm + ps35, psi2 = pp + qm35, psi3 = qm - ps35, psi4 = pp - qm35;
    x.imaginary[1] = rounded(c8 * psi1) + rounded(s8 * psi2);
    x.imaginary[5] = rounded(c8 * psi2) - rounded(s8 * psi1);
    x.imaginary[3] = rounded(s8 * psi3) + rounded(c8 * psi4);
    x.imaginary[7] = rounded(s8 * psi4) - rounded(c8 * psi3);
    return x;
  }
};

namespace correlations {

// Output k = R + i I forward of n points to the slots of parts.h: C_k = R and S_k = -I, or for
// k past n / 2 the pair of n - k, R and I.
template <class V, std::size_t N>
ZOR_INLINE void place(Rows<V, N>& parts, int k, const V& real, const V& imaginary) {
  constexpr int n = int{N};
  if (2 * k < n) {
    parts[k] = real, parts[n - k] = -imaginary;
  } else {
    parts[n - k] = real, parts[k] = imaginary;
  }
}

// The output k of A x B points with k = f (mod B) and k = k1 (mod A).
constexpr int crossed_output(int a, int b, int f, int k1) {
  int k = f;
  while (k % a != k1) k += b;
  return k;
}

// The two values of V side by side in a wide vector as two values apart.
template <class V, class W, int L>
ZOR_INLINE void split(const PrimePairs<W, L>& both, PrimePairs<V, L>& low, PrimePairs<V, L>& high) {
  low.zero = simd::low_half(both.zero), high.zero = simd::high_half(both.zero);
  ZOR_UNROLL
  for (int b = 0; b < L / 2; ++b) {
    low.pairs.real[b] = simd::low_half(both.pairs.real[b]);
    high.pairs.real[b] = simd::high_half(both.pairs.real[b]);
    low.pairs.imaginary[b] = simd::low_half(both.pairs.imaginary[b]);
    high.pairs.imaginary[b] = simd::high_half(both.pairs.imaginary[b]);
  }
}

}  // namespace correlations

// The parts of 13 points by that recipe at the offset that the multipliers were formed for.
template <class Roots, class Multipliers, class V>
ZOR_INLINE Parts<V, 13> thirteen_by_correlation(const Rows<V, 13>& z) {
  using Recipe = ThirteenByFourThree<Roots, Multipliers::offset>;
  const correlations::PrimePairs<V, 12> x = rader_by_correlation<Recipe, Multipliers>(z);
  Parts<V, 13> parts;
  parts[0] = x.zero;
  ZOR_UNROLL
  for (int b = 0; b < 6; ++b) {
    const int f = rader::power(Recipe::generator, b + Recipe::offset, 13);
    correlations::place(parts, f, x.pairs.real[b], x.pairs.imaginary[b]);
  }
  return parts;
}

// 52 = 4 x 13 by prime factors, group n1 the inputs 13 n1 + 4 n2: the four 13-point transforms,
// then the 4-point butterflies on their pairs, which take no product.
template <class Roots, class Multipliers, Lanes L = Lanes::one, class V>
ZOR_INLINE Parts<V, 52> fifty_two_by_correlations(const Rows<V, 52>& x) {
  using Recipe = ThirteenByFourThree<Roots>;
  correlations::PrimePairs<V, 12> group[4];
  each_group<4, 13, L>(x, group, [](const auto& z) ZOR_INLINED {
    return rader_by_correlation<Recipe, Multipliers>(z);
  });
  Parts<V, 52> parts;
  ZOR_UNROLL
  for (int b = 0; b < 6; ++b) {
    const int f = rader::power(Recipe::generator, b + Recipe::offset, 13);
    const auto r = [&](int n) -> const V& { return group[n].pairs.real[b]; };
    const auto i = [&](int n) -> const V& { return group[n].pairs.imaginary[b]; };
    const V apr = r(0) + r(2), api = i(0) + i(2), amr = r(0) - r(2), ami = i(0) - i(2);
    const V bpr = r(1) + r(3), bpi = i(1) + i(3), bmr = r(1) - r(3), bmi = i(1) - i(3);
    const auto at = [f](int k1) { return correlations::crossed_output(4, 13, f, k1); };
    correlations::place(parts, at(0), apr + bpr, api + bpi);
    correlations::place(parts, at(2), apr - bpr, api - bpi);
    correlations::place(parts, at(1), amr + bmi, ami - bmr);
    correlations::place(parts, at(3), amr - bmi, ami + bmr);
  }
  const V sum = group[0].zero + group[2].zero, difference = group[0].zero - group[2].zero;
  const V odd_sum = group[1].zero + group[3].zero;
  parts[0] = sum + odd_sum, parts[26] = sum - odd_sum;
  parts[13] = difference, parts[39] = group[1].zero - group[3].zero;
  return parts;
}

// 51 = 3 x 17 by prime factors, group n1 the inputs 17 n1 + 3 n2: the three 17-point transforms,
// then the 3-point butterflies on their pairs.
template <class Roots, class Multipliers, Lanes L = Lanes::one, class V>
ZOR_INLINE Parts<V, 51> fifty_one_by_correlations(const Rows<V, 51>& x) {
  using T = typename V::Scalar;
  using Recipe = SeventeenBySixteen<Roots>;
  constexpr T h = T(0.5), c = static_cast<T>(Roots::sine(1, 3));
  correlations::PrimePairs<V, 16> group[3];
  each_group<3, 17, L>(x, group, [](const auto& z) ZOR_INLINED {
    return rader_by_correlation<Recipe, Multipliers>(z);
  });
  Parts<V, 51> parts;
  ZOR_UNROLL
  for (int b = 0; b < 8; ++b) {
    const int f = rader::power(Recipe::generator, b + Recipe::offset, 17);
    const auto r = [&](int n) -> const V& { return group[n].pairs.real[b]; };
    const auto i = [&](int n) -> const V& { return group[n].pairs.imaginary[b]; };
    const V sr = r(1) + r(2), dr = r(1) - r(2), si = i(1) + i(2), di = i(1) - i(2);
    const V tr = r(0) - rounded(h * sr), ti = i(0) - rounded(h * si);
    const V ur = rounded(c * dr), ui = rounded(c * di);
    const auto at = [f](int k1) { return correlations::crossed_output(3, 17, f, k1); };
    correlations::place(parts, at(0), r(0) + sr, i(0) + si);
    correlations::place(parts, at(1), tr + ui, ti - ur);
    correlations::place(parts, at(2), tr - ui, ti + ur);
  }
  // Frequency 0: output 17 = tR + i q (R1 - R2) forward.
  const V sr = group[1].zero + group[2].zero;
  parts[0] = group[0].zero + sr;
  parts[17] = group[0].zero - rounded(h * sr);
  parts[34] = rounded(c * (group[2].zero - group[1].zero));
  return parts;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
