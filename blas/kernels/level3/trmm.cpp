// The blocked triangular products, in place: B := alpha op(A) B (left) and B := alpha B op(A)
// (right), op(A) triangular.
//
// B is scaled by alpha once. From the left, the rows of op(A) are cut into chunks of block K; for
// each chunk its rows of B are packed, each row panel of op(A) that meets the chunk is packed
// (with 1.0 on the diagonal of a unit triangle), the rows of B outside the chunk gain the panel
// times the packed B through the general inner kernel, and the chunk's own rows are overwritten
// with the triangular product. An upper op(A) walks down and a lower one up, so that a row of B is
// overwritten only after every packed copy that needs its old value has been taken. From the
// right the same runs over the columns of B, with the chunk's columns of B as the packed left
// factor and the columns of op(A) as the packed right one.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/traits.h"
#include "service/parameter_error.h"
#include "simd/pack.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr std::int32_t mr = level3_traits.mr;
constexpr std::int32_t nr = level3_traits.nr;

// The height of the next panel of a packed block with `left` indices left, panels of `full`.
std::int32_t panel_height(std::int32_t left, std::int32_t full) {
  if (left >= full) return full;
  return static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint32_t>(left)));
}

std::int32_t rounded_up(std::int32_t value, std::int32_t step) {
  return (value + step - 1) / step * step;
}

// The rows of a tile of H rows as vectors: whole vectors of the variant, or one narrower vector
// for the short panels.
template <int H>
using RowVector =
    simd::Pack<double, (H < simd::Pack<double>::lanes ? H : simd::Pack<double>::lanes) *
                           static_cast<int>(sizeof(double))>;

// One H x W tile of C := T Bp (left) or Ap T (right), T the packed triangle and the other factor
// packed, over depth k. Row r (left) or column c (right) of the tile has its diagonal at step
// diagonal + r or diagonal + c. Every element is one ascending chain of fused steps from +0 over
// the steps of the triangle that it meets, and C is not read. The H or W steps that start at the
// diagonal reach only part of the tile: from the left the rows outside keep their sums by lane
// masks (AVX2 adds 0 x 0 to them), from the right the columns outside are skipped; the other
// steps take the whole tile.
template <bool Left, bool Upper, int H, int W>
void triangular_tile(std::int32_t k, const double* a, const double* b, double* c,
                     std::ptrdiff_t ldc, std::int32_t diagonal) {
  using V = RowVector<H>;
  constexpr int vectors = H / V::lanes;
  constexpr int ragged = Left ? H : W;
  // An upper op(A) from the left and a lower one from the right run from the diagonal on; at
  // ragged step s, row or column x takes part when x <= s, and in the other two when x >= s.
  constexpr bool from_diagonal = Left == Upper;
  V sum[W][vectors] = {};
  const auto add = [&](std::int32_t t, int s) {
    V rows[vectors];
    for (int v = 0; v < vectors; ++v)
      rows[v] = V::load(a + static_cast<std::ptrdiff_t>(t) * H + v * V::lanes);
    for (int column = 0; column < W; ++column) {
      if (!Left && s >= 0 && (from_diagonal ? column > s : column < s)) continue;
      const double factor = b[static_cast<std::ptrdiff_t>(t) * W + column];
      for (int v = 0; v < vectors; ++v) {
        const V next = rows[v] * factor + sum[column][v];
        if (Left && s >= 0) {
          const int lane_of_s = s - v * V::lanes;
          const V kept = level3_traits.trmm_zero_fill ? sum[column][v] + V{} : sum[column][v];
          sum[column][v] = from_diagonal ? simd::select_lanes(0, lane_of_s + 1, next, kept)
                                         : simd::select_lanes(lane_of_s, V::lanes, next, kept);
        } else {
          sum[column][v] = next;
        }
      }
    }
  };
  if (from_diagonal) {
    for (int s = 0; s < ragged; ++s) add(diagonal + s, s);
    for (std::int32_t t = diagonal + ragged; t < k; ++t) add(t, -1);
  } else {
    for (std::int32_t t = 0; t < diagonal; ++t) add(t, -1);
    for (int s = 0; s < ragged; ++s) add(diagonal + s, s);
  }
  for (int column = 0; column < W; ++column) {
    for (int v = 0; v < vectors; ++v) simd::store(c + column * ldc + v * V::lanes, sum[column][v]);
  }
}

