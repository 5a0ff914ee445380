// The power-of-two route of a variant: the routines that its kernel record points at.
#pragma once

#ifndef ZOR_VARIANT
#error "This header belongs to the sources compiled for each variant."
#endif

#include "primitives/fft_routines.h"
#include "service/dispatch.h"

namespace zor::primitives::ZOR_VARIANT {

ZOR_CONSTANT_BY_PRECISION(VrxFftRoutines, pow2_routines);

}  // namespace zor::primitives::ZOR_VARIANT
