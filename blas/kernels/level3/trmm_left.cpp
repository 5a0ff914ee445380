// The blocked triangular product from the left, in place: B := alpha op(A) B, op(A) triangular.
//
// B is scaled by alpha once. The rows of op(A) are cut into chunks of block K; for each chunk its
// rows of B are packed, each row panel of op(A) that meets the chunk is packed (with 1.0 on the
// diagonal of a unit triangle), the rows of B outside the chunk gain the panel times the packed B
// through the general inner kernel, and the chunk's own rows are overwritten with the triangular
// product. An upper op(A) walks down and a lower one up, so that a row of B is overwritten only
// after every packed copy that needs its old value has been taken.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/traits.h"
#include "service/parameter_error.h"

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

// The m x n tile C := T Bp, T the packed triangular rows and Bp the packed B of depth k; the
// diagonal of tile row i is at step offset + i. Every element is one ascending chain of fused
// steps from +0 over the steps of its row's triangle; C is not read.
template <bool Upper>
void triangular_block(std::int32_t m, std::int32_t n, std::int32_t k, const double* a,
                      const double* b, double* c, std::int32_t ldc, std::int32_t offset) {
  for (std::int32_t i0 = 0; i0 < m;) {
    const std::int32_t h = panel_height(m - i0, mr);
    const double* panel = a + static_cast<std::ptrdiff_t>(i0) * k;
    for (std::int32_t j0 = 0; j0 < n;) {
      const std::int32_t w = panel_height(n - j0, nr);
      const double* columns = b + static_cast<std::ptrdiff_t>(j0) * k;
      for (std::int32_t jj = 0; jj < w; ++jj) {
        for (std::int32_t r = 0; r < h; ++r) {
          const std::int32_t diagonal = offset + i0 + r;
          const std::int32_t first = Upper ? diagonal : 0;
          const std::int32_t end = Upper ? k : diagonal + 1;
          double sum = 0.0;
          for (std::int32_t t = first; t < end; ++t) {
            sum = std::fma(panel[t * h + r], columns[t * w + jj], sum);
          }
          c[i0 + r + static_cast<std::ptrdiff_t>(j0 + jj) * ldc] = sum;
        }
      }
      j0 += w;
    }
    i0 += h;
  }
}

template <bool Upper>
void triangular_entry(double /*s0*/, const BlasLevel3PackArea& a, const BlasLevel3PackArea& b,
                      double /*s*/, const BlasLevel3Operand& c, std::int32_t offset) {
  triangular_block<Upper>(c.rows, c.columns, a.depth, a.base, b.base, c.data, c.leading_dimension,
                          offset);
}

// The A area's descriptor for `extent` rows from packed row r.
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
  // Both areas are packed, whatever layout the kernel mode chose; the buffer obtained here is
  // ours to free.
  blocking.layout = layout_a_and_b;
  blocking.allocate(blocking);
  if (zor_serv_check_alloc(blocking.work_buffer)) {
    table.kernel_by_op(op, a, b, nullptr);
    return 0;
  }
  if (op.alpha != 1.0) {
    table.scale_c(b, op.alpha);
    if (op.alpha == 0.0) {
      blocking.release(blocking);
      return 0;
    }
    op.alpha = 1.0;
  }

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

}  // namespace

void zor_blas_level3_trmm_diag_copy_left(BlasLevel3PackArea& area, std::int32_t offset) {
  std::int32_t rows = area.extent;
  const std::int32_t depth = area.depth;
  double* base = area.base;
  std::int32_t d = offset;
  if (d <= -rows) return;
  if (d <= -mr) {
    const std::int32_t skipped = mr * (-d / mr);
    base += static_cast<std::ptrdiff_t>(skipped) * depth;
    rows -= skipped;
    d += skipped;
  }
  if (d >= depth || rows < 1) return;
  while (rows > 0) {
    const std::int32_t h = panel_height(rows, mr);
    if (d >= 0) {
      for (std::int32_t e = 0; e < std::min(depth - d, h); ++e) base[(d + e) * h + e] = 1.0;
    }
    base += static_cast<std::ptrdiff_t>(h) * depth;
    d += h;
    rows -= h;
    if (d >= depth) return;
  }
}

void zor_blas_level3_trmm_block_left_a(double s0, const BlasLevel3PackArea& a,
                                       const BlasLevel3PackArea& b, double s,
                                       const BlasLevel3Operand& c, std::int32_t offset) {
  triangular_entry<true>(s0, a, b, s, c, offset);
}

void zor_blas_level3_trmm_block_left_b(double s0, const BlasLevel3PackArea& a,
                                       const BlasLevel3PackArea& b, double s,
                                       const BlasLevel3Operand& c, std::int32_t offset) {
  triangular_entry<false>(s0, a, b, s, c, offset);
}

std::int32_t zor_blas_level3_trmm_left_a(BlasLevel3Op& op, BlasLevel3Operand& a,
                                         BlasLevel3Operand& b, BlasLevel3Operand* c,
                                         BlasLevel3Blocking* blocking,
                                         const BlasLevel3OpTable& table) {
  return trmm_left<true>(op, a, b, c, blocking, table);
}

std::int32_t zor_blas_level3_trmm_left_b(BlasLevel3Op& op, BlasLevel3Operand& a,
                                         BlasLevel3Operand& b, BlasLevel3Operand* c,
                                         BlasLevel3Blocking* blocking,
                                         const BlasLevel3OpTable& table) {
  return trmm_left<false>(op, a, b, c, blocking, table);
}

}  // namespace zor::blas::ZOR_VARIANT
