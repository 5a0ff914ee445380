// The single-thread triangular solve: the special cases, alpha, and the choice of solver.
#include "blas/kernels/trsm/parts.h"
#include "service/parameter_error.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

// Solves a triangular system in place of B by sorting out the cheap and special cases before the
// recursive solvers run. Empty sizes return at once, and a subnormal on a non-unit diagonal
// diverts the whole problem to plain substitution. Otherwise alpha is folded into B, and the left
// or right solver finishes with the given gemm. The driver and the table both expose this one
// routine.
void solve(const char* side, const char* uplo, const char* transa, const char* diag,
           const int* m_argument, const int* n_argument, const double* alpha_argument,
           const double* a, const int* lda_argument, double* b, const int* ldb_argument,
           GemmSubtract* gemm) {
  const bool left = zor_serv_lsame(side, "L");
  const bool non_unit = zor_serv_lsame(diag, "N");
  const bool upper = zor_serv_lsame(uplo, "U");
  const int m = *m_argument;
  const int n = *n_argument;
  if (m < 1 || n < 1) return;
  // Widened so that j * ldb is not computed in int.
  const std::ptrdiff_t lda = *lda_argument;
  const std::ptrdiff_t ldb = *ldb_argument;

  // Stride lda + 1 walks the diagonal: with lda 10, elements 0, 11, 22. This must precede the
  // scaling below, since the unblocked solve applies alpha itself.
  if (non_unit && trsm_diagonal_subnormal(left ? m : n, a, lda + 1)) {
    return trsm_unblocked(side, uplo, transa, diag, m_argument, n_argument, alpha_argument, a,
                          lda_argument, b, ldb_argument);
  }
  const double alpha = *alpha_argument;
  // Zeros are stored rather than multiplied in, so NaN or infinity in B does not survive.
  if (alpha == 0) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) b[i + j * ldb] = 0;
    }
    return;
  }
  if (alpha != 1) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) b[i + j * ldb] *= alpha;
    }
  }

  // Any letter but N counts as transposed, C included.
  const bool transposed = !zor_serv_lsame(transa, "N");
  if (left) {
    const TrsmLeftCase side_left_case =
        transposed ? (upper ? TrsmLeftCase::upper_transposed : TrsmLeftCase::lower_transposed)
                   : (upper ? TrsmLeftCase::upper : TrsmLeftCase::lower);
    // The recursive solvers read the diagonal letter on their own terms.
    trsm_left(side_left_case, zor_serv_lsame(diag, "U"), m, n, a, lda, b, ldb, gemm);
  } else {
    trsm_right(upper, transposed, !non_unit, m, n, a, lda, b, ldb, gemm);
  }
}

}  // namespace

void zor_blas_dtrsm_kernel_driver(const char* side, const char* uplo, const char* transa,
                                  const char* diag, const int* m, const int* n, const double* alpha,
                                  const double* a, const int* lda, double* b, const int* ldb) {
  solve(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, trsm_dgemm_subtract);
}

// Positional: the order must follow the members of TrsmSolvers.
constinit const TrsmSolvers trsm_solvers = {
    solve, trsm_unblocked, trsm_diagonal_subnormal, trsm_left, trsm_right, trsm_pack, trsm_update};

}  // namespace zor::blas::ZOR_VARIANT
