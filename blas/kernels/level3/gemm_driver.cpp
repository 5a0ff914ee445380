// The GEMM drivers of the framework: C := alpha op(A) op(B) + beta C through the table's copies
// and inner kernel (kernel modes 2 and 4), or through the block kernels that read A and B where
// they lie (kernel mode 16).
//
// Beta is applied once, before the loops, so that the kernels only overwrite C (beta 0, first pass
// over k) or add to it; alpha is applied once, while A is packed.
#include <algorithm>
#include <utility>

#include "blas/kernels/kernels.h"
#include "blas/kernels/level3/level3.h"
#include "blas/kernels/level3/panels.h"
#include "blas/kernels/level3/traits.h"
#include "service/parameter_error.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

// Runs a matrix product block by block, either on packed copies or directly on the caller's
// arrays. The packed drivers first settle beta and the trivial cases, then obtain a buffer or fall
// back to the unpacked kernel. This record then carries the operands, the table and the blocking
// through the loops, where each step packs a block and multiplies it into its view of C. A second
// driver takes A already packed and only packs B. The direct driver needs no buffer: it cuts all
// three dimensions and calls a kernel picked by transposition and beta.
struct Loops {
  BlasLevel3Op& op;
  const BlasLevel3Operand& a;
  const BlasLevel3Operand& b;
  const BlasLevel3Operand& c;
  const BlasLevel3OpTable& table;
  const BlasLevel3Blocking& blocking;
  std::int32_t m, n, k;
  double beta;

  // The areas with their base at packed row or column `index` of a block of the given depth.
  BlasLevel3PackArea a_area(std::int32_t depth, std::ptrdiff_t row) const {
    // The area is a copy, so the depth and base of one pass never reach the shared blocking
    // record. The depth is set before the address function receives the area.
    BlasLevel3PackArea area = blocking.a_area;
    area.depth = depth;
    area.base = area.address(0, row, area);
    return area;
  }

  // Keeps the base of the whole B buffer, so each newly packed block of B overwrites the one
  // before it.
  BlasLevel3PackArea b_area(std::int32_t depth) const {
    BlasLevel3PackArea area = blocking.b_area;
    area.depth = depth;
    return area;
  }

  // Only the first pass over k may overwrite C; later ones must add, or they would erase the
  // earlier sums. With k = 600 and depth blocks of 256, the passes at 0, 256 and 512 use beta, 1
  // and 1.
  double beta_at(std::int32_t p) const { return p == 0 ? beta : 1.0; }

  void pack_b(BlasLevel3PackArea& area, std::int32_t p, std::int32_t j, std::int32_t kb,
              std::int32_t nb) const {
    table.copy_b(view(b, p, j, kb, nb), area, 1.0, p - j);
  }

  // Alpha enters the product here and nowhere else in these loops, which is why B is packed with
  // factor 1 and the inner kernel is given 1.
  void pack_a(BlasLevel3PackArea& area, std::int32_t i, std::int32_t p, std::int32_t mb,
              std::int32_t kb) const {
    table.copy_a(view(a, i, p, mb, kb), area, op.alpha, p - i);
  }

  void multiply(const BlasLevel3PackArea& packed_a, const BlasLevel3PackArea& packed_b,
                std::int32_t p, std::int32_t i, std::int32_t j, std::int32_t mb,
                std::int32_t nb) const {
    table.inner_kernel(1.0, packed_a, packed_b, beta_at(p), view(c, i, j, mb, nb), 0);
  }

  // One block (i, p, j) of the loop orders that pack A strip by strip on the first column block.
  void strip_block(std::int32_t i, std::int32_t p, std::int32_t j) const {
    const std::int32_t mb = std::min(blocking.block_m, m - i);
    const std::int32_t kb = std::min(blocking.block_k, k - p);
    const std::int32_t nb = std::min(blocking.block_n, n - j);
    BlasLevel3PackArea packed_b = b_area(kb);
    pack_b(packed_b, p, j, kb, nb);
    // The first column block fills the A buffer and later ones reuse it, so j must start at 0 and
    // ascend while i and p stay fixed.
    if (j == 0) {
      // Strips of A packed and multiplied together: as many panels as the widest tile takes.
      const std::int32_t strip = table.params.mr * row_panels_together;
      // With a single column block nobody reads packed A again, so every strip can reuse the start
      // of the buffer. Otherwise each strip needs its own place: strips of 48 in a block of 100
      // rows go to packed rows 0, 48 and 96, the last with 4 rows.
      const bool one_column_block = n <= nb;
      for (std::int32_t i2 = i; i2 < i + mb; i2 += strip) {
        const std::int32_t rows = std::min(strip, i + mb - i2);
        BlasLevel3PackArea packed_a = a_area(kb, one_column_block ? 0 : i2 - i);
        pack_a(packed_a, i2, p, rows, kb);
        multiply(packed_a, packed_b, p, i2, j, rows, nb);
      }
    } else {
      BlasLevel3PackArea packed_a = a_area(kb, 0);
      // No copy routine runs on this path to record the extent, so it is set by hand to cover all
      // strips packed at j = 0.
      packed_a.extent = mb;
      multiply(packed_a, packed_b, p, i, j, mb, nb);
    }
  }

