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
// Rows lie `pitch` elements apart in the scratch, 0 standing for the length.
template <class T>
DftStatus zor_dft_strided_batch(DftVectors from, DftVectors to, DftKernel1D* kernel,
                                DftDescriptor* dimension, std::ptrdiff_t count, int block_log2,
                                void* work, DftRows rows = {}, std::ptrdiff_t pitch = 0);

}  // namespace zor::dft
