// The networks of the lengths 1 to 16 and 32 by one choice of algorithm per length, for families
// that differ in the networks of the powers of two and in the schedules of their symmetric pairs.
//
// A family F gives
// - F::power_of_two<S, V, N>(x): the network of 8, 16 or 32;
// - F::Prime<S, N>: the schedule of the prime lengths N;
// - F::Stage<S, N, s>: the schedule of the 3-point steps of 9 in stage s (0 the columns, 1 the
//   rows across them);
// - F::Group<S, N, g>: that of group g of a prime-factor length N (6 = 3 x 2, 10 = 5 x 2,
//   14 = 7 x 2, 12 = 3 x 4, 15 = 5 x 3), and F::Column<S, N>: that of its 3-point columns.
#pragma once

#include "butterflies/prime_factor.h"
#include "butterflies/radix.h"
#include "butterflies/roots.h"
#include "butterflies/symmetric_pairs.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

template <class F, Sign S, int N, class V>
ZOR_INLINE Rows<V, N> small_length_network(const Rows<V, N>& x) {
  if constexpr (N == 1) {
    return x;
  } else if constexpr (N == 2) {
    return two_point(x[0], x[1]);
  } else if constexpr (N == 4) {
    return four_point<S>(x[0], x[1], x[2], x[3]);
  } else if constexpr (N == 8 || N == 16 || N == 32) {
    return F::template power_of_two<S, V, N>(x);
  } else if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    return prime<typename F::template Prime<S, N>, S>(x);
  } else if constexpr (N == 9) {
    const auto columns = [](const Rows<V, 3>& column) ZOR_INLINED {
      return prime<typename F::template Stage<S, N, 0>, S>(column);
    };
    const auto rows = [](const Rows<V, 3>& row) ZOR_INLINED {
      return prime<typename F::template Stage<S, N, 1>, S>(row);
    };
    const auto twiddle_by = [](int j, int k, V z) ZOR_INLINED {
      using T = typename V::Scalar;
      return twiddle<TwiddleOrder::cosine_fused, S>(z, NinthRoots<T>::cosine[j * k],
                                                    NinthRoots<T>::sine[j * k]);
    };
    return cooley_tukey<3, 3>(x, columns, twiddle_by, rows);
  } else {
    constexpr int first = N == 12 ? 3 : N == 15 ? 5 : N / 2;
    constexpr int second = N / first;
    const auto groups = [](auto g, const Rows<V, first>& group) ZOR_INLINED {
      return prime<typename F::template Group<S, N, g>, S>(group);
    };
    const auto columns = [](const Rows<V, second>& column) ZOR_INLINED {
      if constexpr (second == 2) {
        return two_point(column[0], column[1]);
      } else if constexpr (second == 3) {
        return prime<typename F::template Column<S, N>, S>(column);
      } else {
        return four_point<S>(column[0], column[1], column[2], column[3]);
      }
    };
    return prime_factor<first, second>(x, groups, columns);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
