/*
 * Carries out a rank-1 update and a matrix-vector product, each as one kernel call or shared among
 * an OpenMP team. The driver functions choose between the two from the shape, the processor type
 * and the thread limit, and pass the `_omp` functions a team size. Those cut the rows or columns
 * into pieces and call the same kernel on each. Where threads would write the same elements of y,
 * each sums into a vector of its own, and the vectors are merged after a barrier.
 */
#include "blas/drivers/level2.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "blas/drivers/partition.h"
#include "blas/kernels/kernels.h"
#include "service/cpu.h"
#include "service/memory.h"
#include "service/parameter_error.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

int blas_threads() { return zor_serv_domain_get_max_threads(ServThreadDomain::blas); }

bool notrans(const char* trans) { return *trans == 'N' || *trans == 'n'; }

// Whether the reproducibility branch keeps the rank-1 update on one thread.
bool branch_keeps_serial() {
  // An automatic setting is judged by the native branch, and there `compatible` does not count as
  // serial; an explicitly set `compatible` does.
  const auto serial = [](Branch code) { return code >= Branch::sse2 && code <= Branch::sse4_1; };
  const Branch code = zor_serv_cbwr_get().code;
  if (code == Branch::automatic) return serial(zor_serv_cbwr_native());
  return code >= Branch::compatible && code <= Branch::sse4_1;
}

// Thread t of p takes `base` elements from t * base; the last one takes the rest.
Piece base_piece(int n, int t, int p, int base) {
  // Callers pass a base of at most n / p, so every start lies below n. With n = 100, p = 3 and
  // base 32 the pieces hold 32, 32 and 36 elements; with base 0 the last thread takes everything.
  const int first = t * base;
  const int length = t < p - 1 ? base : n - first;
  return {std::min(first, n - 1), std::max(length, 0)};
}

// Limits the team of the rank-1 update, not the width of its pieces.
constexpr int column_block = 32;

}  // namespace

void zor_blas_dger_driver(const char* transa, const char* transb, const int* m, const int* n,
                          const double* alpha, const double* x, const int* incx, const double* y,
                          const int* incy, const double* beta, double* c, const int* ldc) {
  const auto serial = [&] {
    zor_blas_dger_kernel(transa, transb, m, n, alpha, x, incx, y, incy, beta, c, ldc);
  };
  if (*n <= 0) return;
  if (*n < 128) return serial();
  if (!zor_serv_cpu_vendor_test() || zor_serv_cpu_type() < ServCpuType::ssse3) return serial();
  if (branch_keeps_serial()) return serial();
  const int threads = blas_threads();
  if (threads <= 1) return serial();
  // Up to 32 columns per thread the team shrinks to n / 32: 200 columns with 16 threads available
  // give a team of 6.
  const int team = *n > column_block * threads ? threads : std::max(*n / column_block, 1);
  zor_blas_dgemmger_omp(team, transa, transb, m, n, alpha, x, incx, y, incy, beta, c, ldc);
}

void zor_blas_dgemmger_omp(int team, const char* transa, const char* transb, const int* m,
                           const int* n, const double* alpha, const double* x, const int* incx,
                           const double* y, const int* incy, const double* beta, double* c,
                           const int* ldc) {
  if (team == 1) {
    return zor_blas_dger_kernel(transa, transb, m, n, alpha, x, incx, y, incy, beta, c, ldc);
  }
  // Rounded up, so the last blocks may be short or empty: 1281 columns for a team of 40 make
  // blocks of 33, block 38 gets 27 and block 39 would start at 1287.
  const int columns = (*n + team - 1) / team;
#pragma omp parallel num_threads(team)
  {
#pragma omp for schedule(static)
    // The loop runs over blocks, not thread numbers, so all columns are covered even if the
    // runtime grants fewer threads than asked for.
    for (int block = 0; block < team; ++block) {
      const int first = block * columns;
      if (first >= *n) continue;
      const Piece piece{first, std::min(first + columns, *n) - first};
      // Blocks own disjoint columns of C, so each call can apply beta itself. The offset into y
      // also handles a negative increment.
      zor_blas_dger_kernel(transa, transb, m, &piece.length, alpha, x, incx,
                           y + piece_offset(piece, *n, *incy), incy, beta,
                           c + static_cast<std::ptrdiff_t>(first) * *ldc, ldc);
    }
  }
}

