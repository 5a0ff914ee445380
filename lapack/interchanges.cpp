// The row interchanges that a factorisation records, applied to the columns it left alone.
#include <omp.h>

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

  // Applies them to one column, four rows at a time while four remain; the four entries of a group
  // are checked before any of its swaps. False at the first bad entry, which ends the column.
  bool apply(double* column) const {
    const auto swap_row = [&](int row, int entry) {
      std::swap(column[row - 1], column[entry - 1]);
    };
    const int direction = step > 0 ? 1 : -1;
    int row = step > 0 ? first : last;
    const auto remaining = [&] { return step > 0 ? last - row + 1 : row - first + 1; };
    int index = start_at;
    for (; remaining() >= 4; row += 4 * direction, index += 4 * step) {
      int entries[4];
      for (int r = 0; r < 4; ++r) {
        entries[r] = ipiv[index + r * step - 1];
        if (!valid(entries[r])) return false;
      }
      for (int r = 0; r < 4; ++r) swap_row(row + r * direction, entries[r]);
    }
    for (; remaining() >= 1; row += direction, index += step) {
      const int entry = ipiv[index - 1];
      if (!valid(entry)) return false;
      swap_row(row, entry);
    }
    return true;
  }

  // Columns [begin, end) of a; false at a bad entry, leaving the rest of the columns alone.
  bool apply(double* a, int begin, int end) const {
    for (int column = begin; column < end; ++column) {
      if (!apply(a + static_cast<std::ptrdiff_t>(column) * lda)) return false;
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
    for (int column = 0; column < *n; ++column) {
      if (!failed && !interchanges.apply(a, column, column + 1)) {
        failed = true;
        error.store(bad_pivot_argument, std::memory_order_relaxed);
      }
    }
  }
  if (error.load(std::memory_order_relaxed) != 0) report_bad_pivot();
}

}  // namespace zor::lapack