// The tile for a panel of w packed columns: nr, or a power of two below it.
template <bool Left, bool Upper, int H>
void triangular_columns(std::int32_t w, std::int32_t k, const double* a, const double* b, double* c,
                        std::ptrdiff_t ldc, std::int32_t diagonal) {
  if (w == nr) return triangular_tile<Left, Upper, H, nr>(k, a, b, c, ldc, diagonal);
  if (w == 4) return triangular_tile<Left, Upper, H, 4>(k, a, b, c, ldc, diagonal);
  if (w == 2) return triangular_tile<Left, Upper, H, 2>(k, a, b, c, ldc, diagonal);
  triangular_tile<Left, Upper, H, 1>(k, a, b, c, ldc, diagonal);
}

// The m x n block C := T Bp (left) or Ap T (right) over depth k, tile by tile in the panels of the
// packed layouts; the diagonal of row i (left) or column j (right) is at step offset + i or
// offset + j.
template <bool Left, bool Upper>
void triangular_block(std::int32_t m, std::int32_t n, std::int32_t k, const double* a,
                      const double* b, double* c, std::int32_t ldc, std::int32_t offset) {
  for (std::int32_t i0 = 0; i0 < m;) {
    const std::int32_t h = panel_height(m - i0, mr);
    const double* panel = a + static_cast<std::ptrdiff_t>(i0) * k;
    for (std::int32_t j0 = 0; j0 < n;) {
      const std::int32_t w = panel_height(n - j0, nr);
      const double* columns = b + static_cast<std::ptrdiff_t>(j0) * k;
      double* tile = c + i0 + static_cast<std::ptrdiff_t>(j0) * ldc;
      const std::int32_t diagonal = offset + (Left ? i0 : j0);
      const auto run = [&]<int H>() {
        triangular_columns<Left, Upper, H>(w, k, panel, columns, tile, ldc, diagonal);
      };
      if (h == mr) {
        run.template operator()<mr>();
      } else if (h == 8) {
        run.template operator()<8>();
      } else if (h == 4) {
        run.template operator()<4>();
      } else if (h == 2) {
        run.template operator()<2>();
      } else {
        run.template operator()<1>();
      }
      j0 += w;
    }
    i0 += h;
  }
}

template <bool Left, bool Upper>
void triangular_entry(double /*s0*/, const BlasLevel3PackArea& a, const BlasLevel3PackArea& b,
                      double /*s*/, const BlasLevel3Operand& c, std::int32_t offset) {
  triangular_block<Left, Upper>(c.rows, c.columns, a.depth, a.base, b.base, c.data,
                                c.leading_dimension, offset);
}

// Writes 1.0 on the packed diagonal of the panels of `full` indices that meet it: index t of the
// panel that starts `offset` steps past the diagonal block has it at step offset + t.
template <std::int32_t Full>
void unit_diagonal(BlasLevel3PackArea& area, std::int32_t offset) {
  std::int32_t left = area.extent;
  const std::int32_t depth = area.depth;
  double* base = area.base;
  std::int32_t d = offset;
  if (d <= -left) return;
  if (d <= -Full) {
    const std::int32_t skipped = Full * (-d / Full);
    base += static_cast<std::ptrdiff_t>(skipped) * depth;
    left -= skipped;
    d += skipped;
  }
  if (d >= depth || left < 1) return;
  while (left > 0) {
    const std::int32_t h = panel_height(left, Full);
    if (d >= 0) {
      for (std::int32_t e = 0; e < std::min(depth - d, h); ++e) base[(d + e) * h + e] = 1.0;
    }
    base += static_cast<std::ptrdiff_t>(h) * depth;
    d += h;
    left -= h;
    if (d >= depth) return;
  }
}

