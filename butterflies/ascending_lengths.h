// The backward networks of the double engine's direct codelets whose lengths are no radix: the
// radix networks composed by prime-factor maps and Cooley-Tukey steps, the Gauss sums of 13 with
// other roots, and the row layout's own networks of 52 to 60. The 26 is the forward one's network
// with the backward root.
#pragma once

#include "butterflies/ascending_radices.h"
#include "butterflies/stage_lengths.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {
namespace ascending {

// The direct lengths that are no radix, by the prime-factor maps j = (N2 j1 + N1 j2) mod n and
// k = (N2 k1 + N1 k2) mod n: N2 transforms of length N1 with root W_N1^(N2), then N1 of length N2
// with root W_N2^(N1), each by the network of its radix.
template <int N1, int N2, class V, class First, class Second>
ZOR_INLINE Rows<V, N1 * N2> prime_factor_maps(const Rows<V, N1 * N2>& x, First first,
                                              Second second) {
  return butterflies::stage::two_passes<N1, N2, N2, N1, N2, N1>(x, first, second);
}

// 30 = 2 x 5 x 3 with j = (15 j1 + 6 j2 + 10 j3) mod 30 and k likewise, every root plain: the
// pairs 15 apart, 5-point steps over j2 (in pair form on the sums, in quarter form on the
// differences), then 3-point steps over j3.
template <class V>
ZOR_INLINE Rows<V, 30> thirty(const Rows<V, 30>& x) {
  Rows<Rows<V, 5>, 3> sums, differences;
  ZOR_UNROLL
  for (int j3 = 0; j3 < 3; ++j3) {
    ZOR_UNROLL
    for (int j2 = 0; j2 < 5; ++j2) {
      const int m = (6 * j2 + 10 * j3) % 30;
      sums[j3][j2] = x[m] + x[(m + 15) % 30], differences[j3][j2] = x[m] - x[(m + 15) % 30];
    }
  }
  Rows<Rows<Rows<V, 5>, 3>, 2> fives;
  ZOR_UNROLL
  for (int j3 = 0; j3 < 3; ++j3) {
    fives[0][j3] = pairs(sums[j3]);
    fives[1][j3] = butterflies::finish_parts<backward>(quarter_five(differences[j3]));
  }
  Rows<V, 30> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 2; ++k1) {
    ZOR_UNROLL
    for (int k2 = 0; k2 < 5; ++k2) {
      const Rows<V, 3> z = pairs(Rows<V, 3>{fives[k1][0][k2], fives[k1][1][k2], fives[k1][2][k2]});
      ZOR_UNROLL
      for (int k3 = 0; k3 < 3; ++k3) y[(15 * k1 + 6 * k2 + 10 * k3) % 30] = z[k3];
    }
  }
  return y;
}

// 60 = 4 x 3 x 5 with j = (15 j1 + 20 j2 + 12 j3) mod 60 and k = (45 k1 + 40 k2 + 36 k3) mod 60,
// every root plain: 4-point steps over elements 15 apart, 3-point ones across those whose
// residues agree mod 5, then 5-point ones in quarter form, each onto a class of k mod 12.
template <class V>
ZOR_INLINE Rows<V, 60> sixty(const Rows<V, 60>& x) {
  Rows<Rows<Rows<V, 4>, 3>, 5> fours;  // [j3][j2][k1]
  ZOR_UNROLL
  for (int j3 = 0; j3 < 5; ++j3) {
    ZOR_UNROLL
    for (int j2 = 0; j2 < 3; ++j2) {
      const int m = (20 * j2 + 12 * j3) % 60;
      fours[j3][j2] = butterflies::four_point<backward>(x[m], x[(m + 15) % 60], x[(m + 30) % 60],
                                                        x[(m + 45) % 60]);
    }
  }
  Rows<Rows<Rows<V, 5>, 3>, 4> threes;  // [k1][k2][j3]
  ZOR_UNROLL
  for (int j3 = 0; j3 < 5; ++j3) {
    ZOR_UNROLL
    for (int k1 = 0; k1 < 4; ++k1) {
      const Rows<V, 3> z = pairs(Rows<V, 3>{fours[j3][0][k1], fours[j3][1][k1], fours[j3][2][k1]});
      ZOR_UNROLL
      for (int k2 = 0; k2 < 3; ++k2) threes[k1][k2][j3] = z[k2];
    }
  }
  Rows<V, 60> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 4; ++k1) {
    ZOR_UNROLL
    for (int k2 = 0; k2 < 3; ++k2) {
      const Rows<V, 5> z = quarter_form(threes[k1][k2]);
      ZOR_UNROLL
      for (int k3 = 0; k3 < 5; ++k3) y[(45 * k1 + 40 * k2 + 36 * k3) % 60] = z[k3];
    }
  }
  return y;
}

