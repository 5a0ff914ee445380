// The out-of-place copies' routing, their threaded driver and their entries, for every variant.
#include "transpose/omatcopy.h"

#include <omp.h>

#include "service/threads.h"
#include "service/verbose.h"

namespace zor::transpose {
namespace {

using std::size_t;

// Clears the lowest set bit, so zero passes too. An empty matrix still misses the grid below,
// because its rows * cols of 0 is less than any team size.
constexpr bool power_of_two(size_t x) { return (x & (x - 1)) == 0; }

// The offsets of element (row, col) of the caller's source, and of the element of B that it
// gives.
struct Offsets {
  size_t a;
  size_t b;
};

// B's offset swaps row and column for the transposes. For a row-ordered transpose with a part at
// (32, 16), A starts at 32 * lda + 16 * stride_a and B at 16 * ldb + 32 * stride_b.
Offsets offsets_of(bool by_rows, bool transposes, const OmatcopyPart& part, size_t lda,
                   size_t stride_a, size_t ldb, size_t stride_b) {
  const auto at = [by_rows](size_t row, size_t col, size_t ld, size_t stride) {
    return by_rows ? row * ld + col * stride : col * ld + row * stride;
  };
  return {at(part.row, part.col, lda, stride_a), transposes
                                                     ? at(part.col, part.row, ldb, stride_b)
                                                     : at(part.row, part.col, ldb, stride_b)};
}

}  // namespace

bool zor_trans_omatcopy2_part(char ordering, char trans, size_t rows, size_t cols, int team,
                              int thread, OmatcopyPart* part) {
  // Clearing bit 0x20 folds 'r' (0x72) onto 'R' (0x52), so either case passes. On a refusal *part
  // is left unwritten.
  const char order = static_cast<char>(ordering & ~0x20);
  const char letter = static_cast<char>(trans & ~0x20);
  if (order != 'R' && order != 'C') return false;
  if (letter != 'N' && letter != 'T' && letter != 'R' && letter != 'C') return false;
  const auto n = static_cast<size_t>(team);
  const auto tid = static_cast<size_t>(thread);
  // A grid of blocks when everything is a power of two, halving the longer side each time (the
  // rows on a tie).
  if (power_of_two(n) && power_of_two(rows) && power_of_two(cols) && n <= rows * cols) {
    // With 8 threads on 64 x 32 the block goes 32 x 32, 16 x 32, 16 x 16, giving a grid 4 blocks
    // high and 2 wide. Thread 5 then starts at row 5 / 2 * 16 = 32 and column 5 % 2 * 16 = 16. As
    // n <= rows * cols, no side is halved below 1.
    size_t block_rows = rows;
    size_t block_cols = cols;
    size_t grid_cols = 1;
    for (size_t k = n; k > 1; k /= 2) {
      if (block_rows >= block_cols) {
        block_rows /= 2;
      } else {
        block_cols /= 2;
        grid_cols *= 2;
      }
    }
    *part = {tid / grid_cols * block_rows, tid % grid_cols * block_cols, block_rows, block_cols};
    return true;
  }
  // Otherwise whole lines: the copies split A along its leading dimension, the transposes across
  // it, so that every thread writes whole lines of B.
  const bool transposes = letter == 'T' || letter == 'C';
  // Row order with 'N' or 'R' splits rows, and with 'T' or 'C' columns, since a column of A
  // becomes a row of B. Column order is the reverse.
  const bool split_rows = (order == 'R') != transposes;
  const size_t lines = split_rows ? rows : cols;
  const size_t q = lines / n;
  const size_t m = lines % n;
  const size_t count = tid < n - m ? q : q + 1;
  const size_t first = tid < n - m ? tid * q : tid * q + (tid - (n - m));
  *part = split_rows ? OmatcopyPart{first, 0, count, cols} : OmatcopyPart{0, first, rows, count};
  return true;
}

template <class T>
void zor_trans_zor_omatcopy2_par(char ordering, char trans, size_t rows, size_t cols,
                                 Complex<T> alpha, const Complex<T>* a, size_t lda, size_t stride_a,
                                 Complex<T>* b, size_t ldb, size_t stride_b) {
  const int requested = zor_serv_domain_get_max_threads(ServThreadDomain::all);
  OmatcopyPart probe;
  // A trial split for a team of one, made only to check the letters. They don't change afterwards,
  // so the call inside the region can ignore its result.
  if (!zor_trans_omatcopy2_part(ordering, trans, rows, cols, 1, 0, &probe)) return;
  const bool by_rows = (ordering & ~0x20) == 'R';
  const bool transposes = (trans & ~0x20) == 'T' || (trans & ~0x20) == 'C';
#pragma omp parallel num_threads(requested)
  {
    OmatcopyPart part;
    // The split uses the team actually running, because OpenMP may grant fewer threads than
    // requested and the blocks of absent threads would stay unwritten.
    zor_trans_omatcopy2_part(ordering, trans, rows, cols, omp_get_num_threads(),
                             omp_get_thread_num(), &part);
    if (part.rows != 0 && part.cols != 0) {
      const Offsets at = offsets_of(by_rows, transposes, part, lda, stride_a, ldb, stride_b);
      // The front sees the part as a matrix of its own: source dimensions of the block, shifted
      // base pointers, and the full matrix's leading dimensions and strides.
      zor_trans_omatcopy2_front_dispatch<T>(ordering, trans, part.rows, part.cols, alpha, a + at.a,
                                            lda, stride_a, b + at.b, ldb, stride_b);
    }
  }
}

template <class T>
void zor_trans_omatcopy2(char ordering, char trans, size_t rows, size_t cols, Complex<T> alpha,
                         const Complex<T>* a, size_t lda, Complex<T>* b, size_t ldb) {
  if (rows == 0 || cols == 0) return;
  // At 16 bytes an element, 45 x 45 is 32400 bytes and stays on this thread, while 46 x 46 is
  // 33856 and goes to the team.
  if (rows > 16 && cols > 16 && rows * sizeof(Complex<T>) * cols > 32768) {
    return zor_trans_zor_omatcopy2_par<T>(ordering, trans, rows, cols, alpha, a, lda, 1, b, ldb, 1);
  }
  omatcopy_kernels<T>->front(ordering, trans, rows, cols, alpha, a, lda, 1, b, ldb, 1);
}

template void zor_trans_omatcopy2<float>(char, char, size_t, size_t, Complex<float>,
                                         const Complex<float>*, size_t, Complex<float>*, size_t);
template void zor_trans_omatcopy2<double>(char, char, size_t, size_t, Complex<double>,
                                          const Complex<double>*, size_t, Complex<double>*, size_t);
// OmatcopyFront is a function type, so these lines instantiate the driver without repeating its
// parameter list.
template OmatcopyFront<float> zor_trans_zor_omatcopy2_par<float>;
template OmatcopyFront<double> zor_trans_zor_omatcopy2_par<double>;

namespace {

// The letters as the caller gave them; alpha by the address at which the entry holds it.
template <class T>
void omatcopy_entry(const char* name, char ordering, char trans, size_t rows, size_t cols,
                    Complex<T> alpha, const Complex<T>* a, size_t lda, Complex<T>* b, size_t ldb) {
  // The first callable does the copy and the second writes the text of the call.
  run_verbosely([&] { zor_trans_omatcopy2<T>(ordering, trans, rows, cols, alpha, a, lda, b, ldb); },
                [&](CallText& text) {
                  text.append("%s(%c, %c, %zu, %zu, %p, %p, %zu, %p, %zu)", name, ordering, trans,
                              rows, cols, static_cast<const void*>(&alpha),
                              static_cast<const void*>(a), lda, static_cast<void*>(b), ldb);
                });
}

}  // namespace

void ZOR_ZOMATCOPY(char ordering, char trans, size_t rows, size_t cols, Complex<double> alpha,
                   const Complex<double>* a, size_t lda, Complex<double>* b, size_t ldb) {
  omatcopy_entry("ZOR_ZOMATCOPY", ordering, trans, rows, cols, alpha, a, lda, b, ldb);
}

void ZOR_COMATCOPY(char ordering, char trans, size_t rows, size_t cols, Complex<float> alpha,
                   const Complex<float>* a, size_t lda, Complex<float>* b, size_t ldb) {
  omatcopy_entry("ZOR_COMATCOPY", ordering, trans, rows, cols, alpha, a, lda, b, ldb);
}

}  // namespace zor::transpose
