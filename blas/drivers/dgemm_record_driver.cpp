// The single-thread product of the AVX, SSE4.2 and SSSE3 variants: C is scaled by beta on its own,
// then the blocked product runs over the variant's kernel record, or, for shapes below one register
// block, the direct product on the caller's arrays.
#include "blas/kernels/packed/record.h"

namespace zor::blas::ZOR_VARIANT {

void zor_blas_dgemm_kernel_driver(const char* transa, const char* transb, const int* m,
                                  const int* n, const int* k, const double* alpha, const double* a,
                                  const int* lda, const double* b, const int* ldb,
                                  const double* beta, double* c, const int* ldc) {
  if (*m <= 0 || *n <= 0) return;
  double local_beta = *beta;
  BlasDgemmKernelRecord record{};
  dgemm_packed_family.info_init(&record);
  dgemm_packed_family.kernel_record(&record);
  if (local_beta != 1.0) {
    zor_blas_dgemm_scale_c(m, n, beta, c, ldc);
    local_beta = 1.0;
  }
  if (*alpha == 0.0) return;
  if (*m >= record.mr && *n >= record.nr && *k >= record.kr) {
    record.kblock_init(m, n, k, &record);
    const DgemmMode mode = dgemm_packed_family.mode_choose(n, k, &record);
    dgemm_packed_family.packed(transa, transb, m, n, k, alpha, a, lda, b, ldb, &local_beta, c, ldc,
                               mode, &record);
    return;
  }
  zor_blas_dgemm_direct(transa, transb, m, n, k, alpha, a, lda, b, ldb, &local_beta, c, ldc);
}

}  // namespace zor::blas::ZOR_VARIANT