// 42 = 2 x 3 x 7 with j = (21 a + 14 b + 6 v) mod 42 and k likewise: the pairs 21 apart, 3-point
// steps with root W_3^2 over b on their sums and on their differences, 7-point steps with root
// W_7^6 over v.
template <class V>
ZOR_INLINE Rows<V, 42> forty_two(const Rows<V, 42>& x) {
  Rows<Rows<Rows<V, 3>, 7>, 2> halves;  // [a][v][b]
  ZOR_UNROLL
  for (int v = 0; v < 7; ++v) {
    ZOR_UNROLL
    for (int b = 0; b < 3; ++b) {
      const int j = (14 * b + 6 * v) % 42;
      halves[0][v][b] = x[j] + x[j + 21 < 42 ? j + 21 : j - 21];
      halves[1][v][b] = x[j] - x[j + 21 < 42 ? j + 21 : j - 21];
    }
  }
  Rows<Rows<Rows<V, 7>, 3>, 2> threes;  // [h][e][v]
  ZOR_UNROLL
  for (int h = 0; h < 2; ++h) {
    ZOR_UNROLL
    for (int v = 0; v < 7; ++v) {
      const Rows<V, 3> z = pairs_with_root<2>(halves[h][v]);
      ZOR_UNROLL
      for (int e = 0; e < 3; ++e) threes[h][e][v] = z[e];
    }
  }
  Rows<V, 42> y;
  ZOR_UNROLL
  for (int h = 0; h < 2; ++h) {
    ZOR_UNROLL
    for (int e = 0; e < 3; ++e) {
      const Rows<V, 7> z = pairs_with_root<6>(threes[h][e]);
      ZOR_UNROLL
      for (int f = 0; f < 7; ++f) y[(21 * h + 14 * e + 6 * f) % 42] = z[f];
    }
  }
  return y;
}

// 36 = 3 x 12 by decimation in frequency: 3-point steps over elements 12 apart, their outputs 1
// and 2 kept as t +- i u and rotated together by W_36^(+-r) into A +- i B. The 12-point transforms
// use the map r = (3 a + 4 b) mod 12: on the sums 3-point steps over b first, then 4-point ones
// with root W_4^3; on A and B 4-point steps over a first, whose outputs meet as X_A +- i X_B before
// the 3-point steps over b, so that outputs 3q + 1 and 3q - 1 come out whole.
template <class V>
ZOR_INLINE Rows<V, 36> thirty_six(const Rows<V, 36>& x) {
  constexpr double half = 0.5, root = 0.8660254037844386;
  Rows<V, 12> sums, a, b;
  ZOR_UNROLL
  for (int r = 0; r < 12; ++r) {
    const V pair = x[r + 12] + x[r + 24];
    sums[r] = x[r] + pair;
    const V t = x[r] - times(half, pair), u = times(root, x[r + 12] - x[r + 24]);
    if (r == 0) {
      a[r] = t, b[r] = u;
    } else if (r == 9) {
      a[r] = -u, b[r] = t;
    } else {
      const butterflies::Angle<double> w = butterflies::root_of_unity(r, 36);
      a[r] = times(w.cosine, t) - times(w.sine, u), b[r] = times(w.sine, t) + times(w.cosine, u);
    }
  }
  Rows<V, 36> y;
  const Rows<V, 12> y0 = prime_factor_maps<3, 4>(
      sums, [](const Rows<V, 3>& z) ZOR_INLINED { return pairs(z); },
      [](const Rows<V, 4>& z) ZOR_INLINED {
        return relabeled<3>(butterflies::four_point<backward>(z[0], z[1], z[2], z[3]));
      });
  ZOR_UNROLL
  for (int q = 0; q < 12; ++q) y[3 * q] = y0[q];
  // plus[k1][b] = X_A + i X_B and minus[k1][b] = X_A - i X_B of 4-point output k1 of group b.
  Rows<Rows<V, 3>, 4> plus, minus;
  const auto turn = [](const V& v) ZOR_INLINED { return butterflies::quarter_turn<backward>(v); };
  ZOR_UNROLL
  for (int g = 0; g < 3; ++g) {
    const int r0 = 4 * g % 12, r1 = (3 + 4 * g) % 12, r2 = (6 + 4 * g) % 12, r3 = (9 + 4 * g) % 12;
    const V ua = a[r0] + a[r2], va = a[r0] - a[r2], pa = a[r1] + a[r3], ra = a[r1] - a[r3];
    const V ub = b[r0] + b[r2], vb = b[r0] - b[r2], pb = b[r1] + b[r3], rb = b[r1] - b[r3];
    const V e0 = ua + pa, f0 = ub + pb, e2 = ua - pa, f2 = ub - pb;
    const V s1 = va + rb, s2 = vb - ra, s3 = va - rb, s4 = vb + ra;
    plus[0][g] = e0 + turn(f0), plus[1][g] = s1 + turn(s2);
    plus[2][g] = e2 + turn(f2), plus[3][g] = s3 + turn(s4);
    minus[0][g] = e0 - turn(f0), minus[1][g] = s3 - turn(s4);
    minus[2][g] = e2 - turn(f2), minus[3][g] = s1 - turn(s2);
  }
  ZOR_UNROLL
  for (int k1 = 0; k1 < 4; ++k1) {
    const Rows<V, 3> up = pairs(plus[k1]), down = pairs(minus[k1]);
    ZOR_UNROLL
    for (int k2 = 0; k2 < 3; ++k2) {
      const int q = (3 * k1 + 4 * k2) % 12;
      y[3 * q + 1] = up[k2], y[(3 * q + 35) % 36] = down[k2];
    }
  }
  return y;
}

