#include "blas/drivers/dgemm.h"

namespace zor::blas {

// Until the threaded driver of the older processors stands, their products run on one thread.
void zor_blas_dgemm_omp_driver_v1(const char* transa, const char* transb, const int* m,
                                  const int* n, const int* k, const double* alpha, const double* a,
                                  const int* lda, const double* b, const int* ldb,
                                  const double* beta, double* c, const int* ldc) {
  zor_blas_dgemm_kernel_driver(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

}  // namespace zor::blas
