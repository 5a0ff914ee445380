// Lengths that are products of coprime factors, by prime-factor steps on the parts of their
// factors: 2, 4 and 8 by sums and differences, 9 as 3 x 3, odd primes by their symmetric pairs.
// The passes run in the order given, and their parts stay apart until the composite's own.
#pragma once

#include "butterflies/parts.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

// The parts of one factor, its prime sums in the order of `Schedule`.
template <class Schedule, class V, std::size_t L>
ZOR_INLINE Parts<V, L> factor_parts(const Rows<V, L>& a) {
  if constexpr (L == 2) {
    return two_parts(a);
  } else if constexpr (L == 4) {
    return four_parts(a);
  } else if constexpr (L == 8) {
    return eight_parts(a);
  } else if constexpr (L == 9) {
    return nine_parts(a);
  } else {
    return prime_parts<Schedule>(a);
  }
}

// The parts of a length that is the product of `Passes`, coprime, the first pass over the
// groups of the input map of `prime_factor`, two transforms side by side where a vector holds two.
template <class Schedule, int First, int... Rest, class V, std::size_t N>
ZOR_INLINE Parts<V, N> coprime_parts(const Rows<V, N>& x) {
  if constexpr (sizeof...(Rest) == 0) {
    static_assert(First == int{N});
    return factor_parts<Schedule>(x);
  } else {
    constexpr int rest = int{N} / First;
    return prime_factor_parts<First, rest, Lanes::two>(
        x, [](auto, const auto& group) ZOR_INLINED { return factor_parts<Schedule>(group); },
        [](auto, const auto& row) ZOR_INLINED { return coprime_parts<Schedule, Rest...>(row); });
  }
}

// How 35 takes the 7-point transform of its row of sums by Rader's scheme: by 3-point steps
// over the squares and their negatives with the kernel aligned on output 2, or through the 6-point
// transform with the kernel of frequencies 1 and 2 turned by 30 and 60 degrees.
enum class SevenOfSums { by_squares, turned };

// 35 as 5 x 7: the 5-point transforms by quarters, the 7-point transform of the row of their
// sums by Rader's scheme and those of the cosine and sine parts by symmetric pairs.
template <class Schedule, SevenOfSums Sums, class V>
ZOR_INLINE Parts<V, 35> thirty_five_parts(const Rows<V, 35>& x) {
  return prime_factor_parts<5, 7>(
      x, [](auto, const Rows<V, 5>& group) { return five_parts_by_quarters<Schedule>(group); },
      [](auto slot, const Rows<V, 7>& row) {
        if constexpr (slot != 0) {
          return prime_parts<Schedule>(row);
        } else if constexpr (Sums == SevenOfSums::by_squares) {
          return seven_parts_by_rader(row);
        } else {
          return seven_parts_by_turned_rader(row);
        }
      });
}

// The whole transform.
template <class Schedule, Sign S, int... Passes, class V, std::size_t N>
ZOR_INLINE Rows<V, N> coprime(const Rows<V, N>& x) {
  return finish_parts<S>(coprime_parts<Schedule, Passes...>(x));
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
