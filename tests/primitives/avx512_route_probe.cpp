// The engine's own source, compiled once more with AVX-512's routing.
#define ZOR_POW2_AVX512_ROUTE
#include "primitives/pow2/engine.cpp"

#include "tests/primitives/avx512_route_probe.h"

namespace zor::test {

template <>
constinit const primitives::VrxFftRoutines<float> avx512_route_by_precision<float>::value =
    primitives::ZOR_VARIANT::routines_of<float>;
template <>
constinit const primitives::VrxFftRoutines<double> avx512_route_by_precision<double>::value =
    primitives::ZOR_VARIANT::routines_of<double>;

}  // namespace zor::test
