// The AVX-512 direct orders, run on this variant's lanes of scalars.
#include "tests/blas/wide_probes.h"

#include "blas/kernels/dgemv_wide.h"
#include "blas/kernels/direct/wide.h"

namespace zor::test::ZOR_VARIANT {

void wide_direct(const char* transa, const char* transb, const int* m, const int* n, const int* k,
                 const double* alpha, const double* a, const int* lda, const double* b,
                 const int* ldb, const double* beta, double* c, const int* ldc) {
  using namespace blas::ZOR_VARIANT::direct;
  wide_product<Order{.block_rows = 8, .chained_remainder = true}>(
      operands_of(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc));
}

void wide_thin(const char* transa, const char*, const int* m, const int* n, const int* k,
               const double* alpha, const double* a, const int* lda, const double* b,
               const int* ldb, const double* beta, double* c, const int* ldc) {
  using namespace blas::ZOR_VARIANT::direct;
  if (*transa == 'N') return two_columns(*m, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
  column_groups(*m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
}

void wide_gemv(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
               const int* lda, const double* x, const int* incx, const double* beta, double* y,
               const int* incy) {
  using namespace blas::ZOR_VARIANT::gemv;
  const bool transposed = *trans != 'N';
  const int length_x = transposed ? *m : *n, length_y = transposed ? *n : *m;
  const auto first = [](int length, int inc) { return inc < 0 ? (1 - length) * inc : 0; };
  const Problem problem{transposed, *m,
                        *n,         *alpha,
                        *beta,      a,
                        *lda,       x + first(length_x, *incx),
                        *incx,      y + first(length_y, *incy),
                        *incy};
  wide_beta_pass(problem, length_y);
  if (*alpha == 0.0) return;
  transposed ? wide_transposed(problem) : wide_not_transposed(problem);
}

}  // namespace zor::test::ZOR_VARIANT
