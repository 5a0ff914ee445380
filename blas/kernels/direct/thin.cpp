// The two- and three-column products of the AVX-512 variant, which its single-thread driver takes
// before any other choice: m, k >= 1 and alpha not 0.
#include "blas/kernels/direct/wide.h"

namespace zor::blas::ZOR_VARIANT {

void zor_blas_dgemm_direct_nn_n2(const int* m, const int*, const int* k, const double* alpha,
                                 const double* a, const int* lda, const double* b, const int* ldb,
                                 const double* beta, double* c, const int* ldc) {
  direct::two_columns(*m, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
}

void zor_blas_dgemm_direct_tn_n23(const int* m, const int* n, const int* k, const double* alpha,
                                  const double* a, const int* lda, const double* b, const int* ldb,
                                  const double* beta, double* c, const int* ldc) {
  direct::column_groups(*m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
}

}  // namespace zor::blas::ZOR_VARIANT
