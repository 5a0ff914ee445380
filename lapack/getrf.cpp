// The LU driver: it does no arithmetic, and chooses a path by shape, threads and tuning.
#include <algorithm>

#include "blas/drivers/tuning.h"
#include "lapack/lu.h"
#include "service/threads.h"

namespace zor::lapack {
namespace {

enum LuTuned { late_panel_team = 1, block_width = 4, narrow_width = 5, late_update_team = 12 };

int tuned(LuTuned parameter, int m, int n) {
  return blas::zor_serv_tune_query(1, blas::tune_family_lu, parameter, m, n);
}

}  // namespace

int zor_lapack_dgetrf_task_team(int m, int n, int threads) {
  const int narrow = std::min(tuned(narrow_width, m, n), tuned(block_width, m, n));
  if (narrow >= std::min(m, n)) return 1;
  const int panel_team = std::min(tuned(late_panel_team, m, n), threads);
  const int update_team = std::min(tuned(late_update_team, m, n), threads);
  return std::min(threads, (n / narrow - 1) * update_team + panel_team);
}

LuPath zor_lapack_dgetrf_path(int m, int n, int threads) {
  if (std::max(m, n) <= 16) return LuPath::small;
  const int code = 3, unknown = -1;
  if (zor_lapack_block_size_query(&code, "DGETRF", " ", &m, &n, &unknown, &unknown) != 0) {
    return LuPath::serial_blocked;
  }
  if (4 * static_cast<long long>(n) <= m && n <= 4096) return LuPath::tall_skinny;
  return zor_lapack_dgetrf_task_team(m, n, threads) <= 1 ? LuPath::one_thread : LuPath::task_graph;
}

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
      if (zor_lapack_dgetrf_blocked(m, n, a, lda, ipiv, info, &thread, &column_offset) != 0) {
        *info = lu_aborted;
      }
      return;
    }
    case LuPath::tall_skinny: zor_lapack_dgetrf_ts(m, n, a, lda, ipiv, info); return;
    case LuPath::one_thread:
    case LuPath::task_graph:
      // The threaded blocked factorisation serves the shapes that a team would share as well.
      return zor_lapack_dgetrf_recursive(m, n, a, lda, ipiv, info);
  }
}

}  // namespace zor::lapack
