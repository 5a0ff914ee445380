// Stage kernels of any radix that keep to the drivers' contracts, computed in long double: the
// drivers and plans are tested with them while no variant has kernels of its own.
#pragma once

#include "primitives/stage_kernels.h"

namespace zor::test {

// With `own`, every radix below 17 has an entry of its own, as a variant's kernels do; without,
// the drivers take the generic entries for every radix.
template <class T>
primitives::VrxStageKernels<T> reference_stage_kernels(bool own);

}  // namespace zor::test
