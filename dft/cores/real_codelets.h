// Straight-line real transforms of the powers of two from 2 to 64, which the SSE4.2, SSSE3-class
// and SSE2 variants give the dimensions of those lengths in place of the primitives library's real
// pair, when the first dimension lies at unit strides on both sides.
#pragma once

#include "dft/interface/candidates.h"

namespace zor::dft {

// The codelet pair of length n, or nulls for a length without one.
template <class T>
struct DftRealCodelets {
  DftKernel1D* forward;
  DftKernel1D* backward;
};

template <class T>
DftRealCodelets<T> real_codelets(std::int32_t n);

// Whether the running variant serves dimension s of descriptor d with its codelets: its longest
// codelet is 64 points, 32 for single dimensions of a transform of several.
template <class T>
bool takes_real_codelets(const DftDescriptor* s, const DftDescriptor* d, DftCreation creation);

}  // namespace zor::dft