// 25 = 5 x 5 in time with root W_25^2, for 50 = 25 x 2: 5-point quarter forms with root W_5^2 over
// z_(r + 5q); for r > 0 the cosine part A and sine part U of their outputs +-g rotated by
// 2 pi 2 r g / 25 into P +- i Q; then 5-point quarter forms with root W_5^2 over r, output h of
// the one for g landing at (g + 5 h) mod 25.
template <class V>
ZOR_INLINE Rows<V, 25> twenty_five_by_squares(const Rows<V, 25>& z) {
  Rows<Rows<V, 5>, 5> across;  // [g mod 5][r]
  ZOR_UNROLL
  for (int r = 0; r < 5; ++r) {
    const Parts<V, 5> first = quarter_five<V>({z[r], z[r + 5], z[r + 10], z[r + 15], z[r + 20]});
    across[0][r] = first[0];
    ZOR_UNROLL
    for (int g = 1; g <= 2; ++g) {
      // Output g of root W_5^2 is output 2g mod 5 of root W_5: 2 for g = 1, the mirror of 1 for 2.
      const V a = g == 1 ? first[2] : first[1], u = g == 1 ? first[3] : -first[4];
      V p = a, q = u;
      if (r > 0) {
        const butterflies::Angle<double> t = butterflies::root_of_unity(2 * r * g, 25);
        p = times(t.cosine, a) - times(t.sine, u), q = times(t.sine, a) + times(t.cosine, u);
      }
      const V turned = butterflies::quarter_turn<backward>(q);
      across[g][r] = p + turned, across[5 - g][r] = p - turned;
    }
  }
  Rows<V, 25> y;
  ZOR_UNROLL
  for (int slot = 0; slot < 5; ++slot) {
    const int g = slot <= 2 ? slot : slot - 5;  // the rotation's own g, -2 ... 2
    const Rows<V, 5> second = relabeled<2>(quarter_form(across[slot]));
    ZOR_UNROLL
    for (int h = 0; h < 5; ++h) y[(g + 5 * h + 25) % 25] = second[h];
  }
  return y;
}

// 128 = 16 x 8 by mirror-paired columns mod 16: the columns 0 and 8 by the 16-point network over
// the elements 8 apart; the pairs h and 16 - h as in 32 and 64; then for each k < 8 the outputs
// k + 8 k1 as the even columns' part E and the odd ones' O, which joins the pairs (1, 7) and
// (3, 5) on their sums and differences, the outputs 64 apart as E +- O.
template <class V>
ZOR_INLINE Rows<V, 128> one_twenty_eight(const Rows<V, 128>& x) {
  Rows<V, 16> column;
  ZOR_UNROLL
  for (int m = 0; m < 16; ++m) column[m] = x[8 * m];
  const Rows<V, 16> f = network<16>(column);
  Rows<Rows<SplitPair<V>, 8>, 8> uv;
  ZOR_UNROLL
  for (int h = 1; h < 8; ++h) uv[h] = mirror_columns<128, 16>(x, h);
  Rows<V, 128> y;
  ZOR_UNROLL
  for (int k = 0; k < 8; ++k) {
    ZOR_UNROLL
    for (int k1 = 0; k1 < 8; ++k1) {
      const auto term = [&](int h) ZOR_INLINED {
        const butterflies::Angle<double> b = butterflies::root_of_unity(h * k1, 16);
        return combined(b.cosine, b.sine, uv[h][k].s, uv[h][k].d);
      };
      const V even = (f[k + 8 * (k1 % 2)] + term(4)) + (term(2) + term(6));
      const bool odd_k1 = k1 % 2 != 0;
      V odd{};
      ZOR_UNROLL
      for (int h = 1; h <= 3; h += 2) {
        // h and 8 - h: cos(a) (u_h +- u_(8-h)) + sin(a) (v_h -+ v_(8-h)), a = 2 pi h k1 / 16.
        const butterflies::Angle<double> b = butterflies::root_of_unity(h * k1, 16);
        const SplitPair<V> p = uv[h][k], q = uv[8 - h][k];
        const V pair = odd_k1 ? combined(b.cosine, b.sine, p.s - q.s, p.d + q.d)
                              : combined(b.cosine, b.sine, p.s + q.s, p.d - q.d);
        odd = h == 1 ? pair : odd + pair;
      }
      y[k + 8 * k1] = even + odd, y[k + 8 * k1 + 64] = even - odd;
    }
  }
  return y;
}

