#include "blas/drivers/dtrsm.h"

#include <omp.h>

#include <algorithm>
#include <cstring>

#include "blas/kernels/level3/level3.h"
#include "blas/kernels/trsm/dtrsv.h"
#include "blas/kernels/trsm/solvers.h"
#include "service/cpu.h"
#include "service/parameter_error.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

struct Arguments {
  const char* side;
  const char* uplo;
  const char* transa;
  const char* diag;
  const int* m;
  const int* n;
  const double* alpha;
  const double* a;
  const int* lda;
  double* b;
  const int* ldb;

  void solve_serially() const {
    zor_blas_dtrsm_kernel_driver(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
  }

  // The right-hand sides [first, first + count): columns of B for side left, rows for side right.
  void solve_slice(bool left, int first, int count) const {
    if (left) {
      double* columns = b + static_cast<std::ptrdiff_t>(first) * *ldb;
      zor_blas_dtrsm_kernel_driver(side, uplo, transa, diag, m, &count, alpha, a, lda, columns,
                                   ldb);
    } else {
      zor_blas_dtrsm_kernel_driver(side, uplo, transa, diag, &count, n, alpha, a, lda, b + first,
                                   ldb);
    }
  }
};

// The rows of B for side right in slices of a multiple of 4: `plain` threads take `rows` each,
// the others 4 more, and with rem mod 4 rows over the last takes rows + rem mod 4.
struct RowSplit {
  int rows = 0;
  int remainder = 0;
  int plain = 0;

  static RowSplit of(int m, int team) {
    RowSplit split;
    split.rows = m / team / 4 * 4;
    split.remainder = m - team * split.rows;
    split.plain = team - split.remainder / 4 - (split.remainder % 4 != 0);
    return split;
  }

  void slice(int thread, int team, int& first, int& count) const {
    first = rows * thread + 4 * std::max(0, thread - plain);
    count = thread < plain ? rows : rows + 4;
    if (remainder % 4 != 0 && thread == team - 1) count = rows + remainder % 4;
  }
};

enum class Partition { even, rows_of_four };

// Every thread solves its own slice; the last one takes what the even split leaves.
void solve_in_slices(const Arguments& arguments, bool left, int team, Partition partition,
                     RowSplit split) {
  const int sides = left ? *arguments.n : *arguments.m;
#pragma omp parallel num_threads(team)
  {
    const int threads = omp_get_num_threads();
    const int thread = omp_get_thread_num();
    if (threads == 1) {
      arguments.solve_serially();
    } else if (partition == Partition::even) {
      const int share = threads == team ? sides / team : sides / threads;
      const int first = share * thread;
      const int count = thread == threads - 1 ? sides - first : share;
      arguments.solve_slice(left, first, count);
    } else {
      const RowSplit own = threads == team ? split : RowSplit::of(*arguments.m, threads);
      int first;
      int count;
      own.slice(thread, threads, first, count);
      arguments.solve_slice(left, first, count);
    }
  }
}

void clear(int m, int n, double* b, std::ptrdiff_t ldb) {
  for (int j = 0; j < n; ++j) {
    double* column = b + j * ldb;
    if (m > 12) {
      std::memset(column, 0, sizeof(double) * m);
    } else {
      for (int i = 0; i < m; ++i) column[i] = 0;
    }
  }
}

// The team for a solve on AVX2 or AVX-512, or 1: every thread gets at least two right-hand sides,
// and small problems none but the caller's.
int framework_team(bool left, int m, int n, int threads, ServCpuType type) {
  const int sides = left ? n : m;
  if (sides / threads < 2) threads = sides / 2;
  threads = std::max(threads, 1);
  bool threaded;
  if (type == ServCpuType::avx512) {
    const int share = sides / threads;
    const int order = left ? m : n;
    const int slice = left && m <= 512 ? share : share / 4 * 4;
    const double triangle = double(order) * (order + 1) / 256;
    const double work = double(slice) * order / 128;
    threaded = left ? (triangle >= 1 || work >= 6) && triangle + work > 2
                    : (triangle > 1 || work >= 4) && triangle + work > 3;
  } else {
    threaded = left ? (m <= 32 && n >= 128) || (m > 32 && n >= 4) : m > 8 && n >= 16;
  }
  return threaded ? threads : 1;
}

}  // namespace

void zor_blas_dtrsm_single_rhs(const char* uplo, const char* trans, const char* diag, const int* n,
                               const double* a, const int* lda, double* x, const int* incx) {
  if (*n > 0) zor_blas_dtrsv(uplo, trans, diag, n, a, lda, x, incx);
}

