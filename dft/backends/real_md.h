// What the multi-dimensional real backends share: the split of columns into blocks dealt out as
// evenly as can be, and the moves of complex values between a buffer and real rows whose strides
// may be odd.
#pragma once

#include <cstddef>

#include "dft/backends/protocol.h"
#include "dft/interface/descriptor.h"

namespace zor::dft {

// An inner descriptor's compute entry of one direction, called as (inner, first, second, 0, 0, 0);
// a second array that is null computes in place.
inline DftStatus zor_dft_inner_compute(DftDescriptor* inner, bool forward, void* first,
                                       void* second = nullptr) {
  return (forward ? inner->compute_forward : inner->compute_backward)(inner, first, second, nullptr,
                                                                      nullptr, 0);
}

// A team member's status: the first failure stays, and no work follows it; the barriers still do.
struct DftMemberStatus {
  DftStatus status = dft_ok;
  bool ok() const { return status == dft_ok; }
  void note(DftStatus s) {
    if (status == dft_ok) status = s;
  }
};

// Columns [first, first + count) of a member's share of `items`, in whole blocks of `block` but
// for the last block of the range, which holds only the columns left; the blocks are dealt as by
// zor_dft_balanced_slice. A team below two takes the whole range.
DftSlice zor_dft_balanced_block_slice(std::ptrdiff_t items, int team, int member, int block);

// `count` vectors of `n` complex values, item i of vector j at (i * stride + j * distance) from
// its base: complex values of T in the buffer, reals of T in the rows. Rows whose strides are
// both even are moved as complex values, others as real and imaginary parts apart.
struct DftPairsMove {
  std::ptrdiff_t n, count;
  std::ptrdiff_t buffer_stride, buffer_distance;
  std::ptrdiff_t row_stride, row_distance;
};

template <class T>
void zor_dft_pairs_to_rows(const T* buffer, T* rows, const DftPairsMove& move);
template <class T>
void zor_dft_pairs_from_rows(const T* rows, T* buffer, const DftPairsMove& move);

}  // namespace zor::dft
