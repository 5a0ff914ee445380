// The one-dimensional kernels of a real dimension: the primitives library's real transform of the
// dimension's length into or out of the spectrum layout that the descriptor's storage and packed
// format choose, then the dimension's scale of that direction.
//
// Layouts of the spectrum of n reals, with h = n/2 and m = (n - 1)/2 for odd n, h - 1 for even n:
//   pairs  re 0, 0, re 1, im 1, ..., re m, im m, then for even n re h, 0   (storage 39, or CCS)
//   pack   re 0, re 1, im 1, ..., re m, im m, then for even n re h         (PACK)
//   perm   re 0, then for even n re h, then re 1, im 1, ..., re m, im m    (PERM)
#pragma once

#include "dft/copy/movers.h"
#include "dft/interface/descriptor.h"

namespace zor::dft {

template <class T>
struct DftRealKernels {
  DftKernel1D* forward;
  DftKernel1D* backward;
  // The forward of `count` rows of a dimension whose forward kernel is `forward`, `in_step` and
  // `out_step` reals apart, with the same results and statuses as the kernel called row by row.
  DftStatus (*forward_rows)(const T* in, std::ptrdiff_t in_step, T* out, std::ptrdiff_t out_step,
                            std::ptrdiff_t count, DftDescriptor* d, void* work);
  // The same backward for a dimension whose backward kernel is `backward`.
  DftStatus (*backward_rows)(const T* in, std::ptrdiff_t in_step, T* out, std::ptrdiff_t out_step,
                             std::ptrdiff_t count, DftDescriptor* d, void* work);
  // Installs the library entries of the descriptor's layout, builds the dimension's real
  // specification and records its work bytes. A failure releases the owner's plan, the whole
  // chain with it.
  DftStatus (*commit)(DftDescriptor* dimension, DftDescriptor* owner);
  // The same commit for a descriptor that only sizes its buffers: the entries are installed, no
  // specification is built.
  DftStatus (*commit_sized)(DftDescriptor* dimension, DftDescriptor* owner);
};

template <class T>
const DftRealKernels<T>& real_kernels();

// A real dimension's kernel of one direction.
template <class T>
DftKernel1D* real_kernel_of(const DftDescriptor* d, bool forward) {
  if constexpr (sizeof(T) == 8) {
    return forward ? d->kernel1d_fwd_d : d->kernel1d_bwd_d;
  } else {
    return forward ? d->kernel1d_fwd_s : d->kernel1d_bwd_s;
  }
}

// Installs a real dimension's kernels of both directions: the library's or the codelets.
template <class T>
void install_real_kernels(DftDescriptor* d, DftKernel1D* forward, DftKernel1D* backward) {
  if constexpr (sizeof(T) == 8) {
    d->kernel1d_fwd_d = forward;
    d->kernel1d_bwd_d = backward;
  } else {
    d->kernel1d_fwd_s = forward;
    d->kernel1d_bwd_s = backward;
  }
}

// Whether the spectrum is stored as complex pairs: storage 39 always, and the CCS format.
inline bool spectrum_in_pairs(const DftDescriptor* d) {
  return d->storage_conjugate_even == dft_interleaved || d->packed_format == dft_ccs_format;
}

// The reals that one spectrum of n reals takes in the caller's arrays: a CCS or pairs row owns
// n + 2 even for odd n, PACK and PERM rows n.
inline std::ptrdiff_t spectrum_reals(const DftDescriptor* d, std::ptrdiff_t n) {
  return spectrum_in_pairs(d) ? n + 2 : n;
}

// The spectrum of m reals in pairs, Re Z(k) at k * term reals from `values` and Im Z(k) `part`
// reals further, as the perm row of m reals that the real backward of several dimensions reads
// out of place.
template <class T>
void perm_of(const T* values, std::ptrdiff_t m, std::ptrdiff_t term, std::ptrdiff_t part, T* row) {
  row[0] = values[0];
  std::ptrdiff_t next = 1;
  if (m % 2 == 0) row[next++] = values[(m / 2) * term];
  dft_movers->of(sizeof(T))(values + term, row + next, {(m - 1) / 2, 2, term, part, 2, 1});
}

}  // namespace zor::dft
