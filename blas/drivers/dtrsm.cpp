#include "blas/drivers/dtrsm.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "blas/drivers/cooperative_trmm.h"
#include "blas/drivers/dgemm.h"
#include "blas/drivers/partition.h"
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

// Thread t's share of n right-hand sides in units of u: the multiple of u below n / team each, and
// what is left over either to thread 0 (at most u) or in units of u to the first threads, the last
// of them taking the odd rest.
Piece register_block_piece(int n, int t, int team, int u) {
  const int chunk = n / team / u * u;
  const int rest = n - team * chunk;
  if (rest <= u) return t == 0 ? Piece{0, chunk + rest} : Piece{t * chunk + rest, chunk};
  const int wider = rest / u;
  if (t < wider - 1) return {t * (chunk + u), chunk + u};
  if (t == wider - 1) return {t * (chunk + u), chunk + u + rest % u};
  return {t * chunk + rest, chunk};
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

// The threaded solves of AVX-512 and AVX2, in the level-3 framework.
struct Framework {
  BlasLevel3Op op;
  BlasLevel3Operand a;
  BlasLevel3Operand b;
  int team;
  BlasLevel3Threading threading;  // the team's request and the call's failure flag

  bool left() const { return op.side_code == side_left; }
  bool upper() const { return a.flags & operand_upper; }
  bool as_stored() const { return a.flags & operand_as_stored; }
  int sides() const { return left() ? b.columns : b.rows; }

  // One diagonal block against its block of B, on the team.
  void leaf(const BlasLevel3Operand& triangle, const BlasLevel3Operand& block) const {
    omp_driver_v2_leaf(op, triangle, block, threading);
  }

  // C := beta C - op(P) op(Q) by the threaded dgemm.
  void product(bool transpose_p, bool transpose_q, int m, int n, int k, const double* p, int ldp,
               const double* q, int ldq, double beta, double* c, int ldc) const {
    constexpr double minus_one = -1;
    zor_blas_dgemm(transpose_p ? "T" : "N", transpose_q ? "T" : "N", &m, &n, &k, &minus_one, p,
                   &ldp, q, &ldq, &beta, c, &ldc);
  }

  // The stored element (i, j) of A.
  const double* stored(int i, int j) const {
    return a.data + static_cast<std::ptrdiff_t>(j) * a.leading_dimension + i;
  }
  double* at(int i, int j) const {
    return b.data + static_cast<std::ptrdiff_t>(j) * b.leading_dimension + i;
  }

  // AVX-512: the triangle halved until it is small or every thread has many right-hand sides.
  void recursive(Framework& part) const;

  // AVX2: diagonal blocks of the framework's K block, each solved by the team and then pushed
  // into the rest of B by one threaded product, whose beta applies alpha the first time.
  void iterative() {
    BlasGemmKernelParams params;
    zor_blas_gemm_kernel_params_init(0, params);
    BlasLevel3Blocking blocking;
    zor_blas_level3_blocking_init(a, b, params, blocking);
    const int step = blocking.block_k;
    const int k = a.rows;
    const int lda = a.leading_dimension;
    const int ldb = b.leading_dimension;
    const int m = b.rows;
    const int n = b.columns;
    const bool transposed = !as_stored();
    const auto block_of = [&](int i, int kb) {
      return left() ? view(b, i, 0, kb, n) : view(b, 0, i, m, kb);
    };
    const bool forward = left() ? !upper() == as_stored() : !upper() != as_stored();
    if (forward) {
      for (int i = 0; i < k; i += step) {
        const int kb = std::min(step, k - i);
        const int rest = k - i - kb;
        leaf(view(a, i, i, kb, kb), block_of(i, kb));
        if (rest > 0) {
          // The element (r, c) of op(A) is a.address(r, c).
          if (left()) {
            product(transposed, false, rest, n, kb, a.address(i + kb, i, a), lda, at(i, 0), ldb,
                    op.alpha, at(i + kb, 0), ldb);
          } else {
            product(false, transposed, m, rest, kb, at(0, i), ldb, a.address(i, i + kb, a), lda,
                    op.alpha, at(0, i + kb), ldb);
          }
          op.alpha = 1;
        }
      }
    } else {
      int kb = std::min(step, k);
      for (int i = k - kb;;) {
        leaf(view(a, i, i, kb, kb), block_of(i, kb));
        if (i > 0) {
          if (left()) {
            product(transposed, false, i, n, kb, a.address(0, i, a), lda, at(i, 0), ldb, op.alpha,
                    at(0, 0), ldb);
          } else {
            product(false, transposed, m, i, kb, at(0, i), ldb, a.address(i, 0, a), lda, op.alpha,
                    at(0, 0), ldb);
          }
          op.alpha = 1;
        }
        if (kb > i && i > 0) kb = i;
        i -= kb;
        if (i < 0) break;
      }
    }
  }
};

void Framework::recursive(Framework& part) const {
  const int k = part.a.rows;
  if (k < 768 || part.sides() / team > 64) return part.leaf(part.a, part.b);
  const int k1 = (k / 2 + 7) / 8 * 8;
  const int k2 = k - k1;
  const bool lower = !part.upper();
  const bool transposed = !part.as_stored();
  Framework first = part;
  Framework second = part;
  const int m = part.b.rows;
  const int n = part.b.columns;
  const int lda = part.a.leading_dimension;
  const int ldb = part.b.leading_dimension;
  // The first half-solve takes the leading block when the substitution runs forward.
  const bool forward = part.left() ? lower != transposed : lower == transposed;
  const BlasLevel3Operand leading = view(part.a, 0, 0, k1, k1);
  const BlasLevel3Operand trailing = view(part.a, k1, k1, k2, k2);
  const BlasLevel3Operand b1 = part.left() ? view(part.b, 0, 0, k1, n) : view(part.b, 0, 0, m, k1);
  const BlasLevel3Operand b2 =
      part.left() ? view(part.b, k1, 0, k2, n) : view(part.b, 0, k1, m, k2);
  first.a = forward ? leading : trailing;
  first.b = forward ? b1 : b2;
  recursive(first);
  // The stored block beside the diagonal blocks: below them for lower, right of them for upper.
  const double* coupling = lower ? part.stored(k1, 0) : part.stored(0, k1);
  const int done = forward ? k1 : k2;
  const int rest = forward ? k2 : k1;
  const BlasLevel3Operand& solved = forward ? b1 : b2;
  const BlasLevel3Operand& target = forward ? b2 : b1;
  if (part.left()) {
    product(transposed, false, rest, n, done, coupling, lda, solved.data, ldb, part.op.alpha,
            target.data, ldb);
  } else {
    product(false, transposed, m, rest, done, solved.data, ldb, coupling, lda, part.op.alpha,
            target.data, ldb);
  }
  second.op.alpha = 1;
  second.a = forward ? trailing : leading;
  second.b = forward ? b2 : b1;
  recursive(second);
}

}  // namespace

