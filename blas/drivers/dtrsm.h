// The triangular solve with several right-hand sides, op(A) X = alpha B or X op(A) = alpha B, on
// the threads of the BLAS domain. Arguments come by reference as for TrsmSolvers in
// blas/kernels/trsm/solvers.h, and are taken as valid.
#pragma once

#include "blas/drivers/gemm_context.h"
#include "blas/kernels/level3/records.h"

namespace zor::blas {

// The internal entry: one right-hand side with alpha 1 goes to dtrsv, alpha 0 clears B, and the
// rest is solved on one thread or split over a team by the right-hand sides.
void zor_blas_dtrsm_driver(const char* side, const char* uplo, const char* transa, const char* diag,
                           const int* m, const int* n, const double* alpha, const double* a,
                           const int* lda, double* b, const int* ldb);

// One triangular block A against its block B on a team of thr.max_threads threads (AVX-512 and
// AVX2): each thread runs its own table's operation driver on a slice of the right-hand sides in
// units of the register block, or the whole of B when the team is one thread. A triangular
// product from the left with more than 2500 rows and 256 columns of B is multiplied by the team
// together instead (blas/drivers/cooperative_trmm.h); a buffer that it cannot have sets the flag
// that thr.error_flag names, when it names one.
void omp_driver_v2_leaf(BlasLevel3Op op, BlasLevel3Operand a, BlasLevel3Operand b,
                        BlasLevel3Threading thr);

// The split of the processors without the level-3 framework.
void zor_blas_dtrsm_omp_driver_v1(const char* side, const char* uplo, const char* transa,
                                  const char* diag, const int* m, const int* n, const double* alpha,
                                  const double* a, const int* lda, double* b, const int* ldb);

// op(A) x = b for one vector, as dtrsv takes it; nothing for n < 1.
void zor_blas_dtrsm_single_rhs(const char* uplo, const char* trans, const char* diag, const int* n,
                               const double* a, const int* lda, double* x, const int* incx);

}  // namespace zor::blas
