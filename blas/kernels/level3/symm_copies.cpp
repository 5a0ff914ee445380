// The copies of a symmetric operand of which one triangle is stored. They pack a block into the
// layout that the general copies give for the full matrix: whole panels on one side of the
// diagonal go through the vectorised packing routines straight from the stored triangle, and only
// the part of a panel that the diagonal crosses is mirrored element by element through a tile.
//
// The block's element (p, q), p a panel index and q a depth index, is S(q0 + q, p0 + p) read
// "depth-contiguous" and S(p0 + p, q0 + q) read "panel-contiguous"; the offset d = q0 - p0 places
// the diagonal at p - q = d. The near form serves p - q <= d: panel-contiguous for upper storage,
// depth-contiguous for lower.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/traits.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

template <bool ASide, bool Upper>
void symm_copy(const BlasLevel3Operand& source, BlasLevel3PackArea& area, double factor,
               std::int32_t offset) {
  constexpr std::int32_t w = ASide ? level3_traits.mr : level3_traits.nr;
  BlasPack* const depth_pack = ASide ? zor_blas_level3_pack_a : zor_blas_level3_pack_b;
  BlasPack* const panel_pack = ASide ? zor_blas_level3_pack_a2 : zor_blas_level3_pack_b2;
  std::int32_t count = ASide ? source.rows : source.columns;        // P
  const std::int32_t depth = ASide ? source.columns : source.rows;  // Q
  const std::ptrdiff_t ld = source.leading_dimension;
  area.depth = depth;
  area.extent = count;
  std::int32_t d = offset;
  const double* position = source.data;
  double* destination = area.base;

  // Packs `indices` panel indices from `at`, depths [first, first + steps), in one form; the
  // destination is that of the first of them.
  const auto pack = [&](bool panel_form, const double* at, std::int32_t diagonal,
                        std::int32_t indices, std::int32_t first, std::int32_t steps, double* to) {
    if (panel_form) {
      panel_pack(steps, indices, at + (ld - 1) * diagonal + first * ld,
                 static_cast<std::int32_t>(ld), factor, to);
    } else {
      depth_pack(steps, indices, at + first, static_cast<std::int32_t>(ld), factor, to);
    }
  };
  constexpr bool near_is_panel = Upper;

  // Whole panels wholly on the near side, then those wholly on the far side.
  if (d > 0) {
    const std::int32_t lead = d > count ? count : d / w * w;
    if (lead > 0) {
      pack(near_is_panel, position, d, lead, 0, depth, destination);
      count -= lead;
      d -= lead;
      position += lead * ld;
      destination += static_cast<std::ptrdiff_t>(lead) * depth;
    }
  }
  if (d + depth < count) {
    const std::int32_t trail = (d + depth + w - 1) / w * w;
    if (trail > 0 && trail < count) {
      pack(!near_is_panel, position + trail * ld, d - trail, count - trail, 0, depth,
           destination + static_cast<std::ptrdiff_t>(trail) * depth);
      count = trail;
    }
  }
  if (count < 1) return;

  // The panels that the diagonal crosses: a far run, a mixed run through the tile, a near run.
  double tile[w * w];
  std::int32_t h = w;
  while (count > 0) {
    if (count < h) h = static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint32_t>(count)));
    std::int32_t far = 0, mixed = 0, local = 0;
    if (d >= h) {
      // The whole panel is on the near side.
    } else if (d >= 0) {
      mixed = std::min(h - d, depth);
      local = d;
    } else {
      far = std::min(-d, depth);
      mixed = std::min(h, depth - far);
    }
    const std::int32_t near = depth - far - mixed;
    if (far > 0) pack(!near_is_panel, position, d, h, 0, far, destination);
    if (mixed > 0) {
      for (std::int32_t c = 0; c < mixed; ++c) {
        const std::int32_t q = far + c;
        for (std::int32_t t = 0; t < h; ++t) {
          const bool near_side = t <= local + c;
          const bool panel_form = near_side == near_is_panel;
          tile[c * h + t] = panel_form ? position[(ld - 1) * d + t + q * ld] : position[q + t * ld];
        }
      }
      panel_pack(mixed, h, tile, h, factor, destination + static_cast<std::ptrdiff_t>(far) * h);
    }
    if (near > 0) {
      pack(near_is_panel, position, d, h, far + mixed, near,
           destination + static_cast<std::ptrdiff_t>(far + mixed) * h);
    }
    destination += static_cast<std::ptrdiff_t>(h) * depth;
    position += h * ld;
    d -= h;
    count -= h;
  }
}

}  // namespace

void zor_blas_level3_symm_copy_a_a(const BlasLevel3Operand& source, BlasLevel3PackArea& area,
                                   double factor, std::int32_t offset) {
  symm_copy<true, true>(source, area, factor, offset);
}

void zor_blas_level3_symm_copy_a_b(const BlasLevel3Operand& source, BlasLevel3PackArea& area,
                                   double factor, std::int32_t offset) {
  symm_copy<true, false>(source, area, factor, offset);
}

void zor_blas_level3_symm_copy_b_a(const BlasLevel3Operand& source, BlasLevel3PackArea& area,
                                   double factor, std::int32_t offset) {
  symm_copy<false, true>(source, area, factor, offset);
}

void zor_blas_level3_symm_copy_b_b(const BlasLevel3Operand& source, BlasLevel3PackArea& area,
                                   double factor, std::int32_t offset) {
  symm_copy<false, false>(source, area, factor, offset);
}

}  // namespace zor::blas::ZOR_VARIANT
