#include "dft/cores/real_columns.h"

#include <algorithm>

#include "dft/copy/movers.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// Columns first to first + width - 1 of a side whose pairs are adjacent, into `width` buffers of
// m complex values, or back: every row gives or takes one run of 2 * width reals.
template <class T>
void move_block(const DftColumnPairs<T>& side, std::ptrdiff_t first, std::ptrdiff_t width,
                std::ptrdiff_t m, T* buffers, bool into_buffers) {
  T* start = side.base + side.first + 2 * first;
  for (std::ptrdiff_t j = 0; j < m; ++j) {
    T* run = start + j * side.row;
    for (std::ptrdiff_t v = 0; v < width; ++v) {
      T* value = buffers + 2 * (v * m + j);
      if (into_buffers) {
        value[0] = run[2 * v];
        value[1] = run[2 * v + 1];
      } else {
        run[2 * v] = value[0];
        run[2 * v + 1] = value[1];
      }
    }
  }
}

}  // namespace

template <class T>
std::size_t zor_dft_column_pairs_bytes(std::ptrdiff_t m, bool blocked) {
  return size_product(blocked ? dft_column_pair_block<T> : 1, m, 2 * sizeof(T));
}

template <class T>
DftStatus zor_dft_real_columns(const DftColumnPairs<T>& from, const DftColumnPairs<T>& to,
                               DftDescriptor* d, DftKernel1D* kernel, T* scratch, void* work,
                               std::ptrdiff_t count) {
  DftDescriptor* next = d->next;
  const std::ptrdiff_t m = next->length;
  const auto transform = [&](std::ptrdiff_t columns) {
    for (std::ptrdiff_t v = 0; v < columns; ++v) {
      T* column = scratch + 2 * v * m;
      if (const DftStatus status = kernel(column, column, next, work); status != dft_ok) {
        return status;
      }
    }
    return dft_ok;
  };
  if (from.element == 1 && to.element == 1) {
    for (std::ptrdiff_t first = 0; first < count; first += dft_column_pair_block<T>) {
      const std::ptrdiff_t width = std::min(dft_column_pair_block<T>, count - first);
      move_block(from, first, width, m, scratch, true);
      if (const DftStatus status = transform(width); status != dft_ok) return status;
      move_block(to, first, width, m, scratch, false);
    }
    return dft_ok;
  }
  // Column k's real and imaginary parts are two vectors one element step apart.
  DftMover* mover = dft_movers->of(sizeof(T));
  for (std::ptrdiff_t k = 0; k < count; ++k) {
    mover(from.base + (from.first + 2 * k) * from.element, scratch,
          {m, 2, from.row, from.element, 2, 1});
    if (const DftStatus status = transform(1); status != dft_ok) return status;
    mover(scratch, to.base + (to.first + 2 * k) * to.element, {m, 2, 2, 1, to.row, to.element});
  }
  return dft_ok;
}

template std::size_t zor_dft_column_pairs_bytes<float>(std::ptrdiff_t, bool);
template std::size_t zor_dft_column_pairs_bytes<double>(std::ptrdiff_t, bool);
template DftStatus zor_dft_real_columns<float>(const DftColumnPairs<float>&,
                                               const DftColumnPairs<float>&, DftDescriptor*,
                                               DftKernel1D*, float*, void*, std::ptrdiff_t);
template DftStatus zor_dft_real_columns<double>(const DftColumnPairs<double>&,
                                                const DftColumnPairs<double>&, DftDescriptor*,
                                                DftKernel1D*, double*, void*, std::ptrdiff_t);

}  // namespace zor::dft
