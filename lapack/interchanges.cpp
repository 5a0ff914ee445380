// The row interchanges that a factorisation records, applied to the columns it left alone.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <utility>

#include "lapack/lu.h"
#include "service/memory.h"
#include "service/parameter_error.h"
#include "service/threads.h"

namespace zor::lapack {
namespace {

constexpr int bad_pivot_argument = 6;
// Fewer columns are not worth a team.
constexpr int shared_columns = 129;
// Columns whose rows are swapped together; their lines stay in the first-level cache.
constexpr int column_group = 16;
// Passes over more bytes of columns than this read them from memory rather than the caches.
constexpr double memory_bytes = 8 << 20;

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
  // The lines of the same rows in the `ahead` columns that follow are asked for meanwhile: the
  // interchanges' own rows lie side by side, a line for eight of them; their entries anywhere.
  void swap_rows(double* a, int columns, int count, int ahead = 0) const {
    const std::ptrdiff_t ld = lda;
    const double* next = a + columns * ld;
    for (int t = 0; t < count; ++t) {
      const std::ptrdiff_t row = row_of(t) - 1;
      const std::ptrdiff_t entry = entry_of(t) - 1;
      if (ahead > 0) {
        if (t % 8 == 0) {
          const std::ptrdiff_t seventh_on = step > 0 ? std::min<std::ptrdiff_t>(row + 7, last - 1)
                                                     : std::max<std::ptrdiff_t>(row - 7, first - 1);
          for (int j = 0; j < ahead; ++j) {
            __builtin_prefetch(next + j * ld + row, 1);
            __builtin_prefetch(next + j * ld + seventh_on, 1);
          }
        }
        if (row != entry) {
          for (int j = 0; j < ahead; ++j) __builtin_prefetch(next + j * ld + entry, 1);
        }
      }
      if (row != entry) swap_pair(a + row, a + entry, ld, columns);
    }
  }

  // Elements of two rows in `columns` columns ld apart. The four columns of a step are read before
  // any is written, so that the stores need not wait on the loads' addresses.
  static void swap_pair(double* x, double* y, std::ptrdiff_t ld, int columns) {
    int j = 0;
    for (; j + 4 <= columns; j += 4, x += 4 * ld, y += 4 * ld) {
      const double x0 = x[0], x1 = x[ld], x2 = x[2 * ld], x3 = x[3 * ld];
      const double y0 = y[0], y1 = y[ld], y2 = y[2 * ld], y3 = y[3 * ld];
      x[0] = y0, x[ld] = y1, x[2 * ld] = y2, x[3 * ld] = y3;
      y[0] = x0, y[ld] = x1, y[2 * ld] = x2, y[3 * ld] = x3;
    }
    for (; j < columns; ++j, x += ld, y += ld) std::swap(*x, *y);
  }

  // Columns [begin, end) of a; false at a bad entry, which ends the first column there and
  // leaves the rest of the columns alone.
  bool apply(double* a, int begin, int end) const;
};

// Interchanges whose entries all lie within rows first .. last move those rows by one
// permutation, worked out once: each column is then written from a copy of the rows that move,
// one store an element where the swaps take two. The elements are only moved, so any way to the
// same rows gives the same column. Small moves stay with the swaps, which skip the rows they
// leave alone.
class RowPermutation {
  using Pair = double __attribute__((vector_size(2 * sizeof(double))));

 public:
  // False when an entry leaves the rows, or when too few rows move for the copy to pay.
  bool plan(const Interchanges& interchanges) {
    const int rows = interchanges.last - interchanges.first + 1;
    if (rows < least_rows) return false;
    if (rows > stacked_rows) {
      int* const heaped = heap_.allocate(rows, 64);
      if (zor_serv_check_alloc(heaped)) return false;
      source_ = heaped;
    }
    for (int i = 0; i < rows; ++i) source_[i] = i;
    for (int t = 0; t < rows; ++t) {
      const int from = interchanges.row_of(t) - interchanges.first;
      const int to = interchanges.entry_of(t) - interchanges.first;
      if (to < 0 || to >= rows) return false;
      std::swap(source_[from], source_[to]);
    }
    int low = 0, high = rows;
    while (low < high && source_[low] == low) ++low;
    while (high > low && source_[high - 1] == high - 1) --high;
    int moved = 0;
    for (int i = low; i < high; ++i) moved += source_[i] != i;
    if (2 * moved < high - low) return false;
    // Sources from the first row that moves.
    for (int i = low; i < high; ++i) source_[i] -= low;
    first_row_ = interchanges.first - 1 + low;
    span_ = high - low;
    source_ += low;
    return true;
  }

