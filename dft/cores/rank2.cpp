/*
 * Transforms one plane in two passes that share a single scratch buffer. The row pass reads the
 * input and leaves its result in the output, either by calling the first kernel straight on the
 * rows or by moving each row through the buffer. The column pass then works on the output alone,
 * so it must follow the completed row pass. Its columns go to the strided batch in blocks, or one
 * at a time for strided double planes in place. A failing kernel ends the transform at once, with
 * the rows already written left in the output.
 */
#include "dft/cores/rank2.h"

#include <algorithm>

#include "dft/copy/movers.h"
#include "dft/cores/strided_batch.h"
#include "service/dispatch.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// The AVX variants and the SSE ones draw the block lines and the row rule apart.
bool avx_group() { return zor_serv_processor_variant() <= Variant::v3; }

bool power_of_two(std::ptrdiff_t n) { return (n & (n - 1)) == 0; }

}  // namespace

template <class T>
int zor_dft_column_block_log2(bool adjacent, std::ptrdiff_t columns, std::ptrdiff_t n) {
  // The result is a logarithm: 3 gathers 8 columns at once, 4 gathers 16. For adjacent float
  // columns without AVX, 48 columns give 3, while 100 columns of 64 values give 4.
  const bool avx = avx_group();
  if constexpr (sizeof(T) == 8) {
    if (avx || !adjacent) return 3;
    return columns <= 16384 && n <= 32 ? 2 : 3;
  } else {
    if (!adjacent) return 3;
    if (avx) return 4;
    return columns < 64 || (columns <= 32768 && n <= 32) ? 3 : 4;
  }
}

template <class T, bool InPlace>
DftStatus zor_dft_rank2(const DftPlane& plane, DftKernel1D* first, DftKernel1D* second,
                        DftDescriptor* d, void* work) {
  constexpr std::ptrdiff_t item = 2 * sizeof(T);
  DftDescriptor* column_dimension = d->next;
  const std::ptrdiff_t n1 = d->length;
  const std::ptrdiff_t n2 = column_dimension->length;
  const std::ptrdiff_t in_row = plane.in_strides[0];
  const std::ptrdiff_t out_row = plane.out_strides[0];
  const bool adjacent = out_row == 1;
  const int block_log2 = zor_dft_column_block_log2<T>(adjacent, n1, n2);
  // The passes use the buffer one after the other, so the larger need suffices: a row of n1
  // values, or the column pass's work space.
  const std::ptrdiff_t buffer_elements =
      adjacent ? std::max(zor_dft_batch_elements<T>(n2, block_log2), n1) : std::max(n1, n2);
  DftScratch buffer(size_product(buffer_elements, item));
  if (!buffer.get()) return dft_no_memory;

  // Rows of unit stride are transformed where they lie, except where the SSE variants find the
  // plane too large for the cache: there, and for every other stride, through the buffer.
  bool rows_direct = in_row == 1 && out_row == 1;
  if (rows_direct && !avx_group()) {
    // Strictly less than the cache size: a 256 by 256 double plane takes 65536 * 16 bytes, 1 MiB,
    // and does not fit a cache of exactly 1 MiB.
    const bool fits = d->threading->cache_size(0) - n1 * n2 * item > 0;
    if (!InPlace) {
      // Out of place, only power-of-two row lengths depend on the fit; other lengths stay direct
      // at every size.
      rows_direct = !power_of_two(n1) || fits;
    } else {
      rows_direct = (sizeof(T) == 4 || d->kernel_flag != 1) && fits;
    }
  }
  DftMover* mover = dft_movers->of(item);
  std::byte* const rows = buffer.get();
  for (std::ptrdiff_t j = 0; j < n2; ++j) {
    const std::byte* from = plane.in + j * plane.in_strides[1] * item;
    std::byte* to = plane.out + j * plane.out_strides[1] * item;
    if (rows_direct) {
      if (const DftStatus status = first(from, to, d, work); status != dft_ok) return status;
      continue;
    }
    // Gathers the row to unit stride, so that the kernel runs in place in the buffer; the second
    // move spreads it at the output's stride.
    mover(from, rows, {n1, 1, in_row, 0, 1, 0});
    if (const DftStatus status = first(rows, rows, d, work); status != dft_ok) return status;
    mover(rows, to, {n1, 1, 1, 0, out_row, 0});
  }
  if (n2 == 1) return dft_ok;

  const std::ptrdiff_t column_stride = plane.out_strides[1];
  if (InPlace && sizeof(T) == 8 && !adjacent) {
    // Double columns of a strided plane go one at a time.
    for (std::ptrdiff_t i = 0; i < n1; ++i) {
      std::byte* column = plane.out + i * out_row * item;
      mover(column, rows, {n2, 1, column_stride, 0, 1, 0});
      if (const DftStatus status = second(rows, rows, column_dimension, work); status != dft_ok) {
        return status;
      }
      mover(rows, column, {n2, 1, 1, 0, column_stride, 0});
    }
    return dft_ok;
  }
  // Source and destination are the same, since the row pass has already put its results in the
  // output.
  const DftVectors columns{plane.out, column_stride, out_row};
  return zor_dft_strided_batch<T>(columns, columns, second, column_dimension, n1, block_log2, work,
                                  {rows, buffer_elements});
}

template int zor_dft_column_block_log2<float>(bool, std::ptrdiff_t, std::ptrdiff_t);
template int zor_dft_column_block_log2<double>(bool, std::ptrdiff_t, std::ptrdiff_t);
template DftStatus zor_dft_rank2<float, true>(const DftPlane&, DftKernel1D*, DftKernel1D*,
                                              DftDescriptor*, void*);
template DftStatus zor_dft_rank2<float, false>(const DftPlane&, DftKernel1D*, DftKernel1D*,
                                               DftDescriptor*, void*);
template DftStatus zor_dft_rank2<double, true>(const DftPlane&, DftKernel1D*, DftKernel1D*,
                                               DftDescriptor*, void*);
template DftStatus zor_dft_rank2<double, false>(const DftPlane&, DftKernel1D*, DftKernel1D*,
                                                DftDescriptor*, void*);

}  // namespace zor::dft