// A pack area's descriptor for `extent` rows (A) or columns (B) from packed index r.
BlasLevel3PackArea packed_rows(const BlasLevel3PackArea& area, std::int32_t extent,
                               std::int32_t r) {
  BlasLevel3PackArea rows = area;
  rows.extent = extent;
  rows.base = area.address(0, r, area);
  return rows;
}

// The chunk, the row block and the blocking of one pass of a driver.
struct Pass {
  BlasLevel3Operand& a;
  BlasLevel3Operand& b;
  BlasLevel3Blocking& blocking;
  const BlasLevel3OpTable& table;
  bool unit;
  std::int32_t nb;

  void pack_b(std::int32_t i0, std::int32_t kc, std::int32_t j, std::int32_t jc) const {
    blocking.b_area.depth = kc;
    blocking.b_area.extent = jc;
    table.copy_b(view(b, i0, j, kc, jc), blocking.b_area, 1.0, 0);
  }

  // Packs op(A) rows [q, q + qc) of the chunk into packed row q - p.
  BlasLevel3PackArea pack_panel(std::int32_t q, std::int32_t qc, std::int32_t p, std::int32_t i0,
                                std::int32_t kc) const {
    BlasLevel3PackArea area = packed_rows(blocking.a_area, qc, q - p);
    table.copy_a(view(a, q, i0, qc, kc), area, 1.0, q - i0);
    area.depth = kc;
    area.extent = qc;
    if (unit) table.diagonal_copy(area, q - i0);
    return area;
  }

  void add(const BlasLevel3PackArea& rows, std::int32_t row, std::int32_t j,
           std::int32_t jc) const {
    table.inner_kernel(1.0, rows, blocking.b_area, 1.0, view(b, row, j, rows.extent, jc), 0);
  }

  void overwrite(const BlasLevel3PackArea& rows, std::int32_t row, std::int32_t j, std::int32_t jc,
                 std::int32_t offset) const {
    table.triangular_kernel(1.0, rows, blocking.b_area, 1.0, view(b, row, j, rows.extent, jc),
                            offset);
  }
};

// Obtains the work buffer and applies alpha; false when the product is done (or fell back to the
// operation kernel). Both areas are packed, whatever layout the kernel mode chose, and the buffer
// obtained here is the driver's to free.
bool prepare(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
             BlasLevel3Blocking& blocking, const BlasLevel3OpTable& table) {
  blocking.layout = layout_a_and_b;
  blocking.allocate(blocking);
  if (zor_serv_check_alloc(blocking.work_buffer)) {
    table.kernel_by_op(op, a, b, nullptr);
    return false;
  }
  if (op.alpha != 1.0) {
    table.scale_c(b, op.alpha);
    if (op.alpha == 0.0) {
      blocking.release(blocking);
      return false;
    }
    op.alpha = 1.0;
  }
  return true;
}

