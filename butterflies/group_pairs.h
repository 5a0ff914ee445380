// The first stage of a prime-factor step whose transforms give whole structures of values rather
// than parts: the groups one to a vector or, where a vector holds two complex values, two side by
// side.
#pragma once

#include "butterflies/parts.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

// The prime-point transforms of the G groups of a prime-factor step, group g taking the inputs
// x((P g + G j) mod P G): kernel(z) of each, or, where a vector holds two complex values, of two
// groups side by side (a lone last one beside a copy of itself), every value taking the
// operations that it takes alone.
template <int G, int P, Lanes L, class V, class Result, class Kernel>
ZOR_INLINE void each_group(const Rows<V, P * G>& x, Result (&group)[G], Kernel kernel) {
  constexpr int n = P * G;
  if constexpr (!detail::side_by_side<L, V, P>()) {
    ZOR_UNROLL
    for (int g = 0; g < G; ++g) {
      Rows<V, P> z;
      ZOR_UNROLL
      for (int j = 0; j < P; ++j) z[j] = x[(P * g + G * j) % n];
      group[g] = kernel(z);
    }
  } else {
    using W = detail::Doubled<V>;
    ZOR_UNROLL
    for (int g = 0; g < G; g += 2) {
      const int h = g + 1 < G ? g + 1 : g;
      Rows<W, P> z;
      ZOR_UNROLL
      for (int j = 0; j < P; ++j) z[j] = simd::join(x[(P * g + G * j) % n], x[(P * h + G * j) % n]);
      Result high;
      split(kernel(z), group[g], h != g ? group[h] : high);
    }
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
