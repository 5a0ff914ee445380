// The side-left triangular solve in the level-3 framework of AVX-512 and AVX2: diagonal blocks of
// K rows; for each, the rows of op(A) that meet it are packed negated with the reciprocal of the
// diagonal, the block kernel solves the rows inside the diagonal block into B and into the packed
// B block, and the inner kernel takes their contribution out of the rows still to be solved.
#include <algorithm>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/trsm/block_kernels.h"
#include "blas/kernels/trsm/parts.h"
#include "blas/kernels/trsm/solvers.h"
#include "service/parameter_error.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr std::int32_t mr = this_variant == Variant::v1 ? 8 : 12;
constexpr std::int32_t nr = this_variant == Variant::v1 ? 6 : 2;

// The size of the next panel of a packed block with `left` rows or columns to go, whose whole
// panels are `whole` wide: a whole one, else the largest power of two that fits.
std::int32_t next_panel(std::int32_t left, std::int32_t whole) {
  if (left >= whole) return whole;
  std::int32_t size = 1;
  while (2 * size <= left) size *= 2;
  return size;
}

std::int32_t rounded_up(std::int32_t value, std::int32_t step) {
  return value <= 0 ? 0 : (value + step - 1) / step * step;
}

// The packing copy of op(A) by how the operand holds it; null for a form that has none.
BlasPack* packer_of(const BlasLevel3Operand& source, BlasPack* as_stored, BlasPack* transposed) {
  if (source.flags & operand_as_stored) return as_stored;
  if (source.flags & (operand_transposed | operand_conjugate_transposed)) return transposed;
  return nullptr;
}

const double* element(const BlasLevel3Operand& source, std::int32_t i, std::int32_t j) {
  return source.address(i, j, source);
}

// The lines in which each side packs op(A): rows of `mr` per panel for side left, along the
// columns, and columns of `nr` for side right, down the rows.
struct RowPanels {
  static constexpr std::int32_t width = mr;
  static BlasPack* packer(const BlasLevel3Operand& source) {
    return packer_of(source, zor_blas_level3_pack_a2, zor_blas_level3_pack_a);
  }
  static std::int32_t lines(const BlasLevel3Operand& source) { return source.rows; }
  static std::int32_t depth(const BlasLevel3Operand& source) { return source.columns; }
  static const double* at(const BlasLevel3Operand& source, std::int32_t line, std::int32_t step) {
    return element(source, line, step);
  }
};

struct ColumnPanels {
  static constexpr std::int32_t width = nr;
  static BlasPack* packer(const BlasLevel3Operand& source) {
    return packer_of(source, zor_blas_level3_pack_b, zor_blas_level3_pack_b2);
  }
  static std::int32_t lines(const BlasLevel3Operand& source) { return source.columns; }
  static std::int32_t depth(const BlasLevel3Operand& source) { return source.rows; }
  static const double* at(const BlasLevel3Operand& source, std::int32_t line, std::int32_t step) {
    return element(source, step, line);
  }
};

// The lines of op(A) that a diagonal block meets, in panels; `offset` is the first line less the
// diagonal block's first. Each line holds its entries from the diagonal on (`FromDiagonal`: the
// rows of an upper op(A), the columns of a lower one) or up to the diagonal. Panels that hold only
// zeros in the block are not packed: those wholly before the diagonal block when the lines end at
// the diagonal, those wholly after it when they start there.
template <class Panels, bool FromDiagonal>
void copy_triangle(const BlasLevel3Operand& source, BlasLevel3PackArea& area, double factor,
                   std::int32_t offset) {
  constexpr std::int32_t whole = Panels::width;
  std::int32_t lines = Panels::lines(source);
  const std::int32_t depth = Panels::depth(source);
  area.depth = depth;
  area.extent = lines;
  BlasPack* pack = Panels::packer(source);
  if (!pack) return;
  const std::int32_t ld = source.leading_dimension;
  double* destination = area.base;
  std::int32_t line = 0;
  const auto skip = [&](std::int32_t count) {
    line += count;
    destination += static_cast<std::ptrdiff_t>(count) * depth;
    offset += count;
    lines -= count;
  };
  if (offset <= -whole) {
    const std::int32_t before = std::min(lines, whole * (-offset / whole));
    if (FromDiagonal && before > 0) {
      pack(depth, before, Panels::at(source, line, 0), ld, factor, destination);
    }
    skip(before);
  }
  const std::int32_t meeting = rounded_up(depth - offset, whole);
  if (lines > meeting) {
    if (!FromDiagonal) {
      pack(depth, lines - meeting, Panels::at(source, line + meeting, 0), ld, factor,
           destination + static_cast<std::ptrdiff_t>(meeting) * depth);
    }
    lines = meeting;
  }
  while (lines > 0 && offset < depth) {
    const std::int32_t width = next_panel(lines, whole);
    if (FromDiagonal) {
      pack(depth - offset, width, Panels::at(source, line, offset), ld, factor,
           destination + static_cast<std::ptrdiff_t>(offset) * width);
    } else {
      pack(offset + width, width, Panels::at(source, line, 0), ld, factor, destination);
    }
    skip(width);
  }
}