void zor_blas_dtrsm_omp_driver_v1(const char* side, const char* uplo, const char* transa,
                                  const char* diag, const int* m_argument, const int* n_argument,
                                  const double* alpha, const double* a, const int* lda, double* b,
                                  const int* ldb) {
  const Arguments arguments{side,  uplo, transa, diag, m_argument, n_argument,
                            alpha, a,    lda,    b,    ldb};
  const int m = *m_argument;
  const int n = *n_argument;
  if (n == 0) return;
  const bool left = zor_serv_lsame(side, "L");
  const int sides = left ? n : m;
  int team = zor_serv_domain_get_max_threads(ServThreadDomain::blas);
  if (team <= 1) return arguments.solve_serially();
  const ServCpuType type = zor_serv_cpu_type();
  const bool dynamic = zor_serv_get_dynamic();
  if (team > 4 && dynamic) {
    const double work = left ? double(n) * m * m : double(m) * n * n;
    if (work < 2e8 && type == ServCpuType::ssse3 && zor_serv_cpu_has_sse41() &&
        zor_serv_cache_size(2) > 3 * 1024 * 1024) {
      team = 4;
    }
  }

  const bool small = m <= 16 && n <= 20;
  const int share = sides / team;
  Partition partition = Partition::even;
  RowSplit split;
  bool serial;
  if (type == ServCpuType::sse2 || type == ServCpuType::ssse3) {
    const int order = left ? m : n;
    const double triangle = double(order) * (order + 1) / 256;
    const double work = double(order) * share / 128;
    if (left) {
      serial =
          small || (triangle < 1 && work < 6) || triangle + work <= 6 || (m > 512 && share < 8);
    } else {
      serial = small || triangle <= 1 || work < 4 || triangle + work <= 10;
    }
  } else if (type == ServCpuType::avx && !left && dynamic) {
    // Slices of a multiple of 4 rows, at least 16 each.
    partition = Partition::rows_of_four;
    int rows_team = std::min(m / 16, team);
    if (rows_team <= 1) return arguments.solve_serially();
    split = RowSplit::of(m, rows_team);
    if (split.remainder != 0 && rows_team < team && m % (split.rows + 4) == 0) {
      rows_team = m / (split.rows + 4);
      split = RowSplit::of(m, rows_team);
    }
    team = rows_team;
    serial = m <= 64 && n <= 64;
  } else {
    serial = small;
  }
  if (serial) return arguments.solve_serially();
  solve_in_slices(arguments, left, team, partition, split);
}

void zor_blas_dtrsm_driver(const char* side, const char* uplo, const char* transa, const char* diag,
                           const int* m_argument, const int* n_argument, const double* alpha,
                           const double* a, const int* lda, double* b, const int* ldb) {
  const int m = *m_argument;
  const int n = *n_argument;
  if (m < 1 || n < 1) return;
  const bool left = zor_serv_lsame(side, "L");
  if (*alpha == 1) {
    constexpr int one = 1;
    if (n == 1 && left) {
      for (const char* letter : {"N", "T", "C"}) {
        if (zor_serv_lsame(transa, letter)) {
          return zor_blas_dtrsm_single_rhs(uplo, letter, diag, m_argument, a, lda, b, &one);
        }
      }
    }
    // A row of B solves with the other transposition.
    if (m == 1 && !left && zor_serv_lsame(transa, "N")) {
      return zor_blas_dtrsm_single_rhs(uplo, "T", diag, n_argument, a, lda, b, ldb);
    }
    if (m == 1 && !left && zor_serv_lsame(transa, "T")) {
      return zor_blas_dtrsm_single_rhs(uplo, "N", diag, n_argument, a, lda, b, ldb);
    }
  }
  if (*alpha == 0) return clear(m, n, b, *ldb);
  if (zor_blas_kernel_generation() != 2) {
    return zor_blas_dtrsm_omp_driver_v1(side, uplo, transa, diag, m_argument, n_argument, alpha, a,
                                        lda, b, ldb);
  }
  const Arguments arguments{side,  uplo, transa, diag, m_argument, n_argument,
                            alpha, a,    lda,    b,    ldb};
  const int threads = zor_serv_domain_get_max_threads(ServThreadDomain::blas);
  if ((m <= 16 && n <= 16) || threads <= 1) return arguments.solve_serially();
  const int team = framework_team(left, m, n, threads, zor_serv_cpu_type());
  if (team == 1) return arguments.solve_serially();
  // Each thread solves its share of the right-hand sides whole.
  solve_in_slices(arguments, left, team, Partition::even, {});
}

}  // namespace zor::blas
