// The unfused batched networks of 25 = 5 x 5 in time: double precision's on the columns' cosine
// and sine parts, single precision's on the real parts of the twiddled columns.
#pragma once

#include "butterflies/batched.h"
#include "butterflies/held_factors.h"
#include "butterflies/unfused_factors.h"

namespace zor::butterflies {

// The factors that the 25s take from the set C, held.
template <class C>
struct UnfusedTwentyFiveFactors {
  using F = HeldFactor<std::remove_cvref_t<decltype(C::quarter)>>;
  F quarter{C::quarter}, sqrt5_4{C::sqrt5_4}, sin72{C::sin72}, sin36{C::sin36};
  F half_sin72{C::half_sin72}, half_sin36{C::half_sin36}, cos72{C::cos72}, cos36{C::cos36};
  decltype(held_factors(C::cos25)) cos25 = held_factors(C::cos25), sin25 = held_factors(C::sin25);
  decltype(held_factors(C::twice_cos25)) twice_cos25 = held_factors(C::twice_cos25);
  decltype(held_factors(C::twice_sin25)) twice_sin25 = held_factors(C::twice_sin25);
};

template <class C>
inline constexpr UnfusedTwentyFiveFactors<C> unfused_twenty_five_factors{};

inline namespace ZOR_VARIANT {

// 25 = 5 x 5 in time: the columns' cosine and sine parts kept apart (the sines of columns 1 to 4
// at half scale), the sixteen twiddles as four real products each on them, then row 0 as a column
// and each mirrored pair of rows 1 to 4 from one row: P = Ac - sign Bs, Q = Bc + sign As. The rows
// are read from a source x (see RowOf) where the columns need them, output k handed to
// store(k, y_k) as its pair forms; every row is read before the first output.
template <Sign S, class V, class C = UnfusedFactorsOf<V>, class X, class Store>
ZOR_INLINE void unfused_twenty_five_to(const X& x, Store&& store) {
  const auto& k = untraced(unfused_twenty_five_factors<C>);
  constexpr bool fwd = S == forward;
  const auto p = [](const auto& factor, V v) ZOR_INLINED { return rounded(factor * v); };
  struct Column {
    V sum, r1, r2, s1, s2;
  };
  // A column in the form of the 5 of 10, its sines by (s72, s36).
  const auto column = [&](V c0, V c1, V c2, V c3, V c4, const auto& s72,
                          const auto& s36) ZOR_INLINED {
    const V sa = c1 + c4, sb = c2 + c3, da = c1 - c4, db = c2 - c3;
    const V t = sa + sb, m = c0 - p(k.quarter, t), e = p(k.sqrt5_4, sa - sb);
    return Column{c0 + t, m + e, m - e, p(s72, da) + p(s36, db), p(s36, da) - p(s72, db)};
  };
  Column col[5];
  ZOR_UNROLL
  for (int j = 0; j < 5; ++j) {
    col[j] = j == 0 ? column(x[0], x[5], x[10], x[15], x[20], k.sin72, k.sin36)
                    : column(x[j], x[j + 5], x[j + 10], x[j + 15], x[j + 20], k.half_sin72,
                             k.half_sin36);
  }
  // Row r of the twiddled columns as Z = A + i B.
  const auto twiddled_row = [&](int r, V* a, V* b) ZOR_INLINED {
    const bool low = r <= 2;
    ZOR_UNROLL
    for (int j = 0; j < 5; ++j) {
      const V rr = low ? (r == 1 ? col[j].r1 : col[j].r2) : (r == 4 ? col[j].r1 : col[j].r2);
      const V ss = low ? (r == 1 ? col[j].s1 : col[j].s2) : (r == 4 ? col[j].s1 : col[j].s2);
      if (j == 0) {
        a[0] = rr;
        b[0] = (low == fwd) ? -ss : ss;
        continue;
      }
      // m = j r, and 16 by the factors of 9 with the sine's sign turned.
      const int m = j * r == 16 ? 9 : j * r;
      const bool cos_negative = 4 * m > 25, sin_negative = j * r == 16;
      const V cr = signed_product(cos_negative, k.cos25[m], rr);
      const V sr = signed_product(sin_negative, k.sin25[m], rr);
      const V cs = signed_product(cos_negative, k.twice_cos25[m], ss);
      const V sn = signed_product(sin_negative, k.twice_sin25[m], ss);
      if (low) {
        a[j] = cr - sn;
        b[j] = fwd ? -(sr + cs) : sr + cs;
      } else {
        a[j] = cr + sn;
        b[j] = fwd ? cs - sr : sr - cs;
      }
    }
  };
  const auto pair = [&](int k, V pp, V q) ZOR_INLINED {
    const V t = times_i(q);
    store(k, pp + t);
    store(25 - k, pp - t);
  };
  const Column row0 =
      column(col[0].sum, col[1].sum, col[2].sum, col[3].sum, col[4].sum, k.sin72, k.sin36);
  store(0, row0.sum);
  // X[5] = (M' + E') + sign i S'1 and X[10] = (M' - E') + sign i S'2.
  const auto sign_i = [&](int k, V r, V s) ZOR_INLINED {
    store(k, r + quarter_turn<S>(s));
    store(25 - k, r - quarter_turn<S>(s));
  };
  sign_i(5, row0.r1, row0.s1);
  sign_i(10, row0.r2, row0.s2);
  // Each row as it is formed, rows 2 and 3 first: they are the only readers of the columns' r2
  // and s2, whose registers they free.
  constexpr int rows[4] = {2, 3, 1, 4};
  ZOR_UNROLL
  for (int order = 0; order < 4; ++order) {
    const int r = rows[order];
    V A[5], B[5];
    twiddled_row(r, A, B);
    const V asa = A[1] + A[4], asb = A[2] + A[3], bsa = B[1] + B[4], bsb = B[2] + B[3];
    const V ada = A[1] - A[4], adb = A[2] - A[3], bda = B[1] - B[4], bdb = B[2] - B[3];
    const V at = asa + asb, bt = bsa + bsb;
    pair(r, A[0] + at, B[0] + bt);
    const V as1 = p(k.sin72, ada) + p(k.sin36, adb), bs1 = p(k.sin72, bda) + p(k.sin36, bdb);
    // P = Ac - sign Bs and Q = Bc + sign As.
    const auto combine = [&](int k, V ac, V bc, V as, V bs) ZOR_INLINED {
      pair(k, fwd ? ac + bs : ac - bs, fwd ? bc - as : bc + as);
    };
    if (r <= 2) {
      const V am = A[0] - p(k.quarter, at), ae = p(k.sqrt5_4, asa - asb);
      const V bm = B[0] - p(k.quarter, bt), be = p(k.sqrt5_4, bsa - bsb);
      const V as2 = p(k.sin36, ada) - p(k.sin72, adb), bs2 = p(k.sin36, bda) - p(k.sin72, bdb);
      combine(r + 5, am + ae, bm + be, as1, bs1);
      combine(r + 10, am - ae, bm - be, as2, bs2);
    } else {
      const V ac = (A[0] + p(k.cos72, asa)) - p(k.cos36, asb);
      const V bc = (B[0] + p(k.cos72, bsa)) - p(k.cos36, bsb);
      combine(r + 5, ac, bc, as1, bs1);
    }
  }
}

// Single precision's 25 = 5 x 5 in time: the columns' 5-point butterflies, the sines of columns 1
// to 4 at half scale, the twiddles as two real parts U and V of each column's outputs, then per
// first-stage frequency the 5-point transforms of the U and of the V sequences crossed into the
// cosine sums E and sine sums S, y_k = E_k -+ i S_k; the V pair differences enter the even parts
// one product at a time. The two directions group eight of the sums each in an order of its own.
// From a source and to a store as double precision's.
template <Sign S, class V, class C = UnfusedFactorsOf<V>, class X, class Store>
ZOR_INLINE void unfused_twenty_five_by_parts_to(const X& x, Store&& store) {
  const auto& k = untraced(unfused_twenty_five_factors<C>);
  constexpr bool fwd = S == forward;
  const auto p = [](const auto& factor, V v) ZOR_INLINED { return rounded(factor * v); };
  struct Butterfly {
    V s1, d1, s2, d2, t, m, h;
  };
  const auto butterfly = [&](V a, V b1, V b2, V b3, V b4) ZOR_INLINED {
    const V s1 = b1 + b4, d1 = b1 - b4, s2 = b2 + b3, d2 = b2 - b3, t = s1 + s2;
    return Butterfly{s1, d1, s2, d2, t, a - p(k.quarter, t), p(k.sqrt5_4, s1 - s2)};
  };
  // The columns: sums, pair sums P1, P2 and pair differences R1, R2 (halved past column 0).
  V sum[5], p1[5], p2[5], r1[5], r2[5];
  ZOR_UNROLL
  for (int q = 0; q < 5; ++q) {
    const V top = x[q];
    const Butterfly c = butterfly(top, x[q + 5], x[q + 10], x[q + 15], x[q + 20]);
    const auto &s72 = q == 0 ? k.sin72 : k.half_sin72, &s36 = q == 0 ? k.sin36 : k.half_sin36;
    sum[q] = top + c.t, p1[q] = c.m + c.h, p2[q] = c.m - c.h;
    r1[q] = p(s72, c.d1) + p(s36, c.d2), r2[q] = p(s36, c.d1) - p(s72, c.d2);
  }
  // u[q] and v[q] of frequency f: B[q][f] = U -+ i V, by four products with the signed cos and sin
  // of 2 pi e / 25, e = q f, those of 9 with the sine turned for 16.
  const auto parts = [&](int f, V* u, V* v) ZOR_INLINED {
    const bool main = f <= 2;
    const V* pp = f == 1 || f == 4 ? p1 : p2;
    const V* hp = f == 1 || f == 4 ? r1 : r2;
    u[0] = pp[0];
    v[0] = main ? hp[0] : V{} - hp[0];
    ZOR_UNROLL
    for (int q = 1; q <= 4; ++q) {
      const int e = q * f == 16 ? 9 : q * f;
      const bool cos_negative = 4 * e > 25, sin_negative = q * f == 16;
      const V cp = signed_product(cos_negative, k.cos25[e], pp[q]);
      const V sp = signed_product(sin_negative, k.sin25[e], pp[q]);
      const V ch = signed_product(cos_negative, k.twice_cos25[e], hp[q]);
      const V sh = signed_product(sin_negative, k.twice_sin25[e], hp[q]);
      u[q] = main ? cp - sh : cp + sh;
      v[q] = main ? sp + ch : sp - ch;
    }
  };
  // y_k = E - i S forward, E + i S backward, and y_(25-k) the other.
  const auto pair = [&](int k, V e, V s) ZOR_INLINED {
    const V turned = times_i(s);
    store(fwd ? 25 - k : k, e + turned);
    store(fwd ? k : 25 - k, e - turned);
  };
  {
    const Butterfly z = butterfly(sum[0], sum[1], sum[2], sum[3], sum[4]);
    store(0, sum[0] + z.t);
    pair(5, z.m + z.h, p(k.sin72, z.d1) + p(k.sin36, z.d2));
    pair(10, z.m - z.h, p(k.sin36, z.d1) - p(k.sin72, z.d2));
  }
  const auto sequence = [&](const V* w)
                            ZOR_INLINED { return butterfly(w[0], w[1], w[2], w[3], w[4]); };
  // Each frequency as its parts are formed, 2 and 3 first: they are the only readers of the
  // columns' P2 and R2, whose registers they free.
  const auto low = [&](int f) ZOR_INLINED {
    V u[5], v[5];
    parts(f, u, v);
    const Butterfly a = sequence(u), b = sequence(v);
    const V ru1 = p(k.sin72, a.d1) + p(k.sin36, a.d2);
    const V ru2 = p(k.sin36, a.d1) - p(k.sin72, a.d2);
    const V s36 = p(k.sin36, b.d2), s72 = p(k.sin72, b.d1);
    const V t72 = p(k.sin72, b.d2), t36 = p(k.sin36, b.d1);
    pair(f, u[0] + a.t, v[0] + b.t);
    if (f == 1 || !fwd) {
      pair(f + 5, ((a.m - s36) + a.h) - s72, ru1 + (b.m + b.h));
      pair(f + 10, ((a.m - a.h) + t72) - t36, ru2 + (b.m - b.h));
    } else {
      pair(f + 5, ((a.m + a.h) - s36) - s72, (b.m + ru1) + b.h);
      pair(f + 10, ((a.m + t72) - a.h) - t36, b.m + (ru2 - b.h));
    }
  };
  const auto high = [&](int f) ZOR_INLINED {
    V uu[5], vv[5];
    parts(f, uu, vv);
    const V su1 = uu[1] + uu[4], du1 = uu[1] - uu[4], su2 = uu[2] + uu[3], du2 = uu[2] - uu[3];
    const V sv1 = vv[1] + vv[4], dv1 = vv[1] - vv[4], sv2 = vv[2] + vv[3], dv2 = vv[2] - vv[3];
    pair(f, uu[0] + (su1 + su2), vv[0] + (sv1 + sv2));
    const V c36u = p(k.cos36, su2), c72u = p(k.cos72, su1), c36v = p(k.cos36, sv2);
    const V c72v = p(k.cos72, sv1), s36v = p(k.sin36, dv2), s72v = p(k.sin72, dv1);
    const V s72u = p(k.sin72, du1), s36u = p(k.sin36, du2);
    V e, s;
    if (fwd && f == 4) {
      e = (((uu[0] - c36u) - s36v) - s72v) + c72u;
      s = vv[0] + (((s72u - c36v) + s36u) + c72v);
    } else if (fwd) {
      e = (((uu[0] - s72v) - s36v) - c36u) + c72u;
      s = (((c72v + s72u) - c36v) + s36u) + vv[0];
    } else if (f == 4) {
      e = (((uu[0] - c36u) - s36v) + c72u) - s72v;
      s = (((s36u - c36v) + s72u) + c72v) + vv[0];
    } else {
      e = (((uu[0] - c36u) - s36v) - s72v) + c72u;
      s = (((s36u - c36v) + c72v) + s72u) + vv[0];
    }
    pair(f + 5, e, s);
  };
  low(2);
  high(3);
  low(1);
  high(4);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
