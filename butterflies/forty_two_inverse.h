// The inverse of Rader's scheme for 43, L = 42: the cosine half by prime factors, 7 x 3, and the
// sine half by one Cooley-Tukey step, 3 x 7 with twiddles.
//
// In the pair values of the products, U_k = Y_k + Y_(42-k) and i V_k = Y_k - Y_(42-k) at even k,
// i V_k and U_k at odd k (Y_k = (U_k + i V_k) / 2 either way; past the middle U_(42-k) = U_k,
// V_(42-k) = -V_k at even k and U_(42-k) = -U_k, V_(42-k) = V_k at odd k), the kernel's products
// reach the inverse as (U_k, V_k) at even k and (-V_k, U_k) at odd k. With p the output of the
// correlation and n = -p, output 3^n of the prime is E + i O from the even and the odd products:
//
// - Even: E_p = sum over r of Y_(2r) exp(2 pi i p r / 21), Y_0 the folded term D, as 7 x 3 by
//   prime factors: group m takes Y_(2 (3 j + 7 m)) at position j. Group 0 holds D and the pairs
//   (6, 36), (12, 30), (18, 24), so its 7-point transform starts from D and the pair values; groups
//   1 and 2 hold each other's mirrors, so the 7-point transforms of the U and of the V of group 1
//   give the sum and the difference of the two at every frequency, which the 3-point steps take.
// - Odd: i O at n = nu + 3 mu is the sum over k = k0 + 14 t of Y_k exp(2 pi i k n / 42) forward:
//   3-point transforms of each column k0 over t, the twiddles exp(2 pi i k0 nu / 42), and 7-point
//   transforms over k0 = 7 + 2 s, the mirrored columns k0 and 14 - k0 their pairs, then the sign
//   (-1)^mu. The pairs of columns (1, 13), (3, 11), (5, 9) go as the 3-point transforms of the U
//   and of the V of the first, whose twiddles are split rotations of their sum and difference;
//   column 7 holds Y_7, the middle product and Y_35, and its twiddles, sixth roots of unity, merge
//   with its 3-point step, which takes U_7 times sqrt(3) / 2 from the kernel.
#pragma once

#include "butterflies/parts.h"
#include "butterflies/rader.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

// `Schedule`: the order of the 7- and 3-point sums.
template <class Schedule>
struct FortyTwoByHalvesInverse {
  template <class Roots>
  static constexpr double im_scale(int f) {
    return f == 7 ? Roots::root(1, 3).sine : 1.0;
  }