// The prime-factor maps of the row layout's long lengths: element j at position j mod F1 of the
// F1-point transform of its class j mod F2, each transform with its plain root, and output
// (F2 k1 + F1 k2) mod n.
constexpr int crt_unit(int f, int g) {  // the multiple of g that is 1 mod f
  for (int m = g;; m += g) {
    if (m % f == 1) return m;
  }
}

template <int F1, int F2, class V, class First, class Second>
ZOR_INLINE Rows<V, F1 * F2> crt_maps(const Rows<V, F1 * F2>& x, First first, Second second) {
  return butterflies::stage::two_passes<F1, F2, crt_unit(F1, F2), crt_unit(F2, F1), F2, F1>(
      x, first, second);
}

// 60 = 4 x 3 x 5 in the row layout: 4-point steps over the classes mod 15 at positions j mod 4,
// then for each k4 3-point steps over the classes r = m5 mod 5 at positions r mod 3 and 5-point
// ones over m5, output (15 k4 + 20 k3 + 12 k5) mod 60.
template <class V>
ZOR_INLINE Rows<V, 60> sixty_in_rows(const Rows<V, 60>& x) {
  Rows<Rows<V, 4>, 15> fours;
  ZOR_UNROLL
  for (int r = 0; r < 15; ++r) {
    Rows<V, 4> z;
    ZOR_UNROLL
    for (int p = 0; p < 4; ++p) z[p] = x[(45 * p + 16 * r) % 60];  // j = r mod 15, p mod 4
    fours[r] = butterflies::four_point<backward>(z[0], z[1], z[2], z[3]);
  }
  Rows<V, 60> y;
  ZOR_UNROLL
  for (int k4 = 0; k4 < 4; ++k4) {
    Rows<Rows<V, 5>, 3> threes;  // [k3][m5]
    ZOR_UNROLL
    for (int m5 = 0; m5 < 5; ++m5) {
      Rows<V, 3> z;
      ZOR_UNROLL
      for (int p = 0; p < 3; ++p) z[p] = fours[(10 * p + 6 * m5) % 15][k4];  // r = p mod 3
      const Rows<V, 3> u = pairs(z);
      ZOR_UNROLL
      for (int k3 = 0; k3 < 3; ++k3) threes[k3][m5] = u[k3];
    }
    ZOR_UNROLL
    for (int k3 = 0; k3 < 3; ++k3) {
      const Rows<V, 5> z = quarter_form(threes[k3]);
      ZOR_UNROLL
      for (int k5 = 0; k5 < 5; ++k5) y[(15 * k4 + 20 * k3 + 12 * k5) % 60] = z[k5];
    }
  }
  return y;
}

// The sum term, cosine parts A(k) and sine parts B(k) of an odd transform, k = 1 ... (P - 1) / 2,
// such that Z(k) = A(k) + i B(k) and Z(P - k) = A(k) - i B(k).
template <class V, int P>
struct OddParts {
  V sum;
  Rows<V, (P + 1) / 2> a, b;  // from 1
};

