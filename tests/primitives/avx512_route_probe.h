// The power-of-two route with AVX-512's engine and large-order split, built for AVX2 so that the
// tests run it on processors without AVX-512 (the AVX2 build only).
#pragma once

#include "primitives/fft_routines.h"
#include "service/dispatch.h"

namespace zor::test {

ZOR_CONSTANT_BY_PRECISION(primitives::VrxFftRoutines, avx512_route);

}  // namespace zor::test
