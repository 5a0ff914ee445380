// Lengths 48, 56, 60 and 63 by prime factors whose first stage gives cosine and sine parts and
// whose later stages transform each part row apart and cross them (parts.h): 16 x 3, 7 x 8,
// (3 x 5) x 4 and 7 x 9. The blocks here are the forms that these lengths fix: the 8-point
// transform with its two products by sqrt(1/2) taken apart, the 16-point transform over it, the
// 7-point transform by its pairs in natural order and the 9-point transform through the
// frequency-2 members of its classes.
#pragma once

#include "butterflies/parts.h"
#include "butterflies/stored_roots.h"

namespace zor::butterflies {

// The 7-point sums by their pairs in natural order: X_0 = ((a_2 + a_3) + a_1) + x_0, each
// cosine sum a chain from the centre, the sine sums ascending but for output 2, which adds the
// product of pair 1 to the chain of pairs 2 and 3.
struct NaturalPairs {
  static constexpr Order centre(int /*p*/) { return order({chain({2, 3, 1, 0})}); }
  static constexpr Order cosine(int p, int /*k*/) {
    return order({schedule::ascending(0, (p - 1) / 2)});
  }
  static constexpr Order sine(int p, int k) {
    if (p == 7 && k == 2) return order({chain({1}), chain({2, 3})});
    return order({schedule::ascending(1, (p - 1) / 2)});
  }
  static constexpr bool lone_sine_unrounded = false;
};

// Each network takes the roots that its family stores: a StoredRoots, with root(m, M) of any
// order and the roots of its primes' pairs.
template <class Family>
struct FamilyPrimes {
  template <class T, int P>
  using Roots = typename Family::template Prime<P>;
};

// The 3- and 5-point sums in ascending order: X_0 = (a_1 + ...) + x_0, the cosine sums chains
// from the centre, the sine sums from the rounded product of pair 1.
template <class Family>
using CrossedSchedule = WithRoots<FusedAscending, FamilyPrimes<Family>::template Roots>;
template <class Family>
using CrossedSevenSchedule = WithRoots<NaturalPairs, FamilyPrimes<Family>::template Roots>;

// The family's roots of order M as cooley_tukey_parts takes them.
template <class Family, int M>
struct RootsOfOrder {
  static constexpr Angle<double> of(int e) { return Family::root(e, M); }
};

inline namespace ZOR_VARIANT {

// A product that two sums take: fused into each where the variant fuses, else rounded once.
template <class Product>
ZOR_INLINE auto taken_twice(const Product& product) {
  if constexpr (simd::fuses) {
    return product;
  } else {
    return rounded(product);
  }
}

// The 8-point transform from b_n = y_n + y_(n+4) and d_n = y_n - y_(n+4): u = h d_1 - h d_3 and
// v = h d_1 + h d_3 from the two products apart, one rounded and the other fused where the
// variant fuses (h d_3 rounded, or h d_1 with RoundFirst); C_1 = d_0 + u, S_1 = d_2 + v,
// C_3 = d_0 - u, S_3 = v - d_2, C_2 = b_0 - b_2 and S_2 = b_1 - b_3.
template <class Family, bool RoundFirst = false, class V>
ZOR_INLINE Parts<V, 8> eight_parts_apart(const Rows<V, 8>& y) {
  constexpr double h = Family::root(1, 8).cosine;
  Rows<V, 4> b, d;
  ZOR_UNROLL
  for (int n = 0; n < 4; ++n) {
    b[n] = y[n] + y[n + 4];
    d[n] = y[n] - y[n + 4];
  }
  V u, v;
  if constexpr (RoundFirst) {
    const V m1 = rounded(h * d[1]);
    const auto m3 = taken_twice(h * d[3]);
    u = m1 - m3;
    v = m1 + m3;
  } else {
    const V m3 = rounded(h * d[3]);
    const auto m1 = taken_twice(h * d[1]);
    u = m1 - m3;
    v = m1 + m3;
  }
  const V e02 = b[0] + b[2], e13 = b[1] + b[3];
  return {e02 + e13, d[0] + u, b[0] - b[2], d[0] - u, e02 - e13, v - d[2], b[1] - b[3], d[2] + v};
}

// The 16-point transform from a_j = z_j + z_(j+8) and b_j = z_j - z_(j+8): the even outputs are
// the 8-point transform of the a_j (h a_1-difference rounded); the odd ones turn b_2, b_6 by
// sqrt(1/2) and the pairs b_1, b_5 and b_3, b_7 by pi/8 and 3 pi/8 (alpha_j - i beta_j), each
// with one product rounded and the other fused.
template <class Family, class V>
ZOR_INLINE Parts<V, 16> sixteen_parts(const Rows<V, 16>& z) {
  constexpr double h = Family::root(1, 8).cosine;
  constexpr double c = Family::root(1, 16).cosine, s = Family::root(1, 16).sine;
  Rows<V, 8> a, b;
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) {
    a[j] = z[j] + z[j + 8];
    b[j] = z[j] - z[j + 8];
  }
  const Parts<V, 8> even = eight_parts_apart<Family, true>(a);
  Parts<V, 16> parts;
  ZOR_UNROLL
  for (int k = 0; k < 8; ++k) parts[2 * k] = even[k];
  const V h2 = rounded(h * b[2]);
  const auto h6 = taken_twice(h * b[6]);
  const V e = h6 - h2, f = h6 + h2;
  const V p = b[0] - e, p2 = b[0] + e, q = b[4] + f, q2 = b[4] - f;
  const V alpha1 = c * b[1] - rounded(s * b[5]);
  const V beta1 = rounded(s * b[1]) + c * b[5];
  const V alpha3 = rounded(s * b[3]) - c * b[7];
  const V beta3 = rounded(c * b[3]) + s * b[7];
  const V sigma = alpha1 + alpha3, sigma2 = alpha1 - alpha3;
  const V tau = beta1 + beta3, tau2 = beta1 - beta3;
  parts[1] = p + sigma;
  parts[7] = p - sigma;
  parts[3] = p2 + tau2;
  parts[5] = p2 - tau2;
  parts[15] = q + tau;
  parts[9] = tau - q;
  parts[13] = sigma2 - q2;
  parts[11] = q2 + sigma2;
  return parts;
}

// The 9-point transform as 3 x 3: 3-point steps over the classes u_r, u_(r+3), u_(r+6) give
// their sums t_r and the parts p_r, q_r of frequency 1; across the classes the sums give outputs
// 0 and 3, and the frequency-2 members p_r + i q_r, turned by w^(2 r), give outputs 2, 5 and 8
// (the parts of 2, 4 and 1).
template <class Family, class V>
ZOR_INLINE Parts<V, 9> nine_parts_by_second_frequency(const Rows<V, 9>& u) {
  constexpr double half = 0.5, root = Family::root(1, 3).sine;
  constexpr Angle<double> turn1 = Family::root(2, 9), turn2 = Family::root(4, 9);
  Rows<V, 3> t, p, q;
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const V sum = u[r + 3] + u[r + 6];
    t[r] = u[r] + sum;
    p[r] = u[r] - half * sum;
    q[r] = rounded(root * (u[r + 3] - u[r + 6]));
  }
  // The turned members as cosine and sine parts: cos p + sin q and sin p - cos q.
  const V c1 = rounded(turn1.cosine * p[1]) + turn1.sine * q[1];
  const V s1 = rounded(turn1.sine * p[1]) - turn1.cosine * q[1];
  const V c2 = rounded(turn2.sine * q[2]) + turn2.cosine * p[2];
  const V s2 = rounded(turn2.sine * p[2]) - turn2.cosine * q[2];
  const V outer = t[1] + t[2];
  const V sc = c1 + c2, dc = c1 - c2, ss = s1 + s2, ds = s1 - s2;
  // Class 0 is (p_0, -q_0); tq holds the sine part of its 3-point cosine step negated.
  const V tc = p[0] - half * sc, tq = q[0] + half * ss;
  const V uc = rounded(root * dc), us = rounded(root * ds);
  Parts<V, 9> parts;
  parts[0] = t[0] + outer;
  parts[3] = t[0] - half * outer;
  parts[6] = rounded(root * (t[1] - t[2]));
  parts[2] = p[0] + sc;
  parts[7] = ss - q[0];
  parts[4] = tc - us;
  parts[5] = tq - uc;
  parts[1] = tc + us;
  parts[8] = tq + uc;
  return parts;
}

