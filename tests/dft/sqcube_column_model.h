// A scalar model of the column codelets of small squares and cubes: each length written out as
// the text of its algorithm gives it, every sum in its association, every product rounded or
// fused as the arithmetic class says, and the constants as stored.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace zor::dft::test {

// What a codelet's class changes: whether products fuse, and whether the sums that the full-width
// kind of AVX2 (and of AVX-512 in single precision) groups apart from the masked kind take that
// grouping.
struct ColumnClass {
  bool fused;
  // Takes effect only together with `fused`: it picks y_0 of 13, the even half of 16 and the
  // cosine chains of the second group of 10 and 14 and the later groups of 15. With `fused` false
  // it changes no result.
  bool apart;
};

template <class T>
struct Point {
  T re, im;
};

// `transform` picks the network by length; composite lengths are built from `prime` and `four` or
// written out as butterflies. The results stand for exact bits, so the order of each sum and the
// choice of product that is fused are part of the result. Reassociating a sum, or letting the
// compiler contract a separate product and sum, would change them.
template <class T>
class ColumnModel {
 public:
  using Z = Point<T>;

  ColumnModel(ColumnClass c, bool forward) : class_(c), forward_(forward) {}

  // The length must be one of the cases or an odd prime up to 13, since the default hands
  // everything else to `prime`, whose double constants exist for 3, 5, 7, 11 and 13 alone.
  std::vector<Z> transform(const std::vector<Z>& x) const {
    const int n = static_cast<int>(x.size());
    switch (n) {
      case 1: return x;
      case 2: return {add(x[0], x[1]), sub(x[0], x[1])};
      case 4: return four(x[0], x[1], x[2], x[3]);
      case 8: return eight(x);
      case 9: return nine(x);
      case 12: return twelve(x);
      case 15: return fifteen(x);
      case 16: return sixteen(x);
      case 32: return thirty_two(x);
      case 6:
      case 10:
      case 14: return twice_prime(x);
      default: return prime(x, false);
    }
  }

 private:
  static Z add(Z a, Z b) { return {a.re + b.re, a.im + b.im}; }
  static Z sub(Z a, Z b) { return {a.re - b.re, a.im - b.im}; }
  static Z mul(T c, Z z) { return {c * z.re, c * z.im}; }
  static Z fma(T c, Z z, Z w) { return {std::fma(c, z.re, w.re), std::fma(c, z.im, w.im)}; }
  // Negation is exact, so fma(c, z, neg(w)) gives c z - w with a single rounding.
  static Z neg(Z z) { return {-z.re, -z.im}; }
  static Z turn(Z z) { return {z.im, -z.re}; }  // -i z, exactly
  // a + J v and a - J v, J = -i forward and +i backward.
  Z plus_j(Z a, Z v) const { return forward_ ? add(a, turn(v)) : sub(a, turn(v)); }
  // The direction only swaps a sum for a difference, so `minus_j` in one direction has the bits of
  // `plus_j` in the other. Networks that use J through these two alone therefore give the backward
  // result as the forward one with outputs k and n - k exchanged.
  Z minus_j(Z a, Z v) const { return forward_ ? sub(a, turn(v)) : add(a, turn(v)); }
  // c z + w: one rounding where the class fuses, two elsewhere.
  Z fused(T c, Z z, Z w) const { return class_.fused ? fma(c, z, w) : add(mul(c, z), w); }

