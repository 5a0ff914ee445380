// Vectors of a row's last, partial group: the first `scalars` lanes, the others read as zero and
// left untouched; a whole vector where they fill it.
#pragma once

#include "simd/memory.h"

namespace zor::primitives::ZOR_VARIANT {

template <class V>
ZOR_INLINE V load_part(const typename V::Scalar* from, int scalars) {
  return scalars >= V::lanes ? V::load(from) : simd::load_first<V>(from, scalars);
}

template <class V>
ZOR_INLINE void store_part(typename V::Scalar* to, V value, int scalars) {
  if (scalars >= V::lanes) {
    simd::store(to, value);
  } else {
    simd::store_first(to, value, scalars);
  }
}

}  // namespace zor::primitives::ZOR_VARIANT
