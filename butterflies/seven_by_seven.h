// Length 49 as 7 x 7 by decimation in time on parts: the 7-point transforms of the columns
// x_(a + 7 m), their cosine and sine parts turned together by w_49^(a k) for k = 1, 2 and 3, and
// 7-point transforms across the columns of each turned part.
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {

inline namespace ZOR_VARIANT {

template <class Family, class V>
ZOR_INLINE Parts<V, 49> seven_by_seven_parts(const Rows<V, 49>& x) {
  const auto seven = [](auto, const Rows<V, 7>& row) {
    return prime_parts<CrossedSevenSchedule<Family>>(row);
  };
  return cooley_tukey_parts<7, 7, RootsOfOrder<Family, 49>>(
      x, [&](const Rows<V, 7>& column) { return seven(0, column); }, seven);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
