// The complex columns of a real spectrum packed in reals. A packed row keeps the real and the
// imaginary part of each interior frequency one first-dimension step apart, so that read down the
// rows each such pair of positions is one complex column of m values, m the next dimension's
// length. The pass copies the columns into contiguous buffers, runs the next dimension's complex
// kernel on each in place and writes them back to their pairs; it knows neither the format nor
// the direction, and never sees the zero and Nyquist columns, whose values are real. Each variant
// has its own, the column pairs' pass of dft/cores/plane_passes.h.
#pragma once

#include <cstddef>

#include "dft/interface/descriptor.h"

namespace zor::dft {

// One side of the pass: the real parts of column k lie at base + (first + 2k) * element + j * row
// items for rows j, the imaginary parts one element step further.
template <class T>
struct DftColumnPairs {
  T* base;
  std::ptrdiff_t element;
  std::ptrdiff_t row;
  std::ptrdiff_t first;
};

// Columns that one gather takes when the pairs of neighbouring columns are adjacent.
template <class T>
inline constexpr std::ptrdiff_t dft_column_pair_block = sizeof(T) == 8 ? 8 : 16;

// Bytes of the scratch that the pass needs for columns of m values: a block of columns when both
// element steps are 1, one column otherwise.
template <class T>
std::size_t zor_dft_column_pairs_bytes(std::ptrdiff_t m, bool blocked);

}  // namespace zor::dft
