// The power-of-two route of a variant: the routines that its kernel record points at.
#pragma once

#ifndef ZOR_VARIANT
#error "This header belongs to the sources compiled for each variant."
#endif

#include "primitives/fft_routines.h"

namespace zor::primitives::ZOR_VARIANT {

// Constant in use; not so declared, since GCC gives a constant specialisation internal linkage.
template <class T>
extern VrxFftRoutines<T> pow2_routines;

}  // namespace zor::primitives::ZOR_VARIANT