// 11 points by its pairs, every part summed from its definition in ascending order.
template <class V>
ZOR_INLINE OddParts<V, 11> eleven_parts(const Rows<V, 11>& z) {
  OddParts<V, 11> parts;
  Rows<V, 6> s, d;
  ZOR_UNROLL
  for (int p = 1; p <= 5; ++p) s[p] = z[p] + z[11 - p], d[p] = z[p] - z[11 - p];
  parts.sum = z[0];
  ZOR_UNROLL
  for (int p = 1; p <= 5; ++p) parts.sum = parts.sum + s[p];
  ZOR_UNROLL
  for (int k = 1; k <= 5; ++k) {
    V a = z[0], b{};
    ZOR_UNROLL
    for (int p = 1; p <= 5; ++p) {
      const butterflies::Angle<double> w = butterflies::root_of_unity(p * k, 11);
      a = w.cosine < 0 ? a - times(-w.cosine, s[p]) : a + times(w.cosine, s[p]);
      const V sine = times(w.sine < 0 ? -w.sine : w.sine, d[p]);
      b = p == 1 ? (w.sine < 0 ? -sine : sine) : (w.sine < 0 ? b - sine : b + sine);
    }
    parts.a[k] = a, parts.b[k] = b;
  }
  return parts;
}

// 55 = 5 x 11 in the row layout: the parts of the 11s of the classes mod 5 at positions j mod 11,
// then 5-point quarter forms with real weights on the cosine parts and on the sine parts apart,
// joined into the output pairs m and 55 - m.
template <class V>
ZOR_INLINE Rows<V, 55> fifty_five_in_rows(const Rows<V, 55>& x) {
  Rows<OddParts<V, 11>, 5> classes;
  ZOR_UNROLL
  for (int r = 0; r < 5; ++r) {
    Rows<V, 11> z;
    ZOR_UNROLL
    for (int p = 0; p < 11; ++p) z[p] = x[(11 * r + 45 * p) % 55];
    classes[r] = eleven_parts(z);
  }
  Rows<V, 55> y;
  const Rows<V, 5> sums = quarter_form(
      Rows<V, 5>{classes[0].sum, classes[1].sum, classes[2].sum, classes[3].sum, classes[4].sum});
  ZOR_UNROLL
  for (int k5 = 0; k5 < 5; ++k5) y[11 * k5] = sums[k5];
  ZOR_UNROLL
  for (int k = 1; k <= 5; ++k) {
    const Parts<V, 5> a = quarter_five<V>(
        {classes[0].a[k], classes[1].a[k], classes[2].a[k], classes[3].a[k], classes[4].a[k]});
    const Parts<V, 5> b = quarter_five<V>(
        {classes[0].b[k], classes[1].b[k], classes[2].b[k], classes[3].b[k], classes[4].b[k]});
    ZOR_UNROLL
    for (int k5 = 0; k5 < 5; ++k5) {
      V d, e;
      if (k5 == 0) {
        d = a[0], e = b[0];
      } else {
        // Cosine part of frequency phi at slot phi, sine part at slot 5 - phi.
        const int phi = k5 == 1 || k5 == 4 ? 1 : 2;
        if (k5 <= 2) {
          d = a[phi] - b[5 - phi], e = a[5 - phi] + b[phi];
        } else {
          d = a[phi] + b[5 - phi], e = -a[5 - phi] + b[phi];
        }
      }
      const int m = (11 * k5 + 5 * k) % 55;
      const V turned = butterflies::quarter_turn<backward>(e);
      y[m] = d + turned, y[55 - m] = d - turned;
    }
  }
  return y;
}

