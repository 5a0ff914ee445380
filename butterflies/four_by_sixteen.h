// Length 64 by decimation in time on parts in three radix-4 passes: each column x_(r + 4 m)
// takes a 16-point transform as 4 x 4 (4-point steps on x_(r + 4 q + 16 m), twiddles of
// w_16), and 4-point steps across the four columns after their twiddles of w_64. Every twiddle is
// one of the octant roots of 64, whose sines of pi/16 and 3 pi/32 stand one unit low.
#pragma once

#include "butterflies/parts.h"

namespace zor::butterflies {

// The angles 2 pi e / 16 and 2 pi e / 64.
template <class T>
struct SixteenthRoots {
  static constexpr Angle<T> of(int e) { return root_of_64<T>(4 * e); }
};

template <class T>
struct SixtyFourthRoots {
  static constexpr Angle<T> of(int e) { return root_of_64<T>(e); }
};

inline namespace ZOR_VARIANT {

template <class V>
ZOR_INLINE Parts<V, 64> four_by_sixteen_parts(const Rows<V, 64>& x) {
  using T = typename V::Scalar;
  const auto four = [](auto, const Rows<V, 4>& row) ZOR_INLINED { return four_parts(row); };
  const auto sixteen = [&](const Rows<V, 16>& column) ZOR_INLINED {
    return cooley_tukey_parts<4, 4, SixteenthRoots<T>>(
        column, [](const Rows<V, 4>& quarter) ZOR_INLINED { return four_parts(quarter); }, four);
  };
  return cooley_tukey_parts<4, 16, SixtyFourthRoots<T>>(x, sixteen, four);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