  // cos(2 pi k / n) and sin(2 pi k / n) as stored: the listed doubles, the nearest floats.
  static T stored_cosine(int n, int k) { return stored(n, k, false); }
  static T stored_sine(int n, int k) { return stored(n, k, true); }
  // k indexes the row directly, so it must already be folded into the listed range: up to (n - 1)
  // / 2 for the odd lengths and up to 4 for 32. Entry 3 of the row of 9 is a filler that `nine`
  // does not read, as it asks for 1, 2 and 4.
  static T stored(int n, int k, bool sine) {
    if constexpr (sizeof(T) == 8) {
      struct Row {
        int n;
        double cosine[7], sine[7];
      };
      static constexpr Row rows[] = {
          {3, {1, -0.5}, {0, 0.8660254037844386}},
          {5,
           {1, 0.30901699437494745, -0.8090169943749473},
           {0, 0.9510565162951535, 0.5877852522924732}},
          {7,
           {1, 0.6234898018587336, -0.22252093395631434, -0.900968867902419},
           {0, 0.7818314824680298, 0.9749279121818236, 0.43388373911755823}},
          {9,
           {1, 0.766044443118978, 0.17364817766693036, 0, -0.9396926207859084},
           {0, 0.6427876096865394, 0.984807753012208, 0, 0.3420201433256687}},
          {11,
           {1, 0.8412535328311812, 0.41541501300188644, -0.142314838273285, -0.654860733945285,
            -0.9594929736144974},
           {0, 0.5406408174555976, 0.9096319953545183, 0.9898214418809328, 0.7557495743542583,
            0.28173255684142967}},
          {13,
           {1, 0.8854560256532099, 0.5680647467311559, 0.120536680255323, -0.35460488704253545,
            -0.7485107481711012, -0.970941817426052},
           {0, 0.4647231720437685, 0.8229838658936564, 0.992708874098054, 0.9350162426854148,
            0.6631226582407952, 0.23931566428755768}},
          // 32 by its octant: cos and sin of pi m / 16, m = 0 ... 4.
          {32,
           {1, 0.9807852804032304, 0.9238795325112867, 0.8314696123025452, 0.7071067811865476},
           {0, 0.19509032201612825, 0.3826834323650898, 0.5555702330196022, 0.7071067811865476}},
      };
      for (const Row& row : rows) {
        if (row.n == n) return sine ? row.sine[k] : row.cosine[k];
      }
      return 0;
    } else {
      // The angle and its cosine or sine are formed in long double, and the cast to T does the
      // rounding to single precision.
      const long double angle = 2 * std::numbers::pi_v<long double> * k / n;
      return static_cast<T>(sine ? std::sin(angle) : std::cos(angle));
    }
  }

  // The twiddle exp(-+ i pi m / 16) of 32 from the octant: cos and sin of its angle.
  static void angle_of_32(int m, T& cosine, T& sine) {
    // Past the octant the cosine and sine trade places about a quarter turn: for e = 6 the cosine
    // is the stored sine of 2, 0.3827.
    const auto octant = [](int e, bool want_sine) {
      // e in 0 ... 8 eighths of a quarter turn.
      return e <= 4 ? stored(32, e, want_sine) : stored(32, 8 - e, !want_sine);
    };
    // m reaches 21 in `thirty_two`. There quarter = 2 and e = 5, so c = 0.5556 and s = 0.8315, and
    // two quarter turns make them -0.5556 and -0.8315.
    const int quarter = m / 8, e = m % 8;
    T c = octant(e, false), s = octant(e, true);
    for (int q = 0; q < quarter; ++q) {
      // A quarter turn maps (cos, sin) to (-sin, cos), which adds no rounding to the stored
      // values.
      const T next_c = -s, next_s = c;
      c = next_c, s = next_s;
    }
    cosine = c, sine = s;
  }