  // Columns [begin, end) of a, lda apart.
  bool apply(double* a, std::ptrdiff_t lda, int begin, int end) {
    if (span_ == 0) return true;
    // Two copies in turn keep the reads of a column's copy away from the stores that wrote it.
    const bool in_turn = span_ <= stacked_rows;
    double* copies[2] = {stacked_copies_, stacked_copies_ + (in_turn ? stacked_rows : 0)};
    if (!in_turn) {
      copies[0] = copies[1] = heap_copy_.allocate(span_, 64);
      if (zor_serv_check_alloc(copies[0])) return false;
    }
    double* const rows = a + first_row_;
    const auto copy = [&](int column) {
      std::memcpy(copies[column & 1], rows + column * lda, span_ * sizeof(double));
    };
    if (in_turn) copy(begin);
    for (int column = begin; column < end; ++column) {
      if (!in_turn) {
        copy(column);
      } else if (column + 1 < end) {
        copy(column + 1);
      }
      const double* from = copies[column & 1];
      double* to = rows + column * lda;
      const int* source = source_;
      int i = 0;
      for (; i + 2 <= span_; i += 2) {
        // A pair of neighbouring rows is one store.
        const Pair pair = {from[source[i]], from[source[i + 1]]};
        std::memcpy(to + i, &pair, sizeof pair);
      }
      if (i < span_) to[i] = from[source[i]];
    }
    return true;
  }

 private:
  // Fewer rows are swapped faster than copied.
  static constexpr int least_rows = 160;
  static constexpr int stacked_rows = 512;

  int stacked_source_[stacked_rows];
  alignas(64) double stacked_copies_[2 * stacked_rows];
  int* source_ = stacked_source_;
  WorkBuffer<int> heap_;
  WorkBuffer<double> heap_copy_;
  int first_row_ = 0;
  int span_ = 0;
};

bool Interchanges::apply(double* a, int begin, int end) const {
  if (begin >= end) return true;
  const int count = valid_count();
  double* columns = a + static_cast<std::ptrdiff_t>(begin) * lda;
  if (count < last - first + 1) {
    swap_rows(columns, 1, count);
    return false;
  }
  if (end - begin > 1) {
    RowPermutation permutation;
    if (permutation.plan(*this) && permutation.apply(a, lda, begin, end)) return true;
  }
  // Columns of more than a few megabytes come from memory: each group then asks for the next
  // one's lines, which the caches would keep for nothing on smaller passes.
  const bool from_memory = double(end - begin) * lda * sizeof(double) > memory_bytes;
  for (int column = begin; column < end; column += column_group) {
    const int width = std::min(column_group, end - column);
    const int ahead = from_memory ? std::min(column_group, end - column - width) : 0;
    swap_rows(a + static_cast<std::ptrdiff_t>(column) * lda, width, count, ahead);
  }
  return true;
}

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
    // One contiguous block of column groups for each thread, so that each plans its
    // interchanges once.
    const int groups = (*n + column_group - 1) / column_group;
    const int team = omp_get_num_threads(), rank = omp_get_thread_num();
    const int share = groups / team, more = groups % team;
    const int first_group = rank * share + std::min(rank, more);
    const int begin = std::min(first_group * column_group, *n);
    const int end = std::min((first_group + share + (rank < more)) * column_group, *n);
    if (error.load(std::memory_order_relaxed) == 0 && !interchanges.apply(a, begin, end)) {
      error.store(bad_pivot_argument, std::memory_order_relaxed);
    }
  }
  if (error.load(std::memory_order_relaxed) != 0) report_bad_pivot();
}

}  // namespace zor::lapack