// The 13 of the row layout's 52 with its plain root: 3-point steps on the cosets of {1, 3, 9},
// the characters' products and the syntheses, in the arrangement and with the constants that
// fix its bits.
template <class V>
ZOR_INLINE OddParts<V, 13> thirteen_in_rows(const Rows<V, 13>& z) {
  constexpr double half = 0.5, root = 0.8660254037844386, twelfth = 0.08333333333333333;
  constexpr double root13 = 0.3004626062886657, minus_quarter_root = -0.4330127018922193;
  constexpr double square = 0.7499999999999999;
  constexpr double a1 = 0.015496188988565052, b1 = 0.6007253775544543;
  constexpr double a2 = 0.007705858903092427, b2 = -0.6008758031820525;
  constexpr double root_b2 = -0.5203737100750359, root_a2 = 0.00667346956805653;
  constexpr double a3 = 0.5751407294740031, b3 = -0.1741386011521359;
  constexpr double a4 = -0.5794400189009605, b4 = -0.15924941320823022;
  constexpr double root_b4 = -0.13791403737609248, root_a4 = -0.5018097763375671;
  constexpr double a5 = 0.3203288761978803, b5 = 0.5084294662830963;
  constexpr int triples[4][3] = {{9, 1, 3}, {6, 5, 2}, {4, 12, 10}, {7, 8, 11}};
  Rows<V, 4> t, r, v;
  ZOR_UNROLL
  for (int c = 0; c < 4; ++c) {
    const V g = z[triples[c][0]], p = z[triples[c][1]], q = z[triples[c][2]];
    const V pair = p + q;
    t[c] = g + pair, r[c] = g - times(half, pair), v[c] = times(root, p - q);
  }
  const V sum = ((t[0] + t[1]) + t[2]) + t[3];
  const V r_sum = ((r[0] + r[1]) + r[2]) + r[3], v_sum = ((v[0] + v[1]) + v[2]) + v[3];
  const V r_alternating = ((r[0] - r[1]) + r[2]) - r[3];
  const V v_alternating = ((v[0] - v[1]) + v[2]) - v[3];
  const V u1 = (r[2] - r[0]) + (v[3] - v[1]), v1 = (v[0] - v[2]) + (r[3] - r[1]);
  const V u5 = (r[2] - r[0]) + (v[1] - v[3]), v5 = (v[0] - v[2]) + (r[1] - r[3]);
  const V m0 = z[0] - times(twelfth, sum);
  const V mq = times(root13, (t[0] + t[2]) - (t[1] + t[3]));
  const V u = t[2] - t[0], w = t[1] - t[3];
  const V o_r = times(a3, u) - times(b3, w), o_i = times(b3, u) + times(a3, w);
  const V w_a = times(a4, r_sum) + times(b4, v_sum);
  const V w_b = times(root_b4, r_sum) - times(root_a4, v_sum);
  const V x_a = times(a2, r_alternating) - times(b2, v_alternating);
  const V x_b = times(root_b2, r_alternating) + times(root_a2, v_alternating);
  const V p_r = times(a1, u1) - times(b1, v1), p_i = times(b1, u1) + times(a1, v1);
  const V q_a = times(a5, u5) + times(b5, v5), q_b = times(b5, u5) - times(a5, v5);
  const V f1 = m0 + w_a, f_half = m0 - times(half, w_a);
  const V f2 = f_half + w_b, f3 = f_half - w_b;
  const V j1 = mq + x_a, j_half = mq - times(half, x_a);
  const V j2 = j_half - x_b, j3 = j_half + x_b;
  OddParts<V, 13> parts;
  parts.sum = z[0] + sum;
  parts.a[1] = f1 + j1, parts.a[5] = f1 - j1, parts.a[3] = f2 + j2, parts.a[2] = f2 - j2;
  parts.a[4] = f3 + j3, parts.a[6] = f3 - j3;
  const V e1 = p_i + q_b, e2 = p_i - q_b, e3 = p_r + q_a, e4 = q_a - p_r;
  const V lambda1 = times(root, e2) - times(half, e3);
  const V lambda2 = times(minus_quarter_root, e2) - times(square, e3);
  const V h = o_i - times(half, e1), k = o_r + times(half, lambda1);
  parts.b[1] = o_i + e1, parts.b[3] = h + times(root, e4), parts.b[4] = times(root, e4) - h;
  parts.b[2] = lambda1 - o_r, parts.b[5] = -(k + lambda2), parts.b[6] = lambda2 - k;
  return parts;
}

// 52 = 4 x 13 in the row layout: the parts of the 13s of the classes mod 4 at positions j mod 13,
// then 4-point steps across them on the parts, joined into the output pairs m and 52 - m.
template <class V>
ZOR_INLINE Rows<V, 52> fifty_two_in_rows(const Rows<V, 52>& x) {
  Rows<OddParts<V, 13>, 4> classes;
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) {
    Rows<V, 13> z;
    ZOR_UNROLL
    for (int p = 0; p < 13; ++p) z[p] = x[(13 * r + 40 * p) % 52];
    classes[r] = thirteen_in_rows(z);
  }
  Rows<V, 52> y;
  const Rows<V, 4> sums = butterflies::four_point<backward>(classes[0].sum, classes[1].sum,
                                                            classes[2].sum, classes[3].sum);
  ZOR_UNROLL
  for (int k4 = 0; k4 < 4; ++k4) y[13 * k4] = sums[k4];
  ZOR_UNROLL
  for (int k = 1; k <= 6; ++k) {
    const V a02 = classes[0].a[k] + classes[2].a[k], a13 = classes[1].a[k] + classes[3].a[k];
    const V a02d = classes[0].a[k] - classes[2].a[k], a13d = classes[1].a[k] - classes[3].a[k];
    const V b02 = classes[0].b[k] + classes[2].b[k], b13 = classes[1].b[k] + classes[3].b[k];
    const V b02d = classes[0].b[k] - classes[2].b[k], b13d = classes[1].b[k] - classes[3].b[k];
    const V d[4] = {a02 + a13, a02d - b13d, a02 - a13, a02d + b13d};
    const V e[4] = {b02 + b13, a13d + b02d, b02 - b13, b02d - a13d};
    ZOR_UNROLL
    for (int k4 = 0; k4 < 4; ++k4) {
      const int m = (13 * k4 + 4 * k) % 52;
      const V turned = butterflies::quarter_turn<backward>(e[k4]);
      y[m] = d[k4] + turned, y[52 - m] = d[k4] - turned;
    }
  }
  return y;
}