void omp_driver_v2_leaf(BlasLevel3Op op, BlasLevel3Operand a, BlasLevel3Operand b,
                        BlasLevel3Threading thr) {
  BlasCoopSync sync;
  BlasLevel3Blocking shared{};
  thr.coop_sync = &sync;
  thr.a_blocking = &shared;
#pragma omp parallel num_threads(thr.max_threads)
  {
    BlasLevel3Op own_op = op;
    BlasLevel3Operand own_a = a;
    BlasLevel3Operand own_b = b;
    BlasLevel3Threading own = thr;
    own.thread_index = omp_get_thread_num();
    own.team_size = omp_get_num_threads();
    // A large product from the left is multiplied by the whole team, on packed blocks of A that
    // the team shares; kernel mode 4 leaves the packing of A to it.
    const bool cooperative = trmm_coop_gate(own_op, own_b, own.team_size);
    own.body_kind = cooperative ? BodyKind::shared_a : BodyKind::whole;
    BlasLevel3OpTable table;
    zor_blas_gemm_kernel_params_init(static_cast<std::int32_t>(own.body_kind), table.params);
    zor_blas_level3_setup_op(own_op, own_a, own_b, nullptr, table.params, table);
    if (own.team_size == 1) {
      table.driver(own_op, own_a, own_b, nullptr, nullptr, table);
    } else {
      const bool left = own_op.side_code == side_left;
      const Piece piece =
          register_block_piece(left ? own_b.columns : own_b.rows, own.thread_index, own.team_size,
                               left ? table.params.nr : table.params.mr);
      BlasLevel3Operand slice = left ? view(own_b, 0, piece.first, own_b.rows, piece.length)
                                     : view(own_b, piece.first, 0, piece.length, own_b.columns);
      if (cooperative) {
        omp_trmm_coop_body(own_op, own_a, slice, nullptr, own, table);
      } else {
        table.driver(own_op, own_a, slice, nullptr, nullptr, table);
      }
    }
  }
}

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
  BlasLevel3Op op = trsm_operation(side, uplo, transa, diag, *alpha);
  BlasLevel3Operand a_operand = operand_of(a, left ? m : n, left ? m : n, *lda, transa);
  if (op.uplo_code == uplo_upper) a_operand.flags |= operand_upper;
  if (op.uplo_code == uplo_lower) a_operand.flags |= operand_lower;
  if (op.diag_code == diag_unit) a_operand.flags |= operand_unit;
  if (op.diag_code == diag_non_unit) a_operand.flags |= operand_non_unit;
  // A cooperative product that cannot have its buffers says so here for the rest of the call.
  std::atomic<std::int32_t> failed{0};
  BlasLevel3Threading threading;
  threading.cpu_type = zor_serv_cpu_type();
  threading.max_threads = team;
  threading.error_flag = &failed;
  Framework framework{op, a_operand, plain_operand(b, m, n, *ldb), team, threading};
  if (zor_serv_cpu_type() == ServCpuType::avx512) {
    Framework whole = framework;
    framework.recursive(whole);
  } else {
    framework.iterative();
  }
}

}  // namespace zor::blas
