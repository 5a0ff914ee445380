// One two-dimensional real transform whose spectrum is packed in reals (storage 40): the rows in
// the one-dimensional layout of the format (CCS, PACK or PERM), the complex columns of the
// interior frequencies in full as pairs of slots, and the zero and, for even n1, the Nyquist
// column as real sequences in the same layout down the rows. The output array holds every
// intermediate: forward the rows, then the real columns, then the column pairs, each on what the
// one before wrote; backward the column pairs first, from the input into the output, then the
// real columns, then the rows in place. Out of place a CCS backward builds its rows in the perm
// layout, which fits the n1 reals of an output row, and the rows' real backward reads perm then.
//
// In place every pass uses the input's strides on the one array. Each pass is a body over a range
// of rows or columns, so that the threaded drivers share them; the passes over columns are
// compiled for each variant, in dft/cores/plane_passes.h.
#pragma once

#include <cstddef>

#include "dft/cores/rank2.h"

namespace zor::dft {

template <class T>
class DftPackedPlane {
 public:
  DftPackedPlane(const DftPlane& plane, DftDescriptor* d, bool forward);

  std::ptrdiff_t rows() const { return n2_; }
  std::ptrdiff_t pair_count() const { return (n1_ - 1) / 2; }
  bool out_of_place() const { return !in_place_; }
  std::ptrdiff_t n1() const { return n1_; }
  // Bytes of one call's scratch: a block of complex columns, or a row of the longest dimension.
  std::size_t scratch_bytes() const;
  // Bytes that a team's shares take: a row when its strides are not 1, the columns of a pair pass,
  // the real columns.
  std::size_t row_bytes() const;
  std::size_t pair_bytes() const;
  std::size_t column_bytes() const;

  // Forward rows into the output; `copied` first copies each input row into its output row and
  // transforms it there, as the threaded row pass does.
  DftStatus forward_rows(std::ptrdiff_t first, std::ptrdiff_t count, bool copied, T* scratch,
                         void* work) const;
  // Backward: a single row, or the rows of the intermediate in place.
  DftStatus single_row(T* scratch, void* work) const;
  DftStatus backward_rows(std::ptrdiff_t first, std::ptrdiff_t count, T* scratch, void* work) const;

  // The geometry, which the column passes read.
  DftDescriptor* first_;
  DftDescriptor* second_;
  bool forward_;
  bool in_place_;
  bool ccs_;
  std::ptrdiff_t n1_, n2_;
  // Slots of a row and rows of a real column in the format; the first pair's slot and the
  // Nyquist slot (negative for odd n1), of the spectrum and of the backward's intermediate.
  std::ptrdiff_t slots_, depth_, pair_slot_, nyquist_, pair_slot_out_, nyquist_out_;
  const T* in_;
  T* out_;
  std::ptrdiff_t in1_, in2_, out1_, out2_;
};

// Forward and backward of one packed plane on the calling thread: 0, 1 when the scratch could not
// be had (nothing written then), or the first failing kernel's status.
template <class T>
DftStatus zor_dft_packed_rank2_forward(const DftPlane& plane, DftDescriptor* d, void* work);
template <class T>
DftStatus zor_dft_packed_rank2_backward(const DftPlane& plane, DftDescriptor* d, void* work);

}  // namespace zor::dft
