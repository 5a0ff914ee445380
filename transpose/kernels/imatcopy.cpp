// The in-place copy and transposition kernels of every variant, and the transposition of squares
// in blocks, which moves bits only.
#include "transpose/imatcopy.h"
#include "simd/shuffle.h"
#include "transpose/kernels/elements.h"

namespace zor::transpose::ZOR_VARIANT {
namespace {

using std::size_t;

// Squares are transposed in blocks of 64 bytes a side, each made of register tiles: a tile row is
// one vector of the variant's full width.
template <class T>
inline constexpr size_t block_order = 64 / sizeof(Complex<T>);
template <class T>
using Row = simd::Pack<T, simd::vector_bytes>;
template <class T>
inline constexpr size_t tile = Row<T>::lanes / 2;

template <class T>
ZOR_INLINE void exchange(Complex<T>* ab, size_t first, size_t second) {
  const Complex<T> kept = ab[first];
  ab[first] = ab[second];
  ab[second] = kept;
}

template <class T>
ZOR_INLINE void load_tile(Row<T>* rows, const Complex<T>* ab, size_t lda, size_t r, size_t c) {
  for (size_t k = 0; k < tile<T>; ++k) rows[k] = Row<T>::load(&ab[(r + k) * lda + c].re);
  if constexpr (tile<T> > 1) simd::transpose<2>(rows);
}

template <class T>
ZOR_INLINE void store_tile(Complex<T>* ab, size_t lda, size_t r, size_t c, const Row<T>* rows) {
  for (size_t k = 0; k < tile<T>; ++k) simd::store(&ab[(r + k) * lda + c].re, rows[k]);
}

// The tile at rows r, columns c and the one at rows c, columns r, each transposed into the other.
template <class T>
ZOR_INLINE void swap_tiles(Complex<T>* ab, size_t lda, size_t r, size_t c) {
  Row<T> upper[tile<T>];
  Row<T> lower[tile<T>];
  load_tile(upper, ab, lda, r, c);
  load_tile(lower, ab, lda, c, r);
  store_tile(ab, lda, c, r, upper);
  store_tile(ab, lda, r, c, lower);
}

template <class T>
void diagonal_block(Complex<T>* ab, size_t lda, size_t first) {
  constexpr size_t side = tile<T>;
  for (size_t p = first; p < first + block_order<T>; p += side) {
    Row<T> rows[side];
    load_tile(rows, ab, lda, p, p);
    store_tile(ab, lda, p, p, rows);
    for (size_t q = p + side; q < first + block_order<T>; q += side) swap_tiles(ab, lda, p, q);
  }
}

// Block (i, j) of rows i * b on and columns j * b on, exchanged with its mirror.
template <class T>
void block_pair(Complex<T>* ab, size_t lda, size_t i, size_t j) {
  constexpr size_t b = block_order<T>;
  for (size_t p = 0; p < b; p += tile<T>) {
    for (size_t q = 0; q < b; q += tile<T>) swap_tiles(ab, lda, i * b + p, j * b + q);
  }
}

// The rows and columns beyond the last whole block, element by element.
template <class T>
void border_and_corner(Complex<T>* ab, size_t n, size_t lda, size_t n_b) {
  for (size_t j = 0; j < n_b; ++j) {
    for (size_t k = n_b; k < n; ++k) exchange(ab, k * lda + j, j * lda + k);
  }
  for (size_t s = n_b; s < n; ++s) {
    for (size_t t = s + 1; t < n; ++t) exchange(ab, t * lda + s, s * lda + t);
  }
}

// Every diagonal block and every pair of blocks once, then what lies beyond them; no two of them
// touch the same element. Up to 256 KiB the pairs are taken row by row; larger squares take the
// anti-diagonal and then rings from the outside in, each pair with its reflection through the
// centre, so that both ends of the matrix are worked on together.
template <class T>
void square_blocks(Complex<T>* ab, size_t n, size_t lda) {
  const size_t blocks = n / block_order<T>;
  for (size_t i = 0; i < blocks; ++i) diagonal_block(ab, lda, i * block_order<T>);
  if (n * n * sizeof(Complex<T>) <= 262144) {
    for (size_t i = 0; i + 1 < blocks; ++i) {
      for (size_t j = i + 1; j < blocks; ++j) block_pair(ab, lda, i, j);
    }
  } else {
    const size_t h = blocks / 2;
    for (size_t i = 0; i < h; ++i) block_pair(ab, lda, i, blocks - 1 - i);
    for (size_t ring = 0; ring < h; ++ring) {
      for (size_t j = ring + 1; j + ring + 2 <= blocks; ++j) {
        block_pair(ab, lda, ring, j);
        block_pair(ab, lda, blocks - 1 - j, blocks - 1 - ring);
      }
    }
  }
  border_and_corner(ab, n, lda, blocks * block_order<T>);
}

template <class T>
int square_transpose(Complex<T>* ab, size_t n, size_t lda) {
  constexpr size_t b = block_order<T>;
  if (lda % b == 0 || n % b == 0) {
    square_blocks(ab, n, lda);
  } else {
    square_blocks(ab, n / b * b, lda);
    border_and_corner(ab, n, lda, n / b * b);
  }
  return 0;
}

// Block index t goes to thread t mod threads; with h = blocks / 2 it owns its diagonal block and
// the pairs (t, j) whose j lies 1 to h blocks after t, counted round the end.
template <class T>
int square_tile(size_t n_b, Complex<T>* ab, size_t lda, size_t thread, size_t threads) {
  const size_t blocks = n_b / block_order<T>;
  const size_t h = blocks / 2;
  for (size_t t = thread; t < blocks; t += threads) {
    diagonal_block(ab, lda, t * block_order<T>);
    if (t < h) {
      for (size_t j = t + 1; j <= t + h; ++j) block_pair(ab, lda, t, j);
    } else {
      for (size_t j = t + 1; j < blocks; ++j) block_pair(ab, lda, t, j);
      for (size_t j = 0; j + h + 1 <= t; ++j) block_pair(ab, lda, t, j);
    }
  }
  return 0;
}

template <class T, class F>
void each_in_place(size_t count, Complex<T>* ab, F f) {
  for (size_t k = 0; k < count; ++k) ab[k] = f(ab[k]);
}

template <class T>
void copy_square(size_t n, Complex<T> alpha, Complex<T>* ab) {
  each_in_place(n * n, ab, Scale<T>{alpha});
}

template <class T>
void conjugate_square(size_t n, Complex<T> alpha, Complex<T>* ab) {
  each_in_place(n * n, ab, ScaleConjugate<T>{alpha});
}

// Row i moves from i * lda to i * ldb: forward when the rows close up, backward when they spread,
// so that nothing is written before it is read.
template <class T, class F>
void relayout(size_t rows, size_t cols, Complex<T>* ab, size_t lda, size_t ldb, F f) {
  if (lda >= ldb) {
    for (size_t i = 0; i < rows; ++i) {
      for (size_t j = 0; j < cols; ++j) ab[i * ldb + j] = f(ab[i * lda + j]);
    }
    return;
  }
  for (size_t i = rows; i-- > 0;) {
    for (size_t j = cols; j-- > 0;) ab[i * ldb + j] = f(ab[i * lda + j]);
  }
}

template <class T>
void copy(size_t rows, size_t cols, Complex<T> alpha, Complex<T>* ab, size_t lda, size_t ldb) {
  relayout(rows, cols, ab, lda, ldb, Scale<T>{alpha});
}

template <class T>
void conjugate(size_t rows, size_t cols, Complex<T> alpha, Complex<T>* ab, size_t lda, size_t ldb) {
  relayout(rows, cols, ab, lda, ldb, ScaleConjugate<T>{alpha});
}

// Both elements of each pair are read before either is written, so the diagonal is scaled once.
template <class T, class F>
void swap_and_scale(size_t n, Complex<T>* ab, size_t ld, F f) {
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j <= i; ++j) {
      const Complex<T> a = ab[i * ld + j];
      const Complex<T> b = ab[j * ld + i];
      ab[i * ld + j] = f(b);
      ab[j * ld + i] = f(a);
    }
  }
}