  template <int P, int G, class Roots, class V>
  ZOR_INLINE static void sums(const V& d, const V& middle, const Rows<V, 21>& re,
                              const Rows<V, 21>& im, Parts<V, P>& parts) {
    using T = typename V::Scalar;
    static_assert(P == 43 && G == 3);
    constexpr T half = 0.5, h = static_cast<T>(Roots::root(1, 3).sine);
    // U_k and V_k of the products at 0 < k < 42.
    const auto u = [&](int k) ZOR_INLINED -> V {
      const int n = k < 21 ? k : 42 - k;
      const V& value = n % 2 == 0 ? re[n] : im[n];
      return k > 21 && n % 2 == 1 ? -value : value;
    };
    const auto v = [&](int k) ZOR_INLINED -> V {
      const int n = k < 21 ? k : 42 - k;
      const V value = n % 2 == 0 ? im[n] : -re[n];
      return k > 21 && n % 2 == 0 ? -value : value;
    };
    // The output p of a 7 x 3 prime-factor step at the frequencies k1 = p mod 7, k2 = p mod 3.
    constexpr auto at = [](int k1, int k2) { return (15 * k1 + 7 * k2) % 21; };

    // The cosine half.
    const auto group0 =
        symmetric_pairs<Schedule>(Folded<V, 7>{d, {u(6), u(12), u(18)}, {v(6), v(12), v(18)}});
    constexpr int group1[7] = {14, 20, 26, 32, 38, 2, 8};
    Rows<V, 7> us, vs;
    ZOR_UNROLL
    for (int j = 0; j < 7; ++j) us[j] = u(group1[j]), vs[j] = v(group1[j]);
    const Parts<V, 7> tu = prime_parts<Schedule>(us), tv = prime_parts<Schedule>(vs);
    Rows<V, 21> even;
    unrolled<7>([&](auto k1) ZOR_INLINED {
      // Group 0 at k1, and the sum and the difference (over i) of groups 1 and 2.
      V g0, sum, difference;
      if constexpr (k1 == 0) {
        g0 = group0.cosine[0], sum = tu[0], difference = tv[0];
      } else if constexpr (k1 < 4) {
        g0 = group0.cosine[k1] - group0.sine[k1];
        sum = tu[k1] - tv[7 - k1], difference = tv[k1] + tu[7 - k1];
      } else {
        constexpr int k = 7 - k1;
        g0 = group0.cosine[k] + group0.sine[k];
        sum = tu[k] + tv[7 - k], difference = tv[k] - tu[7 - k];
      }
      const V rest = g0 - rounded(half * sum), turned = rounded(h * difference);
      even[at(k1, 0)] = g0 + sum;
      even[at(k1, 1)] = rest - turned;
      even[at(k1, 2)] = rest + turned;
    });

    // The sine half: by nu, the centre (column 7) and the pairs s = 1, 2, 3 of columns 7 -+ 2 s,
    // sum over i and difference, of the 7-point transforms.
    Rows<V, 3> centre;
    Rows<Rows<V, 3>, 3> pair_sums, pair_differences;
    unrolled<3>([&](auto s) ZOR_INLINED {
      constexpr int k0 = 5 - 2 * s;
      const Parts<V, 3> pu = prime_parts<Schedule>(Rows<V, 3>{u(k0), u(k0 + 14), u(k0 + 28)});
      const Parts<V, 3> pv = prime_parts<Schedule>(Rows<V, 3>{v(k0), v(k0 + 14), v(k0 + 28)});
      pair_sums[0][s] = pv[0], pair_differences[0][s] = pu[0];
      // The split rotation of (Q, P) by 2 pi k0 nu / 42.
      const auto rotate = [&](auto nu, const V& p, const V& q) ZOR_INLINED {
        constexpr Angle<double> w = Roots::root(k0 * nu, 42);
        constexpr T c = static_cast<T>(w.cosine), sn = static_cast<T>(w.sine);
        pair_sums[nu][s] = rounded(c * q) - rounded(sn * p);
        pair_differences[nu][s] = rounded(sn * q) + rounded(c * p);
      };
      rotate(Constant<1>{}, pu[1] + pv[2], pv[1] - pu[2]);
      rotate(Constant<2>{}, pu[1] - pv[2], pv[1] + pu[2]);
    });
    const V v7 = v(7), scaled_u7 = u(7);
    const V rest7 = rounded(half * v7) + middle;
    centre[0] = v7 - middle;
    centre[1] = rest7 - scaled_u7;
    centre[2] = -(scaled_u7 + rest7);
    Rows<V, 21> odd;
    unrolled<3>([&](auto nu) ZOR_INLINED {
      const auto t = symmetric_pairs<Schedule>(Folded<V, 7>{
          centre[nu],
          {pair_sums[nu][0], pair_sums[nu][1], pair_sums[nu][2]},
          {pair_differences[nu][0], pair_differences[nu][1], pair_differences[nu][2]}});
      odd[nu] = t.cosine[0];
      unrolled<3>([&](auto m) ZOR_INLINED {
        constexpr int mu = m + 1;
        const V first = t.cosine[mu] + t.sine[mu], second = t.cosine[mu] - t.sine[mu];
        odd[nu + 3 * mu] = mu % 2 == 0 ? first : -first;
        odd[nu + 3 * (7 - mu)] = mu % 2 == 0 ? -second : second;
      });
    });

    // Output 3^n = E_(-n) + i O_n.
    unrolled<21>([&](auto n) ZOR_INLINED {
      constexpr int k = rader::power(3, n, 43);
      const V& e = even[(21 - n) % 21];
      if constexpr (2 * k < 43) {
        parts[k] = e, parts[43 - k] = -odd[n];
      } else {
        parts[43 - k] = e, parts[k] = odd[n];
      }
    });
  }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
