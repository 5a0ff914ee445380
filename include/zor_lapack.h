/* The LAPACK routine: the LU factorisation of a general matrix.
 *
 * Arguments are taken by reference, as Fortran passes them, and matrices in column-major order:
 * element (i, j) of a matrix with leading dimension ld is at [i + j * ld], counting from 0. A bad
 * argument is reported on standard output as "Parameter N was incorrect on entry to NAME", and
 * the routine returns without computing. */
#ifndef ZOR_LAPACK_H
#define ZOR_LAPACK_H

#ifdef __cplusplus
extern "C" {
#endif

/* A = P L U with partial pivoting, in place, for the m x n matrix A with lda >= max(1, m).
 *
 * On return A holds U on and above the diagonal and the multipliers of the unit lower triangle L
 * below it. ipiv receives min(m, n) rows, counting from 1: row i was exchanged with ipiv[i - 1]
 * at step i. info is 0; or j > 0 when U(j, j), counting from 1, is exactly zero, the first such
 * step, and the factorisation is still complete; or -1, -2 or -4 for a bad m, n or lda, when A
 * and ipiv are left alone; or -1002 when the factorisation was stopped. */
void DGETRF(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);

#ifdef __cplusplus
}
#endif

#endif
