// Length 64 by decimation in time on parts in three radix-4 passes: each column x_(r + 4 m)
// takes a 16-point transform as 4 x 4 (4-point steps on x_(r + 4 q + 16 m), twiddles of
// w_16), and 4-point steps across the four columns after their twiddles of w_64; the turns by
// odd multiples of 45 degrees in the form of `Turns`.
#pragma once

#include "butterflies/coprime_crossed.h"

namespace zor::butterflies {

inline namespace ZOR_VARIANT {

template <class Family, class V, EighthTurns Turns = EighthTurns::after_difference>
ZOR_INLINE Parts<V, 64> four_by_sixteen_parts(const Rows<V, 64>& x) {
  const auto four = [](auto, const Rows<V, 4>& row) ZOR_INLINED { return four_parts(row); };
  const auto sixteen = [&](const Rows<V, 16>& column) ZOR_INLINED {
    return cooley_tukey_parts<4, 4, RootsOfOrder<Family, 16>, Turns>(
        column, [](const Rows<V, 4>& quarter) ZOR_INLINED { return four_parts(quarter); }, four);
  };
  return cooley_tukey_parts<4, 16, RootsOfOrder<Family, 64>, Turns>(x, sixteen, four);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