// Turns the packed diagonal of the panels that meet the diagonal block into 1, or into -1 / x: the
// reciprocal of the diagonal element that was packed negated. Whole panels are `Whole` rows (the
// A side) or columns (the B side) wide.
template <bool Unit, std::int32_t Whole>
void copy_diagonal(BlasLevel3PackArea& area, std::int32_t offset) {
  std::int32_t left = area.extent;
  const std::int32_t depth = area.depth;
  double* base = area.base;
  if (offset <= -left) return;
  if (offset <= -Whole) {
    const std::int32_t skipped = Whole * (-offset / Whole);
    base += static_cast<std::ptrdiff_t>(skipped) * depth;
    left -= skipped;
    offset += skipped;
  }
  while (offset < depth && left > 0) {
    const std::int32_t size = next_panel(left, Whole);
    if (offset >= 0) {
      for (std::int32_t e = 0; e < std::min(depth - offset, size); ++e) {
        double& value = base[(offset + e) * size + e];
        value = Unit ? 1.0 : -1.0 / value;
      }
    }
    base += static_cast<std::ptrdiff_t>(size) * depth;
    offset += size;
    left -= size;
  }
}

template <bool Upper>
void block_kernel(double /*s0*/, const BlasLevel3PackArea& a, const BlasLevel3PackArea& b,
                  double /*s*/, const BlasLevel3Operand& c, std::int32_t solved) {
  constexpr double one = 1;
  (Upper ? zor_blas_level3_trsm_block_a : zor_blas_level3_trsm_block_b)(
      &c.rows, &c.columns, &a.depth, &one, a.base, b.base, c.data, c.leading_dimension, solved);
}

// The whole solve without a work buffer.
void solve_without_buffer(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                          const BlasLevel3Operand& b) {
  zor_blas_level3_trsm_kernel(op.side, op.uplo, op.transa, op.diag, &b.rows, &b.columns, &op.alpha,
                              a.data, &a.leading_dimension, b.data, &b.leading_dimension);
}

// The whole solve with a subnormal diagonal: AVX2 hands it to its blocked solve, whose leaves
// divide.
void solve_subnormal(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                     const BlasLevel3Operand& b) {
  if constexpr (this_variant == Variant::v1) {
    solve_without_buffer(op, a, b);
  } else {
    trsm_blocked(op.side, op.uplo, op.transa, op.diag, &b.rows, &b.columns, &op.alpha, a.data,
                 &a.leading_dimension, b.data, &b.leading_dimension, trsm_dgemm_subtract);
  }
}

struct Solve {
  BlasLevel3Operand& a;
  BlasLevel3Operand& b;
  const BlasLevel3OpTable& table;
  const BlasLevel3Blocking& blocking;
  std::int32_t n;
  std::int32_t first_columns;  // of the first column chunk

  // The A area at packed row `row` for a diagonal block of `depth`, with `rows` rows.
  BlasLevel3PackArea a_area(std::int32_t depth, std::int32_t row, std::int32_t rows) const {
    BlasLevel3PackArea area = blocking.a_area;
    area.depth = depth;
    area.base = area.address(0, row, area);
    area.extent = rows;
    return area;
  }

