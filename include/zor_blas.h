/* The BLAS routines: the dot product and the general matrix product.
 *
 * The upper-case entries take every argument by reference, as Fortran passes them, and matrices in
 * column-major order: element (i, j) of a matrix with leading dimension ld is at [i + j * ld],
 * counting from 0. Element i of a vector of n with increment inc is at [i * inc], or at
 * [(n - 1 - i) * -inc] when inc is negative. A bad argument is reported on standard output as
 * "Parameter N was incorrect on entry to NAME", and the routine returns without computing. */
#ifndef ZOR_BLAS_H
#define ZOR_BLAS_H

#ifdef __cplusplus
extern "C" {
#endif

/* The dot product of x and y: the sum of x_i y_i over n elements; 0 when n < 1. */
double DDOT(const int* n, const double* x, const int* incx, const double* y, const int* incy);

/* C := alpha op(A) op(B) + beta C, where C is m x n, op(A) is m x k and op(B) is k x n.
 *
 *   transa, transb  "N" for op(X) = X, "T" or "C" for its transpose, in either case
 *   lda, ldb, ldc   the leading dimensions: at least the rows of A, B and C as stored, and 1
 *
 * beta = 0 sets C without reading it. Nothing happens when m or n is 0. */
void DGEMM(const char* transa, const char* transb, const int* m, const int* n, const int* k,
           const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
           const double* beta, double* c, const int* ldc);

enum CBLAS_LAYOUT { CblasRowMajor = 101, CblasColMajor = 102 };
enum CBLAS_TRANSPOSE { CblasNoTrans = 111, CblasTrans = 112, CblasConjTrans = 113 };

/* DGEMM with values, and matrices in either order. Row-major element (i, j) is at [i * ld + j].
 * A bad argument is reported with its position in this routine's list. */
void cblas_dgemm(enum CBLAS_LAYOUT layout, enum CBLAS_TRANSPOSE transa, enum CBLAS_TRANSPOSE transb,
                 int m, int n, int k, double alpha, const double* a, int lda, const double* b,
                 int ldb, double beta, double* c, int ldc);

#ifdef __cplusplus
}
#endif

#endif
