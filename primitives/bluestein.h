// Bluestein's chirp convolution: a DFT of length n as a cyclic convolution of a smooth length
// L >= 2n - 1, with chirp[k] = exp(-i pi k^2 / n):
//
//   X[k] = chirp[k] sum_j (chirp[j] x[j]) conj(chirp[k - j]),
//
// computed with two complex transforms of length L through the layer's own entries. The inverse
// is the forward transform read backwards. No member scales.
#pragma once

#include <cstddef>
#include <cstdint>

#include "primitives/spec.h"

namespace zor::primitives {

// The first of 31 lengths of 2, 3 and 5 from 128 to 8192 not below 2n - 1, else a power of two.
std::int32_t vrx_bluestein_length(std::int32_t n);

// The counts of a plan of length n; a master table of length 2n is counted when the init is to
// build one (table_length = n). Stores the plan's work bytes in `spec`.
template <class T>
VrxStatus vrx_bluestein_get_size(VrxDftSpec<T>* spec, std::int32_t n, std::int32_t table_length,
                                 std::int64_t* spec_bytes, std::int64_t* init_bytes,
                                 std::int64_t* buffer_bytes);

// Builds the chirp, the transformed filter (scaled by 1/L) and the length-L record in `memory`.
// `twiddles` is a master table of length 2n unless table_length = n.
template <class T>
VrxStatus vrx_bluestein_init(VrxDftSpec<T>* spec, std::int32_t n, const T* twiddles,
                             std::int32_t table_length, std::byte* memory, std::byte* init_memory);

}  // namespace zor::primitives
