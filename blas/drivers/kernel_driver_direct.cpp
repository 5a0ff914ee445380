// The single-thread product of the variants whose blocked driver is not yet in the library: the
// direct kernel where the variant has one, else C := beta C and then the products in order of k.
#include "blas/kernels/kernels.h"
#include "service/variant.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr bool has_direct_kernel = this_variant <= Variant::v3;

[[maybe_unused]] void in_order_of_k(const char* transa, const char* transb, const int* m,
                                    const int* n, const int* k, const double* alpha,
                                    const double* a, const int* lda, const double* b,
                                    const int* ldb, const double* beta, double* c, const int* ldc) {
  if (*m <= 0 || *n <= 0) return;
  zor_blas_dgemm_scale_c(m, n, beta, c, ldc);
  const bool a_transposed = *transa != 'N' && *transa != 'n';
  const bool b_transposed = *transb != 'N' && *transb != 'n';
  const std::ptrdiff_t row_a = a_transposed ? *lda : 1, step_a = a_transposed ? 1 : *lda;
  const std::ptrdiff_t step_b = b_transposed ? *ldb : 1, column_b = b_transposed ? 1 : *ldb;
  for (int j = 0; j < *n; ++j) {
    for (int l = 0; l < *k; ++l) {
      const double scaled = *alpha * b[l * step_b + j * column_b];
      for (int i = 0; i < *m; ++i) {
        double& to = c[i + j * static_cast<std::ptrdiff_t>(*ldc)];
        to = to + a[i * row_a + l * step_a] * scaled;
      }
    }
  }
}

}  // namespace

void zor_blas_dgemm_kernel_driver(const char* transa, const char* transb, const int* m,
                                  const int* n, const int* k, const double* alpha, const double* a,
                                  const int* lda, const double* b, const int* ldb,
                                  const double* beta, double* c, const int* ldc) {
  if constexpr (has_direct_kernel) {
    zor_blas_dgemm_direct(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  } else {
    in_order_of_k(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  }
}

}  // namespace zor::blas::ZOR_VARIANT