template <bool Upper>
std::int32_t trmm_left(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                       BlasLevel3Operand* /*c*/, BlasLevel3Blocking* given,
                       const BlasLevel3OpTable& table) {
  const std::int32_t m = b.rows, n = b.columns;
  if (m <= 0 || n <= 0) return 0;
  BlasLevel3Blocking blocking;
  if (given) {
    blocking = *given;
  } else {
    zor_blas_level3_blocking_init(a, b, table.params, blocking);
    blocking.block_k = rounded_up(n < 192 ? n : blocking.block_k, mr);
  }
  if (!prepare(op, a, b, blocking, table)) return 0;

  const std::int32_t kb = blocking.block_k, mb = blocking.block_m, nbl = blocking.block_n;
  const Pass pass{a, b, blocking, table, op.diag_code == diag_unit, std::min(nbl, n)};
  const std::int32_t nb = pass.nb;
  // The further column blocks of a row block reuse its packed rows: `outside` rows of the block
  // only accumulate, the rest take the triangular product.
  const auto further_columns = [&](std::int32_t i0, std::int32_t kc, std::int32_t p,
                                   std::int32_t mc, std::int32_t outside) {
    for (std::int32_t j = nb; j < n; j += nbl) {
      const std::int32_t jc = std::min(n - j, nbl);
      pass.pack_b(i0, kc, j, jc);
      const std::int32_t inside = mc - outside;
      const std::int32_t offset = std::max(p - i0, 0);
      if (Upper) {
        if (outside > 0) pass.add(packed_rows(blocking.a_area, outside, 0), p, j, jc);
        if (inside > 0) {
          pass.overwrite(packed_rows(blocking.a_area, inside, outside), p + outside, j, jc, offset);
        }
      } else {
        if (inside > 0) pass.overwrite(packed_rows(blocking.a_area, inside, 0), p, j, jc, offset);
        if (outside > 0) pass.add(packed_rows(blocking.a_area, outside, inside), p + inside, j, jc);
      }
    }
  };

  if (Upper) {
    for (std::int32_t i0 = 0; i0 < m; i0 += kb) {
      const std::int32_t kc = std::min(m - i0, kb);
      blocking.a_area.depth = kc;
      for (std::int32_t p = 0; p < i0 + kc; p += mb) {
        const std::int32_t mc = std::min(i0 + kc - p, mb);
        pass.pack_b(i0, kc, 0, nb);
        for (std::int32_t q = p; q < p + mc; q += mr) {
          const std::int32_t qc = std::min(p + mc - q, mr);
          const std::int32_t d = q - i0;
          const BlasLevel3PackArea panel = pass.pack_panel(q, qc, p, i0, kc);
          const std::int32_t above = std::min(std::max(-d, 0), qc);
          if (above > 0) pass.add(packed_rows(panel, above, 0), q, 0, nb);
          if (qc - above > 0) {
            BlasLevel3PackArea rest = packed_rows(panel, qc - above, above);
            pass.overwrite(rest, q + above, 0, nb, std::max(d, 0));
          }
        }
        further_columns(i0, kc, p, mc, std::min(std::max(i0 - p, 0), mc));
      }
    }
  } else {
    for (std::int32_t i1 = m; i1 > 0;) {
      const std::int32_t kc = i1 == m ? (m % kb ? m % kb : kb) : std::min(kb, i1);
      const std::int32_t i0 = i1 - kc;
      blocking.a_area.depth = kc;
      for (std::int32_t p1 = m; p1 > i0;) {
        const std::int32_t mc =
            p1 == m ? ((m - i0) % mb ? (m - i0) % mb : mb) : std::min(mb, p1 - i0);
        const std::int32_t p = p1 - mc;
        pass.pack_b(i0, kc, 0, nb);
        for (std::int32_t q1 = p1; q1 > p;) {
          const std::int32_t qc =
              q1 == p1 ? ((p1 - p) % mr ? (p1 - p) % mr : mr) : std::min(mr, q1 - p);
          const std::int32_t q = q1 - qc;
          const std::int32_t d = q - i0;
          const BlasLevel3PackArea panel = pass.pack_panel(q, qc, p, i0, kc);
          const std::int32_t below = std::min(std::max(q1 - i1, 0), qc);
          const std::int32_t inside = qc - below;
          if (inside > 0) pass.overwrite(packed_rows(panel, inside, 0), q, 0, nb, std::max(d, 0));
          if (below > 0) pass.add(packed_rows(panel, below, inside), q + inside, 0, nb);
          q1 = q;
        }
        further_columns(i0, kc, p, mc, std::min(std::max(p1 - i1, 0), mc));
        p1 = p;
      }
      i1 = i0;
    }
  }
  blocking.release(blocking);
  return 0;
}