  // A prime p by its symmetric pairs; `later` takes a later group's cosine chains of a
  // prime-factor length.
  std::vector<Z> prime(const std::vector<Z>& x, bool later) const {
    // Pairs x[j] and x[p - j] share a cosine and have opposite sines. So y[k] = a + b and y[p - k]
    // = a - b forward, where a gathers x[0] and the cosine terms of t, and b the sine terms of u.
    // Entry 0 of t and u stays unused.
    const int p = static_cast<int>(x.size()), m = (p - 1) / 2;
    std::vector<Z> t(m + 1), u(m + 1);
    for (int j = 1; j <= m; ++j) {
      t[j] = add(x[j], x[p - j]);
      u[j] = turn(sub(x[j], x[p - j]));
    }
    // The cosine is even, so r and p - r share a constant: for p = 7, j = 2, k = 3 the residue 6
    // folds to 1. The residue is never 0, because p is prime and j and k are below it.
    const auto reduced = [&](int j, int k) {
      const int r = j * k % p;
      return r <= m ? r : p - r;
    };
    const auto cosine = [&](int j, int k) { return stored_cosine(p, reduced(j, k)); };
    // The sine is odd, so folding also flips the sign: residue 6 of 7 gives minus the stored sine
    // of 1.
    const auto sine = [&](int j, int k) {
      const int r = j * k % p;
      return r <= m ? stored_sine(p, r) : -stored_sine(p, p - r);
    };
    std::vector<Z> y(p);
    // Only the fused 13 sums y_0 as a tree, in one of two groupings. Other cases add the pairs in
    // rising order and x[0] last.
    if (class_.fused && p == 13) {
      y[0] = class_.apart ? add(add(add(x[0], t[6]), add(t[5], t[4])), add(add(t[3], t[1]), t[2]))
                          : add(add(add(t[6], t[5]), add(t[4], t[3])), add(add(t[1], t[2]), x[0]));
    } else {
      Z sum = t[1];
      for (int j = 2; j <= m; ++j) sum = add(sum, t[j]);
      y[0] = add(sum, x[0]);
    }
    for (int k = 1; k <= m; ++k) {
      Z a, b;
      // Without fusing, x[0] joins after all the cosine products, whereas the fused chains below
      // start from it or, at 13, bring it in through the second chain.
      if (!class_.fused) {
        a = mul(cosine(1, k), t[1]);
        for (int j = 2; j <= m; ++j) a = add(a, mul(cosine(j, k), t[j]));
        a = add(a, x[0]);
        b = mul(sine(1, k), u[1]);
        for (int j = 2; j <= m; ++j) b = add(b, mul(sine(j, k), u[j]));
      } else if (p == 3) {
        // For 3 the sine product is fused straight into each output, so it is never rounded by
        // itself. The outputs are complete here, hence the `continue` past the common sum and
        // difference.
        a = fma(cosine(1, 1), t[1], x[0]);
        const T s = sine(1, 1);
        const Z plus = fma(s, u[1], a), minus = fma(-s, u[1], a);
        y[1] = forward_ ? plus : minus;
        y[2] = forward_ ? minus : plus;
        continue;
      } else {
        // The six cosine terms of 13 are split into two chains of three, one starting from a
        // rounded product and one from x[0], added at the end. Each row k of the two lists
        // together names every pair from 1 to 6 once; row 0 is empty because k starts at 1.
        if (p == 13) {
          static constexpr int first[7][3] = {{},        {5, 3, 1}, {5, 2, 1}, {3, 2, 1},
                                              {4, 2, 1}, {4, 2, 1}, {6, 4, 1}};
          static constexpr int second[7][3] = {{},        {6, 4, 2}, {4, 3, 6}, {6, 5, 4},
                                               {5, 6, 3}, {6, 3, 5}, {5, 3, 2}};
          Z chain = mul(cosine(first[k][0], k), t[first[k][0]]);
          chain = fma(cosine(first[k][1], k), t[first[k][1]], chain);
          chain = fma(cosine(first[k][2], k), t[first[k][2]], chain);
          Z centre = x[0];
          for (const int j : second[k]) centre = fma(cosine(j, k), t[j], centre);
          a = add(chain, centre);
        } else {
          a = x[0];
          for (int q = m; q >= 1; --q) {
            // Exactly one j matches each q, as folding j k permutes the pairs. For p = 5 and k = 2
            // a later group takes pair 1 and then pair 2, while the usual order is 2 and then 1;
            // for k = 1 the two orders coincide.
            for (int j = 1; j <= m; ++j) {
              // The pairs from the last down, or in a later group by their cosines.
              if (later ? reduced(j, k) == q : j == q) a = fma(cosine(j, k), t[j], a);
            }
          }
        }
        // The sine chain starts from the rounded product of pair 2, then fuses pair 1 and the rest
        // in rising order. It needs m of at least 2, which holds because 3 has left the loop body
        // before this point.
        b = mul(sine(2, k), u[2]);
        b = fma(sine(1, k), u[1], b);
        for (int j = 3; j <= m; ++j) b = fma(sine(j, k), u[j], b);
      }
      y[k] = forward_ ? add(a, b) : sub(a, b);
      y[p - k] = forward_ ? sub(a, b) : add(a, b);
    }
    return y;
  }

