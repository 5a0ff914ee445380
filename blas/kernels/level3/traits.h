// What the AVX-512 and AVX2 variants of the level-3 framework differ in. Included by the variants'
// sources only.
#pragma once

#include <cstdint>

#include "service/variant.h"
#include "simd/pack.h"

namespace zor::blas::ZOR_VARIANT {

struct Level3Traits {
  // The register block: the height of the packed A panels and the width of the packed B panels.
  std::int32_t mr;
  std::int32_t nr;
  std::int32_t vector_doubles;
  // The table's second block constant: fewer columns than this go to the unpacked kernel.
  std::int32_t block_columns;
  // The K block: K up to `depth_whole` is taken whole (at least 128), up to `depth_halved`
  // halved, and from there on `depth_cap`.
  std::int32_t depth_whole;
  std::int32_t depth_halved;
  std::int32_t depth_cap;
  std::int32_t rows_cap;
  // Word 20 of the header of the header-buffer layouts.
  std::int32_t header_mark;
  // Whether the triangular products from the left add 0 x 0 to the rows that a step of the
  // triangle leaves out (a -0 sum becomes +0) instead of keeping them by a mask.
  bool trmm_zero_fill;
};

inline constexpr Level3Traits level3_traits = this_variant == Variant::v1
                                                  ? Level3Traits{.mr = 8,
                                                                 .nr = 6,
                                                                 .vector_doubles = 8,
                                                                 .block_columns = 6,
                                                                 .depth_whole = 384,
                                                                 .depth_halved = 768,
                                                                 .depth_cap = 384,
                                                                 .rows_cap = 4992,
                                                                 .header_mark = 2,
                                                                 .trmm_zero_fill = false}
                                                  : Level3Traits{.mr = 12,
                                                                 .nr = 2,
                                                                 .vector_doubles = 4,
                                                                 .block_columns = 2,
                                                                 .depth_whole = 256,
                                                                 .depth_halved = 384,
                                                                 .depth_cap = 192,
                                                                 .rows_cap = 5000,
                                                                 .header_mark = 1,
                                                                 .trmm_zero_fill = true};

// Kernel mode 16 blocks with the narrow block of the AVX-512 variant in both.
inline constexpr std::int32_t direct_mr = 8;
inline constexpr std::int32_t direct_nr = 6;

}  // namespace zor::blas::ZOR_VARIANT
