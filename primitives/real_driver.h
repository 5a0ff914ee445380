// The factorised drivers of odd real lengths, which never leave real storage: every intermediate
// is a set of half spectra in the perm layout. Forward is decimation in time, an untwiddled first
// stage of the last radix and then one stage per record from the last to record 0, each merging
// R half spectra of length m into one of length R m; inverse runs the same path backwards.
// Sub-transforms above the block bound run depth first. Neither direction scales.
#pragma once

#include "primitives/kernels.h"
#include "primitives/spec.h"

namespace zor::primitives {

// n reals to the perm layout and back; src may be dst. The buffer holds the record's work bytes
// from a 64-byte boundary.
template <class T>
void vrx_dft_factor_fwd_r2c(const VrxKernels<T>& kernels, const VrxDftSpec<T>& spec, const T* src,
                            T* dst, T* buffer);
template <class T>
void vrx_dft_factor_inv_c2r(const VrxKernels<T>& kernels, const VrxDftSpec<T>& spec, const T* src,
                            T* dst, T* buffer);

}  // namespace zor::primitives
