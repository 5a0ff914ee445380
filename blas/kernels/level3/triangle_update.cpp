// The blocked update of one triangle of C, which SYRK, SYR2K and GEMMT share: C := alpha A B +
// beta C on the elements with i + d <= j (upper) or i + d >= j (lower), d the diagonal offset of C.
//
// The update packs like the GEMM driver and hands each block of C to a diagonal-block kernel,
// which computes the parts inside the triangle straight into C with the micro-kernel, skips the
// parts outside, and merges the register blocks that the diagonal crosses from a temporary.
#include <algorithm>
#include <cstdint>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/traits.h"
#include "service/parameter_error.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr std::int32_t mr = level3_traits.mr;
constexpr std::int32_t nr = level3_traits.nr;

std::int32_t clamp(std::int32_t x, std::int32_t high) { return std::min(std::max(x, 0), high); }

// The m x n block of C at c, over the packed blocks of depth k, on the triangle of offset d; C is
// added to (Zero false) or not read (Zero true).
template <bool Upper, bool Zero>
void diagonal_block(std::int32_t m, std::int32_t n, std::int32_t k, const double* a,
                    const double* b, double* c, std::int32_t ldc, std::int32_t d) {
  BlasMicroKernel* const micro = Zero ? zor_blas_level3_micro_zero : zor_blas_level3_micro;
  const auto consume = [&](std::int32_t rows) {
    m -= rows;
    d += rows;
    c += rows;
    a += static_cast<std::ptrdiff_t>(rows) * k;
  };
  // Whole panels of rows above the diagonal.
  const std::int32_t above = clamp(mr * (-d / mr), m);
  if (Upper && above > 0) micro(above, n, k, a, b, c, ldc);
  consume(above);

  // The panels of rows that meet the diagonal.
  const std::int32_t meeting = clamp(mr * ((n - d + mr - 1) / mr), m);
  const std::int32_t rest = m - meeting;
  if (meeting <= 0 && Upper) return;
  while (meeting > 0 && m > rest) {
    const std::int32_t mb = std::min(m, mr);
    const std::int32_t c0 = clamp(nr * (d / nr), n);
    const std::int32_t c1 = clamp(nr * ((d + mb + nr - 1) / nr), n);
    if (!Upper && c0 > 0) micro(mb, c0, k, a, b, c, ldc);
    for (std::int32_t j0 = c0; j0 < c1; j0 += nr) {
      const std::int32_t w = std::min(c1 - j0, nr);
      double temporary[mr * nr];
      zor_blas_level3_micro_zero(mb, w, k, a, b + static_cast<std::ptrdiff_t>(j0) * k, temporary,
                                 mb);
      for (std::int32_t jj = 0; jj < w; ++jj) {
        const std::int32_t j = j0 + jj;
        const std::int32_t first = Upper ? 0 : std::max(j - d, 0);
        const std::int32_t end = Upper ? std::min(j - d + 1, mb) : mb;
        double* column = c + static_cast<std::ptrdiff_t>(j) * ldc;
        for (std::int32_t i = first; i < end; ++i) {
          column[i] = Zero ? temporary[i + jj * mb] : column[i] + temporary[i + jj * mb];
        }
      }
    }
    if (Upper && n - c1 > 0) {
      micro(mb, n - c1, k, a, b + static_cast<std::ptrdiff_t>(c1) * k,
            c + static_cast<std::ptrdiff_t>(c1) * ldc, ldc);
    }
    consume(mb);
  }
  // Rows wholly below the diagonal.
  if (!Upper && m > 0) micro(m, n, k, a, b, c, ldc);
}

template <bool Upper>
void triangle_inner(double /*s0*/, const BlasLevel3PackArea& a, const BlasLevel3PackArea& b,
                    double s, const BlasLevel3Operand& c, std::int32_t offset) {
  const auto kernel = s == 0.0 ? diagonal_block<Upper, true> : diagonal_block<Upper, false>;
  kernel(c.rows, c.columns, a.depth, a.base, b.base, c.data, c.leading_dimension, offset);
}

// The A area's copy with its depth and extent, based at packed row r.
BlasLevel3PackArea packed_rows(const BlasLevel3PackArea& area, std::int32_t depth,
                               std::int32_t extent, std::int32_t r) {
  BlasLevel3PackArea rows = area;
  rows.depth = depth;
  rows.extent = extent;
  rows.base = area.address(0, r, rows);
  return rows;
}

// The rows of the row block that starts `left` rows before the end: the rows above the M block
// are balanced over whole panels.
std::int32_t row_block(std::int32_t left, std::int32_t block_m) {
  if (left <= block_m) return left;
  std::int32_t q = left / (left / block_m + 1) + mr - 1;
  q = q / mr * mr;
  return q < left ? q : left;
}

