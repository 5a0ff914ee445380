// Packing blocks of op(A) into row panels of mr and blocks of op(B) into column panels of nr, with
// a factor folded in on the way.
//
// Both are one routine: a block of `extent` indices (rows of A, columns of B) by `depth` steps,
// whose element (index i, step t) lies at source[i * index_stride + t * step_stride]. A source
// whose index is contiguous is moved a group at a time; the other is transposed in the loops.
#include <bit>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/panels.h"
#include "blas/kernels/level3/traits.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using namespace simd;

// 1 copies the bits, -1 flips the signs, and any other factor, a NaN among them, multiplies.
enum class Fold { copy, flip, multiply };

template <Fold How, class V>
ZOR_INLINE V folded(V value, V factor) {
  if constexpr (How == Fold::copy) {
    return value;
  } else if constexpr (How == Fold::flip) {
    return flip(value, V::broadcast(-0.0));
  } else {
    return rounded(value * factor);
  }
}

// 384 bytes: two strips of 24 rows ahead of the one being packed.
constexpr std::ptrdiff_t source_lead = 48;

// Count contiguous values, in vectors whose widths are powers of two (GCC has no others): six as
// four and two.
template <int Count, Fold How>
ZOR_INLINE void fold_values(const double* from, double* to, double factor) {
  if constexpr (Count > 0) {
    constexpr int whole = std::bit_floor(static_cast<unsigned>(Count));
    using V = RowVector<whole>;
    ZOR_UNROLL
    for (int at = 0; at < whole; at += V::lanes) {
      store(to + at, folded<How>(V::load(from + at), V::broadcast(factor)));
    }
    fold_values<Count - whole, How>(from + whole, to + whole, factor);
  }
}

// Groups of h contiguous values: one step of a panel is h values of adjacent indices.
template <int Full, Fold How>
void pack_groups(std::int32_t depth, std::int32_t extent, const double* source,
                 std::ptrdiff_t step_stride, double factor, double* destination) {
  for_each_panel<Full>(extent, [&](std::int32_t first, auto height) ZOR_INLINED {
    constexpr int h = height;
    const double* from = source + first;
    double* to = destination + static_cast<std::ptrdiff_t>(first) * depth;
    for (std::int32_t step = 0; step < depth; ++step) {
      // Further down the same stored column, where the next strips of rows will read: every line
      // that this panel's rows of them touch.
      prefetch(from + source_lead);
      if constexpr (h > 1) prefetch(from + source_lead + h - 1);
      fold_values<h, How>(from, to, factor);
      from += step_stride;
      to += h;
    }
  });
}

// One g x g square of a transposed source: indices group to group + g - 1 at steps step to
// step + g - 1, transposed in registers and stored as g steps of a panel of h.
template <int g, int h, Fold How>
ZOR_INLINE void fold_square(const double* from, std::ptrdiff_t index_stride, std::int32_t step,
                            int group, double factor, double* to) {
  using V = Pack<double, g * 8>;
  V square[g];
  ZOR_UNROLL
  for (int index = 0; index < g; ++index) {
    square[index] = V::load(from + (group + index) * index_stride + step);
  }
  transpose(square);
  ZOR_UNROLL
  for (int at = 0; at < g; ++at) {
    store(to + at * h + group, folded<How>(square[at], V::broadcast(factor)));
  }
}

// Indices that lie apart: a panel gathers one value of each of its h indices per step. Squares
// of g indices by g steps are transposed in registers, g being 4 or 2 as h allows; a panel of 6
// takes its first four indices in squares of 4 and the last two in squares of 2.
template <int Full, Fold How>
void pack_transposed(std::int32_t depth, std::int32_t extent, const double* source,
                     std::ptrdiff_t index_stride, double factor, double* destination) {
  for_each_panel<Full>(extent, [&](std::int32_t first, auto height) ZOR_INLINED {
    constexpr int h = height;
    constexpr int g = h >= 4 && h % 2 == 0 ? 4 : h % 2 == 0 ? 2 : 1;
    // The indices that squares of g cover; the rest go in squares of 2.
    constexpr int wide = h / g * g;
    const double* from = source + first * index_stride;
    double* to = destination + static_cast<std::ptrdiff_t>(first) * depth;
    std::int32_t step = 0;
    if constexpr (g > 1) {
      for (; step + g <= depth; step += g) {
        ZOR_UNROLL
        for (int group = 0; group < wide; group += g) {
          fold_square<g, h, How>(from, index_stride, step, group, factor, to);
        }
        ZOR_UNROLL
        for (int group = wide; group < h; group += 2) {
          ZOR_UNROLL
          for (int half = 0; half < g; half += 2) {
            fold_square<2, h, How>(from, index_stride, step + half, group, factor, to + half * h);
          }
        }
        to += g * h;
      }
    }
    using L = Lane<double>;
    for (; step < depth; ++step) {
      ZOR_UNROLL
      for (int index = 0; index < h; ++index) {
        to[index] = folded<How>(L{from[index * index_stride + step]}, L::broadcast(factor)).native;
      }
      to += h;
    }
  });
}

template <int Full, bool Contiguous>
void pack(std::int32_t depth, std::int32_t extent, const double* source, std::int32_t ld,
          double factor, double* destination) {
  if (depth <= 0 || extent <= 0) return;
  const auto run = [&]<Fold How>() ZOR_INLINED {
    if constexpr (Contiguous) {
      pack_groups<Full, How>(depth, extent, source, ld, factor, destination);
    } else {
      pack_transposed<Full, How>(depth, extent, source, ld, factor, destination);
    }
  };
  if (factor == 1.0) {
    run.template operator()<Fold::copy>();
  } else if (factor == -1.0) {
    run.template operator()<Fold::flip>();
  } else {
    run.template operator()<Fold::multiply>();
  }
}

}  // namespace

void zor_blas_level3_pack_a2(std::int32_t depth, std::int32_t extent, const double* source,
                             std::int32_t ld, double factor, double* destination) {
  pack<level3_traits.mr, true>(depth, extent, source, ld, factor, destination);
}

void zor_blas_level3_pack_a(std::int32_t depth, std::int32_t extent, const double* source,
                            std::int32_t ld, double factor, double* destination) {
  pack<level3_traits.mr, false>(depth, extent, source, ld, factor, destination);
}

void zor_blas_level3_pack_b(std::int32_t depth, std::int32_t extent, const double* source,
                            std::int32_t ld, double factor, double* destination) {
  pack<level3_traits.nr, false>(depth, extent, source, ld, factor, destination);
}

void zor_blas_level3_pack_b2(std::int32_t depth, std::int32_t extent, const double* source,
                             std::int32_t ld, double factor, double* destination) {
  pack<level3_traits.nr, true>(depth, extent, source, ld, factor, destination);
}

}  // namespace zor::blas::ZOR_VARIANT
