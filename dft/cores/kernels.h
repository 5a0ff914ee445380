// The one-dimensional kernels of a complex dimension: the primitives library's transform of the
// dimension's length, then the dimension's scale of that direction.
#pragma once

#include "dft/interface/descriptor.h"

namespace zor::primitives {
template <class T>
struct VrxDftSpec;
}

namespace zor::dft {

// The {real parts, imaginary parts} pair that split-storage kernels take for each side.
template <class T>
struct DftSplitArrays {
  T* real;
  T* imaginary;
};

// `count` rows of one dimension, `in_step` and `out_step` bytes apart, with the dimension's scale.
using DftRowsKernel = DftStatus(const void* in, std::ptrdiff_t in_step, void* out,
                                std::ptrdiff_t out_step, std::ptrdiff_t count,
                                DftDescriptor* dimension, void* work);

// `count` transforms of one dimension side by side, one complex element apart, element i of each
// `in_stride` and `out_stride` bytes after element i - 1, with the dimension's scale: those of
// whole groups of the record's lanes, from the first, where its codelet has a form across lanes;
// *taken tells how many, and the rest are the caller's. Each group is read whole before it is
// written, so out may be in with the same stride.
using DftLanesKernel = DftStatus(const void* in, std::ptrdiff_t in_stride, void* out,
                                 std::ptrdiff_t out_stride, std::ptrdiff_t count,
                                 DftDescriptor* dimension, std::ptrdiff_t* taken);

template <class T>
struct DftComplexKernels {
  DftKernel1D* forward;
  DftKernel1D* backward;
  // Builds the dimension's specification and records its work bytes. A failure releases the
  // owner's plan, the whole chain with it, and leaves the owner uncommitted.
  DftStatus (*commit)(DftDescriptor* dimension, DftDescriptor* owner);
  // The same commit for a descriptor that only sizes its buffers: no specification is built.
  DftStatus (*commit_sized)(DftDescriptor* dimension, DftDescriptor* owner);
  // The kernels over rows, the record's route taken once for all of them; null where there are
  // none.
  DftRowsKernel* rows_forward = nullptr;
  DftRowsKernel* rows_backward = nullptr;
  // The same for transforms side by side.
  DftLanesKernel* lanes_forward = nullptr;
  DftLanesKernel* lanes_backward = nullptr;
};

// The kernels of interleaved or of split storage.
template <class T>
const DftComplexKernels<T>& complex_kernels(bool split);

// A complex dimension's kernel of one direction.
template <class T>
DftKernel1D* complex_kernel_of(const DftDescriptor* d, bool forward) {
  if constexpr (sizeof(T) == 8) {
    return forward ? d->kernel1d_fwd_z : d->kernel1d_bwd_z;
  } else {
    return forward ? d->kernel1d_fwd_c : d->kernel1d_bwd_c;
  }
}

// The interleaved kernels where a complex dimension's kernel of one direction is theirs, else null.
template <class T>
const DftComplexKernels<T>* interleaved_kernels_of(const DftDescriptor* d, bool forward) {
  const DftComplexKernels<T>& interleaved = complex_kernels<T>(false);
  const bool theirs =
      complex_kernel_of<T>(d, forward) == (forward ? interleaved.forward : interleaved.backward);
  return theirs ? &interleaved : nullptr;
}

// The rows form of a complex dimension's kernel of one direction, or null where it has none.
template <class T>
DftRowsKernel* complex_rows_of(const DftDescriptor* d, bool forward) {
  const DftComplexKernels<T>* kernels = interleaved_kernels_of<T>(d, forward);
  if (!kernels) return nullptr;
  return forward ? kernels->rows_forward : kernels->rows_backward;
}

// The form of a complex dimension's kernel for transforms side by side, or null where it has none.
template <class T>
DftLanesKernel* complex_lanes_of(const DftDescriptor* d, bool forward) {
  const DftComplexKernels<T>* kernels = interleaved_kernels_of<T>(d, forward);
  if (!kernels) return nullptr;
  return forward ? kernels->lanes_forward : kernels->lanes_backward;
}

// A complex dimension's record of interleaved storage.
template <class T>
const primitives::VrxDftSpec<T>* interleaved_record_of(const DftDescriptor* d) {
  return static_cast<const primitives::VrxDftSpec<T>*>(sizeof(T) == 8 ? d->spec_z : d->spec_c);
}

// The record of a complex dimension whose kernel of one direction is the interleaved one, which
// is then the record's transform and the dimension's scale; else null.
template <class T>
const primitives::VrxDftSpec<T>* zor_dft_kernel_record(const DftDescriptor* d, bool forward);

// The same where that direction's scale is 1, so that the kernel is the record's transform alone.
template <class T>
const primitives::VrxDftSpec<T>* zor_dft_unscaled_record(const DftDescriptor* d, bool forward);

// Installs a complex dimension's kernels of both directions.
template <class T>
void install_complex_kernels(DftDescriptor* d, const DftComplexKernels<T>& kernels) {
  if constexpr (sizeof(T) == 8) {
    d->kernel1d_fwd_z = kernels.forward;
    d->kernel1d_bwd_z = kernels.backward;
  } else {
    d->kernel1d_fwd_c = kernels.forward;
    d->kernel1d_bwd_c = kernels.backward;
  }
}

// The primitives library's status (a primitives::VrxStatus) as the interface's.
template <class LibraryStatus>
DftStatus library_status(LibraryStatus status) {
  return zor_dft_status_from_vrx(static_cast<int>(status));
}

// Whether `length` lies beyond the primitives library's transforms in precision T: above 2^26
// points for powers of two and 2^24 for other lengths in double, twice those in single.
template <class T>
bool beyond_library(std::int32_t length) {
  const auto n = static_cast<std::uint32_t>(length);
  const bool power_of_two = (n & (n - 1)) == 0;
  constexpr int single = sizeof(T) == 4 ? 1 : 0;
  return n > (power_of_two ? 1u << (26 + single) : 1u << (24 + single));
}

// The kinds of specification that the library sizes.
enum class DftSpecKind { interleaved, split, real };

// The sizing form of a dimension's commit: the library's specification, initialisation and work
// bytes of the dimension's length are laid out, in that order, in the arenas of the owner's three
// context words, and the work bytes are recorded; nothing is built. A failing size query releases
// the owner's plan, the whole chain with it.
template <class T>
DftStatus zor_dft_commit_sized(DftDescriptor* dimension, DftDescriptor* owner, DftSpecKind kind);

// Releases the primitives library's specifications that the kernels' commits built.
void release_specifications(DftDescriptor* descriptor);

}  // namespace zor::dft
