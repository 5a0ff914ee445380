// The panel layouts of the packed blocks, and the vectors that hold a panel's rows.
//
// A packed block of P indices (rows of A, columns of B) by K steps is cut into panels of the full
// size F (mr or nr) while that many remain, then into one panel each of the powers of two below F
// that the remainder holds, largest first. The panel of h indices that starts at index p begins
// p K doubles into the block and holds K groups of h doubles, one group per step.
#pragma once

#include "service/variant.h"
#include "simd/inline.h"
#include "simd/pack.h"

namespace zor::blas::ZOR_VARIANT {

// Whether a tile may span several panels. The 32-bit build has eight vector registers.
inline constexpr bool wide_tiles = simd::vector_registers >= 16;

// The full row panels of packed A that the first column block of the packed driver packs and
// multiplies together.
inline constexpr int row_panels_together = !wide_tiles ? 1 : this_variant == Variant::v1 ? 4 : 2;

// The vector of a panel of `Rows` rows: the widest, up to the variant's own, of which a whole
// number holds the rows.
template <int Rows>
using RowVector = simd::Pack<double, std::min(Rows * 8 & -(Rows * 8), simd::vector_bytes)>;

// Calls body(Constant<w>{}) for the powers of two w below Full, from the largest down.
template <int Full, class Body>
ZOR_INLINE void for_each_tail(Body&& body) {
  constexpr auto largest = [] {
    int power = 1;
    while (2 * power < Full) power *= 2;
    return power;
  }();
  if constexpr (Full > 1) {
    body(Constant<largest>{});
    for_each_tail<largest>(body);
  }
}

// Calls body(first index, Constant<h>{}) for each panel of a block of `extent` indices.
template <int Full, class Body>
ZOR_INLINE void for_each_panel(std::int32_t extent, Body&& body) {
  std::int32_t index = 0;
  for (; extent - index >= Full; index += Full) body(index, Constant<Full>{});
  const std::int32_t rest = extent - index;
  for_each_tail<Full>([&](auto size) ZOR_INLINED {
    if (rest & size) {
      body(index, size);
      index += size;
    }
  });
}

}  // namespace zor::blas::ZOR_VARIANT
