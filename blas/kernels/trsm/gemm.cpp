// The products of the blocked solves, through the variant's single-thread dgemm.
#include "blas/kernels/kernels.h"
#include "blas/kernels/trsm/parts.h"

namespace zor::blas::ZOR_VARIANT {

// Expresses C := C - op(A) op(B) as a dgemm call with alpha -1 and beta 1, in the GemmSubtract
// form that the solvers take as their `gemm`.
void trsm_dgemm_subtract(bool transpose_a, bool transpose_b, int m, int n, int k, const double* a,
                         std::ptrdiff_t lda, const double* b, std::ptrdiff_t ldb, double* c,
                         std::ptrdiff_t ldc) {
  // The right solve also asks for a product after its last panel, where n is 0.
  if (m < 1 || n < 1) return;
  constexpr double minus_one = -1;
  constexpr double one = 1;
  // The driver reads int strides through pointers, so each ptrdiff_t must fit an int and needs a
  // named copy.
  const int lda_argument = static_cast<int>(lda);
  const int ldb_argument = static_cast<int>(ldb);
  const int ldc_argument = static_cast<int>(ldc);
  zor_blas_dgemm_kernel_driver(transpose_a ? "T" : "N", transpose_b ? "T" : "N", &m, &n, &k,
                               &minus_one, a, &lda_argument, b, &ldb_argument, &one, c,
                               &ldc_argument);
}

}  // namespace zor::blas::ZOR_VARIANT
