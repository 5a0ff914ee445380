// The radix-8 in-cache transform at a variant's full width, for the tests: AVX-512 ships it, and
// the narrower variants run the same template so that its logic is checked where AVX-512 is absent.
#pragma once

#include <cstdint>

#include "service/dispatch.h"

namespace zor::test {

template <class T>
struct Radix8Probe {
  using Transform = void(const T* src, T* dst, std::uint64_t n, const T* twiddles,
                         const std::uint32_t* bitrev, T* work);
  int group;  // complex values per group; the first pass has this radix
  // Null where a vector holds fewer than four values.
  Transform* forward;
  Transform* backward;
};

ZOR_DISPATCH_BY_PRECISION(Radix8Probe, radix8_probe);

}  // namespace zor::test
