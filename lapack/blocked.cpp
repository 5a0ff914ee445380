// The right-looking blocked factorisation. Its panels are factored by the driver itself, so the
// block widths that the query answers decide how deep the recursion goes; the leaves are unblocked.
#include <algorithm>
#include <cstddef>

#include "blas/drivers/dgemm.h"
#include "blas/drivers/dtrsm.h"
#include "blas/kernels/kernels.h"
#include "blas/kernels/trsm/solvers.h"
#include "lapack/lu.h"
#include "service/timer.h"

namespace zor::lapack {
namespace {

// Each solves L11 X = A12 in place and forms A22 -= L21 U12 with one product, all with the
// leading dimension of A.

// On the calling thread.
struct Serial {
  static constexpr bool halves_tall_blocks = false;
  static constexpr LuBlockedDriver* self = zor_lapack_dgetrf_blocked;
  static void solve(const int* m, const int* n, const double* a, const int* lda, double* b) {
    const double one = 1.0;
    blas::zor_blas_dtrsm_kernel_driver("Left", "Lower", "No transpose", "Unit", m, n, &one, a, lda,
                                       b, lda);
  }
  static void multiply(int m, int n, int k, const double* a, const int* lda, const double* b,
                       double* c) {
    const double minus_one = -1.0, one = 1.0;
    blas::zor_blas_dgemm_kernel_driver("No transpose", "No transpose", &m, &n, &k, &minus_one, a,
                                       lda, b, lda, &one, c, lda);
  }
};

// Over the BLAS entries, which choose their own teams.
struct Threaded {
  static constexpr bool halves_tall_blocks = true;
  static constexpr LuBlockedDriver* self = zor_lapack_dgetrf_rec;
  static void solve(const int* m, const int* n, const double* a, const int* lda, double* b) {
    const double one = 1.0;
    blas::zor_blas_dtrsm_driver("Left", "Lower", "No transpose", "Unit", m, n, &one, a, lda, b,
                                lda);
  }
  static void multiply(int m, int n, int k, const double* a, const int* lda, const double* b,
                       double* c) {
    const double minus_one = -1.0, one = 1.0;
    blas::zor_blas_dgemm("No transpose", "No transpose", &m, &n, &k, &minus_one, a, lda, b, lda,
                         &one, c, lda);
  }
};

// The application has no way to ask for a stop; a report that asked would end the call with 1.
int report_progress(int /*thread*/, int /*columns_done*/) { return zor_serv_progress() ? 1 : 0; }

template <class Blas>
int factor(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info,
           const int* thread, const int* column_offset) {
  const int rows = *m, columns = *n, steps = std::min(rows, columns);
  const std::ptrdiff_t ld = *lda;
  const auto at = [&](int i, int j) { return a + (i - 1) + (j - 1) * ld; };
  const int code = 1, unknown = -1;
  int width = zor_lapack_block_size_query(&code, "DGETRF", "S", m, n, &unknown, &unknown);
  if (Blas::halves_tall_blocks && columns > 0 && rows / columns > 20) width /= 2;

  if (width <= 1 || width >= steps) {
    zor_lapack_dgetrf_panel_unblocked(m, n, a, lda, ipiv, info);
    return report_progress(*thread, *column_offset + columns);
  }

  const int unit = 1;
  for (int j = 1; j <= steps; j += width) {
    const int block = std::min(steps - j + 1, width);
    const int panel_rows = rows - j + 1;
    const int panel_offset = *column_offset + j - 1;
    int panel_info = 0;
    if (Blas::self(&panel_rows, &block, at(j, j), lda, ipiv + j - 1, &panel_info, thread,
                   &panel_offset) != 0) {
      return 1;
    }
    if (*info == 0 && panel_info > 0) *info = panel_info + j - 1;
    for (int i = j; i <= std::min(rows, j + block - 1); ++i) ipiv[i - 1] += j - 1;

    if (j + block > columns) continue;
    const int right = columns - j - block + 1;
    const int last = j + block - 1;
    zor_lapack_dlaswp(&right, at(1, j + block), lda, &j, &last, ipiv, &unit);
    Blas::solve(&block, &right, at(j, j), lda, at(j, j + block));
    if (j + block <= rows) {
      // A22 -= L21 U12
      Blas::multiply(rows - j - block + 1, right, block, at(j + block, j), lda, at(j, j + block),
                     at(j + block, j + block));
    }
  }

  // The blocks left of each panel were left alone while it was factored: swap them now, once.
  for (int q = 1; q + width <= steps; q += width) {
    const int first = q + width;
    zor_lapack_dlaswp(&width, at(1, q), lda, &first, &steps, ipiv, &unit);
  }
  return 0;
}

}  // namespace

int zor_lapack_dgetrf_blocked(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                              int* info, const int* thread, const int* column_offset) {
  return factor<Serial>(m, n, a, lda, ipiv, info, thread, column_offset);
}

int zor_lapack_dgetrf_rec(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                          int* info, const int* thread, const int* column_offset) {
  return factor<Threaded>(m, n, a, lda, ipiv, info, thread, column_offset);
}

void zor_lapack_dgetrf_recursive(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                                 int* info) {
  const int thread = 0, column_offset = 0;
  if (zor_lapack_dgetrf_rec(m, n, a, lda, ipiv, info, &thread, &column_offset) != 0) {
    *info = lu_aborted;
  }
}

}  // namespace zor::lapack