  void solve(const BlasLevel3PackArea& packed_a, const BlasLevel3PackArea& packed_b,
             std::int32_t row, std::int32_t rows, std::int32_t column, std::int32_t columns,
             std::int32_t solved) const {
    table.triangular_kernel(1.0, packed_a, packed_b, 1.0, view(b, row, column, rows, columns),
                            solved);
  }

  void update(const BlasLevel3PackArea& packed_a, const BlasLevel3PackArea& packed_b,
              std::int32_t row, std::int32_t rows, std::int32_t column,
              std::int32_t columns) const {
    table.inner_kernel(1.0, packed_a, packed_b, 1.0, view(b, row, column, rows, columns), 0);
  }

  void pack_b(BlasLevel3PackArea& packed_b, std::int32_t first, std::int32_t depth,
              std::int32_t column, std::int32_t columns) const {
    table.copy_b(view(b, first, column, depth, columns), packed_b, 1.0, 0);
  }

  // Packs rows [row, row + rows) of op(A) against the diagonal block at `first`.
  void pack_a(BlasLevel3PackArea& area, std::int32_t row, std::int32_t rows, std::int32_t first,
              std::int32_t depth) const {
    table.copy_a(view(a, row, first, rows, depth), area, -1.0, row - first);
    table.diagonal_copy(area, row - first);
  }

  // Forward substitution.
  void lower(std::int32_t m) const {
    const std::int32_t K = blocking.block_k, M = blocking.block_m, N = blocking.block_n;
    const bool one_chunk = first_columns == n;
    for (std::int32_t k0 = 0; k0 < m; k0 += K) {
      const std::int32_t kb = std::min(K, m - k0);
      const std::int32_t k1 = k0 + kb;
      for (std::int32_t i0 = k0; i0 < m; i0 += M) {
        const std::int32_t mb = std::min(M, m - i0);
        const std::int32_t i1 = i0 + mb;
        BlasLevel3PackArea packed_b = blocking.b_area;
        packed_b.depth = kb;
        if (i0 != k0) pack_b(packed_b, k0, kb, 0, first_columns);
        for (std::int32_t r0 = i0; r0 < i1; r0 += mr) {
          const std::int32_t rb = std::min(mr, i1 - r0);
          const std::int32_t place = one_chunk ? 0 : r0 - i0;
          BlasLevel3PackArea area = a_area(kb, place, rb);
          pack_a(area, r0, rb, k0, kb);
          const std::int32_t inside = std::min(std::max(k1 - r0, 0), rb);
          const std::int32_t below = rb - inside;
          if (inside > 0) {
            solve(a_area(kb, place, inside), packed_b, r0, inside, 0, first_columns,
                  std::max(r0 - k0, 0));
          }
          if (below > 0) {
            update(a_area(kb, place + inside, below), packed_b, r0 + inside, below, 0,
                   first_columns);
          }
        }
        for (std::int32_t j = first_columns; j < n; j += N) {
          const std::int32_t columns = std::min(n - j, N);
          const std::int32_t inside = std::min(std::max(k1 - i0, 0), mb);
          const std::int32_t below = mb - inside;
          if (i0 != k0) pack_b(packed_b, k0, kb, j, columns);
          if (inside > 0) {
            solve(a_area(kb, 0, inside), packed_b, i0, inside, j, columns, std::max(i0 - k0, 0));
          }
          if (below > 0)
            update(a_area(kb, inside, below), packed_b, i0 + inside, below, j, columns);
        }
      }
    }
  }