// The row layout's own networks of 52 to 60; the other lengths are the columns'.
template <int N, class V>
ZOR_INLINE Rows<V, N> row_length(const Rows<V, N>& x);

template <int N, class V>
ZOR_INLINE Rows<V, N> length(const Rows<V, N>& x) {
  const auto two = [](const Rows<V, 2>& z)
                       ZOR_INLINED { return butterflies::two_point(z[0], z[1]); };
  const auto three = [](const Rows<V, 3>& z) ZOR_INLINED { return pairs(z); };
  if constexpr (N == 18) {
    return prime_factor_maps<2, 9>(
        x, two, [](const Rows<V, 9>& z) ZOR_INLINED { return decimation_in_frequency<9, 2>(z); });
  } else if constexpr (N == 21) {
    return prime_factor_maps<3, 7>(
        x, three, [](const Rows<V, 7>& z) ZOR_INLINED { return pairs_with_root<3>(z); });
  } else if constexpr (N == 22) {
    return prime_factor_maps<2, 11>(
        x, two, [](const Rows<V, 11>& z) ZOR_INLINED { return pairs_with_root<2>(z); });
  } else if constexpr (N == 24) {
    // W_8^(3 j2 k2) = W_8^(b k2) with b = 3 j2 mod 8: the 8 is the radix's over the bases b.
    return prime_factor_maps<3, 8>(
        x, [](const Rows<V, 3>& z) ZOR_INLINED { return pairs_with_root<2>(z); },
        [](const Rows<V, 8>& z) ZOR_INLINED {
          Rows<V, 8> bases;
          ZOR_UNROLL
          for (int j2 = 0; j2 < 8; ++j2) bases[3 * j2 % 8] = z[j2];
          return network<8>(bases);
        });
  } else if constexpr (N == 26) {
    return stage::twenty_six<backward>(x);
  } else if constexpr (N == 27) {
    // 3 x 9 in time: the 9s of the classes mod 3, their outputs k times W_27^(rk), 3s across.
    return butterflies::cooley_tukey<9, 3>(
        x, [](const Rows<V, 9>& z) ZOR_INLINED { return decimation_in_frequency<9, 1>(z); },
        [](int r, int k, V z) ZOR_INLINED { return rotate<27>(z, r * k); }, three);
  } else if constexpr (N == 28) {
    return prime_factor_maps<7, 4>(
        x, [](const Rows<V, 7>& z) ZOR_INLINED { return pairs_with_root<4>(z); },
        [](const Rows<V, 4>& z) ZOR_INLINED {
          return relabeled<3>(butterflies::four_point<backward>(z[0], z[1], z[2], z[3]));
        });
  } else if constexpr (N == 30) {
    return thirty(x);
  } else if constexpr (N == 35) {
    return prime_factor_maps<7, 5>(
        x, [](const Rows<V, 7>& z) ZOR_INLINED { return pairs_with_root<5>(z); },
        [](const Rows<V, 5>& z) ZOR_INLINED { return relabeled<2>(quarter_form(z)); });
  } else if constexpr (N == 36) {
    return thirty_six(x);
  } else if constexpr (N == 39) {
    return prime_factor_maps<13, 3>(
        x,
        [](const Rows<V, 13>& z) ZOR_INLINED {
          return butterflies::finish_parts<backward>(
              butterflies::thirteen_by_gauss_sums<butterflies::gauss_sums_of_w13_cubed>(z));
        },
        three);
  } else if constexpr (N == 40) {
    return prime_factor_maps<5, 8>(
        x, [](const Rows<V, 5>& z) ZOR_INLINED { return relabeled<3>(quarter_form(z)); },
        [](const Rows<V, 8>& z) ZOR_INLINED { return decimation_in_frequency<8, 5>(z); });
  } else if constexpr (N == 42) {
    return forty_two(x);
  } else if constexpr (N == 44) {
    return prime_factor_maps<4, 11>(
        x,
        [](const Rows<V, 4>& z) ZOR_INLINED {
          return relabeled<3>(butterflies::four_point<backward>(z[0], z[1], z[2], z[3]));
        },
        [](const Rows<V, 11>& z) ZOR_INLINED { return pairs_with_root<4>(z); });
  } else if constexpr (N == 45) {
    return prime_factor_maps<5, 9>(
        x, [](const Rows<V, 5>& z) ZOR_INLINED { return relabeled<4>(quarter_form(z)); },
        [](const Rows<V, 9>& z) ZOR_INLINED { return decimation_in_frequency<9, 5>(z); });
  } else if constexpr (N == 48) {
    return prime_factor_maps<16, 3>(
        x, [](const Rows<V, 16>& z) ZOR_INLINED { return relabeled<3>(network<16>(z)); }, three);
  } else if constexpr (N == 49) {
    // 7 x 7 in frequency: the 7s over m + 7 p, output q of the m-th times W_49^(mq), 7s across.
    return butterflies::cooley_tukey<7, 7>(
        x, [](const Rows<V, 7>& z) ZOR_INLINED { return pairs(z); },
        [](int m, int q, V z) ZOR_INLINED { return rotate<49>(z, m * q); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return pairs(z); });
  } else if constexpr (N == 52) {
    return prime_factor_maps<13, 4>(
        x,
        [](const Rows<V, 13>& z) ZOR_INLINED {
          return butterflies::finish_parts<backward>(
              butterflies::thirteen_by_gauss_sums<butterflies::gauss_sums_of_w13_fourth>(z));
        },
        [](const Rows<V, 4>& z)
            ZOR_INLINED { return butterflies::four_point<backward>(z[0], z[1], z[2], z[3]); });
  } else if constexpr (N == 54) {
    // 3 x 18 in frequency: 3s over elements 18 apart, output g of the r-th times W_54^(rg), then
    // the 18s across.
    return butterflies::cooley_tukey<3, 18>(
        x, three, [](int r, int g, V z) ZOR_INLINED { return rotate<54>(z, r * g); },
        [](const Rows<V, 18>& z) ZOR_INLINED { return length<18>(z); });
  } else if constexpr (N == 55) {
    return prime_factor_maps<11, 5>(
        x, [](const Rows<V, 11>& z) ZOR_INLINED { return pairs_with_root<5>(z); },
        [](const Rows<V, 5>& z) ZOR_INLINED { return quarter_form(z); });
  } else if constexpr (N == 56) {
    return prime_factor_maps<8, 7>(
        x, [](const Rows<V, 8>& z) ZOR_INLINED { return decimation_in_frequency<8, 7>(z); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return pairs(z); });
  } else if constexpr (N == 60) {
    return sixty(x);
  } else if constexpr (N == 63) {
    return prime_factor_maps<9, 7>(
        x, [](const Rows<V, 9>& z) ZOR_INLINED { return decimation_in_frequency<9, 7>(z); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return pairs_with_root<2>(z); });
  } else if constexpr (N == 50) {
    return prime_factor_maps<25, 2>(
        x, [](const Rows<V, 25>& z) ZOR_INLINED { return twenty_five_by_squares(z); }, two);
  } else if constexpr (N == 128) {
    return one_twenty_eight(x);
  } else if constexpr (N == 33) {
    return prime_factor_maps<3, 11>(
        x, [](const Rows<V, 3>& z) ZOR_INLINED { return pairs_with_root<2>(z); },
        [](const Rows<V, 11>& z) ZOR_INLINED { return pairs_with_root<3>(z); });
  } else {
    return network<N>(x);
  }
}

