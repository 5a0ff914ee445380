// Complex products, each part with one rounding on the variants that fuse: the product of the two
// real parts (real part) and of the first's imaginary part by the second's real part (imaginary
// part) is the fused one, the other is rounded first. A vector holds pairs (re, im); one value in
// scalar lanes rounds as every pair of a vector does.
#pragma once

#include "simd/shuffle.h"

namespace zor::simd {
inline namespace ZOR_VARIANT {

// a b, and a conj(b).
template <IsPack V>
ZOR_INLINE V multiply(V a, V b) {
  const V cross = rounded(swap(a) * duplicate_imaginary(b));
  return subtract_add(a * duplicate_real(b), cross);
}

template <IsPack V>
ZOR_INLINE V multiply_conjugate(V a, V b) {
  const V cross = rounded(swap(a) * duplicate_imaginary(b));
  return add_subtract(a * duplicate_real(b), cross);
}

// The same for a record of two scalars `re` and `im`.
template <class C>
  requires(!IsPack<C>)
ZOR_INLINE C multiply(C a, C b) {
  using L = Pack<decltype(a.re), sizeof(a.re)>;
  const L ar{a.re}, ai{a.im}, br{b.re}, bi{b.im};
  return {(ar * br - rounded(ai * bi)).native, (ai * br + rounded(ar * bi)).native};
}

template <class C>
  requires(!IsPack<C>)
ZOR_INLINE C multiply_conjugate(C a, C b) {
  using L = Pack<decltype(a.re), sizeof(a.re)>;
  const L ar{a.re}, ai{a.im}, br{b.re}, bi{b.im};
  return {(ar * br + rounded(ai * bi)).native, (ai * br - rounded(ar * bi)).native};
}

}  // namespace ZOR_VARIANT
}  // namespace zor::simd
