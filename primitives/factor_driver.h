// The factorised mixed-radix drivers: decimation in time over a factor plan, the last record first
// and untwiddled. Transforms longer than the block bound are cut by their leading radices and
// finished one sub-transform at a time, depth first; below it all remaining stages run together.
// The parts of the innermost cut share one pass of their untwiddled first stages. Neither
// direction scales.
#pragma once

#include <cstddef>

#include "primitives/spec.h"
#include "primitives/stage_kernels.h"

namespace zor::primitives {

// n interleaved complex values; the buffer holds the record's work bytes from a 64-byte boundary.
template <class T>
void vrx_dft_factor_c2c(const VrxStageKernels<T>& kernels, VrxDirection direction,
                        const VrxDftSpec<T>& spec, const T* src, T* dst, std::byte* buffer);

template <class T>
void vrx_dft_factor_split(const VrxStageKernels<T>& kernels, VrxDirection direction,
                          const VrxDftSpec<T>& spec, const T* src_re, const T* src_im, T* dst_re,
                          T* dst_im, std::byte* buffer);

}  // namespace zor::primitives
