// The out-of-place copy and transposition kernels of every variant, and their front.
#include <cstdint>
#include <cstring>

#include "simd/memory.h"
#include "transpose/kernels/elements.h"
#include "transpose/omatcopy.h"

namespace zor::transpose::ZOR_VARIANT {
namespace {

using std::size_t;

// The AVX-512, AVX2 and AVX members transpose a contiguous matrix in cache blocks of register
// tiles, streaming the stores of large ones; the others, and every strided or scaled transpose,
// halve the matrix down to pieces of at most 4 x 4.
struct Traits {
  static constexpr bool blocked = simd::vector_bytes >= 32;
  // The alignment of the blocked path, and the width of its register rows.
  static constexpr size_t bytes = simd::vector_bytes;
  // Whether single precision streams at all: AVX-512 never does.
  static constexpr bool single_streams = this_variant != Variant::v1;
};

// b(i, j) = f(a(i, j)), row by row.
template <class T, class F>
void copy_each(size_t rows, size_t cols, const Complex<T>* a, size_t lda, size_t stride_a,
               Complex<T>* b, size_t ldb, size_t stride_b, F f) {
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < cols; ++j) b[i * ldb + j * stride_b] = f(a[i * lda + j * stride_a]);
  }
}

// b(j, i) = f(a(i, j)) by halving the longer side (the columns on a tie) until both are at most 4;
// the first half is finished before the second is begun.
template <class T, class F>
void transpose_halving(size_t rows, size_t cols, const Complex<T>* a, size_t lda, size_t stride_a,
                       Complex<T>* b, size_t ldb, size_t stride_b, F f) {
  while (rows > 4 || cols > 4) {
    if (rows <= cols) {
      const size_t h = cols / 2;
      transpose_halving(rows, h, a, lda, stride_a, b, ldb, stride_b, f);
      a += h * stride_a;
      b += h * ldb;
      cols -= h;
    } else {
      const size_t h = rows / 2;
      transpose_halving(h, cols, a, lda, stride_a, b, ldb, stride_b, f);
      a += h * lda;
      b += h * stride_b;
      rows -= h;
    }
  }
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < cols; ++j) b[j * ldb + i * stride_b] = f(a[i * lda + j * stride_a]);
  }
}

// The blocks of the contiguous transpose: rows of the source per block, columns per block, and
// whether the stores bypass the caches. The byte count of the two leading dimensions is taken
// modulo 2^32, as the tuning was done.
struct BlockRule {
  size_t rows;
  size_t cols;
  bool stream;
};

// Source rows that span a page, and as many more as the destination rows' reach allows.
inline size_t page_rows(size_t lda, size_t ldb) {
  const size_t pages = (4096 + 16 * lda - 1) / (16 * lda);
  size_t rows = (16 * ldb <= 4096 ? 4 : 58) * pages;
  rows = rows > 8 ? rows / 8 * 8 : rows > 4 ? rows / 4 * 4 : rows > 2 ? rows / 2 * 2 : rows;
  if (16 * lda * pages % 32768 == 0 && 8 * pages < rows) rows = 8 * pages;
  return rows;
}

template <class T>
BlockRule block_rule(size_t rows, size_t lda, size_t ldb) {
  constexpr std::uint32_t page_span = 1u << 24;
  const std::uint32_t span = static_cast<std::uint32_t>(ldb * lda * sizeof(Complex<T>));
  if constexpr (sizeof(T) == 8) {
    const size_t cols = 4096 / lda / 16 > 1 ? 256 : 1024;
    if (span == page_span) return {page_rows(lda, ldb), cols, false};
    return {16, cols, span > page_span && rows >= 64};
  } else {
    const size_t cols = 4096 / lda / 8 > 1 ? 512 : 2048;
    const bool wide = span > page_span || (span == page_span && ldb > 128 && rows >= 64);
    return {size_t{wide ? 16u : 8u}, cols, wide && Traits::single_streams};
  }
}

template <class T>
using Row = simd::Pack<T, Traits::bytes>;

template <class T>
inline constexpr size_t tile = Row<T>::lanes / 2;

template <class T>
ZOR_INLINE void put(Complex<T>* to, Row<T> value, bool stream) {
  if (stream && reinterpret_cast<std::uintptr_t>(to) % Traits::bytes == 0) {
    simd::stream(&to->re, value);
  } else {
    simd::store(&to->re, value);
  }
}

// One block of nr x nc source elements: square tiles transposed in registers, then the columns
// and the rows that fill no tile, element by element.
template <class T>
void transpose_block(size_t nr, size_t nc, const Complex<T>* a, size_t lda, Complex<T>* b,
                     size_t ldb, bool stream) {
  constexpr size_t side = tile<T>;
  const size_t tiled_rows = nr / side * side;
  const size_t tiled_cols = nc / side * side;
  for (size_t c0 = 0; c0 < tiled_cols; c0 += side) {
    for (size_t r0 = 0; r0 < tiled_rows; r0 += side) {
      Row<T> rows[side];
      for (size_t k = 0; k < side; ++k) rows[k] = Row<T>::load(&a[(r0 + k) * lda + c0].re);
      if constexpr (side > 1) simd::transpose<2>(rows);
      for (size_t k = 0; k < side; ++k) put(b + (c0 + k) * ldb + r0, rows[k], stream);
    }
  }
  for (size_t r = 0; r < tiled_rows; ++r) {
    for (size_t c = tiled_cols; c < nc; ++c) b[c * ldb + r] = a[r * lda + c];
  }
  for (size_t c = 0; c < nc; ++c) {
    for (size_t r = tiled_rows; r < nr; ++r) b[c * ldb + r] = a[r * lda + c];
  }
}