template <bool Upper>
std::int32_t trmm_right(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                        BlasLevel3Operand* /*c*/, BlasLevel3Blocking* given,
                        const BlasLevel3OpTable& table) {
  const std::int32_t m = b.rows, n = b.columns;
  BlasLevel3Blocking blocking;
  if (given) {
    blocking = *given;
  } else {
    zor_blas_level3_blocking_init(b, a, table.params, blocking);
    blocking.block_k = rounded_up(blocking.block_k, nr);
  }
  if (!prepare(op, a, b, blocking, table)) return 0;

  const std::int32_t kb = blocking.block_k, mb = blocking.block_m, nb = blocking.block_n;
  BlasLevel3PackArea& b_area = blocking.b_area;
  const bool unit = op.diag_code == diag_unit;
  // Packs op(A) rows [k0, k0 + kc), columns [j, j + jc), and gives the part of columns that lies
  // outside the chunk, first (lower) or last (upper), to the inner kernel, the rest to the
  // triangular kernel.
  const auto column_block = [&](std::int32_t i, std::int32_t mc, std::int32_t k0, std::int32_t kc,
                                std::int32_t j, std::int32_t jc, std::int32_t outside) {
    const std::int32_t d = j - k0;
    b_area.depth = kc;
    b_area.extent = jc;
    table.copy_b(view(a, k0, j, kc, jc), b_area, 1.0, d);
    if (unit) table.diagonal_copy(b_area, d);
    const std::int32_t inside = jc - outside;
    const std::int32_t first_inside = Upper ? 0 : outside;
    const std::int32_t first_outside = Upper ? inside : 0;
    if (outside > 0) {
      table.inner_kernel(1.0, blocking.a_area, packed_rows(b_area, outside, first_outside), 1.0,
                         view(b, i, j + first_outside, mc, outside), 0);
    }
    if (inside > 0) {
      table.triangular_kernel(1.0, blocking.a_area, packed_rows(b_area, inside, first_inside), 1.0,
                              view(b, i, j + first_inside, mc, inside), std::max(d, 0));
    }
  };
  const auto pack_rows = [&](std::int32_t i, std::int32_t mc, std::int32_t k0, std::int32_t kc) {
    blocking.a_area.depth = kc;
    blocking.a_area.extent = mc;
    table.copy_a(view(b, i, k0, mc, kc), blocking.a_area, 1.0, 0);
  };

  if (Upper) {
    for (std::int32_t k1 = n; k1 > 0;) {
      const std::int32_t kc = k1 == n ? (n % kb ? n % kb : kb) : std::min(kb, k1);
      const std::int32_t k0 = k1 - kc;
      for (std::int32_t i = 0; i < m; i += mb) {
        const std::int32_t mc = std::min(m - i, mb);
        pack_rows(i, mc, k0, kc);
        for (std::int32_t j1 = n; j1 > k0;) {
          const std::int32_t jc =
              j1 == n ? ((n - k0) % nb ? (n - k0) % nb : nb) : std::min(nb, j1 - k0);
          const std::int32_t j = j1 - jc;
          column_block(i, mc, k0, kc, j, jc, std::min(std::max(j1 - k1, 0), jc));
          j1 = j;
        }
      }
      k1 = k0;
    }
  } else {
    for (std::int32_t k0 = 0; k0 < n; k0 += kb) {
      const std::int32_t kc = std::min(n - k0, kb);
      const std::int32_t k1 = k0 + kc;
      for (std::int32_t i = 0; i < m; i += mb) {
        const std::int32_t mc = std::min(m - i, mb);
        pack_rows(i, mc, k0, kc);
        for (std::int32_t j = 0; j < k1; j += nb) {
          const std::int32_t jc = std::min(k1 - j, nb);
          column_block(i, mc, k0, kc, j, jc, std::min(std::max(k0 - j, 0), jc));
        }
      }
    }
  }
  blocking.release(blocking);
  return 0;
}

}  // namespace

// The TRMM entries of the operation table by side, which the table's setup installs.
constinit const BlasTrmmEntries zor_blas_level3_trmm_left_entries = {
    unit_diagonal<mr>,
    {triangular_entry<true, false>, triangular_entry<true, true>},
    {trmm_left<false>, trmm_left<true>}};
constinit const BlasTrmmEntries zor_blas_level3_trmm_right_entries = {
    unit_diagonal<nr>,
    {triangular_entry<false, false>, triangular_entry<false, true>},
    {trmm_right<false>, trmm_right<true>}};

}  // namespace zor::blas::ZOR_VARIANT
