// Scaling a run of scalars in place on the variant's widest vectors.
#pragma once

#include <cstddef>

#include "simd/memory.h"

namespace zor::simd {
inline namespace ZOR_VARIANT {

// The `count` scalars at x times `factor` in place, each one rounded product: four vectors a step,
// so that the loop's count and branch are spread over four products, then single vectors, then
// single scalars.
template <class T>
ZOR_INLINE void scale_in_place(T* x, std::ptrdiff_t count, T factor) {
  using V = Pack<T>;
  const V f = V::broadcast(factor);
  const auto one = [&](std::ptrdiff_t i) { store(x + i, rounded(V::load(x + i) * f)); };
  std::ptrdiff_t i = 0;
  for (; i + 4 * V::lanes <= count; i += 4 * V::lanes) {
    one(i);
    one(i + V::lanes);
    one(i + 2 * V::lanes);
    one(i + 3 * V::lanes);
  }
  for (; i + V::lanes <= count; i += V::lanes) one(i);
  for (; i < count; ++i) x[i] *= factor;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::simd
