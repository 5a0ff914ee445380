// The packed micro-kernels: C := A B + C, or C := A B without reading C, for a packed A of row
// panels and a packed B of column panels.
//
// The rows are taken in the panels of packed A: panels of mr, then one each of the powers of two
// below mr that the remainder holds, largest first. Inside a row block the columns are taken in
// the panels of packed B the same way with nr. AVX2 gives the pairs of columns of its blocks of 4,
// 2 and 1 rows two sums, of the even and of the odd steps; every other element is one ascending
// chain. Several adjacent panels are multiplied at once where the registers allow; that leaves
// every element's value as it is.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/panels.h"
#include "blas/kernels/level3/tile.h"
#include "blas/kernels/level3/traits.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr int mr = level3_traits.mr;
constexpr int nr = level3_traits.nr;
// Full row panels and full column panels that the widest tile takes together: 32 x 6 on AVX-512,
// 12 x 4 on AVX2.
constexpr int tile_row_panels = wide_tiles && this_variant == Variant::v1 ? 4 : 1;
constexpr int column_panels_together = wide_tiles && this_variant == Variant::v2 ? 2 : 1;

// Steps ahead that a full tile asks for the lines of its A panels.
constexpr int a_lead = this_variant == Variant::v1 && wide_tiles ? 8 : 0;

// Whether a tile asks for the next tile's columns of C all at once as it starts, rather than a line
// at each of its first steps. On AVX2 the steps have no slot to spare for working out the lines,
// and the lines of the own tile's C, asked for as it starts too, arrive in time all the same.
constexpr bool c_ahead_at_start = this_variant == Variant::v2;

// The AVX2 blocks of 4 rows and fewer sum a pair of columns in two halves.
template <int Rows, int Width>
constexpr bool splits = this_variant == Variant::v2 && Rows <= 4 && Width == 2;

// One block of Panels row panels of `Rows` by all n columns. `next_rows` rows of packed A follow
// it for the next block to multiply.
template <int Rows, int Panels, Finish How>
ZOR_INLINE void row_block(std::int32_t n, std::ptrdiff_t k, const double* a, const double* b,
                          double* c, std::ptrdiff_t ldc, std::ptrdiff_t next_rows = 0) {
  using V = RowVector<Rows>;
  constexpr int vectors = Rows / V::lanes;
  const TileA panels{a, Rows * k, Rows};
  std::int32_t column = 0;
  // While a tile runs it brings the columns of C nearer that the next tile updates, the lines of
  // their rows from the first one that holds them.
  constexpr std::ptrdiff_t rows = Panels * Rows;
  constexpr int lines_log2 = std::bit_width(unsigned(rows * 8 + 63) / 64);
  const auto c_ahead = [&](std::int32_t first, std::int32_t width) ZOR_INLINED {
    const std::int32_t columns = std::min(width, n - first);
    if (columns <= 0) return ReadAhead{};
    if constexpr (c_ahead_at_start) {
      // A line every 8 rows and the line of the last row: every line that the rows touch.
      for (std::int32_t w = 0; w < columns; ++w) {
        const double* const column = c + (first + w) * ldc;
        ZOR_UNROLL
        for (std::ptrdiff_t row = 0; row < rows; row += 8) simd::prefetch_far(column + row);
        simd::prefetch_far(column + rows - 1);
      }
      return ReadAhead{};
    }
    const auto start = reinterpret_cast<std::uintptr_t>(c + first * ldc) & ~std::uintptr_t{63};
    return ReadAhead{reinterpret_cast<const char*>(start), ldc * std::ptrdiff_t{sizeof(double)},
                     lines_log2, std::ptrdiff_t{columns} << lines_log2};
  };
  // The last tiles of the block bring the next row block's packed A nearer instead of C, k lines
  // of it each, none past its end.
  const char* const next_a = reinterpret_cast<const char*>(a + Panels * Rows * k);
  const std::ptrdiff_t next_lines = (next_rows * k * 8 + 63) / 64;
  const std::ptrdiff_t next_shares = k > 0 ? (next_lines + k - 1) / k : 0;
  constexpr std::int32_t group = nr * column_panels_together;
  const std::int32_t groups = n / group;
  for (std::int32_t index = 0; n - column >= group; column += group, ++index) {
    const std::ptrdiff_t share = index - (groups - next_shares);
    const ReadAhead ahead =
        share >= 0 ? ReadAhead{next_a + share * k * 64, 64, 0, std::min(k, next_lines - share * k)}
                   : c_ahead(column + group, group);
    multiply_tile<V, Panels, vectors, column_panels_together, nr, splits<Rows, nr>, How, a_lead>(
        k, panels, {b + column * k, nr * k, 1, nr}, c + column * ldc, ldc, {}, vectors * V::lanes,
        ahead);
  }
  for (; n - column >= nr; column += nr) {
    multiply_tile<V, Panels, vectors, 1, nr, splits<Rows, nr>, How, a_lead>(
        k, panels, {b + column * k, nr * k, 1, nr}, c + column * ldc, ldc, {}, vectors * V::lanes,
        c_ahead(column + nr, nr));
  }
  const std::int32_t rest = n - column;
  for_each_tail<nr>([&](auto width) ZOR_INLINED {
    if (rest & width) {
      multiply_tile<V, Panels, vectors, 1, width, splits<Rows, width>, How>(
          k, panels, {b + column * k, width * k, 1, width}, c + column * ldc, ldc, {});
      column += width;
    }
  });
}

template <Finish How>
void micro(std::int32_t m, std::int32_t n, std::int32_t k, const double* a, const double* b,
           double* c, std::ptrdiff_t ldc) {
  if (m <= 0 || n <= 0) return;
  const std::ptrdiff_t depth = k;
  std::int32_t row = 0;
  for (; m - row >= mr * tile_row_panels; row += mr * tile_row_panels) {
    const std::ptrdiff_t next_rows = std::min(m - row - mr * tile_row_panels, mr * tile_row_panels);
    row_block<mr, tile_row_panels, How>(n, depth, a + row * depth, b, c + row, ldc, next_rows);
  }
  // The full panels left, in one tile as tall as they are.
  unrolled<tile_row_panels - 1>([&](auto index) ZOR_INLINED {
    constexpr int panels = tile_row_panels - 1 - index;
    if ((m - row) / mr == panels) {
      row_block<mr, panels, How>(n, depth, a + row * depth, b, c + row, ldc);
      row += mr * panels;
    }
  });
  const std::int32_t rest = m - row;
  for_each_tail<mr>([&](auto rows) ZOR_INLINED {
    if (rest & rows) {
      row_block<rows, 1, How>(n, depth, a + row * depth, b, c + row, ldc);
      row += rows;
    }
  });
}

}  // namespace

void zor_blas_level3_micro(std::int32_t m, std::int32_t n, std::int32_t k, const double* a,
                           const double* b, double* c, std::ptrdiff_t ldc) {
  micro<Finish::add>(m, n, k, a, b, c, ldc);
}

void zor_blas_level3_micro_zero(std::int32_t m, std::int32_t n, std::int32_t k, const double* a,
                                const double* b, double* c, std::ptrdiff_t ldc) {
  micro<Finish::store>(m, n, k, a, b, c, ldc);
}

}  // namespace zor::blas::ZOR_VARIANT