  // Every order visits p ascending for any given block of C, as the beta rule requires. The block
  // sizes must be positive or the loops would not advance. An unknown order does nothing.
  void run(std::int32_t order) const {
    const std::int32_t Mb = blocking.block_m, Nb = blocking.block_n, Kb = blocking.block_k;
    switch (order) {
      case loop_rows_depth_columns:
        // This order and the next pack B again for each row block, since strip_block packs B on
        // every call; A is packed once for each pair of i and p.
        for (std::int32_t i = 0; i < m; i += Mb) {
          for (std::int32_t p = 0; p < k; p += Kb) {
            for (std::int32_t j = 0; j < n; j += Nb) strip_block(i, p, j);
          }
        }
        break;
      case loop_depth_rows_columns:
        for (std::int32_t p = 0; p < k; p += Kb) {
          for (std::int32_t i = 0; i < m; i += Mb) {
            for (std::int32_t j = 0; j < n; j += Nb) strip_block(i, p, j);
          }
        }
        break;
      case loop_depth_columns_rows:
        for (std::int32_t p = 0; p < k; p += Kb) {
          const std::int32_t kb = std::min(Kb, k - p);
          for (std::int32_t j = 0; j < n; j += Nb) {
            const std::int32_t nb = std::min(Nb, n - j);
            BlasLevel3PackArea packed_b = b_area(kb);
            // B is packed once for all row blocks, while A is packed again for every column block.
            pack_b(packed_b, p, j, kb, nb);
            for (std::int32_t i = 0; i < m; i += Mb) {
              const std::int32_t mb = std::min(Mb, m - i);
              BlasLevel3PackArea packed_a = a_area(kb, 0);
              pack_a(packed_a, i, p, mb, kb);
              multiply(packed_a, packed_b, p, i, j, mb, nb);
            }
          }
        }
        break;
      case loop_depth_rows_once:
        for (std::int32_t p = 0; p < k; p += Kb) {
          const std::int32_t kb = std::min(Kb, k - p);
          for (std::int32_t i = 0; i < m; i += Mb) {
            const std::int32_t mb = std::min(Mb, m - i);
            BlasLevel3PackArea packed_a = a_area(kb, 0);
            // The reverse trade: A is packed once for all column blocks, and B again for every row
            // block.
            pack_a(packed_a, i, p, mb, kb);
            for (std::int32_t j = 0; j < n; j += Nb) {
              const std::int32_t nb = std::min(Nb, n - j);
              BlasLevel3PackArea packed_b = b_area(kb);
              pack_b(packed_b, p, j, kb, nb);
              multiply(packed_a, packed_b, p, i, j, mb, nb);
            }
          }
        }
        break;
      default: break;
    }
  }
};

// Scales C by a beta other than 0 and 1 and records that it has; what the loops then need.
// False when nothing is left to do.
bool reduce_beta(BlasLevel3Op& op, const BlasLevel3Operand& c, std::int32_t k,
                 const BlasLevel3OpTable& table, double& beta) {
  beta = op.beta;
  // With no inner dimension the product is empty and only beta C remains.
  if (k <= 0) {
    if (beta != 1.0) table.scale_c(c, beta);
    return false;
  }
  if (beta != 1.0 && beta != 0.0) {
    table.scale_c(c, beta);
    // The caller's record changes as well, because the unpacked fallback reads op.beta and would
    // otherwise scale C a second time.
    op.beta = 1.0;
    beta = 1.0;
  }
  if (op.alpha == 0.0) {
    // A general beta has already been applied above and a beta of 1 needs no work, so only zeroing
    // is left. When alpha is not 0, a beta of 0 is left to the first pass, which overwrites C.
    if (beta == 0.0) table.scale_c(c, 0.0);
    return false;
  }
  return true;
}

// The block size of kernel mode 16 at a remainder: the step from `full` on, half the rest above
// `whole`, and the rest itself up to `whole`.
struct Cut {
  std::int32_t full;
  std::int32_t step;
  std::int32_t whole;

