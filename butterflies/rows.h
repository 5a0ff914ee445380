// The values that a network takes and gives, and turns of the complex plane by a quarter.
//
// A network works on one kind of value throughout: a vector of interleaved complex values, whose
// lanes hold (re, im) pairs, or a pair of vectors of real and imaginary parts. It knows neither the
// width nor the layout, only that values add, subtract, take real coefficients and turn by i.
#pragma once

#include <array>

#include "simd/shuffle.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

template <class V, int N>
using Rows = std::array<V, N>;

// The sign of the exponent of a transform: -1 forward, +1 backward. A network multiplies by
// sign * i wherever the forward transform multiplies by -i.
enum Sign { forward = -1, backward = 1 };

constexpr Sign opposite(Sign sign) { return sign == forward ? backward : forward; }

// The real factor that multiplies both parts of a value: the value's own vector type, or the
// part type of a split value.
template <class V>
struct FactorOf {
  using Type = V;
};

template <class V>
using Factor = typename FactorOf<V>::Type;

// The unrounded product of a factor and a value.
template <class V>
struct ProductOf {
  using Type = simd::Product<V>;
};

template <class V>
struct Itself {
  using Type = V;
};

// value * sign * i, exactly: a swap of the parts and a change of one sign.
template <Sign S, simd::IsPack V>
ZOR_INLINE V quarter_turn(V pairs) {
  const V swapped = simd::swap(pairs);
  return S == forward ? simd::flip_imaginary(swapped) : simd::flip_real(swapped);
}

// The same for a product whose factor is one real coefficient in every lane.
template <Sign S, simd::IsPack V>
ZOR_INLINE simd::Product<V> quarter_turn(simd::Product<V> product) {
  return {product.left, quarter_turn<S>(product.right)};
}

// A vector of complex constants from (re, im) pairs, one pair per complex lane.
template <simd::IsPack V, class... Parts>
ZOR_INLINE V pairs_of(Parts... parts) {
  static_assert(sizeof...(Parts) == V::lanes);
  return {typename V::Native{static_cast<typename V::Scalar>(parts)...}};
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
