// The variant's mixed-radix stage kernels (primitives/stage_kernels.h).
#pragma once

#include "primitives/stage_kernels.h"

namespace zor::primitives::ZOR_VARIANT {

// Constant in use; not so declared, since GCC gives a constant specialisation internal linkage.
template <class T>
extern VrxStageKernels<T> stage_kernels;

}  // namespace zor::primitives::ZOR_VARIANT
