// One two-dimensional real transform whose spectrum is complex values: h = n1/2 + 1 columns of
// n2 values. Forward: the rows into half spectra, then the h complex columns. Backward: the
// columns first, the zero column and for even n1 the Nyquist column as real sequences (they hold
// the transforms of real data), the others as complex ones, each into the slots of a row layout
// that the rows' real backward then reads; out of place that layout is perm in the output, in
// place pairs, in a temporary when the output rows are strided.
//
// Each pass is a body over a range of rows or columns, so that the threaded drivers share them;
// the functions below run them all on the calling thread. The backward's complex columns and rows
// are compiled for each variant, in dft/cores/plane_passes.h.
#pragma once

#include <cstddef>

#include "dft/cores/rank2.h"

namespace zor::dft {

// Complex columns that one gather of the backward and one block of the forward take at most.
template <class T>
inline constexpr std::ptrdiff_t dft_real_column_group = sizeof(T) == 8 ? 8 : 16;

// A plane: the real side counts reals, the spectrum complex values. The strides are those of
// the direction's input and output.
template <class T>
class DftRealPlane {
 public:
  DftRealPlane(const DftPlane& plane, DftDescriptor* d, bool forward);

  std::ptrdiff_t rows() const { return n2_; }
  std::ptrdiff_t columns() const { return h_; }
  // The complex columns of the backward, 1 to (n1 - 1) / 2.
  std::ptrdiff_t inner_column_count() const { return (n1_ - 1) / 2; }
  // Complex values of one thread's scratch.
  std::size_t scratch_bytes() const;

  // Forward.
  DftStatus forward_rows(std::ptrdiff_t first, std::ptrdiff_t count, T* scratch, void* work) const;
  DftStatus forward_columns(std::ptrdiff_t first, std::ptrdiff_t count, void* work) const;
  // The whole forward through the caller's buffer of n2 rows of h complex values.
  DftStatus forward_through(T* buffer, void* work) const;

  // Backward. In place the output rows hold the intermediate only when they hold the spectrum
  // itself; otherwise the temporary does, n2 rows of h zeroed values.
  bool needs_temporary() const {
    return in_place_ && n1_ >= 2 && n2_ >= 2 &&
           (out1_ != 1 || static_cast<const void*>(in_) != out_);
  }
  void use_temporary(T* temporary);
  DftStatus single_row(T* scratch, void* work) const;
  DftStatus edge_columns(T* scratch, void* work) const;
  // The first slot of complex column `column` in a row of the backward's layout.
  std::ptrdiff_t inner_slot(std::ptrdiff_t column) const {
    return !in_place_ && n1_ % 2 != 0 ? 2 * column - 1 : 2 * column;
  }

  // The geometry, which the passes of the backward read.
  DftDescriptor* first_;
  DftDescriptor* second_;
  bool forward_;
  bool in_place_;
  std::ptrdiff_t n1_, n2_, h_;
  const T* in_;
  T* out_;
  std::ptrdiff_t in1_, in2_, out1_, out2_;
  // The rows of the backward's layout: slot s of row r at s * t1 + r * t2 reals from `rows_`.
  T* rows_;
  std::ptrdiff_t t1_, t2_;
};

// The same in the caller's scratch of `scratch_bytes()`, and for the backward the zeroed
// temporary when the plane needs one.
template <class T>
DftStatus zor_dft_real_plane_forward(const DftPlane& plane, DftDescriptor* d, T* scratch,
                                     void* work);
template <class T>
DftStatus zor_dft_real_plane_backward(const DftPlane& plane, DftDescriptor* d, T* scratch,
                                      T* temporary, void* work);

// The forward of one plane through the caller's buffer of n2 rows of h complex values: the rows
// are transformed into the buffer, then its columns into the output, so that every input value is
// read before any output is written and the two may share memory in any layout.
template <class T>
DftStatus zor_dft_real_plane_forward_through(const DftPlane& plane, DftDescriptor* d, T* buffer,
                                             void* work);

// Forward and backward of one plane on the calling thread: 0, 1 when a block could not be had
// (nothing written then), or the first failing kernel's status.
template <class T>
DftStatus zor_dft_real_rank2_forward(const DftPlane& plane, DftDescriptor* d, void* work);
template <class T>
DftStatus zor_dft_real_rank2_backward(const DftPlane& plane, DftDescriptor* d, void* work);

}  // namespace zor::dft
