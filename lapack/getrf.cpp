// The LU driver: it does no arithmetic, and chooses a path by shape, threads and tuning.
#include <algorithm>

#include "lapack/lu.h"
#include "lapack/task_graph.h"
#include "service/threads.h"

namespace zor::lapack {
// The tests run in order and the first match wins, so a matrix of at most 16 rows and columns
// never reaches the block size query or the tuning; zor_lapack_dgetrf then runs the path chosen
// here.
LuPath zor_lapack_dgetrf_path(int m, int n, int threads) {
  if (std::max(m, n) <= 16) return LuPath::small;
  const int code = 3, unknown = -1;
  if (zor_lapack_block_size_query(&code, "DGETRF", " ", &m, &n, &unknown, &unknown) != 0) {
    return LuPath::serial_blocked;
  }
  // The product is formed in long long so that a large n cannot overflow; m = 4000 passes with n =
  // 1000 but not with 1001.
  if (4 * static_cast<long long>(n) <= m && n <= 4096) return LuPath::tall_skinny;
  const LuTunedParams params = zor_lapack_dgetrf_tuned_params(m, n, threads);
  return zor_lapack_dgetrf_team_for(params, m, n, threads) <= 1 ? LuPath::one_thread
                                                                : LuPath::task_graph;
}

// Returns 0 even after a stop, which shows only in *info; the caller must have zeroed *info, since
// the blocked driver records a zero pivot only while it is 0.
int zor_lapack_dgetrf_ts(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                         int* info) {
  if (*m == 0 || *n == 0) return 0;
  const int thread = 0, column_offset = 0;
  if (zor_lapack_dgetrf_blocked(m, n, a, lda, ipiv, info, &thread, &column_offset) != 0) {
    *info = lu_aborted;
  }
  return 0;
}

void zor_lapack_dgetrf(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                       int* info) {
  *info = 0;
  if (*m == 0 || *n == 0) return;
  switch (zor_lapack_dgetrf_path(*m, *n, zor_serv_get_max_threads())) {
    case LuPath::small: return zor_lapack_dgetrf_small(m, n, a, lda, ipiv, info);
    case LuPath::serial_blocked: {
      const int thread = 0, column_offset = 0;
      // A nonzero result means a stopped run; a zero pivot arrives through *info instead.
      if (zor_lapack_dgetrf_blocked(m, n, a, lda, ipiv, info, &thread, &column_offset) != 0) {
        *info = lu_aborted;
      }
      return;
    }
    case LuPath::tall_skinny: zor_lapack_dgetrf_ts(m, n, a, lda, ipiv, info); return;
    // The solves and products on this path still go through the BLAS entries, which choose their
    // own teams.
    case LuPath::one_thread: return zor_lapack_dgetrf_recursive(m, n, a, lda, ipiv, info);
    case LuPath::task_graph: return zor_lapack_dgetrf_task_graph(m, n, a, lda, ipiv, info);
  }
}

}  // namespace zor::lapack
