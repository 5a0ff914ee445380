// The strided batch: one dimension's kernel over `count` vectors of interleaved complex values
// that lie at any stride and distance. Vectors are gathered 2^b at a time into contiguous rows,
// transformed there in place and scattered back; the remainder goes in falling powers of two, so
// that every move is of a count that the movers serve fastest.
#pragma once

#include <cstddef>

#include "dft/interface/allocation.h"
#include "dft/interface/descriptor.h"

namespace zor::dft {

// Vector j of a side starts at base + j * distance elements; its elements lie `stride` apart.
struct DftVectors {
  std::byte* base;
  std::ptrdiff_t stride;
  std::ptrdiff_t distance;
};

// Rows that a caller already holds, handed to the batch so that it takes no scratch of its own
// when they are large enough: null, or `elements` complex values aligned to 4096 bytes.
struct DftRows {
  std::byte* block = nullptr;
  std::ptrdiff_t elements = 0;
};

// Transforms vectors `from` into `to` (the same vectors in place), each of the length of
// `dimension`, which the kernel receives with `work`. A group is written back only after all its
// kernels succeeded: 0, 1 when no scratch could be had, or the first failing kernel's status.
// Rows lie `zor_dft_batch_pitch` elements apart in the scratch.
template <class T>
DftStatus zor_dft_strided_batch(DftVectors from, DftVectors to, DftKernel1D* kernel,
                                DftDescriptor* dimension, std::ptrdiff_t count, int block_log2,
                                void* work, DftRows rows = {});

// The elements from one scratch row of vectors of n to the next. Rows of a whole number of 4 KiB
// would fall on the same cache sets, which a group's gather writes and its scatter reads all
// together: they are drawn one 64-byte line apart.
template <class T>
std::ptrdiff_t zor_dft_batch_pitch(std::ptrdiff_t n, int block_log2);

// Elements of the scratch that a group of 2^block_log2 rows takes.
template <class T>
std::ptrdiff_t zor_dft_batch_elements(std::ptrdiff_t n, int block_log2) {
  return zor_dft_batch_pitch<T>(n, block_log2) << block_log2;
}

}  // namespace zor::dft