// The contiguous transpose with alpha one: at least 2 x 2.
template <class T>
void transpose_blocked(size_t rows, size_t cols, const Complex<T>* a, size_t lda, Complex<T>* b,
                       size_t ldb) {
  if (reinterpret_cast<std::uintptr_t>(b) % Traits::bytes != 0 || rows <= 4) {
    for (size_t j = 0; j < cols; ++j) {
      for (size_t i = 0; i < rows; ++i) b[j * ldb + i] = a[i * lda + j];
    }
    return;
  }
  const BlockRule rule = block_rule<T>(rows, lda, ldb);
  for (size_t j0 = 0; j0 < cols; j0 += rule.cols) {
    const size_t nc = cols - j0 < rule.cols ? cols - j0 : rule.cols;
    for (size_t i0 = 0; i0 < rows; i0 += rule.rows) {
      const size_t nr = rows - i0 < rule.rows ? rows - i0 : rule.rows;
      transpose_block(nr, nc, a + i0 * lda + j0, lda, b + j0 * ldb + i0, ldb, rule.stream);
    }
  }
  // Streaming stores are weakly ordered: whoever reads B next must see them.
  if (rule.stream) simd::stream_fence();
}

template <class T>
void copy(size_t rows, size_t cols, Complex<T> alpha, const Complex<T>* a, size_t lda,
          size_t stride_a, Complex<T>* b, size_t ldb, size_t stride_b) {
  if (stride_a == 1 && stride_b == 1 && lda == cols && ldb == cols && is_one(alpha)) {
    if (rows != 0 && cols != 0) std::memcpy(b, a, rows * cols * sizeof(Complex<T>));
    return;
  }
  copy_each(rows, cols, a, lda, stride_a, b, ldb, stride_b, Scale<T>{alpha});
}

template <class T>
void conjugate(size_t rows, size_t cols, Complex<T> alpha, const Complex<T>* a, size_t lda,
               size_t stride_a, Complex<T>* b, size_t ldb, size_t stride_b) {
  copy_each(rows, cols, a, lda, stride_a, b, ldb, stride_b, ScaleConjugate<T>{alpha});
}

template <class T>
void transpose(size_t rows, size_t cols, Complex<T> alpha, const Complex<T>* a, size_t lda,
               size_t stride_a, Complex<T>* b, size_t ldb, size_t stride_b) {
  if (!is_one(alpha)) {
    return transpose_halving(rows, cols, a, lda, stride_a, b, ldb, stride_b, Scale<T>{alpha});
  }
  if (!Traits::blocked || stride_a != 1 || stride_b != 1 || lda == 0) {
    return transpose_halving(rows, cols, a, lda, stride_a, b, ldb, stride_b, Copy<T>{});
  }
  if (rows == 0 || cols == 0) return;
  if (rows == 1) {
    for (size_t j = 0; j < cols; ++j) b[j * ldb] = a[j];
  } else if (cols == 1) {
    for (size_t i = 0; i < rows; ++i) b[i] = a[i * lda];
  } else {
    transpose_blocked(rows, cols, a, lda, b, ldb);
  }
}

template <class T>
void conjugate_transpose(size_t rows, size_t cols, Complex<T> alpha, const Complex<T>* a,
                         size_t lda, size_t stride_a, Complex<T>* b, size_t ldb, size_t stride_b) {
  if (is_one(alpha)) {
    return transpose_halving(rows, cols, a, lda, stride_a, b, ldb, stride_b, Conjugate<T>{});
  }
  transpose_halving(rows, cols, a, lda, stride_a, b, ldb, stride_b, ScaleConjugate<T>{alpha});
}

}  // namespace

template <class T>
void zor_trans_omatcopy2_front(char ordering, char trans, size_t rows, size_t cols,
                               Complex<T> alpha, const Complex<T>* a, size_t lda, size_t stride_a,
                               Complex<T>* b, size_t ldb, size_t stride_b) {
  OmatcopyKernel<T>* kernel;
  switch (trans & ~0x20) {
    case 'N': kernel = copy<T>; break;
    case 'T': kernel = transpose<T>; break;
    case 'R': kernel = conjugate<T>; break;
    case 'C': kernel = conjugate_transpose<T>; break;
    default: return;
  }
  switch (ordering & ~0x20) {
    case 'R': return kernel(rows, cols, alpha, a, lda, stride_a, b, ldb, stride_b);
    case 'C': return kernel(cols, rows, alpha, a, lda, stride_a, b, ldb, stride_b);
    default: return;
  }
}

template OmatcopyFront<float> zor_trans_omatcopy2_front<float>;
template OmatcopyFront<double> zor_trans_omatcopy2_front<double>;

namespace {

template <class T>
constexpr OmatcopyKernels<T> omatcopy_kernels_of = {
    zor_trans_omatcopy2_front<T>, copy<T>, transpose<T>, conjugate<T>, conjugate_transpose<T>};

}  // namespace

template <>
constinit const OmatcopyKernels<float> omatcopy_kernels_by_precision<float>::value =
    omatcopy_kernels_of<float>;
template <>
constinit const OmatcopyKernels<double> omatcopy_kernels_by_precision<double>::value =
    omatcopy_kernels_of<double>;

}  // namespace zor::transpose::ZOR_VARIANT