  // Halving avoids a thin last piece. With {768, 384, 384}, a length of 1000 is cut into 384, 308
  // and 308. A positive rest always gives a positive piece, so the calling loops advance.
  std::int32_t at(std::int32_t rest) const {
    if (rest >= full) return step;
    if (rest > whole) return (rest + 1) / 2;
    return rest;
  }
};

struct DirectCuts {
  Cut k, m, n;
};

constexpr Cut rows_cut = {8064, 4032, 6048};

// By (op(A) transposed, op(B) transposed).
constexpr DirectCuts direct_cuts(bool transposed_a, bool transposed_b) {
  if constexpr (this_variant == Variant::v1) {
    // For a transposed A the depth pieces never exceed 192: 383 splits into 192 and 191. The block
    // kernel gathers A into a stack panel of that depth, so a larger cut here would overrun it
    // unless the panel grows too.
    return transposed_a ? DirectCuts{{384, 192, 192}, rows_cut, {768, 384, 576}}
                        : DirectCuts{{768, 384, 384}, rows_cut, {128, 64, 96}};
  } else {
    const Cut columns = transposed_a ? Cut{192, 96, 144} : Cut{96, 48, 72};
    // The stack panel's limit of 192 holds here too: a transposed A gets pieces of at most 96 when
    // B is also transposed, and of at most 192 when it is not.
    const Cut depth = transposed_a == transposed_b
                          ? (transposed_a ? Cut{192, 96, 96} : Cut{512, 256, 256})
                          : (transposed_a ? Cut{384, 192, 192} : Cut{192, 96, 96});
    return {depth, rows_cut, columns};
  }
}

// The order of the entries is the class index that run_direct computes: beta 0, beta 1, any other
// beta.
template <bool TransposedA, bool TransposedB>
constexpr BlasGemm16Kernel* direct_kernels[3] = {
    &zor_blas_level3_gemm16<TransposedA, TransposedB, BetaClass::zero>,
    &zor_blas_level3_gemm16<TransposedA, TransposedB, BetaClass::one>,
    &zor_blas_level3_gemm16<TransposedA, TransposedB, BetaClass::general>,
};

template <bool TransposedA, bool TransposedB>
void run_direct(const BlasLevel3Op& op, const double* a, std::int32_t lda, const double* b,
                std::int32_t ldb, double* c, std::int32_t ldc, std::int32_t m, std::int32_t n,
                std::int32_t k) {
  constexpr DirectCuts cuts = direct_cuts(TransposedA, TransposedB);
  const double beta = op.beta;
  // Beta is not applied beforehand on this path; the kernel of the first depth pass does it. Later
  // passes use entry 1, which adds to C and does not use the beta it is handed.
  const int first_class = beta == 0.0 ? 0 : beta == 1.0 ? 1 : 2;
  // Distances in the stored array for one step along a row index or along k. They are ptrdiff_t so
  // that the offsets below are computed in that wider type and not in 32 bits.
  const std::ptrdiff_t a_row = TransposedA ? lda : 1, a_step = TransposedA ? 1 : lda;
  const std::ptrdiff_t b_step = TransposedB ? ldb : 1, b_column = TransposedB ? 1 : ldb;
  for (std::int32_t p = 0, kb; p < k; p += kb) {
    kb = cuts.k.at(k - p);
    BlasGemm16Kernel* kernel = direct_kernels<TransposedA, TransposedB>[p == 0 ? first_class : 1];
    for (std::int32_t i = 0, mb; i < m; i += mb) {
      mb = cuts.m.at(m - i);
      for (std::int32_t j = 0, nb; j < n; j += nb) {
        nb = cuts.n.at(n - j);
        kernel(mb, nb, kb, op.alpha, a + i * a_row + p * a_step, lda, b + p * b_step + j * b_column,
               ldb, beta, c + i + j * static_cast<std::ptrdiff_t>(ldc), ldc);
      }
    }
  }
}

bool transposes(const char* letter) {
  // Clearing bit 0x20 folds lower case onto upper case: 't' (0x74) becomes 'T' (0x54).
  const char upper = static_cast<char>(*letter & ~0x20);
  return upper == 'T' || upper == 'C';
}

}  // namespace

