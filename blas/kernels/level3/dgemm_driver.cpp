// The single-thread dgemm of the AVX-512 and AVX2 variants: it chooses between the block kernels
// of kernel mode 16, the packed framework and the direct kernel, and hands the product over.
#include <cstdint>

#include "blas/kernels/kernels.h"
#include "blas/kernels/level3/level3.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

bool is_plain(const char* letter) { return (*letter & ~0x20) == 'N'; }

// Whether the product goes to the block kernels that pack A on the fly.
bool is_small(std::int32_t m, std::int32_t n, std::int32_t k, double alpha, double beta,
              bool plain_a) {
  if constexpr (this_variant == Variant::v1) {
    // A transposed A with more rows than C has columns, and no fewer than the depth, is general.
    return alpha != 0.0 && (m < 192 || n < 192) && (plain_a || !(m > n && m >= k));
  } else {
    if (m == k && (m == 9 || m == 12) && beta == 0.0) return true;
    if (alpha == 0.0) return false;
    const std::int64_t harmonic = std::int64_t{m} * n / (std::int64_t{m} + n);
    if (k <= 128 && harmonic <= 10) return m <= 100 || (n <= 10 && k <= 10);
    return plain_a ? m < 72 || n < 24 : m < 56 || n < 56;
  }
}

}  // namespace

void zor_blas_dgemm_kernel_driver(const char* transa, const char* transb, const int* m,
                                  const int* n, const int* k, const double* alpha, const double* a,
                                  const int* lda, const double* b, const int* ldb,
                                  const double* beta, double* c, const int* ldc) {
  if (*m <= 0 || *n <= 0) return;
  const bool plain_a = is_plain(transa), plain_b = is_plain(transb);
  if constexpr (this_variant == Variant::v1) {
    // Two and three columns have kernels of their own; a "C" does not count as a "T" here.
    if (*alpha != 0.0 && *k >= 1 && plain_b) {
      if ((*transa & ~0x20) == 'T' && (*n == 2 || *n == 3)) {
        return v1::zor_blas_dgemm_direct_tn_n23(m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
      }
      if (plain_a && *n == 2) {
        return v1::zor_blas_dgemm_direct_nn_n2(m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
      }
    }
  }
  BlasLevel3Op op = gemm_operation(transa, transb, *alpha, *beta);
  BlasLevel3Operand operand_a = operand_of(a, *m, *k, *lda, transa);
  BlasLevel3Operand operand_b = operand_of(b, *k, *n, *ldb, transb);
  BlasLevel3Operand operand_c = plain_operand(c, *m, *n, *ldc);
  BlasLevel3OpTable table;
  zor_blas_gemm_kernel_params(table.params);

  if (is_small(*m, *n, *k, op.alpha, op.beta, plain_a)) {
    table.params.kernel_mode = kernel_mode_direct;
    zor_blas_level3_setup_op(op, operand_a, operand_b, &operand_c, table.params, table);
    table.driver(op, operand_a, operand_b, &operand_c, nullptr, table);
    return;
  }
  zor_blas_level3_setup_op(op, operand_a, operand_b, &operand_c, table.params, table);
  if (op.alpha == 0.0) {
    if (op.beta != 1.0) table.scale_c(operand_c, op.beta);
    return;
  }
  // Shapes that cannot fill one register block skip the packing.
  const bool narrow = !plain_a && plain_b ? *m < table.block_rows : *n < table.block_columns;
  if (narrow) {
    zor_blas_dgemm_direct(transa, transb, m, n, k, &op.alpha, a, lda, b, ldb, &op.beta, c, ldc);
  } else {
    table.driver(op, operand_a, operand_b, &operand_c, nullptr, table);
  }
}

}  // namespace zor::blas::ZOR_VARIANT