// 48 as 16 x 3: the 16-point transforms of x_((16 g + 3 m) mod 48), then 3-point steps on each
// part row.
template <class Family>
inline constexpr auto sixteen_of_forty_eight =
    [](auto, const auto& group) ZOR_INLINED { return sixteen_parts<Family>(group); };
template <class Family>
inline constexpr auto three_of_forty_eight =
    [](auto, const auto& row) ZOR_INLINED { return prime_parts<CrossedSchedule<Family>>(row); };

template <class Family, class V, Lanes L = Lanes::one>
ZOR_INLINE Parts<V, 48> sixteen_by_three_parts(const Rows<V, 48>& x) {
  return prime_factor_parts<16, 3, L>(x, sixteen_of_forty_eight<Family>,
                                      three_of_forty_eight<Family>);
}

// The same in the paired form of the codelets' frame.
template <class Family, class V, class Take>
ZOR_INLINE void sixteen_by_three_paired_parts(const Rows<V, 48>& x, Take take) {
  prime_factor_paired_parts<16, 3>(x, sixteen_of_forty_eight<Family>, three_of_forty_eight<Family>,
                                   take);
}

// 56 as 7 x 8: the 7-point transforms of x_((7 g + 8 m) mod 56), then 8-point steps.
template <class Family, class V>
ZOR_INLINE Parts<V, 56> seven_by_eight_parts(const Rows<V, 56>& x) {
  return prime_factor_parts<7, 8>(
      x,
      [](auto, const Rows<V, 7>& group) {
        return prime_parts<CrossedSevenSchedule<Family>>(group);
      },
      [](auto, const Rows<V, 8>& row) { return eight_parts_apart<Family>(row); });
}