void zor_blas_dgemv_driver(const char* trans, const int* m, const int* n, const double* alpha,
                           const double* a, const int* lda, const double* x, const int* incx,
                           const double* beta, double* y, const int* incy) {
  const auto serial = [&] {
    zor_blas_dgemv_kernel(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
  };
  const auto threaded = [&](int team) {
    zor_blas_dgemv_omp(team, trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
  };
  const int rows = *m, columns = *n;
  // Returns before y is touched, so beta is not applied either.
  if (rows <= 0 || columns <= 0) return;
  const ServCpuType type = zor_serv_cpu_type();
  if (type >= ServCpuType::avx) {
    // Computed in double because the product could overflow an int. With 100 rows, 107 columns
    // give 17548 and stay serial, 108 give 17712 and go on.
    if ((static_cast<double>(rows) + 64) * columns < 17600) return serial();
  } else if (rows < 64 && columns < 64) {
    return serial();
  }
  if (!zor_serv_cpu_vendor_test() || type < ServCpuType::ssse3) return serial();
  const int threads = blas_threads();
  if (threads <= 1) return serial();

  // Beyond twelve threads a product too small for all of them may take a smaller team.
  const auto dynamic_rule = [&] {
    // One thread per 3072 elements, at least one and at most the limit: 40 x 200 with 16 threads
    // gives 8000 / 3072 = 2. Without dynamic adjustment the call stays serial.
    if (!zor_serv_get_dynamic()) return serial();
    const long long elements = static_cast<long long>(rows) * columns;
    threaded(static_cast<int>(std::min<long long>(std::max(1LL, elements / 3072), threads)));
  };
  if (notrans(trans)) {
    const long long share = rows / threads;
    if (share <= 500 && columns >= 64LL * threads) return threaded(threads);
    if (threads <= 12) {
      // Mirrors the row cut in multiples of 8 made by the threaded routine. 200 rows on 8 threads
      // give 24 each, and 24 * 100 columns = 2400 passes 1536; below 8 rows per thread the product
      // is 0 and the call is serial.
      const long long r8 = share / 8 * 8;
      return r8 * columns >= (r8 < 64 ? 1536 : 3072) ? threaded(threads) : serial();
    }
    if (share * columns >= 4096) return threaded(threads);
    return share == 0 ? serial() : dynamic_rule();
  }
  if (rows >= 10000 && columns <= 100) return threaded(threads);
  // The transposed product writes one element of y per column, so here the columns are shared.
  const long long share = columns / threads;
  if (threads <= 12) {
    return rows * share >= (share < 64 ? 2048 : 4096) ? threaded(threads) : serial();
  }
  if (rows * share >= 4096) return threaded(threads);
  return share == 0 ? serial() : dynamic_rule();
}

void zor_blas_dgemv_omp(int team, const char* trans, const int* m, const int* n,
                        const double* alpha, const double* a, const int* lda, const double* x,
                        const int* incx, const double* beta, double* y, const int* incy) {
  const int rows = *m, columns = *n;
  const std::ptrdiff_t ld = *lda;
  const bool not_transposed = notrans(trans);
  // Decided from the requested team before the region starts, so all threads take the same path
  // even if fewer are granted.
  const bool column_partials = not_transposed && rows / team <= 500 && columns >= 64 * team &&
                               !(rows > 40 && rows < 70 && columns > 150 && columns < 1000);
  const bool row_partials = !not_transposed && rows >= 10000 && columns <= 100;
  const double zero = 0.0;
  const int one = 1;
  double* partials = nullptr;
  std::atomic<bool> failed{false};

#pragma omp parallel num_threads(team)
  {
    const int t = omp_get_thread_num();
    const int p = omp_get_num_threads();
    const auto whole = [&] {
      zor_blas_dgemv_kernel(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
    };
    if (p == 1) {
      whole();
    } else if (column_partials || row_partials) {
      // Each thread sums its share of A into a vector of its own; the shares are then added in
      // thread order, so the result depends only on the team's size.
      const int length = column_partials ? rows : columns;
      // Thread 0 allocates one vector per thread while the others wait at the barrier. If that
      // fails it computes the whole product alone, and the flag makes everyone skip the shared
      // steps.
      if (t == 0) {
        partials = static_cast<double*>(zor_serv_allocate(size_product(p, length, sizeof(double))));
        if (zor_serv_check_alloc(partials)) {
          failed.store(true, std::memory_order_relaxed);
          whole();
        } else if (row_partials) {
          std::fill_n(partials, static_cast<std::size_t>(p) * length, 0.0);
        }
      }
#pragma omp barrier
      if (!failed.load(std::memory_order_relaxed)) {
        double* own = partials + static_cast<std::ptrdiff_t>(t) * length;
        if (column_partials) {
          const Piece piece = base_piece(columns, t, p, columns / p);
          // The merge reads every thread's vector, so one without columns must hold zeros.
          if (piece.length == 0) std::fill_n(own, length, 0.0);
          // Beta is passed as zero here; the caller's beta is applied once, in the merge.
          zor_blas_dgemv_kernel(trans, m, &piece.length, alpha, a + piece.first * ld, lda,
                                x + piece_offset(piece, columns, *incx), incx, &zero, own, &one);
        } else {
          const Piece piece = base_piece(rows, t, p, rows / p);
          zor_blas_dgemv_kernel(trans, &piece.length, n, alpha, a + piece.first, lda,
                                x + piece_offset(piece, rows, *incx), incx, &zero, own, &one);
        }
      }
#pragma omp barrier
      if (!failed.load(std::memory_order_relaxed)) {
        const std::ptrdiff_t step = *incy;
        // With length 5 and increment -2, element 0 lies at offset 8 and element 4 at offset 0.
        const auto element = [&](int i) -> double& {
          return y[piece_offset({i, 1}, length, step)];
        };
        if (column_partials) {
          // Each thread merges its own range of rows, so no two write the same element of y.
          const int share = rows / p;
          const int end = t == p - 1 ? rows : (t + 1) * share;
          for (int i = t * share; i < end; ++i) {
            double s = 0.0;
            for (int u = 0; u < p; ++u) s += partials[static_cast<std::ptrdiff_t>(u) * rows + i];
            double& to = element(i);
            // For beta 0 the old y is not read, so a NaN in it does not survive.
            to = *beta == 0.0 ? s : *beta == 1.0 ? s + to : to * *beta + s;
          }
        } else if (t == 0) {
          // At most 100 elements, so thread 0 merges them alone.
          for (int j = 0; j < columns; ++j) {
            double& to = element(j);
            if (*beta == 0.0) {
              to = 0.0;
            } else if (*beta != 1.0) {
              to = to * *beta;
            }
            for (int u = 0; u < p; ++u)
              to += partials[static_cast<std::ptrdiff_t>(u) * columns + j];
          }
        }
      }
#pragma omp barrier
      // Only after the barrier, since other threads may still be reading the vectors.
      if (t == 0) zor_serv_deallocate(partials);
    } else if (not_transposed) {
      // Row pieces write disjoint parts of y, so the kernel can apply beta directly. 100 rows on 4
      // threads are cut into 24, 24, 24 and 28.
      const Piece piece = base_piece(rows, t, p, rows / p / 8 * 8);
      zor_blas_dgemv_kernel(trans, &piece.length, n, alpha, a + piece.first, lda, x, incx, beta,
                            y + piece_offset(piece, rows, *incy), incy);
    } else {
      const Piece piece = base_piece(columns, t, p, columns / p);
      zor_blas_dgemv_kernel(trans, m, &piece.length, alpha, a + piece.first * ld, lda, x, incx,
                            beta, y + piece_offset(piece, columns, *incy), incy);
    }
  }
}

}  // namespace zor::blas
