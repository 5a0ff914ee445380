// Length 50 as 25 x 2 by prime factors: each 25-point transform by decimation in time, 5 x 5, and
// the 2-point steps last. A 25-point transform takes from its columns' 5-point parts only the
// frequencies 0, 2 and 4: frequency 2 turns by w_25^(2 b) and frequency 4, the mirror of 1, by
// w_25^(4 b), so that outputs 1 and 3 modulo 5 come as the mirrors of 4 and 2.
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {

// The sine row of frequency 4 sums its centre first: (q_0 + s_14) + s_23. Where it is bracketed
// by direction, the forward one adds its first cosine sum's products before the centre:
// q_0 + (c_1 s_14 + c_2 s_23).
template <bool ProductsFirst = false>
struct CentreFirstSum : FusedAscending {
  static constexpr Order centre(int p) { return order({schedule::ascending(0, (p - 1) / 2)}); }
  static constexpr Order cosine(int p, int k) {
    if (ProductsFirst && k == 1) return order({chain({0}), schedule::ascending(1, (p - 1) / 2)});
    return FusedAscending::cosine(p, k);
  }
};

inline namespace ZOR_VARIANT {

// 25 points as 5 x 5: the columns x_(b + 5 a) by quarters, the sums across them by quarters, the
// turned frequencies 2 and 4 across them by their cosines, each turned part a row of its own;
// ProductsFirst brackets the first cosine sum of the sine row of frequency 4 by its products.
template <class Family, bool ProductsFirst = false, class V>
ZOR_INLINE Parts<V, 25> twenty_five_parts(const Rows<V, 25>& x) {
  Rows<Parts<V, 5>, 5> columns;
  ZOR_UNROLL
  for (int b = 0; b < 5; ++b) {
    Rows<V, 5> column;
    ZOR_UNROLL
    for (int a = 0; a < 5; ++a) column[a] = x[b + 5 * a];
    columns[b] = five_parts_by_quarters<CrossedSchedule<Family>>(column);
  }
  Parts<V, 25> parts;
  {
    Rows<V, 5> sums;
    ZOR_UNROLL
    for (int b = 0; b < 5; ++b) sums[b] = columns[b][0];
    const Parts<V, 5> z = five_parts_by_quarters<CrossedSchedule<Family>>(sums);
    ZOR_UNROLL
    for (int j = 0; j < 5; ++j) parts[5 * j] = z[j];
  }
  // Frequency k of column b as (P, Q) = (C_k, S_k) for k = 2 and (C_1, -S_1) for k = 4, turned:
  // P cos - Q sin and P sin + Q cos.
  unrolled<2>([&](auto at) ZOR_INLINED {
    constexpr int k = 2 * (at + 1);
    constexpr int cosine_slot = k == 2 ? 2 : 1, sine_slot = k == 2 ? 3 : 4;
    Rows<V, 5> p, q;
    p[0] = columns[0][cosine_slot];
    q[0] = k == 2 ? columns[0][sine_slot] : -columns[0][sine_slot];
    unrolled<4>([&](auto before) ZOR_INLINED {
      constexpr int b = before + 1;
      constexpr Angle<double> turn = Family::root(k * b, 25);
      const V c = columns[b][cosine_slot], s = columns[b][sine_slot];
      if constexpr (k == 2) {
        p[b] = turn.cosine * c - rounded(turn.sine * s);
        q[b] = turn.sine * c + rounded(turn.cosine * s);
      } else {
        p[b] = turn.cosine * c + rounded(turn.sine * s);
        q[b] = turn.sine * c - rounded(turn.cosine * s);
      }
    });
    const Parts<V, 5> tp = prime_parts<CrossedSchedule<Family>>(p);
    using SineRow = std::conditional_t<
        k == 2, CrossedSchedule<Family>,
        WithRoots<CentreFirstSum<ProductsFirst>, FamilyPrimes<Family>::template Roots>>;
    const Parts<V, 5> tq = prime_parts<SineRow>(q);
    // Output k + 5 j of the row pair is T(P)_j - i T(Q)_j; an output above 12 lands as the
    // mirror of 25 - k - 5 j, with its sine part negated.
    parts[k] = tp[0];
    parts[25 - k] = tq[0];
    unrolled<2>([&](auto j0) ZOR_INLINED {
      constexpr int j = j0 + 1, up = k + 5 * j, down = k + 5 * (5 - j);
      const V cp = tp[j], sp = tp[5 - j], cq = tq[j], sq = tq[5 - j];
      if constexpr (2 * up < 25) {
        parts[up] = cp - sq;
        parts[25 - up] = sp + cq;
      } else {
        parts[25 - up] = cp - sq;
        parts[up] = -(sp + cq);
      }
      if constexpr (2 * down < 25) {
        parts[down] = cp + sq;
        parts[25 - down] = cq - sp;
      } else {
        parts[25 - down] = cp + sq;
        parts[down] = sp - cq;
      }
    });
  });
  return parts;
}

// 50 as 25 x 2: the 25-point transforms of x_((25 r + 2 n) mod 50), then 2-point steps.
template <class Family, bool ProductsFirst = false, class V>
ZOR_INLINE Parts<V, 50> twenty_five_by_two_parts(const Rows<V, 50>& x) {
  return prime_factor_parts<25, 2>(
      x,
      [](auto, const Rows<V, 25>& half)
          ZOR_INLINED { return twenty_five_parts<Family, ProductsFirst>(half); },
      [](auto, const Rows<V, 2>& row) ZOR_INLINED { return two_parts(row); });
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