// 60 as 15 x 4: the 15-point transform of each slice x_((15 g + 4 m) mod 60) as 3 x 5, the
// 5-point transform of the 3-point sums by quarters and those of its parts by cosines; then
// 4-point steps across the slices.
template <class Family>
inline constexpr auto fifteen_of_sixty = [](auto, const auto& slice) ZOR_INLINED {
  return prime_factor_parts<3, 5>(
      slice,
      [](auto, const auto& group)
          ZOR_INLINED { return prime_parts<CrossedSchedule<Family>>(group); },
      [](auto slot, const auto& row) ZOR_INLINED {
        if constexpr (slot == 0) {
          return five_parts_by_quarters<CrossedSchedule<Family>>(row);
        } else {
          return prime_parts<CrossedSchedule<Family>>(row);
        }
      });
};
inline constexpr auto four_of_sixty = [](auto, const auto& row)
                                          ZOR_INLINED { return four_parts(row); };

template <class Family, class V, Lanes L = Lanes::one>
ZOR_INLINE Parts<V, 60> fifteen_by_four_parts(const Rows<V, 60>& x) {
  return prime_factor_parts<15, 4, L>(x, fifteen_of_sixty<Family>, four_of_sixty);
}

// The same in the paired form of the codelets' frame.
template <class Family, class V, class Take>
ZOR_INLINE void fifteen_by_four_paired_parts(const Rows<V, 60>& x, Take take) {
  prime_factor_paired_parts<15, 4>(x, fifteen_of_sixty<Family>, four_of_sixty, take);
}

// 63 as 7 x 9: the 7-point transforms of x_((7 g + 9 m) mod 63), then 9-point steps.
template <class Family, class V>
ZOR_INLINE Parts<V, 63> seven_by_nine_parts(const Rows<V, 63>& x) {
  return prime_factor_parts<7, 9>(
      x,
      [](auto, const Rows<V, 7>& group) {
        return prime_parts<CrossedSevenSchedule<Family>>(group);
      },
      [](auto, const Rows<V, 9>& row) { return nine_parts_by_second_frequency<Family>(row); });
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