  // Backward substitution; the short blocks come first, at the bottom.
  void upper(std::int32_t m) const {
    const std::int32_t K = blocking.block_k, M = blocking.block_m, N = blocking.block_n;
    const bool one_chunk = first_columns == n;
    for (std::int32_t end = m; end > 0;) {
      const std::int32_t kb = end == m && m % K != 0 ? m % K : std::min(K, end);
      const std::int32_t k0 = end - kb;
      for (std::int32_t e = end; e > 0;) {
        const std::int32_t mb = e == end && e % M != 0 ? e % M : std::min(M, e);
        const std::int32_t i0 = e - mb;
        BlasLevel3PackArea packed_b = blocking.b_area;
        packed_b.depth = kb;
        if (e != end) pack_b(packed_b, k0, kb, 0, first_columns);
        for (std::int32_t r = e; r > i0;) {
          const std::int32_t rb = r == end && r % mr != 0 ? r % mr : std::min(mr, r);
          const std::int32_t r0 = r - rb;
          const std::int32_t place = one_chunk ? 0 : r0 - i0;
          BlasLevel3PackArea area = a_area(kb, place, rb);
          pack_a(area, r0, rb, k0, kb);
          const std::int32_t inside = std::min(std::max(r - k0, 0), rb);
          const std::int32_t above = rb - inside;
          if (inside > 0) {
            solve(a_area(kb, place + above, inside), packed_b, r - inside, inside, 0, first_columns,
                  std::max(end - r, 0));
          }
          if (above > 0) update(a_area(kb, place, above), packed_b, r0, above, 0, first_columns);
          r = r0;
        }
        for (std::int32_t j = first_columns; j < n; j += N) {
          const std::int32_t columns = std::min(n - j, N);
          const std::int32_t inside = std::min(std::max(e - k0, 0), mb);
          const std::int32_t above = mb - inside;
          if (e != end) pack_b(packed_b, k0, kb, j, columns);
          if (inside > 0) {
            solve(a_area(kb, above, inside), packed_b, e - inside, inside, j, columns,
                  std::max(end - e, 0));
          }
          if (above > 0) update(a_area(kb, 0, above), packed_b, i0, above, j, columns);
        }
        e = i0;
      }
      end = k0;
    }
  }
};

// What both sides do before the blocked solve: nothing for an empty B, the solves for a subnormal
// diagonal and without a work buffer, and alpha applied to B. True when that finished the call;
// otherwise `blocking` holds a buffer, which is the caller's to release even when the blocking is
// a copy of a caller's: the copy allocated it. The blocking is chosen over `rows` by `columns`.
bool solved_before_blocks(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                          BlasLevel3Blocking* given, const BlasLevel3OpTable& table,
                          BlasLevel3Operand& rows, BlasLevel3Operand& columns,
                          BlasLevel3Blocking& blocking) {
  if (b.rows <= 0 || b.columns <= 0) return true;
  if (!(a.flags & operand_unit) &&
      trsm_diagonal_subnormal(a.rows, a.data, a.leading_dimension + 1)) {
    solve_subnormal(op, a, b);
    return true;
  }
  if (given) {
    blocking = *given;
  } else {
    zor_blas_level3_blocking_tri(op.side_code, rows, columns, table.params, blocking);
  }
  blocking.allocate(blocking);
  if (zor_serv_check_alloc(blocking.work_buffer)) {
    solve_without_buffer(op, a, b);
    return true;
  }
  if (op.alpha != 1.0) {
    table.scale_c(b, op.alpha);
    if (op.alpha == 0.0) {
      blocking.release(blocking);
      return true;
    }
    op.alpha = 1.0;
  }
  return false;
}

template <bool Upper>
std::int32_t trsm_left(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                       BlasLevel3Operand* /*c*/, BlasLevel3Blocking* given,
                       const BlasLevel3OpTable& table) {
  const std::int32_t m = b.rows;
  const std::int32_t n = b.columns;
  BlasLevel3Blocking blocking;
  if (solved_before_blocks(op, a, b, given, table, a, b, blocking)) return 0;
  const auto release = [&] { blocking.release(blocking); };
  const Solve solve{a, b, table, blocking, n, std::min(n, blocking.block_n)};
  if (Upper) {
    solve.upper(m);
  } else {
    solve.lower(m);
  }
  release();
  return 0;
}

