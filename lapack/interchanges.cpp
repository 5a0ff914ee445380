// The row interchanges that a factorisation records, applied to the columns it left alone.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <utility>

#include "lapack/lu.h"
#include "service/parameter_error.h"
#include "service/threads.h"

namespace zor::lapack {
namespace {

constexpr int bad_pivot_argument = 6;
// Fewer columns are not worth a team.
constexpr int shared_columns = 129;
// Columns whose rows are swapped together; their lines stay in the first-level cache.
constexpr int column_group = 16;

struct Interchanges {
  const int* ipiv;
  int lda;
  int first;     // the first row whose interchange is applied, from 1
  int last;      // the last one
  int step;      // incx
  int start_at;  // the 1-based index into ipiv of the first row's entry

  static Interchanges of(const int* lda, const int* k1, const int* k2, const int* ipiv,
                         const int* incx) {
    const int start = *incx > 0 ? *k1 : *k1 + (*k1 - *k2) * *incx;
    return {ipiv, *lda, *k1, *k2, *incx, start};
  }

  bool valid(int entry) const { return entry >= 1 && entry <= lda; }

  // How many of the interchanges, in order, come before the first bad entry, four rows at a time
  // while four remain: the four entries of a group are checked before any of its swaps, so a bad
  // one ends the column at the start of its group. All of them when every entry is valid.
  int valid_count() const {
    const int total = std::max(last - first + 1, 0);
    int done = 0;
    for (; total - done >= 4; done += 4) {
      for (int r = 0; r < 4; ++r) {
        if (!valid(entry_of(done + r))) return done;
      }
    }
    for (; done < total; ++done) {
      if (!valid(entry_of(done))) return done;
    }
    return total;
  }

  // The row that interchange `t` moves, from 1, and the row it goes with.
  int row_of(int t) const { return step > 0 ? first + t : last - t; }
  int entry_of(int t) const { return ipiv[start_at + t * step - 1]; }

  // The first `count` interchanges, in order, in `columns` columns from `a`. A row's swaps in
  // neighbouring columns are one stride apart and independent, so they are made side by side.
  void swap_rows(double* a, int columns, int count) const {
    const std::ptrdiff_t ld = lda;
    for (int t = 0; t < count; ++t) {
      const std::ptrdiff_t row = row_of(t) - 1;
      const std::ptrdiff_t entry = entry_of(t) - 1;
      if (row == entry) continue;
      double* column = a;
      int j = 0;
      for (; j + 4 <= columns; j += 4, column += 4 * ld) {
        std::swap(column[row], column[entry]);
        std::swap(column[ld + row], column[ld + entry]);
        std::swap(column[2 * ld + row], column[2 * ld + entry]);
        std::swap(column[3 * ld + row], column[3 * ld + entry]);
      }
      for (; j < columns; ++j, column += ld) std::swap(column[row], column[entry]);
    }
  }

  // Columns [begin, end) of a; false at a bad entry, which ends the first column there and
  // leaves the rest of the columns alone.
  bool apply(double* a, int begin, int end) const {
    if (begin >= end) return true;
    const int count = valid_count();
    double* columns = a + static_cast<std::ptrdiff_t>(begin) * lda;
    if (count < last - first + 1) {
      swap_rows(columns, 1, count);
      return false;
    }
    for (int column = begin; column < end; column += column_group) {
      swap_rows(a + static_cast<std::ptrdiff_t>(column) * lda, std::min(column_group, end - column),
                count);
    }
    return true;
  }
};

void report_bad_pivot() { zor_serv_xerbla("DLASWP", bad_pivot_argument); }

}  // namespace

void zor_lapack_dlaswp_serial(const int* n, double* a, const int* lda, const int* k1, const int* k2,
                              const int* ipiv, const int* incx) {
  if (*incx == 0 || *n < 1) return;
  if (!Interchanges::of(lda, k1, k2, ipiv, incx).apply(a, 0, *n)) report_bad_pivot();
}

void zor_lapack_dlaswp(const int* n, double* a, const int* lda, const int* k1, const int* k2,
                       const int* ipiv, const int* incx) {
  const int threads = zor_serv_get_max_threads();
  if (threads == 1 || *n < shared_columns || *incx != 1) {
    return zor_lapack_dlaswp_serial(n, a, lda, k1, k2, ipiv, incx);
  }
  const Interchanges interchanges = Interchanges::of(lda, k1, k2, ipiv, incx);
  // Each thread stops at the first bad entry that it meets; the report is made once, after all.
  std::atomic<int> error{0};
#pragma omp parallel num_threads(threads)
  {
    bool failed = error.load(std::memory_order_relaxed) != 0;
#pragma omp for schedule(static)
    for (int column = 0; column < *n; column += column_group) {
      if (!failed && !interchanges.apply(a, column, std::min(column + column_group, *n))) {
        failed = true;
        error.store(bad_pivot_argument, std::memory_order_relaxed);
      }
    }
  }
  if (error.load(std::memory_order_relaxed) != 0) report_bad_pivot();
}

}  // namespace zor::lapack
