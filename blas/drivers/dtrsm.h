// The triangular solve with several right-hand sides, op(A) X = alpha B or X op(A) = alpha B, on
// the threads of the BLAS domain. Arguments come by reference as for TrsmSolvers in
// blas/kernels/trsm/solvers.h, and are taken as valid.
#pragma once

namespace zor::blas {

// The internal entry: one right-hand side with alpha 1 goes to dtrsv, alpha 0 clears B, and the
// rest is solved on one thread or split over a team by the right-hand sides.
void zor_blas_dtrsm_driver(const char* side, const char* uplo, const char* transa, const char* diag,
                           const int* m, const int* n, const double* alpha, const double* a,
                           const int* lda, double* b, const int* ldb);

// The split of the processors without the level-3 framework.
void zor_blas_dtrsm_omp_driver_v1(const char* side, const char* uplo, const char* transa,
                                  const char* diag, const int* m, const int* n, const double* alpha,
                                  const double* a, const int* lda, double* b, const int* ldb);

// op(A) x = b for one vector, as dtrsv takes it; nothing for n < 1.
void zor_blas_dtrsm_single_rhs(const char* uplo, const char* trans, const char* diag, const int* n,
                               const double* a, const int* lda, double* x, const int* incx);

}  // namespace zor::blas
