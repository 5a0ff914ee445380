#include "dft/cores/strided_batch.h"

#include <optional>

#include "dft/copy/movers.h"
#include "dft/cores/node_plan_link.h"
#include "dft/interface/allocation.h"
#include "service/memory.h"

namespace zor::dft {

template <class T>
std::ptrdiff_t zor_dft_batch_pitch(std::ptrdiff_t n, int block_log2) {
  constexpr std::ptrdiff_t item = 2 * sizeof(T);
  return block_log2 > 0 && n * item % 4096 == 0 ? n + 64 / item : n;
}

template <class T>
DftStatus zor_dft_strided_batch(DftVectors from, DftVectors to, DftKernel1D* kernel,
                                DftDescriptor* dimension, std::ptrdiff_t count, int block_log2,
                                void* work, DftRows rows) {
  constexpr std::ptrdiff_t item = 2 * sizeof(T);
  const std::ptrdiff_t n = dimension->length;
  const std::ptrdiff_t pitch = zor_dft_batch_pitch<T>(n, block_log2);
  const std::ptrdiff_t block = std::ptrdiff_t{1} << block_log2;
  // In place every gathered line is written back by the scatter.
  const bool in_place = from.base == to.base;
  // Adjacent vectors in place go to the plan-node engine of their precision when the SSE4.2
  // commit kept a plan set for the dimension; a batch that it refuses, untouched, goes on through
  // the rows below.
  if (in_place && from.stride == to.stride && from.distance == to.distance &&
      zor_dft_node_plans_take<T>(from.base, from.stride, from.distance, count, kernel, dimension)) {
    return dft_ok;
  }
  std::optional<DftScratch> own;
  std::byte* scratch = rows.block;
  if (!scratch || rows.elements < pitch * block) {
    own.emplace(size_product(pitch, block, item));
    scratch = own->get();
  }
  if (!scratch) return dft_no_memory;
  DftMover* mover = dft_movers->of(item);
  std::ptrdiff_t done = 0;
  // Whole blocks while they last, then the powers of two that sum to the rest, largest first.
  for (std::ptrdiff_t group = block; group >= 1; group /= 2) {
    while (count - done >= group) {
      mover(from.base + done * from.distance * item, scratch,
            {n, group, from.stride, from.distance, 1, pitch, in_place});
      for (std::ptrdiff_t r = 0; r < group; ++r) {
        std::byte* row = scratch + r * pitch * item;
        if (const DftStatus status = kernel(row, row, dimension, work); status != dft_ok) {
          return status;
        }
      }
      mover(scratch, to.base + done * to.distance * item,
            {n, group, 1, pitch, to.stride, to.distance});
      done += group;
      if (group != block) break;
    }
  }
  return dft_ok;
}

template std::ptrdiff_t zor_dft_batch_pitch<float>(std::ptrdiff_t, int);
template std::ptrdiff_t zor_dft_batch_pitch<double>(std::ptrdiff_t, int);
template DftStatus zor_dft_strided_batch<float>(DftVectors, DftVectors, DftKernel1D*,
                                                DftDescriptor*, std::ptrdiff_t, int, void*,
                                                DftRows);
template DftStatus zor_dft_strided_batch<double>(DftVectors, DftVectors, DftKernel1D*,
                                                 DftDescriptor*, std::ptrdiff_t, int, void*,
                                                 DftRows);

}  // namespace zor::dft