template <int N, class V>
ZOR_INLINE Rows<V, N> row_length(const Rows<V, N>& x) {
  const auto two = [](const Rows<V, 2>& z)
                       ZOR_INLINED { return butterflies::two_point(z[0], z[1]); };
  if constexpr (N == 52) {
    return fifty_two_in_rows(x);
  } else if constexpr (N == 55) {
    return fifty_five_in_rows(x);
  } else if constexpr (N == 54) {
    // 3 x 18 in frequency, the 18 as 2 x 9 by positions with plain roots.
    return butterflies::cooley_tukey<3, 18>(
        x, [](const Rows<V, 3>& z) ZOR_INLINED { return pairs(z); },
        [](int j, int k, V z) ZOR_INLINED { return rotate<54>(z, j * k); },
        [two](const Rows<V, 18>& z) ZOR_INLINED {
          return crt_maps<2, 9>(z, two, [](const Rows<V, 9>& w) ZOR_INLINED {
            return decimation_in_frequency<9, 1>(w);
          });
        });
  } else if constexpr (N == 56) {
    return crt_maps<8, 7>(
        x, [](const Rows<V, 8>& z) ZOR_INLINED { return network<8>(z); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return pairs(z); });
  } else if constexpr (N == 60) {
    return sixty_in_rows(x);
  } else {
    return length<N>(x);
  }
}

}  // namespace ascending
}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
