// The networks of the lengths 29 to 45 on parts: the coprime composites by prime-factor steps
// whose cosine and sine parts stay apart, 35 with its 5-point transforms by quarters and the
// 7-point transform of its sums by Rader's scheme, and 32 as 8-point columns and 4-point rows.
#pragma once

#include "butterflies/coprime.h"
#include "butterflies/halves.h"
#include "dft/codelets/family.h"
#include "dft/codelets/on_parts.h"

namespace zor::dft {
namespace ZOR_VARIANT {

namespace networks {

// The variant's stored roots in the layout of PrimeRoots, for the prime sums of the parts.
template <class T, int P>
using StoredPrimeRoots = typename CodeletRoots::template Prime<P>;

using PartsSchedule = butterflies::WithRoots<butterflies::FusedAscending, StoredPrimeRoots>;

template <int... Passes>
struct CoprimeParts {
  template <class V, std::size_t N>
  ZOR_INLINE static butterflies::Parts<V, N> parts(const butterflies::Rows<V, N>& x) {
    return butterflies::coprime_parts<PartsSchedule, Passes...>(x);
  }
};

template <int... Passes>
using Coprime = OnParts<(Passes * ...), CoprimeParts<Passes...>>;

// AVX takes the 7-point transform of the sums through the 6-point transform with its kernel
// turned; the other variants by 3-point steps over the squares and their negatives.
inline constexpr butterflies::SevenOfSums seven_of_sums =
    this_variant == Variant::v3 ? butterflies::SevenOfSums::turned
                                : butterflies::SevenOfSums::by_squares;

struct ThirtyFiveParts {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 35> parts(const butterflies::Rows<V, 35>& x) {
    return butterflies::thirty_five_parts<PartsSchedule, seven_of_sums>(x);
  }
};

struct ThirtyTwoParts {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 32> parts(const butterflies::Rows<V, 32>& x) {
    return butterflies::thirty_two_parts(x);
  }
};

}  // namespace networks

template <>
struct SmallNetwork<30> : networks::Coprime<2, 5, 3> {};
template <>
struct SmallNetwork<32> : networks::OnParts<32, networks::ThirtyTwoParts> {};
template <>
struct SmallNetwork<33> : networks::Coprime<11, 3> {};
template <>
struct SmallNetwork<35> : networks::OnParts<35, networks::ThirtyFiveParts> {};
// 4 x 9, each 9-point transform 3 x 3 with its classes turned toward output 4.
template <>
struct SmallNetwork<36> : networks::Coprime<4, 9> {};
template <>
struct SmallNetwork<40> : networks::Coprime<8, 5> {};
template <>
struct SmallNetwork<42> : networks::Coprime<2, 7, 3> {};
template <>
struct SmallNetwork<44> : networks::Coprime<4, 11> {};
template <>
struct SmallNetwork<45> : networks::Coprime<5, 9> {};

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
