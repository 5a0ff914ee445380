// The LU factorisation with partial pivoting, P A = L U, and what its paths share.
//
// Every routine takes its arguments by reference, in the LAPACK manner: matrices are column-major,
// element (i, j) of A, counting from 1, at a[(i - 1) + (j - 1) lda]; pivot rows count from 1.
// `info` is 0, the first step whose pivot is exactly zero (the factorisation still completes), or
// lu_aborted when a path was asked to stop.
#pragma once

#include "service/dispatch.h"

namespace zor::lapack {

inline constexpr int lu_aborted = -1002;

// The factorisation of an m x n matrix in place: U on and above the diagonal, the multipliers of
// the unit lower triangle L below it; ipiv[i - 1] is the row exchanged with row i at step i. Takes
// its arguments as valid, and chooses the path by shape, threads and tuning.
void zor_lapack_dgetrf(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);

// The paths of the driver.
enum class LuPath {
  small,           // max(m, n) <= 16
  serial_blocked,  // small or narrow shapes, as the block-size query says
  tall_skinny,     // m >= 4 n and n <= 4096
  one_thread,      // the blocked factorisation over the threaded BLAS
  task_graph,      // large matrices shared by a team
};

// The path for m, n >= 1 when `threads` may run.
LuPath zor_lapack_dgetrf_path(int m, int n, int threads);

// The factorisation of large matrices by a team working through a graph of tasks. Falls back to
// the one-thread path when there is no work for a team or no memory for its tables; plans again
// when the runtime grants fewer threads than planned.
void zor_lapack_dgetrf_task_graph(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                                  int* info);

// The tall and narrow matrices: the serial blocked factorisation. Returns 0.
int zor_lapack_dgetrf_ts(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                         int* info);

// The right-looking blocked factorisation whose panels are factored by the same driver: on the
// calling thread (blocked), or over the threaded BLAS (rec). `info` must be 0 on entry; thread and
// column_offset only locate progress reports. 0 when done, 1 when asked to stop.
using LuBlockedDriver = int(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                            int* info, const int* thread, const int* column_offset);
LuBlockedDriver zor_lapack_dgetrf_blocked;
LuBlockedDriver zor_lapack_dgetrf_rec;

// The one-thread path: zor_lapack_dgetrf_rec from thread 0 and column 0, an abort in `info`.
void zor_lapack_dgetrf_recursive(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                                 int* info);

// The left-looking (Crout) factorisation of a panel, one column at a time on the calling thread.
void zor_lapack_dgetrf_panel_unblocked(const int* m, const int* n, double* a, const int* lda,
                                       int* ipiv, int* info);

// The kernels for max(m, n) <= 16, one unblocked pass; `info` is written by every one.
using LuSmallKernel = void(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                           int* info);
ZOR_DISPATCH(LuSmallKernel, zor_lapack_dgetrf_small);

// Tuning questions by routine name, in the manner of LAPACK's environment query. Code 1 asks for
// the block width of "DGETRF", code 3 whether a shape takes the serial blocked path. Only the first
// character of `options` is read, and the name is compared without folding its case.
int zor_lapack_block_size_query(const int* code, const char* name, const char* options,
                                const int* size1, const int* size2, const int* size3,
                                const int* size4);

// The double-precision machine parameter that the first letter names, in either case, or 0.0.
double zor_lapack_machine_constant(const char* letter);

// Applies the interchanges of rows k1 to k2 that ipiv records, ipiv[ix] for row i, to columns 1 to
// n: in increasing order of rows for incx > 0, decreasing for incx < 0, none for 0. An entry
// outside 1 to lda is reported as the sixth argument of "DLASWP", and stops the interchanges.
using LuRowInterchanges = void(const int* n, double* a, const int* lda, const int* k1,
                               const int* k2, const int* ipiv, const int* incx);
// Splits at least 129 columns over a team when there are threads for it.
LuRowInterchanges zor_lapack_dlaswp;
// Always on the calling thread.
LuRowInterchanges zor_lapack_dlaswp_serial;

}  // namespace zor::lapack