  std::vector<Z> three(Z a, Z b, Z c) const { return prime({a, b, c}, false); }

  // There are no products here, so the arithmetic class has no effect on this length.
  std::vector<Z> four(Z x0, Z x1, Z x2, Z x3) const {
    const Z a0 = add(x0, x2), b0 = sub(x0, x2), a1 = add(x1, x3), b1 = sub(x1, x3);
    return {add(a0, a1), plus_j(b0, b1), sub(a0, a1), minus_j(b0, b1)};
  }

  std::vector<Z> eight(const std::vector<Z>& x) const {
    const T c8 = stored(32, 4, false);
    Z a[4], b[4];
    for (int k = 0; k < 4; ++k) a[k] = add(x[k], x[k + 4]), b[k] = sub(x[k], x[k + 4]);
    const Z A0 = add(a[0], a[2]), A1 = add(a[1], a[3]), D0 = sub(a[0], a[2]), D1 = sub(a[1], a[3]);
    // This product is rounded once and shared by S and T_, so in the fused class only the product
    // with b[1] is fused.
    const Z Q = mul(c8, b[3]);
    const Z S = class_.fused ? fma(c8, b[1], neg(Q)) : sub(mul(c8, b[1]), Q);
    const Z T_ = fused(c8, b[1], Q);
    const Z E = add(b[0], S), G = sub(b[0], S), F = add(b[2], T_), H = sub(b[2], T_);
    return {add(A0, A1), plus_j(E, F), plus_j(D0, D1),  minus_j(G, H),
            sub(A0, A1), plus_j(G, H), minus_j(D0, D1), minus_j(E, F)};
  }

  // Two rounds of halving split the work: c gives outputs 0, 4, 8 and 12, d gives 2, 6, 10 and 14,
  // and b gives the odd ones.
  std::vector<Z> sixteen(const std::vector<Z>& x) const {
    const T rho = stored(32, 4, false), kappa = stored(32, 2, false), sigma = stored(32, 2, true);
    Z a[8], b[8], c[4], d[4];
    for (int k = 0; k < 8; ++k) a[k] = add(x[k], x[k + 8]), b[k] = sub(x[k], x[k + 8]);
    for (int k = 0; k < 4; ++k) c[k] = add(a[k], a[k + 4]), d[k] = sub(a[k], a[k + 4]);
    std::vector<Z> y(16);
    const Z c02 = add(c[0], c[2]), c13 = add(c[1], c[3]), m02 = sub(c[0], c[2]),
            m13 = sub(c[1], c[3]);
    y[0] = add(c02, c13), y[8] = sub(c02, c13);
    y[4] = plus_j(m02, m13), y[12] = minus_j(m02, m13);
    // c1 z1 - c2 z2 and its sum, the second product rounded and the first fused or rounded.
    const auto rotation = [&](T c1, Z z1, T c2, Z z2, bool fuses, bool plus) {
      const Z second = mul(c2, z2);
      if (fuses) return fma(c1, z1, plus ? second : neg(second));
      return plus ? add(mul(c1, z1), second) : sub(mul(c1, z1), second);
    };
    // The even half fuses only when both flags are set, while the odd half below follows `fused`
    // alone.
    const bool even_fused = class_.fused && class_.apart;
    const Z u = rotation(rho, d[1], rho, d[3], even_fused, false);
    const Z v = rotation(rho, d[1], rho, d[3], even_fused, true);
    y[2] = plus_j(add(d[0], u), add(d[2], v)), y[14] = minus_j(add(d[0], u), add(d[2], v));
    y[10] = plus_j(sub(d[0], u), sub(d[2], v)), y[6] = minus_j(sub(d[0], u), sub(d[2], v));
    const bool f = class_.fused;
    const Z U = rotation(rho, b[2], rho, b[6], f, false),
            V = rotation(rho, b[2], rho, b[6], f, true);
    // With w = kappa + J sigma and w^4 = J, b[1] w + b[5] w^5 equals P + J Q, and b[3] w^3 + b[7]
    // w^7 equals R + J T_. The first product passed to `rotation` is the one that may be fused, so
    // swapping the argument pairs would keep the value but could change its bits.
    const Z P = rotation(kappa, b[1], sigma, b[5], f, false);
    const Z Q = rotation(kappa, b[5], sigma, b[1], f, true);
    const Z R = rotation(sigma, b[3], kappa, b[7], f, false);
    const Z T_ = rotation(sigma, b[7], kappa, b[3], f, true);
    const Z g = add(b[0], U), g2 = sub(b[0], U), h = add(b[4], V), h2 = sub(b[4], V);
    const Z p = add(P, R), p2 = sub(P, R), q = add(Q, T_), q2 = sub(Q, T_);
    y[1] = plus_j(add(g, p), add(h, q)), y[15] = minus_j(add(g, p), add(h, q));
    y[9] = plus_j(sub(g, p), sub(h, q)), y[7] = minus_j(sub(g, p), sub(h, q));
    y[13] = plus_j(add(g2, q2), sub(h2, p2)), y[3] = minus_j(add(g2, q2), sub(h2, p2));
    y[5] = plus_j(sub(g2, q2), add(h2, p2)), y[11] = minus_j(sub(g2, q2), add(h2, p2));
    return y;
  }

