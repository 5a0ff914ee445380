// The transform of any length from 2 to 16 on one kind of value, for the frames that take the
// radix as a template argument: powers of two by their radix-2 and radix-4 networks, primes by
// their symmetric pairs, 9 as 3 x 3 and the other composites by their coprime factors.
#pragma once

#include "butterflies/power_of_two.h"
#include "butterflies/prime_factor.h"
#include "butterflies/split.h"
#include "butterflies/symmetric_pairs.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

// The sqrt(1/2) of radix 8 by halves. The double is one unit in the last place below the nearest,
// 0x3FE6A09E667F3BCC, and results are reproduced only with it.
template <class T>
inline constexpr T halves_root = OctantRoots<T>::cosine[8];
template <>
inline constexpr double halves_root<double> = 0.7071067811865475;

// Radix 8 as two radix-4 halves: the odd half's differences meet sqrt(1/2) in two products,
// h (P + Q) and h (P - Q), each rounded and then added to and subtracted from the even half.
template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight_point_by_halves(const Rows<V, 8>& x) {
  using T = typename V::Scalar;
  constexpr T h = halves_root<T>;
  const Rows<V, 4> even = four_point<S>(x[0], x[2], x[4], x[6]);
  const V u = x[1] + x[5], b = x[1] - x[5];
  const V v = x[3] + x[7], d = x[3] - x[7];
  const V o0 = u + v;
  const V o2 = quarter_turn<S>(u - v);
  const V p = b - d;
  const V q = quarter_turn<S>(b + d);
  const V plus = rounded(h * (p + q));
  const V minus = rounded(h * (p - q));
  return {even[0] + o0, even[1] + plus, even[2] + o2, even[3] - minus,
          even[0] - o0, even[1] - plus, even[2] - o2, even[3] + minus};
}

template <class Schedule, Sign S, int N, class V>
ZOR_INLINE Rows<V, N> small_radix(const Rows<V, N>& x) {
  using T = typename V::Scalar;
  if constexpr (N == 1) {
    return x;
  } else if constexpr (N == 2) {
    return two_point(x[0], x[1]);
  } else if constexpr (N == 4) {
    return four_point<S>(x[0], x[1], x[2], x[3]);
  } else if constexpr (N == 8) {
    return eight_point_by_halves<S>(x);
  } else if constexpr (N == 16) {
    return sixteen_point_twiddled<TwiddleOrder::cosine_fused, S>(x, Unscaled{});
  } else if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    return prime<Schedule, S>(x);
  } else if constexpr (N == 9) {
    const auto three = [](const Rows<V, 3>& row) ZOR_INLINED { return prime<Schedule, S>(row); };
    const auto twiddle_by = [](int j, int k, V z) ZOR_INLINED {
      return twiddle<TwiddleOrder::cosine_fused, S>(z, NinthRoots<T>::cosine[j * k],
                                                    NinthRoots<T>::sine[j * k]);
    };
    return cooley_tukey<3, 3>(x, three, twiddle_by, three);
  } else {
    // 6 = 3 x 2, 10 = 5 x 2, 14 = 7 x 2, 12 = 3 x 4, 15 = 5 x 3.
    constexpr int first = N == 12 ? 3 : N == 15 ? 5 : N / 2;
    constexpr int second = N / first;
    static_assert(first * second == N && first > 2);
    const auto groups = [](auto, const Rows<V, first>& group)
                            ZOR_INLINED { return prime<Schedule, S>(group); };
    const auto columns = [](const Rows<V, second>& column)
                             ZOR_INLINED { return small_radix<Schedule, S, second>(column); };
    return prime_factor<first, second>(x, groups, columns);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
