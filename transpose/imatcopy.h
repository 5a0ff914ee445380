// In-place copy and transposition of complex matrices with a complex scale factor.
//
// AB holds the source with leading dimension lda, stored by rows ('R') or columns ('C'), and
// receives alpha op(A) with leading dimension ldb in the same ordering. Positions outside the
// result keep their contents. Only the transposition of a square with alpha 1 + 0i moves bits;
// every other path multiplies, by one also.
#pragma once

#include <cstddef>

#include "service/dispatch.h"
#include "transpose/complex.h"

namespace zor::transpose {

// A transposition of the leading n_b x n_b part, shared by `threads` threads: thread `thread`
// takes its own blocks of order 4 (double) or 8 (single). The result carries nothing.
template <class T>
using SquareTile = int(std::size_t n_b, Complex<T>* ab, std::size_t lda, std::size_t thread,
                       std::size_t threads);

// The variant's kernels. The square ones take a contiguous n x n matrix, but the transposition,
// whose rows are lda apart; the others see `rows` rows of `cols` elements, rows lda apart before
// and ldb apart after, the transposes writing element (i, j) at j * ldb + i.
template <class T>
struct ImatcopyKernels {
  void (*copy_square)(std::size_t n, Complex<T> alpha, Complex<T>* ab);
  void (*conjugate_square)(std::size_t n, Complex<T> alpha, Complex<T>* ab);
  void (*conjugate_transpose_square)(std::size_t n, Complex<T> alpha, Complex<T>* ab);
  void (*transpose_square)(std::size_t n, Complex<T> alpha, Complex<T>* ab, std::size_t lda);
  void (*copy)(std::size_t rows, std::size_t cols, Complex<T> alpha, Complex<T>* ab,
               std::size_t lda, std::size_t ldb);
  void (*conjugate)(std::size_t rows, std::size_t cols, Complex<T> alpha, Complex<T>* ab,
                    std::size_t lda, std::size_t ldb);
  void (*transpose)(std::size_t rows, std::size_t cols, Complex<T> alpha, Complex<T>* ab,
                    std::size_t lda, std::size_t ldb);
  void (*conjugate_transpose)(std::size_t rows, std::size_t cols, Complex<T> alpha, Complex<T>* ab,
                              std::size_t lda, std::size_t ldb);
  // The serial transposition of a square, moving bits: 0 when done, which it always is.
  int (*square_transpose)(Complex<T>* ab, std::size_t n, std::size_t lda);
  SquareTile<T>* square_tile;
};

ZOR_DISPATCH_BY_PRECISION(ImatcopyKernels, imatcopy_kernels);

// Chooses the kernel by trans, shape and ordering; letters in either case, others do nothing.
template <class T>
void zor_trans_imatcopy(char ordering, char trans, std::size_t rows, std::size_t cols,
                        Complex<T> alpha, Complex<T>* ab, std::size_t lda, std::size_t ldb);

// The transposition of a square on a team from the ALL domain, the part of order a multiple of
// the block order by `tile`, the rest on the calling thread: 1 when done, 0 when the team had a
// single thread and nothing was changed.
template <class T>
int zor_trans_zor_imatcopy_square_t_par(std::size_t n, Complex<T>* ab, std::size_t lda,
                                        SquareTile<T>* tile);

void ZOR_ZIMATCOPY(char ordering, char trans, std::size_t rows, std::size_t cols,
                   Complex<double> alpha, Complex<double>* ab, std::size_t lda, std::size_t ldb);
void ZOR_CIMATCOPY(char ordering, char trans, std::size_t rows, std::size_t cols,
                   Complex<float> alpha, Complex<float>* ab, std::size_t lda, std::size_t ldb);

}  // namespace zor::transpose
