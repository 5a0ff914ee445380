// The AVX-512 twiddled stages on plainly interleaved complex values.
//
// A member of radix R takes count blocks of R rows of m values, block b's row t at (b R + t) m,
// multiplies row t > 0, column j by W(t, j) (by its conjugate backward) and writes the R-point DFT
// of every column, output k to row k of the same block: y_k = sum over t of w^(t k) W(t, j) x_t,
// w = exp(-2 pi i / R) forward, exp(+2 pi i / R) backward. The twiddles lie in groups of 64 bytes
// of columns (VrxTwiddleLayout::column_fours in double precision, column_eights in single), whole
// groups: the last group is read entirely, its padding never reaches an output. No other byte of
// the data is read or written. Source and destination are equal or do not overlap. An m or a count
// of 0 does nothing.
#pragma once

#include <cstdint>

#include "service/dispatch.h"

namespace zor::primitives {

inline constexpr int vrx_extended_radices = 17;

template <class T>
struct VrxExtendedTwiddled {
  using Stage = void(const T* src, T* dst, std::uint32_t m, std::uint32_t count, const T* twiddles);
  // By direction (forward, backward) and radix 2 ... 16; null below 2.
  Stage* stages[2][vrx_extended_radices];
};

ZOR_DISPATCH_BY_PRECISION(VrxExtendedTwiddled, vrx_extended_twiddled);

}  // namespace zor::primitives