  // z exp(-+ i theta): the sine product rounded, the cosine one fused or rounded.
  Z twiddled(Z z, T cosine, T sine) const {
    // The rounded sine product is added forward and subtracted backward. The direction thus
    // conjugates the factor, which keeps the cosine term the fused one both ways.
    const Z t = mul(sine, turn(z));
    return forward_ ? fused(cosine, z, t)
                    : (class_.fused ? fma(cosine, z, neg(t)) : sub(mul(cosine, z), t));
  }

  // Transforms of 4 over x[j], x[j + 8], x[j + 16] and x[j + 24] come first, then twiddles by j k
  // thirty-seconds of a turn, then transforms of 8 over j that fill out[k], out[k + 4] and so on
  // up to out[k + 28].
  std::vector<Z> thirty_two(const std::vector<Z>& x) const {
    Z z[8][4];
    for (int j = 0; j < 8; ++j) {
      const Z e0 = add(x[j], x[j + 16]), o0 = sub(x[j], x[j + 16]);
      const Z e1 = add(x[j + 8], x[j + 24]), o1 = sub(x[j + 8], x[j + 24]);
      const Z y[4] = {add(e0, e1), plus_j(o0, o1), sub(e0, e1), minus_j(o0, o1)};
      for (int k = 0; k < 4; ++k) {
        const int m = j * k;
        if (m == 0) {
          z[j][k] = y[k];
        } else if (m == 8) {
          // Eight steps are a quarter turn, reached at j = 4, k = 2, and are done by exchanging
          // parts and signs without any product.
          z[j][k] = forward_ ? turn(y[k]) : neg(turn(y[k]));
        } else {
          T cosine, sine;
          angle_of_32(m, cosine, sine);
          z[j][k] = twiddled(y[k], cosine, sine);
        }
      }
    }
    const T h = stored(32, 4, false);
    std::vector<Z> out(32);
    for (int k = 0; k < 4; ++k) {
      Z s[4];
      for (int j = 0; j < 4; ++j) s[j] = add(z[j][k], z[j + 4][k]);
      const Z d0 = sub(z[0][k], z[4][k]), u1 = sub(z[1][k], z[5][k]);
      // These differences are taken the opposite way round from those in `eight`, as are q and
      // r31. That is why the outputs in the lower half use `minus_j` where `eight` has `plus_j`
      // for 1 and 2; the signs must be changed together or not at all.
      const Z d2 = sub(z[6][k], z[2][k]), u3 = sub(z[7][k], z[3][k]);
      const Z d3 = mul(h, u3);
      const Z p = class_.fused ? fma(h, u1, d3) : add(mul(h, u1), d3);
      const Z q = class_.fused ? fma(-h, u1, d3) : sub(d3, mul(h, u1));
      const Z s02 = add(s[0], s[2]), r02 = sub(s[0], s[2]), s13 = add(s[1], s[3]),
              r31 = sub(s[3], s[1]);
      out[k] = add(s02, s13), out[k + 16] = sub(s02, s13);
      out[k + 8] = minus_j(r02, r31), out[k + 24] = plus_j(r02, r31);
      const Z e = add(d0, p), f = sub(d0, p), g = add(q, d2), hh = sub(q, d2);
      out[k + 4] = minus_j(e, g), out[k + 28] = plus_j(e, g);
      out[k + 12] = minus_j(f, hh), out[k + 20] = plus_j(f, hh);
    }
    return out;
  }

