// The forward direct members of one layout, from the list of direct lengths. Each layout is
// compiled in its own file: the two together hold some thirty thousand vector operations.
#pragma once

#include <type_traits>

#include "butterflies/stage_long_lengths.h"
#include "dft/engine/codelets/members.h"

namespace zor::dft::ZOR_VARIANT {

// The columns and the rows take the pieces of their 54, 56 and 63 each in their own way.
template <DftCodeletSet Set>
struct StageLength {
  using Pieces = std::conditional_t<Set == DftCodeletSet::a, butterflies::ColumnPieces,
                                    butterflies::RowPieces>;
  template <butterflies::Sign S, int N, class V>
  ZOR_INLINE static butterflies::Rows<V, N> run(const butterflies::Rows<V, N>& x) {
    return butterflies::stage_direct_length<S, N, Pieces>(x);
  }
};

template <DftCodeletSet Set>
constexpr DftDirectCodelets forward_direct_codelets() {
  return direct_codelets<Set, DftDirection::forward, StageLength<Set>>();
}

}  // namespace zor::dft::ZOR_VARIANT
