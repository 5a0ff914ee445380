// The AVX-512 real-data stages of radix 3 and 5.
//
// The forward member transforms, for each group b < count and column j < m, the R reals
// src[list[b] + (j + t m) s], t < R, into the half spectrum (X0, Re X1, Im X1, ...) at
// dst[(b m + j) R]; the backward member turns such half spectra back into R reals each, unscaled.
// When count >= s the list must be a permutation of 0 ... count - 1, and in the forward members
// count must be odd. Source and destination do not overlap.
#pragma once

#include <cstdint>

#include "service/dispatch.h"

namespace zor::primitives {

//
// The twiddled members merge, in each of count blocks of R m doubles, R half spectra of odd length
// m into one of length R m (forward), or split one (backward), with the stage's twiddles in fours
// of columns in double precision and eights in single (VrxTwiddleLayout::column_fours and
// column_eights). Source and destination do not overlap.
template <class T>
struct VrxRealRadixCodelets {
  using Codelet = void(const T* src, std::uint32_t s, T* dst, std::uint32_t m, std::uint32_t count,
                       const std::uint32_t* list);
  using Twiddled = void(const T* src, T* dst, std::uint32_t m, std::uint32_t count,
                        const T* twiddles);
  // By radix: 3, then 5.
  Codelet* first_fwd[2];
  Codelet* last_bwd[2];
  Twiddled* twiddled_fwd[2];
  Twiddled* twiddled_bwd[2];
};

ZOR_DISPATCH_BY_PRECISION(VrxRealRadixCodelets, vrx_real_radix_codelets);

}  // namespace zor::primitives
