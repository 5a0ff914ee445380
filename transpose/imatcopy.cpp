// The in-place copies' routing, the threaded transposition of squares and the entries.
#include "transpose/imatcopy.h"

#include <omp.h>

#include "service/threads.h"
#include "service/verbose.h"

namespace zor::transpose {
namespace {

using std::size_t;

template <class T>
void exchange(Complex<T>* ab, size_t first, size_t second) {
  const Complex<T> kept = ab[first];
  ab[first] = ab[second];
  ab[second] = kept;
}

}  // namespace

// For a square transposition with alpha one and order above 256, the kernel chosen here calls back
// into the threaded routine below, so threading is decided in the kernel and not in this routing.
template <class T>
void zor_trans_imatcopy(char ordering, char trans, size_t rows, size_t cols, Complex<T> alpha,
                        Complex<T>* ab, size_t lda, size_t ldb) {
  if (rows == 0 || cols == 0) return;
  const ImatcopyKernels<T>& k = *imatcopy_kernels<T>;
  // Clearing bit 0x20 folds lower case onto upper: 'r' (0x72) becomes 'R' (0x52).
  const char order = static_cast<char>(ordering & ~0x20);
  // The squares are taken whatever the ordering says.
  const auto general = [&](auto* kernel) {
    if (order == 'R') {
      kernel(rows, cols, alpha, ab, lda, ldb);
    } else if (order == 'C') {
      // A matrix stored by columns is the same memory as its transpose stored by rows, so swapping
      // the counts is enough: 2 x 3 by columns with lda 2 is seen as 3 rows of 2 elements.
      kernel(cols, rows, alpha, ab, lda, ldb);
    }
  };
  // These kernels run over n * n consecutive elements. With n = 4 and lda = 5 they would also
  // scale the gaps between rows, which must keep their contents.
  const bool contiguous_square = rows == cols && lda == rows && ldb == rows;
  switch (trans & ~0x20) {
    case 'N': return contiguous_square ? k.copy_square(rows, alpha, ab) : general(k.copy);
    case 'R': return contiguous_square ? k.conjugate_square(rows, alpha, ab) : general(k.conjugate);
    case 'C':
      return contiguous_square ? k.conjugate_transpose_square(rows, alpha, ab)
                               : general(k.conjugate_transpose);
    case 'T':
      // This kernel takes lda, so padded rows are allowed as long as the layout does not change:
      // 300 x 300 with lda = ldb = 320 still comes here.
      return rows == cols && lda == ldb ? k.transpose_square(rows, alpha, ab, lda)
                                        : general(k.transpose);
    default: return;
  }
}

template <class T>
int zor_trans_zor_imatcopy_square_t_par(size_t n, Complex<T>* ab, size_t lda, SquareTile<T>* tile) {
  // 8 elements in single precision, 4 in double; it must match the block order of `tile`, which
  // handles whole blocks only.
  constexpr size_t block = 64 / sizeof(Complex<T>);
  const int requested = zor_serv_domain_get_max_threads(ServThreadDomain::all);
  // For n = 303 in single precision m is 296, leaving a border of 7.
  const size_t m = n - n % block;
  int done = 0;
#pragma omp parallel num_threads(requested)
  {
    // The runtime may grant fewer threads than requested, and the blocks are dealt out by this
    // count, so the actual team size is needed.
    const auto threads = static_cast<size_t>(omp_get_num_threads());
    if (threads >= 2) {
      const auto thread = static_cast<size_t>(omp_get_thread_num());
      tile(m, ab, lda, thread, threads);
      // One writer avoids a race, and the barrier ending the region makes the value visible below.
      if (thread == 0) done = 1;
    }
  }
  if (done == 0) return 0;
  // The strip right of the tiled part is swapped with the one beneath it, once all tiles are
  // finished.
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = m; j < n; ++j) exchange(ab, i * lda + j, j * lda + i);
  }
  for (size_t i = m; i < n; ++i) {
    // Starting past the diagonal visits each pair once; a second exchange would undo the first.
    for (size_t j = i + 1; j < n; ++j) exchange(ab, i * lda + j, j * lda + i);
  }
  return 1;
}

// The header only declares these templates, so the kernels' calls from other translation units
// link against these instantiations.
template void zor_trans_imatcopy<float>(char, char, size_t, size_t, Complex<float>, Complex<float>*,
                                        size_t, size_t);
template void zor_trans_imatcopy<double>(char, char, size_t, size_t, Complex<double>,
                                         Complex<double>*, size_t, size_t);
template int zor_trans_zor_imatcopy_square_t_par<float>(size_t, Complex<float>*, size_t,
                                                        SquareTile<float>*);
template int zor_trans_zor_imatcopy_square_t_par<double>(size_t, Complex<double>*, size_t,
                                                         SquareTile<double>*);

namespace {

template <class T>
void imatcopy_entry(const char* name, char ordering, char trans, size_t rows, size_t cols,
                    Complex<T> alpha, Complex<T>* ab, size_t lda, size_t ldb) {
  // The text shows alpha as the address of this function's own copy, not as its value.
  run_verbosely([&] { zor_trans_imatcopy<T>(ordering, trans, rows, cols, alpha, ab, lda, ldb); },
                [&](CallText& text) {
                  text.append("%s(%c, %c, %zu, %zu, %p, %p, %zu, %zu)", name, ordering, trans, rows,
                              cols, static_cast<const void*>(&alpha), static_cast<void*>(ab), lda,
                              ldb);
                });
}

}  // namespace

void ZOR_ZIMATCOPY(char ordering, char trans, size_t rows, size_t cols, Complex<double> alpha,
                   Complex<double>* ab, size_t lda, size_t ldb) {
  imatcopy_entry("ZOR_ZIMATCOPY", ordering, trans, rows, cols, alpha, ab, lda, ldb);
}

void ZOR_CIMATCOPY(char ordering, char trans, size_t rows, size_t cols, Complex<float> alpha,
                   Complex<float>* ab, size_t lda, size_t ldb) {
  imatcopy_entry("ZOR_CIMATCOPY", ordering, trans, rows, cols, alpha, ab, lda, ldb);
}

}  // namespace zor::transpose