  std::vector<Z> nine(const std::vector<Z>& x) const {
    const auto A = three(x[0], x[3], x[6]);
    auto B = three(x[1], x[4], x[7]);
    auto C = three(x[2], x[5], x[8]);
    const auto rotated = [&](Z z, int e) {
      return twiddled(z, stored_cosine(9, e), stored_sine(9, e));
    };
    // The exponent is the group's number times the output's: 1 and 2 for B, 2 and 4 for C. Output
    // 0 of each group needs no twiddle.
    B[1] = rotated(B[1], 1), B[2] = rotated(B[2], 2), C[1] = rotated(C[1], 2);
    C[2] = rotated(C[2], 4);
    std::vector<Z> y(9);
    for (int m = 0; m < 3; ++m) {
      const auto out = three(A[m], B[m], C[m]);
      y[m] = out[0], y[m + 3] = out[1], y[m + 6] = out[2];
    }
    return y;
  }

  std::vector<Z> twelve(const std::vector<Z>& x) const {
    // Group g reads x[(3 g + 4 q) % 12], so the third begins at 6, 10 and wraps to 2. As 3 and 4
    // have no common factor, this order removes the twiddles between the two stages.
    const std::vector<Z> g[4] = {three(x[0], x[4], x[8]), three(x[3], x[7], x[11]),
                                 three(x[6], x[10], x[2]), three(x[9], x[1], x[5])};
    std::vector<Z> y(12);
    for (int k1 = 0; k1 < 3; ++k1) {
      const auto out = four(g[0][k1], g[1][k1], g[2][k1], g[3][k1]);
      // The index leaves remainder k1 by 3 and k2 by 4: k1 = 2, k2 = 3 gives 35 % 12 = 11.
      for (int k2 = 0; k2 < 4; ++k2) y[(4 * k1 + 9 * k2) % 12] = out[k2];
    }
    return y;
  }

  std::vector<Z> twice_prime(const std::vector<Z>& x) const {
    const int n = static_cast<int>(x.size()), p = n / 2;
    std::vector<Z> even(p), shifted(p);
    // For n = 10 the shifted group reads points 5, 7, 9, 1 and 3. Starting at p leaves only the
    // factor (-1)^k between the halves, which the last loop applies as a sum or a difference.
    for (int j = 0; j < p; ++j) even[j] = x[2 * j], shifted[j] = x[(p + 2 * j) % n];
    const auto U = prime(even, false);
    const auto V = prime(shifted, class_.apart);
    std::vector<Z> y(n);
    for (int k = 0; k < n; ++k) y[k] = k % 2 ? sub(U[k % p], V[k % p]) : add(U[k % p], V[k % p]);
    return y;
  }

  std::vector<Z> fifteen(const std::vector<Z>& x) const {
    std::vector<Z> Y[3];
    for (int g = 0; g < 3; ++g) {
      std::vector<Z> group(5);
      // Group 2 with q = 4 reads point 22 % 15 = 7. Only groups 1 and 2 can take the later order
      // of cosine chains.
      for (int q = 0; q < 5; ++q) group[q] = x[(5 * g + 3 * q) % 15];
      Y[g] = prime(group, g > 0 && class_.apart);
    }
    std::vector<Z> y(15);
    for (int k2 = 0; k2 < 5; ++k2) {
      const auto out = three(Y[0][k2], Y[1][k2], Y[2][k2]);
      // The index leaves remainder k1 by 3 and k2 by 5, so no twiddles are needed: k1 = 2, k2 = 4
      // gives 44 % 15 = 14.
      for (int k1 = 0; k1 < 3; ++k1) y[(10 * k1 + 6 * k2) % 15] = out[k1];
    }
    return y;
  }

  ColumnClass class_;
  bool forward_;
};

}  // namespace zor::dft::test