std::int32_t zor_blas_level3_gemm_driver(BlasLevel3Op& op, BlasLevel3Operand& a,
                                         BlasLevel3Operand& b, BlasLevel3Operand* c,
                                         BlasLevel3Blocking* given,
                                         const BlasLevel3OpTable& table) {
  const BlasLevel3Operand* first = &a;
  const BlasLevel3Operand* second = &b;
  if (op.operation == operation_symm || op.operation == 2) {
    if (op.side_code != side_left) {
      // Only the pointers are exchanged, so that k and the packing of the left factor follow b.
      // The records a and b keep their roles for the fallback call.
      std::swap(first, second);
    } else {
      // This marks the caller's own record, and the change remains after the driver returns.
      a.flags |= operand_transposed;
      a.address = zor_blas_level3_addr_t;
    }
  }
  const std::int32_t m = c->rows, n = c->columns, k = first->columns;
  if (m <= 0 || n <= 0) return 0;
  double beta;
  if (!reduce_beta(op, *c, k, table, beta)) return 0;

  BlasLevel3Blocking blocking;
  if (given) {
    blocking = *given;
  } else {
    zor_blas_level3_blocking_init(*first, *second, table.params, blocking);
  }
  // The result is not used: a failed allocation shows in work_buffer, which is tested next.
  blocking.allocate(blocking);
  if (zor_serv_check_alloc(blocking.work_buffer)) {
    // Without memory the product is still computed, from the original operands and with op.beta as
    // reduce_beta left it. That is why the driver returns 0 here as well.
    table.kernel_by_op(op, a, b, c);
    return 0;
  }
  const Loops loops{op, *first, *second, *c, table, blocking, m, n, k, beta};
  loops.run(table.params.loop_order);
  // A given record is copied and allocated here like an own one, so its buffer is ours to free.
  blocking.release(blocking);
  return 0;
}

std::int32_t zor_blas_level3_gemm_driver_mode4(BlasLevel3Op& op, BlasLevel3Operand& a,
                                               BlasLevel3Operand& b, BlasLevel3Operand* c,
                                               BlasLevel3Blocking* blocking,
                                               const BlasLevel3OpTable& table) {
  const std::int32_t m = c->rows, n = c->columns, k = a.columns;
  if (m <= 0 || n <= 0) return 0;
  double beta;
  if (!reduce_beta(op, *c, k, table, beta)) return 0;
  // Without a record there is no packed A either.
  if (!blocking || zor_serv_check_alloc(blocking->work_buffer)) {
    table.kernel_by_op(op, a, b, c);
    return 0;
  }
  // Only the columns are cut. All of k is done in one pass, so beta goes straight to the kernel,
  // and the B area must hold k by block_n elements.
  for (std::int32_t j = 0; j < n; j += blocking->block_n) {
    const std::int32_t nb = std::min(blocking->block_n, n - j);
    blocking->b_area.depth = k;
    blocking->b_area.extent = nb;
    BlasLevel3PackArea packed_b = blocking->b_area;
    packed_b.base = packed_b.address(0, 0, packed_b);
    table.copy_b(view(b, 0, j, k, nb), packed_b, 1.0, 0);
    // Packed A is read whole for every column block and never written. Its buffer belongs to the
    // caller and is not released here.
    BlasLevel3PackArea packed_a = blocking->a_area;
    packed_a.base = packed_a.address(0, 0, packed_a);
    packed_a.depth = k;
    packed_a.extent = m;
    table.inner_kernel(1.0, packed_a, packed_b, beta, view(*c, 0, j, m, nb), 0);
  }
  return 0;
}

std::int32_t zor_blas_level3_gemm_driver_mode16(BlasLevel3Op& op, BlasLevel3Operand& a,
                                                BlasLevel3Operand& b, BlasLevel3Operand* c,
                                                BlasLevel3Blocking* /*blocking*/,
                                                const BlasLevel3OpTable& /*table*/) {
  const std::int32_t m = c->rows, n = c->columns, k = a.columns;
  if (m < 1 || n < 1) return 0;
  // The direct kernels are reached only with k >= 1 and a nonzero alpha; otherwise the result is
  // beta C, and a beta of 1 leaves C untouched.
  if (k < 1 || op.alpha == 0.0) {
    if (op.beta != 1.0)
      zor_blas_dgemm_scale_c(&c->rows, &c->columns, &op.beta, c->data, &c->leading_dimension);
    return 0;
  }
  // The transpositions are template arguments, so the letters read at run time must select one of
  // four instantiations. They cannot be deduced from the empty argument list, hence the explicit
  // operator() calls.
  const auto run = [&]<bool TransposedA, bool TransposedB>() {
    run_direct<TransposedA, TransposedB>(op, a.data, a.leading_dimension, b.data,
                                         b.leading_dimension, c->data, c->leading_dimension, m, n,
                                         k);
  };
  const bool transposed_a = transposes(op.transa), transposed_b = transposes(op.transb);
  if (transposed_a) {
    transposed_b ? run.template operator()<true, true>() : run.template operator()<true, false>();
  } else {
    transposed_b ? run.template operator()<false, true>() : run.template operator()<false, false>();
  }
  return 0;
}

}  // namespace zor::blas::ZOR_VARIANT