template <bool PackedA>
std::int32_t triangle_update(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                             BlasLevel3Operand& c, std::int32_t offset, BlasLevel3Blocking* given,
                             const BlasLevel3OpTable& table) {
  const std::int32_t m = c.rows, n = c.columns, k = a.columns;
  if (m <= 0 || n <= 0) return 0;
  double beta = op.beta;
  if (beta != 1.0 && beta != 0.0) {
    table.syrk_scale(c, op.beta, offset);
    beta = 1.0;
  }
  if (op.alpha == 0.0 || k <= 0) {
    if (op.beta == 0.0) table.syrk_scale(c, op.beta, offset);
    return 0;
  }

  BlasLevel3Blocking own{};  // no buffer: the packed-A form needs the caller's
  BlasLevel3Blocking& blocking = given ? *given : own;
  if (!PackedA) {
    if (!given) zor_blas_level3_blocking_init(a, b, table.params, own);
    blocking.allocate(blocking);
  }
  if (zor_serv_check_alloc(blocking.work_buffer)) {
    // The caller may finish without a buffer: the triangle already carries any other beta.
    op.beta = beta;
    return 2;
  }

  BlasLevel3PackArea& a_area = blocking.a_area;
  BlasLevel3PackArea& b_area = blocking.b_area;
  const std::int32_t block_n = blocking.block_n;
  if (PackedA) {
    a_area.depth = k;
    a_area.extent = m;
    for (std::int32_t j0 = 0; j0 < n; j0 += block_n) {
      const std::int32_t nc = std::min(n - j0, block_n);
      b_area.depth = k;
      b_area.extent = nc;
      BlasLevel3PackArea packed_b = b_area;
      table.copy_b(view(b, 0, j0, k, nc), packed_b, 1.0, -j0);
      table.inner_kernel(1.0, packed_rows(a_area, k, m, 0), packed_b, beta, view(c, 0, j0, m, nc),
                         offset - j0);
    }
    return 0;
  }

  for (std::int32_t kk = 0; kk < k;) {
    const std::int32_t kc = std::min(k - kk, blocking.block_k);
    if (kk > 0 && beta == 0.0) beta = 1.0;
    std::int32_t packed_to = 0;
    for (std::int32_t i0 = 0; i0 < m;) {
      const std::int32_t mc = row_block(m - i0, blocking.block_m);
      a_area.depth = kc;
      a_area.extent = mc;
      for (std::int32_t j0 = 0; j0 < n; j0 += block_n) {
        const std::int32_t nc = std::min(n - j0, block_n);
        b_area.depth = kc;
        b_area.extent = nc;
        BlasLevel3PackArea packed_b = b_area;
        table.copy_b(view(b, kk, j0, kc, nc), packed_b, 1.0, kk - j0);
        for (std::int32_t i = i0; i < i0 + mc;) {
          // With one column block each panel is used once, so it is packed at packed row 0.
          std::int32_t r = nc >= n ? 0 : i - i0;
          std::int32_t h;
          if (i < packed_to) {
            h = mc;
            r = 0;
          } else {
            h = std::min(mr, i0 + mc - i);
            BlasLevel3PackArea panel = packed_rows(a_area, kc, h, r);
            table.copy_a(view(a, i, kk, h, kc), panel, op.alpha, kk - i);
            packed_to = i + h;
          }
          table.inner_kernel(1.0, packed_rows(a_area, kc, h, r), packed_b, beta,
                             view(c, i, j0, h, nc), offset + i - j0);
          i += h;
        }
      }
      i0 += mc;
    }
    kk += kc;
  }
  blocking.release(blocking);
  return 0;
}

}  // namespace

void zor_blas_level3_syrk_scale_tri(const BlasLevel3Operand& c, double beta, std::int32_t offset) {
  const bool upper = c.flags & operand_upper;
  for (std::int32_t j = 0; j < c.columns; ++j) {
    const std::int32_t t = std::min(std::max(j - offset, -1), c.rows);
    const std::int32_t first = upper ? 0 : std::max(t, 0);
    const std::int32_t end = upper ? std::min(t + 1, c.rows) : c.rows;
    double* column = c.address(0, j, c);
    for (std::int32_t i = first; i < end; ++i) column[i] = beta == 0.0 ? 0.0 : column[i] * beta;
  }
}

std::int32_t zor_blas_level3_syrk_update(BlasLevel3Op& op, BlasLevel3Operand& a,
                                         BlasLevel3Operand& b, BlasLevel3Operand& c,
                                         std::int32_t offset, BlasLevel3Blocking* blocking,
                                         const BlasLevel3OpTable& table) {
  return triangle_update<false>(op, a, b, c, offset, blocking, table);
}

std::int32_t zor_blas_level3_syrk_update_mode4(BlasLevel3Op& op, BlasLevel3Operand& a,
                                               BlasLevel3Operand& b, BlasLevel3Operand& c,
                                               std::int32_t offset, BlasLevel3Blocking* blocking,
                                               const BlasLevel3OpTable& table) {
  return triangle_update<true>(op, a, b, c, offset, blocking, table);
}

void zor_blas_level3_syrk_inner_a(double s0, const BlasLevel3PackArea& a,
                                  const BlasLevel3PackArea& b, double s, const BlasLevel3Operand& c,
                                  std::int32_t offset) {
  triangle_inner<true>(s0, a, b, s, c, offset);
}

void zor_blas_level3_syrk_inner_b(double s0, const BlasLevel3PackArea& a,
                                  const BlasLevel3PackArea& b, double s, const BlasLevel3Operand& c,
                                  std::int32_t offset) {
  triangle_inner<false>(s0, a, b, s, c, offset);
}

}  // namespace zor::blas::ZOR_VARIANT
