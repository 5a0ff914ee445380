// Factors that a network reads from memory as whole vectors. AVX2 and AVX broadcast every constant
// vector into a register from its one value, again at nearly every use where the registers are
// short, and copy it before each fused step that would overwrite it; a factor laid out as a vector
// of itself, at an address the compiler cannot trace, is read whole instead, most often as the
// memory operand of the step that takes it. The products and their roundings are those of the
// constant.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "simd/pack.h"

namespace zor::butterflies {

// A factor laid out as a vector of itself, as wide as the widest vector: the value given, rounded
// to T.
template <class T>
struct HeldFactor {
  template <class U>
  constexpr HeldFactor(U factor) {
    for (T& lane : lanes) lane = static_cast<T>(factor);
  }

  alignas(64) T lanes[64 / sizeof(T)] = {};
};

// The factors of a table, held.
template <class T, std::size_t N, std::size_t... I>
constexpr std::array<HeldFactor<T>, N> held_factors(const T (&factors)[N],
                                                    std::index_sequence<I...> /*at*/) {
  return {HeldFactor<T>(factors[I])...};
}

template <class T, std::size_t N>
constexpr std::array<HeldFactor<T>, N> held_factors(const T (&factors)[N]) {
  return held_factors(factors, std::make_index_sequence<N>{});
}

inline namespace ZOR_VARIANT {

// K x: the factor read from memory, whole.
template <simd::IsPack V>
ZOR_INLINE simd::Product<V> operator*(const HeldFactor<typename V::Scalar>& factor, V value) {
  return {V::load(factor.lanes), value};
}

// The object at an address that the compiler cannot trace, so that it reads the factors from
// memory, into the steps that take them, rather than broadcasting them again from their values.
template <class T>
ZOR_INLINE const T& untraced(const T& object) {
  const T* address = &object;
  asm("" : "+r"(address));
  return *address;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
