// The unfused batched networks of 27 = 3 x 3 x 3 in time: double precision's on split values,
// single precision's by triads and output triples; both take output 2 of the 9 from its columns.
#pragma once

#include "butterflies/unfused_small.h"

namespace zor::butterflies {

inline namespace ZOR_VARIANT {

// 27 = 3 x 3 x 3 in time, the widest spacing first: the 3-point transforms of stage 1 with their
// twiddles folded into their middles t and differences d (sqrt(3) / 2 in the factors of d), the
// outputs 3 k by the 9 on the stage's sums, the other branches on split values (P, Q) = P + i Q
// with i deferred to the last step. Only outputs 0 to 13 are formed, each with its partner.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 27> unfused_twenty_seven(const Rows<V, 27>& x) {
  constexpr bool fwd = S == forward;
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  struct Split {
    V re, im;
  };
  const auto add = [](Split a, Split b) ZOR_INLINED { return Split{a.re + b.re, a.im + b.im}; };
  const auto partner = [](Split a) ZOR_INLINED { return Split{a.re, -a.im}; };
  // The magnitudes of cos and sin of 2 pi m / 27 and of both times sqrt(3) / 2, with their signs.
  struct Root {
    double c, s, hc, hs;
    bool c_negative, s_negative;
  };
  const auto root = [](int m) ZOR_INLINED {
    const int n = m <= 13 ? m : 27 - m;
    return Root{C::cos27[n], C::sin27[n], C::h_cos27[n], C::h_sin27[n], 4 * n > 27, m > 13};
  };
  // The four products of a twiddle: c a, s a, s' b and c' b, where c' and s' carry sqrt(3) / 2.
  struct Products {
    V ca, sa, sb, cb;
  };
  const auto products = [](const Root& w, V a, V b, bool halved) ZOR_INLINED {
    return Products{signed_product(w.c_negative, w.c, a), signed_product(w.s_negative, w.s, a),
                    signed_product(w.s_negative, halved ? w.hs : w.s, b),
                    signed_product(w.c_negative, halved ? w.hc : w.c, b)};
  };
  V sums[9], t[9], d[9];
  ZOR_UNROLL
  for (int r = 0; r < 9; ++r) {
    const V pair = x[r + 9] + x[r + 18];
    sums[r] = x[r] + pair;
    t[r] = x[r] - p(C::half, pair);
    d[r] = fwd ? x[r + 18] - x[r + 9] : x[r + 9] - x[r + 18];
  }
  const V e0 = p(C::h, d[0]);
  // w^m (t + i e) = (c t - sign s e, c e + sign s t) and w^m (t - i e) = (c t + sign s e,
  // sign s t - c e), where s e and c e are products of d.
  const auto after_one = [&](int m, V tt, V dd) ZOR_INLINED {
    const auto [ct, st, se, ce] = products(root(m), tt, dd, true);
    return fwd ? Split{ct + se, ce - st} : Split{ct - se, ce + st};
  };
  const auto after_two = [&](int m, V tt, V dd) ZOR_INLINED {
    const auto [ct, st, se, ce] = products(root(m), tt, dd, true);
    return fwd ? Split{ct - se, -(st + ce)} : Split{ct + se, st - ce};
  };
  // w^m (P, Q) = (c P - sign s Q, c Q + sign s P).
  const auto rotate = [&](int m, Split z) ZOR_INLINED {
    const auto [cp, sp, sq, cq] = products(root(m), z.re, z.im, false);
    return fwd ? Split{cp + sq, cq - sp} : Split{cp - sq, cq + sp};
  };
  Split u1[9], u2[9];
  u1[0] = {t[0], e0};
  u2[0] = {t[0], -e0};
  ZOR_UNROLL
  for (int r = 1; r < 9; ++r) {
    u1[r] = after_one(r, t[r], d[r]);
    if (r != 3 && r != 6) u2[r] = after_two(2 * r, t[r], d[r]);
  }
  // The 3-point transform of split values, and its outputs 0 and 1 alone, whose output 1 takes
  // its imaginary part as u0 + (e - s / 2).
  struct Three {
    Split zero, one, two;
  };
  const auto difference = [](Split b, Split c) ZOR_INLINED {
    return fwd ? Split{c.re - b.re, c.im - b.im} : Split{b.re - c.re, b.im - c.im};
  };
  const auto three = [&](Split a, Split b, Split c) ZOR_INLINED {
    const Split sum = add(b, c), dd = difference(b, c);
    const V tr = a.re - p(C::half, sum.re), ti = a.im - p(C::half, sum.im);
    const V er = p(C::h, dd.re), ei = p(C::h, dd.im);
    return Three{add(a, sum), {tr - ei, ti + er}, {tr + ei, ti - er}};
  };
  const auto three_two = [&](Split a, Split b, Split c) ZOR_INLINED {
    const Split sum = add(b, c), dd = difference(b, c);
    const V er = p(C::h, dd.re), ei = p(C::h, dd.im);
    return Three{
        add(a, sum), {(a.re - p(C::half, sum.re)) - ei, a.im + (er - p(C::half, sum.im))}, {}};
  };
  Rows<V, 27> y;
  Rows<V, 9> nine_of_sums;
  ZOR_UNROLL
  for (int r = 0; r < 9; ++r) nine_of_sums[r] = sums[r];
  const Rows<V, 9> thirds = unfused_nine<S, V, C>(nine_of_sums);
  ZOR_UNROLL
  for (int k = 0; k < 9; ++k) y[3 * k] = thirds[k];
  // v[k1][k2][r0]: stage 2 of the branches k1 = 1 and 2, twiddled by w^(3 r0 k2). Of r0 = 0 the
  // three that are not partners of the others.
  Split v[3][3][3];
  ZOR_UNROLL
  for (int r0 = 1; r0 <= 2; ++r0) {
    ZOR_UNROLL
    for (int k1 = 1; k1 <= 2; ++k1) {
      const Split* u = k1 == 1 ? u1 : u2;
      const Three b = three(u[r0], u[r0 + 3], u[r0 + 6]);
      v[k1][0][r0] = b.zero;
      v[k1][1][r0] = rotate(3 * r0, b.one);
      v[k1][2][r0] = rotate(6 * r0, b.two);
    }
  }
  const Three first = three_two(u1[0], u1[3], u1[6]);
  v[1][0][0] = first.zero;
  v[1][1][0] = first.one;
  const V middles[3] = {t[0], t[3], t[6]}, differences[3] = {d[0], d[3], d[6]};
  const auto [r2, i2] = nine_output_two<S, V, C>(middles, differences, e0);
  v[2][0][0] = {r2, i2};
  v[1][2][0] = partner(v[2][0][0]);
  v[2][1][0] = partner(v[1][1][0]);
  v[2][2][0] = partner(v[1][0][0]);
  const auto pair = [&](int k, Split z) ZOR_INLINED {
    const V turned = times_i(z.im);
    y[k] = z.re + turned;
    y[27 - k] = z.re - turned;
  };
  const auto both = [&](int k1, int k2) ZOR_INLINED {
    const Three b = three_two(v[k1][k2][0], v[k1][k2][1], v[k1][k2][2]);
    pair(k1 + 3 * k2, b.zero);
    pair(k1 + 3 * k2 + 9, b.one);
  };
  const auto total = [&](int k1, int k2) ZOR_INLINED {
    pair(k1 + 3 * k2, add(v[k1][k2][0], add(v[k1][k2][1], v[k1][k2][2])));
  };
  both(1, 0);
  both(2, 0);
  both(1, 1);
  total(2, 1);
  total(1, 2);
  total(2, 2);
  return y;
}

// Single precision's 27 = 3 x 3 x 3: triads of the points nine apart, their outputs 1 and 2 turned
// by real products into pairs (g, h), group combinations of three pairs, and output triples that
// form the pairs (k, 27 - k) as A + i B and A - i B; the long sums as five-term chains. The two
// directions turn differences, operators and the order of the chains as their texts give them.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 27> unfused_twenty_seven_by_triads(const Rows<V, 27>& x) {
  constexpr bool fwd = S == forward;
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  const auto& co = C::co27;
  const auto& si = C::si27;
  const auto& rc = C::h_co27;
  const auto& rs = C::h_si27;
  constexpr auto R = C::h, half = C::half;
  V t[9], m[9], d[9];
  ZOR_UNROLL
  for (int j = 0; j < 9; ++j) {
    const V s = x[j + 9] + x[j + 18];
    d[j] = fwd ? x[j + 18] - x[j + 9] : x[j + 9] - x[j + 18];
    t[j] = x[j] + s, m[j] = x[j] - p(half, s);
  }
  const V e = p(R, d[0]);
  struct Pair {
    V g, h;
  };
  // The rotation rows of triad j by the multipliers of k: `one` for its class-1 row, else class 2.
  const auto row = [&](int j, int k) ZOR_INLINED {
    const V cm = p(co[k], m[j]), sm = p(si[k], m[j]), rcd = p(rc[k], d[j]), rsd = p(rs[k], d[j]);
    const bool one = k == j, late = j >= 7, plain_late = j == 4 || j == 5;
    if (fwd) {
      if (late) return Pair{rsd - cm, rcd + sm};
      if (one || plain_late) return Pair{rsd + cm, rcd - sm};
      return Pair{cm - rsd, j == 1 ? sm + rcd : rcd + sm};
    }
    if (late) return one ? Pair{rsd + cm, sm - rcd} : Pair{rsd + cm, rcd - sm};
    if (plain_late && !one) return Pair{rsd - cm, rcd + sm};
    if (one) return Pair{cm - rsd, rcd + sm};
    return Pair{cm + rsd, sm - rcd};
  };
  const Pair r11 = row(1, 1), r12 = row(1, 2), r22 = row(2, 2), r24 = row(2, 4);
  const Pair r33 = row(3, 3), r44 = row(4, 4), r48 = row(4, 8), r55 = row(5, 5);
  const Pair r5_10 = row(5, 10), r66 = row(6, 6), r77 = row(7, 7), r7_13 = row(7, 13);
  const Pair r88 = row(8, 8), r8_11 = row(8, 11);
  V sc[3], tc[3], mc[3], dc[3];
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    sc[r] = t[r + 3] + t[r + 6];
    tc[r] = t[r] + sc[r];
    mc[r] = t[r] - p(half, sc[r]);
    dc[r] = fwd ? t[r + 6] - t[r + 3] : t[r + 3] - t[r + 6];
  }
  const V big_e = p(R, dc[0]);
  struct Group {
    V gs, gd, gt, gm, hs, hd, ht, hm;
  };
  const auto group = [&](bool first_class, Pair z0, Pair z3, Pair z6) ZOR_INLINED {
    Group g;
    if (!fwd || first_class) {
      g.gs = fwd ? z6.g + z3.g : z3.g - z6.g;
      g.gd = fwd ? p(R, z6.g - z3.g) : p(R, z6.g + z3.g);
      g.hs = fwd ? z3.h - z6.h : z6.h + z3.h;
      g.hd = fwd ? p(R, z6.h + z3.h) : p(R, z6.h - z3.h);
      g.ht = z0.h + g.hs;
      g.hm = z0.h - p(half, g.hs);
    } else {
      g.gs = z6.g - z3.g;
      g.gd = p(R, z6.g + z3.g);
      g.hs = z6.h + z3.h;
      g.hd = p(R, z3.h - z6.h);
      g.ht = g.hs - z0.h;
      g.hm = z0.h + p(half, g.hs);
    }
    g.gt = z0.g + g.gs;
    g.gm = z0.g - p(half, g.gs);
    return g;
  };
  const Group g11 = group(true, r11, r44, r77), g12 = group(true, r22, r55, r88);
  const Group g21 = group(false, r12, r48, r7_13), g22 = group(false, r24, r5_10, r8_11);
  const V sa0 = r33.g + r66.g, sb0 = r33.h + r66.h;
  const V ka0 = m[0] + sa0, kb0 = e + sb0;
  const V ka1 = p(R, fwd ? r33.h - r66.h : r66.h - r33.h) + (m[0] - p(half, sa0));
  const V kb1 = e + (p(R, fwd ? r66.g - r33.g : r33.g - r66.g) - p(half, sb0));
  // The chains of Ka[2], Kb[2], A[6] and B[6], as the 9's output 2.
  const V m9[3] = {m[0], m[3], m[6]}, d9[3] = {d[0], d[3], d[6]};
  const auto [ka2, kb2] = nine_output_two<S, V, C>(m9, d9, e);
  const auto [a6, b6] = nine_output_two<S, V, C>(mc, dc, big_e);
  const V w1 = g11.gm + g11.hd, v1 = g11.gd + g11.hm, w2 = g12.gm + g12.hd, v2 = g12.gd + g12.hm;
  struct Z {
    V a, b;
  };
  // Triple 3 turns (M, D) by 40 and 80 degrees, sqrt(3) / 2 folded into the factors of D.
  const auto turned = [&](int k, V c0, V d0) ZOR_INLINED {
    const V cd = p(rc[k], d0), sd = p(rs[k], d0), cc = p(co[k], c0), sc_ = p(si[k], c0);
    return fwd ? Z{sd + cc, cd - sc_} : Z{cc - sd, cd + sc_};
  };
  Rows<V, 27> y;
  const auto pair = [&](int k, V a, V b) ZOR_INLINED {
    const V ib = times_i(b);
    y[k] = a + ib;
    y[27 - k] = a - ib;
  };
  const auto triple = [&](int q, Z z0, Z z1, Z z2) ZOR_INLINED {
    const V sa = z1.a + z2.a, sb = z1.b + z2.b;
    pair(q, z0.a + sa, z0.b + sb);
    pair(q + 9, p(R, fwd ? z1.b - z2.b : z2.b - z1.b) + (z0.a - p(half, sa)),
         z0.b + (p(R, fwd ? z2.a - z1.a : z1.a - z2.a) - p(half, sb)));
  };
  {
    const V s0 = tc[1] + tc[2];
    y[0] = tc[0] + s0;
    pair(9, tc[0] - p(half, s0), p(R, fwd ? tc[2] - tc[1] : tc[1] - tc[2]));
  }
  triple(1, {ka0, kb0}, {g11.gt, g11.ht}, {g12.gt, g12.ht});
  triple(2, {ka2, kb2}, {g21.gt, g21.ht}, {g22.gt, g22.ht});
  triple(3, {mc[0], big_e}, turned(3, mc[1], dc[1]), turned(6, mc[2], dc[2]));
  {
    // Triple 4 turns (W, V) by the plain factors: sin V + cos W and cos V - sin W forward.
    const auto plain = [&](int k, V w, V v) ZOR_INLINED {
      return fwd ? Z{p(si[k], v) + p(co[k], w), p(co[k], v) - p(si[k], w)}
                 : Z{p(co[k], w) - p(si[k], v), p(co[k], v) + p(si[k], w)};
    };
    triple(4, {ka1, kb1}, plain(3, w1, v1), plain(6, w2, v2));
  }
  pair(6, a6, b6);
  V l51, n51, l52, n52, l71, n71, l72, n72, l81, n81, l82, n82;
  if constexpr (fwd) {
    l51 = g21.hd + g21.gm, n51 = g21.gd - g21.hm, l52 = g22.hd + g22.gm, n52 = g22.gd - g22.hm;
    l71 = g11.gm - g11.hd, n71 = g11.hm - g11.gd, l72 = g12.hd - g12.gm, n72 = g12.hm - g12.gd;
    l81 = g21.gm - g21.hd, n81 = g21.gd + g21.hm, l82 = g22.hd - g22.gm, n82 = g22.gd + g22.hm;
    pair(7, (((ka2 + p(si[12], n72)) + p(co[12], l72)) + p(si[6], n71)) + p(co[6], l71),
         (((p(si[12], l72) - p(si[6], l71)) - p(co[12], n72)) + p(co[6], n71)) - kb2);
    pair(5, (((ka1 + p(si[6], n52)) + p(co[6], l52)) + p(si[3], n51)) + p(co[3], l51),
         (((p(co[6], n52) - p(si[3], l51)) - p(si[6], l52)) + p(co[3], n51)) - kb1);
    pair(8, (((ka0 - p(si[6], n81)) - p(si[12], n82)) + p(co[12], l82)) + p(co[6], l81),
         (((p(co[12], n82) - p(si[6], l81)) - p(co[6], n81)) + p(si[12], l82)) - kb0);
  } else {
    l51 = g21.hd + g21.gm, n51 = g21.gd + g21.hm, l52 = g22.hd + g22.gm, n52 = g22.gd + g22.hm;
    l71 = g11.gm - g11.hd, n71 = g11.hm - g11.gd, l72 = g12.gm - g12.hd, n72 = g12.gd - g12.hm;
    l81 = g21.gm - g21.hd, n81 = g21.hm - g21.gd, l82 = g22.gm - g22.hd, n82 = g22.gd - g22.hm;
    pair(7, (((ka2 - p(si[6], n71)) - p(co[12], l72)) + p(si[12], n72)) + p(co[6], l71),
         (((p(si[12], l72) + p(co[12], n72)) + p(si[6], l71)) + p(co[6], n71)) - kb2);
    pair(5, (((ka1 - p(si[3], n51)) - p(si[6], n52)) + p(co[6], l52)) + p(co[3], l51),
         (((p(co[6], n52) + p(si[6], l52)) + p(co[3], n51)) + p(si[3], l51)) - kb1);
    pair(8, (((ka0 - p(si[6], n81)) - p(co[12], l82)) + p(si[12], n82)) + p(co[6], l81),
         (((p(co[12], n82) + p(si[12], l82)) + p(co[6], n81)) + p(si[6], l81)) - kb0);
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
