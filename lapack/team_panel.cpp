// The factorisation of a panel by a small team at once: a recursive left-looking blocked
// factorisation whose leaves of at most 8 columns are factored column by column (Crout), the rows
// split over the team. Each thread searches its rows for a pivot candidate; thread 0 chooses the
// pivot and does the serial parts. There are no locks, only the words of LuPanelSync.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "blas/drivers/dgemm.h"
#include "blas/drivers/dtrsm.h"
#include "blas/drivers/level1.h"
#include "blas/kernels/kernels.h"
#include "lapack/lu.h"
#include "lapack/task_graph.h"
#include "service/cpu.h"
#include "service/timer.h"

namespace zor::lapack {
namespace {

constexpr auto acquire = std::memory_order_acquire;
constexpr auto release = std::memory_order_release;

constexpr int granule = 8;  // rows and columns of the splits
constexpr int leaf_columns = 8;
constexpr double not_arrived = -1.0, arrived = 1.0;

// Release values of the barriers; consecutive ones differ, so no wait passes on an old value.
enum Phase { leaf_entry = -1, leaf_exit = 0, block_factored = 1, block_left_swapped = 2 };

// "At least 0, or NaN": whatever a thread posts ends the wait, a NaN magnitude included.
bool has_arrived(const LuPanelPost& post) { return !(post.flag.load(acquire) < 0); }

// Thread 0 looks at every other thread's post at each turn, so that lines which arrive together
// are fetched together rather than one round trip after the other.
void wait_for_all(const LuPanelSync& sync, int size) {
  spin_until([&] {
    bool all = true;
    for (int other = 1; other < size; ++other) all = has_arrived(sync.posts[other]) && all;
    return all;
  });
}

void barrier(LuPanelSync& sync, int rank, int size, int value) {
  if (rank == 0) {
    wait_for_all(sync, size);
    for (int other = 1; other < size; ++other) {
      sync.posts[other].flag.store(not_arrived, std::memory_order_relaxed);
    }
    sync.phase.store(value, release);
  } else {
    sync.posts[rank].flag.store(arrived, release);
    spin_until([&] { return sync.phase.load(acquire) == value; });
  }
}

// Asks for the thread's rows of the next column while it waits for the pivot: the column was
// last written by whichever thread updated it before the panel, often another one.
void prefetch_rows(const double* column, LuShare rows) {
  if (rows.count <= 0) return;
  const double* const first = column + rows.start;
  const double* const last = first + rows.count - 1;
  for (const double* at = first; at < last; at += 8) __builtin_prefetch(at, 1);
  __builtin_prefetch(last, 1);
}

// The width of the blocks of a panel of n > 8 columns.
int block_width(int n) {
  if (n > 8192) return 8192;
  for (const int width : {4096, 2048, 1024, 128, 64, 32, 16}) {
    if (width < n) return width;
  }
  return 8;
}

int report_progress(int /*thread*/, int /*columns_done*/) { return zor_serv_progress() ? 1 : 0; }

}  // namespace

int zor_lapack_dgetrf_panel_tg(LuPanelSync& sync, int rank, int size, int m, int n, double* a,
                               int lda, int* ipiv, int* info) {
  const std::ptrdiff_t ld = lda;
  const auto at = [&](int i, int j) { return a + i + j * ld; };

  // Thread 0 takes 2 n rows fewer than its share, for it alone pivots and updates the pivot rows.
  LuShare rows{0, m};
  if (size > 1) {
    const int first_rows =
        std::max(zor_lapack_dgetrf_split_blocked(0, size, m, granule).count - 2 * n, 0);
    if (rank == 0) {
      rows = {0, first_rows};
    } else {
      rows =
          zor_lapack_dgetrf_split_blocked(rank - 1, size - 1, std::max(m - first_rows, 0), granule);
      rows.start += first_rows;
    }
  }
  // The first column comes in while the team meets.
  if (size > 1 && n > 0) prefetch_rows(a, rows);
  if (rank == 0) sync.ahead.store(0, release);
  barrier(sync, rank, size, leaf_entry);
  if (rank == 0) *info = 0;
  const double safe_minimum = zor_lapack_machine_constant("Safe minimum");
  const int unit = 1, steps = std::min(m, n);
  // The products are short and many: the reproducibility setting is read once a leaf.
  blas::DgemvRead* const product = blas::zor_blas_dgemv_read;
  const bool reproducible = zor_serv_cbwr_get().code != Branch::off;

  for (int j = 0; j < steps; ++j) {
    if (rows.start < j) {
      rows.start = j;
      rows.count = std::max(rows.count - 1, 0);
    }
    if (j > 0 && rows.count > 0) {
      // A(rows, j) -= A(rows, 0:j-1) A(0:j-1, j)
      product({false, rows.count, j, -1.0, 1.0, at(rows.start, 0), ld, at(0, j), 1,
               at(rows.start, j), 1, reproducible});
    }
    LuPanelPost& post = sync.posts[rank];
    if (rows.count == 0) {
      post.candidate.store(j + 1, std::memory_order_relaxed);
      post.flag.store(0.0, release);
    } else {
      const int offset = blas::zor_blas_idamax(&rows.count, at(rows.start, j), &unit);
      post.candidate.store(rows.start + offset, std::memory_order_relaxed);
      post.flag.store(std::fabs(*at(rows.start + offset - 1, j)), release);
    }

    if (size > 1 && j + 1 < n) prefetch_rows(at(0, j + 1), rows);
    int pivot = 0;
    if (rank == 0) {
      // Ties and NaN candidates of the others never replace the current best.
      int best = 0;
      double best_value = post.flag.load(std::memory_order_relaxed);
      wait_for_all(sync, size);
      for (int other = 1; other < size; ++other) {
        LuPanelPost& theirs = sync.posts[other];
        const double value = theirs.flag.load(acquire);
        if (value > best_value) {
          best = other;
          best_value = value;
        }
        theirs.flag.store(not_arrived, std::memory_order_relaxed);
      }
      pivot = std::max(sync.posts[best].candidate.load(std::memory_order_relaxed), j + 1);
      ipiv[j] = pivot;
      std::swap(*at(j, j), *at(pivot - 1, j));
      sync.phase.store(j + 1, release);
      if (pivot - 1 != j) {
        blas::zor_blas_dswap_kernel(&j, at(j, 0), &lda, at(pivot - 1, 0), &lda);
        if (j < n - 1) std::swap(*at(j, j + 1), *at(pivot - 1, j + 1));
      }
      if (j > 0 && j < n - 1) {
        *at(j, j + 1) -= blas::zor_blas_ddot_kernel(&j, at(0, j + 1), &unit, at(j, 0), &lda);
      }
      sync.ahead.store(j + 1, release);
    } else {
      spin_until([&] { return sync.phase.load(acquire) == j + 1; });
    }

    const double diagonal = *at(j, j);
    if (diagonal == 0.0) {
      if (rank == 0 && *info == 0) *info = j + 1;
    } else if (j + 1 < m) {
      if (rows.start <= j) {
        rows.start = j + 1;
        rows.count = std::max(rows.count - 1, 0);
      }
      if (rows.count > 0) {
        if (std::fabs(diagonal) >= safe_minimum) {
          const double reciprocal = 1.0 / diagonal;
          blas::zor_blas_dscal(&rows.count, &reciprocal, at(rows.start, j), &unit);
        } else {
          // A tiny pivot, or a NaN: its reciprocal would overflow or say nothing.
          for (int i = rows.start; i < rows.start + rows.count; ++i) *at(i, j) /= diagonal;
        }
      }
    }

    if (rank == 0) {
      const int rest = n - j - 2;
      if (pivot - 1 != j && rest > 0) {
        blas::zor_blas_dswap_kernel(&rest, at(j, j + 2), &lda, at(pivot - 1, j + 2), &lda);
      }
      if (j > 0 && rest > 0) {
        // A(j, j+2:n-1) -= A(0:j-1, j+2:n-1)^T A(j, 0:j-1)
        product({true, j, rest, -1.0, 1.0, at(0, j + 2), ld, at(j, 0), ld, at(j, j + 2), ld,
                 reproducible});
      }
    } else {
      spin_until([&] { return sync.ahead.load(acquire) == j + 1; });
    }
  }
  barrier(sync, rank, size, leaf_exit);
  return 0;
}

int zor_lapack_dgetrf_panel_rec(LuPanelSync& sync, int rank, int size, int m, int n, double* a,
                                int lda, int* ipiv, int* info, int thread, int column_offset) {
  if (n <= leaf_columns) {
    zor_lapack_dgetrf_panel_tg(sync, rank, size, m, n, a, lda, ipiv, info);
    return report_progress(thread, column_offset + n);
  }
  const int width = block_width(n), steps = std::min(m, n);
  if (steps <= 0) return 0;
  const std::ptrdiff_t ld = lda;
  const auto at = [&](int i, int j) { return a + i + j * ld; };
  const double minus_one = -1.0, one = 1.0;
  const int unit = 1;

  for (int j = 0; j < steps; j += width) {
    const int block = std::min(steps - j, width);
    if (j > 0) {
      // The rows from j of the block's columns take the left columns' updates.
      const LuShare rows = zor_lapack_dgetrf_split_blocked(rank, size, m - j, granule);
      if (rows.count > 0) {
        blas::zor_blas_dgemm("N", "N", &rows.count, &block, &j, &minus_one, at(j + rows.start, 0),
                             &lda, at(0, j), &lda, &one, at(j + rows.start, j), &lda);
      }
    }
    int block_info = 0;
    if (zor_lapack_dgetrf_panel_rec(sync, rank, size, m - j, block, at(j, j), lda, ipiv + j,
                                    &block_info, rank, column_offset + j) != 0) {
      return 1;
    }
    if (rank == 0) {
      if (*info == 0 && block_info > 0) *info = block_info + j;
      for (int i = 0; i < block; ++i) ipiv[j + i] += j;
    }
    barrier(sync, rank, size, block_factored);

    const int first = j + 1, last = j + block;
    if (j > 0) {
      const LuShare columns = zor_lapack_dgetrf_split_even(rank, size, j);
      if (columns.count > 0) {
        zor_lapack_dlaswp(&columns.count, at(0, columns.start), &lda, &first, &last, ipiv, &unit);
      }
    }
    barrier(sync, rank, size, block_left_swapped);

    const int right = n - j - block;
    if (right > 0) {
      const LuShare columns = zor_lapack_dgetrf_split_blocked(rank, size, right, granule);
      const int column = j + block + columns.start;
      if (columns.count > 0) {
        zor_lapack_dlaswp(&columns.count, at(0, column), &lda, &first, &last, ipiv, &unit);
        if (j > 0) {
          blas::zor_blas_dgemm("N", "N", &block, &columns.count, &j, &minus_one, at(j, 0), &lda,
                               at(0, column), &lda, &one, at(j, column), &lda);
        }
        blas::zor_blas_dtrsm_driver("L", "L", "N", "U", &block, &columns.count, &one, at(j, j),
                                    &lda, at(j, column), &lda);
      }
    }
    barrier(sync, rank, size, leaf_exit);
  }
  return 0;
}

}  // namespace zor::lapack
