// The AVX-512 direct orders, run on this variant's lanes of scalars.
#include "tests/blas/wide_probes.h"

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

}  // namespace zor::test::ZOR_VARIANT
