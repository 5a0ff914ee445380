// The AVX-512 first stages at a variant's own width, for the tests: AVX-512 ships them, and the
// narrower variants run the same templates so that their walks and networks are checked here.
#pragma once

#include "primitives/stage_kernels.h"
#include "service/dispatch.h"

namespace zor::test {

template <class T>
struct ExtendedFirstProbe {
  int values;  // complex values per vector
  // By direction and radix; null where the radix has no network of its own.
  typename primitives::VrxInterleavedFirst<T>::First* first[2][primitives::vrx_own_radices];
};

ZOR_DISPATCH_BY_PRECISION(ExtendedFirstProbe, extended_first_probe);

}  // namespace zor::test