template <bool Upper>
void right_block_kernel(double /*s0*/, const BlasLevel3PackArea& a, const BlasLevel3PackArea& b,
                        double /*s*/, const BlasLevel3Operand& c, std::int32_t solved) {
  constexpr double one = 1;
  (Upper ? zor_blas_level3_trsm_block_c : zor_blas_level3_trsm_block_d)(
      &c.rows, &c.columns, &a.depth, &one, a.base, b.base, c.data, c.leading_dimension, solved);
}

// X op(A) = B by diagonal blocks of block K columns, each swept in chunks of block N columns of
// op(A) for every row block of B: the block kernel solves the chunk's columns inside the diagonal
// block into B and the A area, the inner kernel updates the others.
template <bool Upper>
std::int32_t trsm_right(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                        BlasLevel3Operand* /*c*/, BlasLevel3Blocking* given,
                        const BlasLevel3OpTable& table) {
  const std::int32_t m = b.rows;
  const std::int32_t n = b.columns;
  BlasLevel3Blocking blocking;
  if (solved_before_blocks(op, a, b, given, table, b, a, blocking)) return 0;
  const auto release = [&] { blocking.release(blocking); };
  const std::int32_t K = blocking.block_k, M = blocking.block_m, N = blocking.block_n;
  const auto narrowed = [](const BlasLevel3PackArea& area, std::int32_t column,
                           std::int32_t columns) {
    BlasLevel3PackArea part = area;
    part.base = area.address(0, column, area);
    part.extent = columns;
    return part;
  };
  // One chunk [first, first + width) of the diagonal block [j0, j0 + jb) for rows [i0, i0 + ib).
  const auto chunk = [&](BlasLevel3PackArea& solutions, std::int32_t i0, std::int32_t ib,
                         std::int32_t j0, std::int32_t jb, std::int32_t first, std::int32_t width) {
    BlasLevel3PackArea packed = blocking.b_area;
    const std::int32_t offset = first - j0;
    table.copy_b(view(a, j0, first, jb, width), packed, -1.0, offset);
    table.diagonal_copy(packed, offset);
    if (Upper) {
      const std::int32_t inside = std::min(std::max(j0 + jb - first, 0), width);
      const std::int32_t after = width - inside;
      if (inside > 0) {
        table.triangular_kernel(1.0, solutions, packed, 1.0, view(b, i0, first, ib, inside),
                                std::max(offset, 0));
      }
      if (after > 0) {
        table.inner_kernel(1.0, solutions, narrowed(packed, inside, after), 1.0,
                           view(b, i0, first + inside, ib, after), 0);
      }
    } else {
      const std::int32_t end = first + width;
      const std::int32_t inside = std::min(std::max(end - j0, 0), width);
      const std::int32_t before = width - inside;
      if (inside > 0) {
        table.triangular_kernel(1.0, solutions, narrowed(packed, before, inside), 1.0,
                                view(b, i0, end - inside, ib, inside), std::max(j0 + jb - end, 0));
      }
      if (before > 0) {
        table.inner_kernel(1.0, solutions, narrowed(packed, 0, before), 1.0,
                           view(b, i0, first, ib, before), 0);
      }
    }
  };
  const auto solutions_of = [&](std::int32_t jb, std::int32_t ib) {
    BlasLevel3PackArea area = blocking.a_area;
    area.depth = jb;
    area.extent = ib;
    area.base = area.address(0, 0, area);
    return area;
  };
  if (Upper) {
    for (std::int32_t j0 = 0; j0 < n; j0 += K) {
      const std::int32_t jb = std::min(K, n - j0);
      for (std::int32_t i0 = 0; i0 < m; i0 += M) {
        const std::int32_t ib = std::min(M, m - i0);
        BlasLevel3PackArea solutions = solutions_of(jb, ib);
        for (std::int32_t first = j0; first < n; first += N) {
          chunk(solutions, i0, ib, j0, jb, first, std::min(N, n - first));
        }
      }
    }
  } else {
    for (std::int32_t e = n; e > 0;) {
      const std::int32_t jb = e == n && n % K != 0 ? n % K : std::min(K, e);
      const std::int32_t j0 = e - jb;
      for (std::int32_t i0 = 0; i0 < m; i0 += M) {
        const std::int32_t ib = std::min(M, m - i0);
        BlasLevel3PackArea solutions = solutions_of(jb, ib);
        for (std::int32_t end = e; end > 0;) {
          const std::int32_t width = end == e && end % N != 0 ? end % N : std::min(N, end);
          chunk(solutions, i0, ib, j0, jb, end - width, width);
          end -= width;
        }
      }
      e = j0;
    }
  }
  release();
  return 0;
}

}  // namespace

