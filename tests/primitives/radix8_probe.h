// The radix-8 in-cache transforms at a variant's full width, for the tests: AVX-512 ships them, and
// the narrower variants run the same templates so that their logic is checked where AVX-512 is
// absent.
#pragma once

#include <cstdint>

#include "service/dispatch.h"

namespace zor::test {

template <class T>
struct Radix8Probe {
  using Transform = void(const T* src, T* dst, int order, const T* twiddles,
                         const std::uint32_t* bitrev, T* work);
  using Split = void(const T* src_re, const T* src_im, T* dst_re, T* dst_im, int order,
                     const T* twiddles, const std::uint32_t* bitrev, T* work);
  // The transforms of one level, each direction; null where a vector holds fewer than four values.
  struct Level {
    Transform* interleaved[2];  // backward, forward
    Split* split[2];
  };
  int group;  // complex values per group; the lower level's first pass has this radix
  Level lower, upper;
  // The upper level from values in bit-reversed order, as the large orders' rows run it (the
  // bit-reversal table is not read).
  Transform* upper_rows[2];
  // The upper level's 8-point butterfly on one lane, by direction: eight positions in, their
  // transform out, real and imaginary parts in turn. Null where the variant does not fuse.
  void (*upper_eight[2])(const T* y, T* x);
};

ZOR_DISPATCH_BY_PRECISION(Radix8Probe, radix8_probe);

}  // namespace zor::test
