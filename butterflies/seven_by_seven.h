// Length 49 as 7 x 7 by decimation in time on parts: the 7-point transforms of the columns
// x_(a + 7 m), their cosine and sine parts turned together by w_49^(a k) for k = 1, 2 and 3, and
// 7-point transforms across the columns of each turned part.
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {

// The 7-point sums by their pairs in natural order, the sine sums all ascending.
struct NaturalPairsAscending : NaturalPairs {
  static constexpr Order sine(int p, int /*k*/) {
    return order({schedule::ascending(1, (p - 1) / 2)});
  }
};

inline namespace ZOR_VARIANT {

// Where `Directed`, the 7-point transform of one part row of k = 3 takes its sine sum of output 2
// as (s2 D_1 - s3 D_2) - s1 D_3: forward the row of sine parts, backward that of cosine parts.
template <class Family, class V, bool Directed = false, Sign S = forward>
ZOR_INLINE Parts<V, 49> seven_by_seven_parts(const Rows<V, 49>& x) {
  const auto seven = [](auto k, auto part, const Rows<V, 7>& row) {
    constexpr int own_part = S == forward ? 1 : 0;
    if constexpr (Directed && k == 3 && part == own_part) {
      return prime_parts<WithRoots<NaturalPairsAscending, FamilyPrimes<Family>::template Roots>>(
          row);
    } else {
      return prime_parts<CrossedSevenSchedule<Family>>(row);
    }
  };
  return cooley_tukey_parts<7, 7, RootsOfOrder<Family, 49>>(
      x, [&](const Rows<V, 7>& column) { return seven(Constant<0>{}, Constant<0>{}, column); },
      seven);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
