// The networks of the lengths 46 to 64, each on the parts of its factors: 48 as 16 x 3, 56 as
// 7 x 8, 60 as (3 x 5) x 4 and 63 as 7 x 9 by prime factors with their part rows crossed; 49 as
// 7 x 7 by decimation in time; 50 as 25 x 2, its 25 points by the frequencies 0, 2 and 4 of
// their columns. Every variant runs the same networks with the roots
// that it stores.
#pragma once

#include "butterflies/coprime_crossed.h"
#include "butterflies/halves.h"
#include "butterflies/seven_by_seven.h"
#include "butterflies/twenty_five_by_two.h"
#include "dft/codelets/family.h"
#include "dft/codelets/on_parts.h"

namespace zor::dft {
namespace ZOR_VARIANT {

namespace networks {

// The parts of length n, C_k at slot k and S_k at n - k.
template <int N>
struct LongParts {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, N> parts(const butterflies::Rows<V, N>& x) {
    using R = CodeletRoots;
    if constexpr (N == 48) {
      return butterflies::sixteen_by_three_parts<R>(x);
    } else if constexpr (N == 49) {
      return butterflies::seven_by_seven_parts<R>(x);
    } else if constexpr (N == 50) {
      return butterflies::twenty_five_by_two_parts<R>(x);
    } else if constexpr (N == 56) {
      return butterflies::seven_by_eight_parts<R>(x);
    } else if constexpr (N == 60) {
      return butterflies::fifteen_by_four_parts<R>(x);
    } else {
      static_assert(N == 63);
      return butterflies::seven_by_nine_parts<R>(x);
    }
  }
};

}  // namespace networks

template <>
struct SmallNetwork<48> : networks::OnParts<48, networks::LongParts<48>> {};
template <>
struct SmallNetwork<49> : networks::OnParts<49, networks::LongParts<49>> {};
template <>
struct SmallNetwork<50> : networks::OnParts<50, networks::LongParts<50>> {};
template <>
struct SmallNetwork<56> : networks::OnParts<56, networks::LongParts<56>> {};
template <>
struct SmallNetwork<60> : networks::OnParts<60, networks::LongParts<60>> {};
template <>
struct SmallNetwork<63> : networks::OnParts<63, networks::LongParts<63>> {};

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