template <class T>
void transpose_square(size_t n, Complex<T> alpha, Complex<T>* ab, size_t lda) {
  if (is_one(alpha)) {
    if (n > 256 && zor_trans_zor_imatcopy_square_t_par<T>(n, ab, lda, square_tile<T>) != 0) return;
    if (square_transpose(ab, n, lda) == 0) return;
  }
  swap_and_scale(n, ab, lda, Scale<T>{alpha});
}

template <class T>
void conjugate_transpose_square(size_t n, Complex<T> alpha, Complex<T>* ab) {
  swap_and_scale(n, ab, n, ScaleConjugate<T>{alpha});
}

// The buffer seen as ldb rows of lda elements and transposed along the cycles of q ->
// (q mod lda) ldb + q / lda, moving the matrix's own elements only. Each cycle is moved from its
// least position that holds an element; a position that holds none passes nothing on.
template <class T, class F>
void transpose_cycles(size_t rows, size_t cols, Complex<T>* ab, size_t lda, size_t ldb, F f) {
  const auto next = [lda, ldb](size_t q) { return q % lda * ldb + q / lda; };
  const auto holds = [lda, rows, cols](size_t q) { return q % lda < cols && q / lda < rows; };
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < cols; ++j) {
      const size_t p = i * lda + j;
      size_t q = next(p);
      while (q > p || q % lda >= cols) q = next(q);
      if (q != p) continue;
      Complex<T> carried = ab[p];
      bool present = true;
      size_t at = p;
      do {
        const size_t d = next(at);
        const bool next_present = holds(d);
        const Complex<T> next_value = next_present ? ab[d] : Complex<T>{};
        if (present) ab[d] = f(carried);
        carried = next_value;
        present = next_present;
        at = d;
      } while (at != p);
    }
  }
}

template <class T>
void transpose(size_t rows, size_t cols, Complex<T> alpha, Complex<T>* ab, size_t lda, size_t ldb) {
  transpose_cycles(rows, cols, ab, lda, ldb, Scale<T>{alpha});
}

template <class T>
void conjugate_transpose(size_t rows, size_t cols, Complex<T> alpha, Complex<T>* ab, size_t lda,
                         size_t ldb) {
  transpose_cycles(rows, cols, ab, lda, ldb, ScaleConjugate<T>{alpha});
}

template <class T>
constexpr ImatcopyKernels<T> imatcopy_kernels_of = {copy_square<T>,
                                                    conjugate_square<T>,
                                                    conjugate_transpose_square<T>,
                                                    transpose_square<T>,
                                                    copy<T>,
                                                    conjugate<T>,
                                                    transpose<T>,
                                                    conjugate_transpose<T>,
                                                    square_transpose<T>,
                                                    square_tile<T>};

}  // namespace

template <>
constinit const ImatcopyKernels<float> imatcopy_kernels_by_precision<float>::value =
    imatcopy_kernels_of<float>;
template <>
constinit const ImatcopyKernels<double> imatcopy_kernels_by_precision<double>::value =
    imatcopy_kernels_of<double>;

}  // namespace zor::transpose::ZOR_VARIANT
