// The unblocked factorisation of a panel in the left-looking (Crout) order: each column is brought
// up to date just before its pivot is chosen, and each row of U just after its pivot is applied,
// every update one matrix-vector product.
#include <cmath>
#include <cstddef>

#include "blas/drivers/level1.h"
#include "blas/kernels/kernels.h"
#include "lapack/lu.h"
#include "service/cpu.h"

namespace zor::lapack {

void zor_lapack_dgetrf_panel_unblocked(const int* m, const int* n, double* a, const int* lda,
                                       int* ipiv, int* info) {
  *info = 0;
  const double safe_minimum = zor_lapack_machine_constant("S");
  const int rows = *m, columns = *n, steps = std::min(rows, columns);
  if (steps <= 0) return;
  const std::ptrdiff_t ld = *lda;
  const auto at = [&](int i, int j) { return a + (i - 1) + (j - 1) * ld; };
  const int unit = 1;
  // The products are short and many: their letters and the reproducibility setting are read here.
  blas::DgemvRead* const product = blas::zor_blas_dgemv_read;
  const bool reproducible = zor_serv_cbwr_get().code != Branch::off;
  for (int j = 1; j <= steps; ++j) {
    const int below = rows - j + 1;
    if (j >= 2) {
      // A(j:m, j) -= A(j:m, 1:j-1) A(1:j-1, j)
      product(
          {false, below, j - 1, -1.0, 1.0, at(j, 1), ld, at(1, j), 1, at(j, j), 1, reproducible});
    }
    const int pivot = j - 1 + blas::zor_blas_idamax(&below, at(j, j), &unit);
    ipiv[j - 1] = pivot;
    if (*at(pivot, j) != 0.0) {
      if (pivot != j) blas::zor_blas_dswap_kernel(n, at(j, 1), lda, at(pivot, 1), lda);
      if (j < rows) {
        const int count = rows - j;
        const double diagonal = *at(j, j);
        if (std::fabs(diagonal) >= safe_minimum) {
          const double reciprocal = 1.0 / diagonal;
          blas::zor_blas_dscal(&count, &reciprocal, at(j + 1, j), &unit);
        } else {
          // A tiny pivot, or a NaN: its reciprocal would overflow or say nothing.
          for (int i = j + 1; i <= rows; ++i) *at(i, j) /= diagonal;
        }
      }
    } else if (*info == 0) {
      *info = j;
    }
    if (j >= 2) {
      // A(j, j+1:n) -= A(1:j-1, j+1:n)^T A(j, 1:j-1)
      product({true, j - 1, columns - j, -1.0, 1.0, at(1, j + 1), ld, at(j, 1), ld, at(j, j + 1),
               ld, reproducible});
    }
  }
}

}  // namespace zor::lapack
