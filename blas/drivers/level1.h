// The level-1 drivers: one kernel call, or one for each thread on a contiguous piece.
#pragma once

namespace zor::blas {

double zor_blas_ddot(const int* n, const double* x, const int* incx, const double* y,
                     const int* incy);
void zor_blas_dcopy(const int* n, const double* x, const int* incx, double* y, const int* incy);
// The 1-based position of the first element of largest absolute value, or of the first NaN; 0 for
// n < 1 or incx < 1.
int zor_blas_idamax(const int* n, const double* x, const int* incx);
void zor_blas_dscal(const int* n, const double* alpha, double* x, const int* incx);

}  // namespace zor::blas
