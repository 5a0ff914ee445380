// The power-of-two route with AVX-512's engine and large-order split, built for AVX2 so that the
// tests run it on processors without AVX-512 (the AVX2 build only).
#pragma once

#include "primitives/fft_routines.h"

namespace zor::test {

template <class T>
extern primitives::VrxFftRoutines<T> avx512_route;

}  // namespace zor::test