// The TRSM entries of the operation table by side, which the table's setup installs.
constinit const BlasTrsmEntries zor_blas_level3_trsm_left_entries = {
    {copy_triangle<RowPanels, false>, copy_triangle<RowPanels, true>},
    {copy_diagonal<false, mr>, copy_diagonal<true, mr>},
    {block_kernel<false>, block_kernel<true>},
    {trsm_left<false>, trsm_left<true>}};
constinit const BlasTrsmEntries zor_blas_level3_trsm_right_entries = {
    {copy_triangle<ColumnPanels, true>, copy_triangle<ColumnPanels, false>},
    {copy_diagonal<false, nr>, copy_diagonal<true, nr>},
    {right_block_kernel<false>, right_block_kernel<true>},
    {trsm_right<false>, trsm_right<true>}};

namespace {

std::int32_t operand_flags(const char* uplo, const char* diag) {
  std::int32_t flags = 0;
  if (uplo_code(uplo) == uplo_upper) flags |= operand_upper;
  if (uplo_code(uplo) == uplo_lower) flags |= operand_lower;
  if (diag_code(diag) == diag_unit) flags |= operand_unit;
  if (diag_code(diag) == diag_non_unit) flags |= operand_non_unit;
  return flags;
}

// AVX2 solves small triangles, and multiples of 4 up to 88, in its blocked solve.
void solve(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
           const int* n, const double* alpha, const double* a, const int* lda, double* b,
           const int* ldb, GemmSubtract* gemm) {
  if (*m < 1 || *n < 1) return;
  const bool left = side_code(side) == side_left;
  const int order = left ? *m : *n;
  const bool small = order <= 12 || (order % 4 == 0 && order <= 88);
  if (this_variant == Variant::v2 && small) {
    return trsm_blocked(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, gemm);
  }
  BlasLevel3Op op = trsm_operation(side, uplo, transa, diag, *alpha);
  BlasLevel3Operand a_operand = operand_of(a, order, order, *lda, transa);
  a_operand.flags |= operand_flags(uplo, diag);
  BlasLevel3Operand b_operand = plain_operand(b, *m, *n, *ldb);
  BlasLevel3OpTable table;
  zor_blas_gemm_kernel_params(table.params);
  zor_blas_level3_setup_op(op, a_operand, b_operand, nullptr, table.params, table);
  if (op.alpha != 1.0) {
    table.scale_c(b_operand, op.alpha);
    if (op.alpha == 0.0) return;
    op.alpha = 1.0;
  }
  table.driver(op, a_operand, b_operand, nullptr, nullptr, table);
}

}  // namespace

void zor_blas_dtrsm_kernel_driver(const char* side, const char* uplo, const char* transa,
                                  const char* diag, const int* m, const int* n, const double* alpha,
                                  const double* a, const int* lda, double* b, const int* ldb) {
  solve(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, trsm_dgemm_subtract);
}

void zor_blas_level3_trsm_operation(const BlasLevel3Op& operation, const BlasLevel3Operand& a,
                                    const BlasLevel3Operand& b) {
  BlasLevel3Op op = operation;
  BlasLevel3Operand a_operand = a;
  BlasLevel3Operand b_operand = b;
  BlasLevel3OpTable table;
  zor_blas_gemm_kernel_params_init(0, table.params);
  zor_blas_level3_setup_op(op, a_operand, b_operand, nullptr, table.params, table);
  table.driver(op, a_operand, b_operand, nullptr, nullptr, table);
}

constinit const TrsmSolvers trsm_solvers = {
    solve, trsm_unblocked, trsm_diagonal_subnormal, nullptr, nullptr, nullptr, nullptr};

}  // namespace zor::blas::ZOR_VARIANT
