// The drivers of the degenerate products, which decide from the shape, the processor and the
// thread settings whether one kernel call will do or a team shares the work.
#pragma once

namespace zor::blas {

// C := alpha x y^T + beta C: the product with inner dimension 1, with its letters.
void zor_blas_dger_driver(const char* transa, const char* transb, const int* m, const int* n,
                          const double* alpha, const double* x, const int* incx, const double* y,
                          const int* incy, const double* beta, double* c, const int* ldc);
void zor_blas_dgemmger_omp(int team, const char* transa, const char* transb, const int* m,
                           const int* n, const double* alpha, const double* x, const int* incx,
                           const double* y, const int* incy, const double* beta, double* c,
                           const int* ldc);

// y := alpha op(A) x + beta y for the m x n matrix A; op(A) is A for "N" or "n", else A^T. Nothing
// happens for m < 1 or n < 1.
void zor_blas_dgemv_driver(const char* trans, const int* m, const int* n, const double* alpha,
                           const double* a, const int* lda, const double* x, const int* incx,
                           const double* beta, double* y, const int* incy);
void zor_blas_dgemv_omp(int team, const char* trans, const int* m, const int* n,
                        const double* alpha, const double* a, const int* lda, const double* x,
                        const int* incx, const double* beta, double* y, const int* incy);

}  // namespace zor::blas
