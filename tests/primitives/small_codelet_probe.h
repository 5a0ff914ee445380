// The split and real transforms of lengths 3 to 15 that are not powers of two in the orders of the
// other fusing variant, for the tests: AVX-512 ships its own, and AVX2 runs the same templates
// with AVX-512's traits so that they are checked where AVX-512 is absent.
#pragma once

#include "service/dispatch.h"

namespace zor::test {

template <class T>
struct SmallCodeletProbe {
  using Split = void(const T* src_re, const T* src_im, T* dst_re, T* dst_im);
  using SplitScaled = void(const T* src_re, const T* src_im, T* dst_re, T* dst_im, T scale);
  using Real = void(const T* src, T* dst);
  using RealScaled = void(const T* src, T* dst, T scale);
  // Null where this variant fuses nothing; [backward][n - 1], null at the powers of two.
  Split* split[2][16];
  SplitScaled* split_scaled[2][16];
  Real* real[2][16];
  RealScaled* real_scaled[2][16];
};

ZOR_DISPATCH_BY_PRECISION(SmallCodeletProbe, small_codelet_probe);

}  // namespace zor::test
