// Interleaved complex values (re, im, re, im, ...) to the parts of a split value and back, two
// vectors of pairs to one vector of each part. Wider than 16 bytes, a step that crosses the
// 16-byte blocks costs more than one within them, so that only whole blocks cross, and the lanes
// move within their blocks.
#pragma once

#ifndef ZOR_VARIANT
#error "This header belongs to the sources compiled for each variant."
#endif

#include <type_traits>

#include "butterflies/split.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::primitives::ZOR_VARIANT {

template <class V>
constexpr int block_lanes = 16 / int{sizeof(typename V::Scalar)};

// The values of `low` and then `high`, as a record C<V> of the two parts.
template <template <class> class C = butterflies::Split, class V>
ZOR_INLINE C<V> deinterleave(V low, V high) {
  if constexpr (V::bytes <= 16) {
    return {simd::evens(low, high), simd::odds(low, high)};
  } else {
    constexpr int B = block_lanes<V>;
    const V first = simd::evens<B>(low, high), second = simd::odds<B>(low, high);
    // Lane p of a block takes value p of the block's pairs, those of `first` before those of
    // `second`.
    const auto part = [&](auto imaginary) ZOR_INLINED {
      return simd::permute(first, second, [](int lane) {
        const int block = lane / B * B, p = lane % B;
        return (p < B / 2 ? block + 2 * p : V::lanes + block + 2 * p - B) + decltype(imaginary)();
      });
    };
    return {part(std::integral_constant<int, 0>{}), part(std::integral_constant<int, 1>{})};
  }
}

// The V::lanes values of x, a record of the two parts, to 2 V::lanes scalars from `to`.
template <class C, class V = decltype(C::re)>
ZOR_INLINE void store_interleaved(typename V::Scalar* to, C x) {
  if constexpr (V::bytes <= 16) {
    simd::store(to, simd::interleave_low(x.re, x.im));
    simd::store(to + V::lanes, simd::interleave_high(x.re, x.im));
  } else {
    constexpr int B = block_lanes<V>;
    // Pairs of the first and of the second half of every block.
    const auto pairs = [&](auto half) ZOR_INLINED {
      return simd::permute(x.re, x.im, [](int lane) {
        return lane / B * B + lane % B / 2 + (lane % 2 ? V::lanes : 0) + decltype(half)() * B / 2;
      });
    };
    const V low = pairs(std::integral_constant<int, 0>{});
    const V high = pairs(std::integral_constant<int, 1>{});
    simd::store(to, simd::interleave_low<B>(low, high));
    simd::store(to + V::lanes, simd::interleave_high<B>(low, high));
  }
}

}  // namespace zor::primitives::ZOR_VARIANT
