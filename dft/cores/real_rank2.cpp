/*
 * Computes the two-dimensional DFT between a plane of reals and its half spectrum, in both
 * directions. Forward, each row goes through the real transform of the first dimension, and the
 * resulting h = n1/2 + 1 complex columns then go through the second. Backward runs the other way:
 * columns first, with those that are real sequences taken apart from the rest, then the rows.
 * DftRealPlane holds the geometry of one such run, including where the half-finished backward rows
 * live. The rank2 entry points allocate the buffers, while the plane functions work in buffers
 * their caller supplies; the first failing step ends a run with its status.
 */
#include "dft/cores/real_rank2.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "dft/compute/dispatch.h"
#include "dft/cores/kernels.h"
#include "dft/cores/real_kernels.h"
#include "dft/cores/strided_batch.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// The forward's column blocks.
template <class T>
constexpr int forward_block_log2 = sizeof(T) == 8 ? 3 : 4;

}  // namespace

// Strides count elements of their own side, reals for the real plane and complex values for the
// spectrum, so offsets into the spectrum carry a factor of 2. For n1 = 8, h_ is 5; for n1 = 7 it
// is 4. The backward's intermediate rows start out as the output itself, until use_temporary moves
// them.
template <class T>
DftRealPlane<T>::DftRealPlane(const DftPlane& plane, DftDescriptor* d, bool forward)
    : first_(d),
      second_(d->next),
      forward_(forward),
      in_place_(d->placement == dft_in_place),
      n1_(d->length),
      n2_(d->next->length),
      h_(d->length / 2 + 1),
      in_(reinterpret_cast<const T*>(plane.in)),
      out_(reinterpret_cast<T*>(plane.out)),
      in1_(plane.in_strides[0]),
      in2_(plane.in_strides[1]),
      out1_(plane.out_strides[0]),
      out2_(plane.out_strides[1]),
      rows_(out_),
      t1_(out1_),
      t2_(out2_) {}

template <class T>
std::size_t DftRealPlane<T>::scratch_bytes() const {
  // The backward never needs a group wider than n1 columns, so short rows shrink its scratch.
  const std::ptrdiff_t group =
      forward_ ? dft_real_column_group<T> : std::min(n1_, dft_real_column_group<T>);
  // The second bound covers one row's spectrum of n1 + 2 reals when n2 is small; the count is in
  // complex values, hence the two reals each below.
  const std::ptrdiff_t values = std::max<std::ptrdiff_t>(group * n2_, first_->max_length + 2);
  return size_product(values, 2 * sizeof(T));
}

template <class T>
DftStatus DftRealPlane<T>::forward_rows(std::ptrdiff_t first, std::ptrdiff_t count, T* scratch,
                                        void* work) const {
  DftKernel1D* kernel = real_kernel_of<T>(first_, true);
  const DftRealKernels<T>& library = real_kernels<T>();
  // The library's batch call needs adjacent elements on both sides and its own kernel installed;
  // any other kernel runs row by row.
  if (out1_ == 1 && in1_ == 1 && kernel == library.forward) {
    return library.forward_rows(in_ + first * in2_, in2_, out_ + 2 * first * out2_, 2 * out2_,
                                count, first_, work);
  }
  for (std::ptrdiff_t r = first; r < first + count; ++r) {
    const T* from = in_ + r * in2_;
    T* to = out_ + 2 * r * out2_;
    DftStatus status;
    if (out1_ == 1 && in1_ == 1) {
      status = kernel(from, to, first_, work);
    } else if (out1_ == 1) {
      // The reals are gathered into the output row and transformed there, which saves the scratch:
      // the spectrum's row has room for them, 10 reals for n1 = 8.
      zor_dft_copy<T, false>(n1_, from, in1_, to, 1);
      status = kernel(to, to, first_, work);
    } else {
      const T* source = from;
      if (in1_ != 1) {
        zor_dft_copy<T, false>(n1_, from, in1_, scratch, 1);
        source = scratch;
      }
      // A strided output cannot take the kernel's contiguous row, so the spectrum is built in
      // scratch and its h complex values are scattered only on success.
      status = kernel(source, scratch, first_, work);
      if (status == dft_ok) zor_dft_copy<T, true>(h_, scratch, 1, to, out1_);
    }
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

template <class T>
DftStatus DftRealPlane<T>::forward_columns(std::ptrdiff_t first, std::ptrdiff_t count,
                                           void* work) const {
  const DftVectors columns{reinterpret_cast<std::byte*>(out_ + 2 * first * out1_), out2_, out1_};
  // Runs in place over the spectrum rows already written, so forward_rows must have finished every
  // row first. Adjacent columns go in blocks of 8 for double or 16 for float.
  return zor_dft_strided_batch<T>(columns, columns, complex_kernel_of<T>(second_, true), second_,
                                  count, out1_ == 1 ? forward_block_log2<T> : 0, work);
}

template <class T>
DftStatus DftRealPlane<T>::forward_through(T* buffer, void* work) const {
  // Nothing is written to the output until every row has been read and transformed into the
  // buffer, which holds n2 dense rows of h complex values.
  DftKernel1D* kernel = real_kernel_of<T>(first_, true);
  for (std::ptrdiff_t r = 0; r < n2_; ++r) {
    T* row = buffer + 2 * r * h_;
    const T* from = in_ + r * in2_;
    if (in1_ != 1) {
      zor_dft_copy<T, false>(n1_, from, in1_, row, 1);
      from = row;
    }
    if (const DftStatus status = kernel(from, row, first_, work); status != dft_ok) return status;
  }
  if (n2_ == 1) {
    zor_dft_copy<T, true>(h_, buffer, 1, out_, out1_);
    return dft_ok;
  }
  // In the buffer a column's values lie h apart and neighbouring columns 1 apart; the batch reads
  // them there and writes straight to the output's strides.
  const DftVectors rows{reinterpret_cast<std::byte*>(buffer), h_, 1};
  const DftVectors columns{reinterpret_cast<std::byte*>(out_), out2_, out1_};
  return zor_dft_strided_batch<T>(rows, columns, complex_kernel_of<T>(second_, true), second_, h_,
                                  forward_block_log2<T>, work);
}

template <class T>
void DftRealPlane<T>::use_temporary(T* temporary) {
  // Rows become contiguous and 2h reals apart. This must come before any column pass, since those
  // write through these fields and the row pass has to find the same place.
  rows_ = temporary;
  t1_ = 1;
  t2_ = 2 * h_;
}

template <class T>
DftStatus DftRealPlane<T>::single_row(T* scratch, void* work) const {
  T* row = out1_ == 1 ? out_ : scratch;
  if (in_place_) {
    // The descriptor's placement decides the layout the backward kernel reads, although it is
    // called on one array here: pairs for in place, perm otherwise. Perm fits the n1 reals of an
    // output row: for n1 = 8 it is re 0, re 4, re 1, im 1, re 2, im 2, re 3, im 3, where pairs
    // would take 10.
    zor_dft_copy<T, true>(h_, in_, in1_, row, 1);
  } else {
    perm_of(in_, n1_, 2 * in1_, 1, row);
  }
  const DftStatus status = real_kernel_of<T>(first_, false)(row, row, first_, work);
  if (status == dft_ok && row != out_) zor_dft_copy<T, false>(n1_, row, 1, out_, out1_);
  return status;
}

namespace {

// Column `column` of a backward plane, a real sequence, into slot `slot` of every row.
template <class T>
DftStatus edge_column(const DftRealPlane<T>& p, std::ptrdiff_t column, std::ptrdiff_t slot,
                      T* scratch, void* work) {
  // The whole column is gathered before anything is stored, so the output may overlap the input.
  // As the column's inverse is real, the second dimension's real backward replaces a complex one
  // and yields one real per row.
  const T* values = p.in_ + 2 * column * p.in1_;
  if (p.in_place_) {
    zor_dft_copy<T, true>(p.n2_, values, p.in2_, scratch, 1);
  } else {
    perm_of(values, p.n2_, 2 * p.in2_, 1, scratch);
  }
  if (const DftStatus status =
          real_kernel_of<T>(p.second_, false)(scratch, scratch, p.second_, work);
      status != dft_ok) {
    return status;
  }
  zor_dft_copy<T, false>(p.n2_, scratch, 1, p.rows_ + slot * p.t1_, p.t2_);
  return dft_ok;
}

}  // namespace

template <class T>
DftStatus DftRealPlane<T>::edge_columns(T* scratch, void* work) const {
  if (const DftStatus status = edge_column(*this, 0, 0, scratch, work); status != dft_ok) {
    return status;
  }
  // Column 0 is real after its inverse because the zero term of a real row is real. So is column
  // n1/2, which exists as such a term only for even n1.
  if (n1_ % 2 != 0) return dft_ok;
  // The slot follows the row layout the kernel will read: with n1 = 8, re 4 sits at slot 8 in
  // pairs and at slot 1 in perm.
  return edge_column(*this, n1_ / 2, in_place_ ? n1_ : 1, scratch, work);
}

template <class T>
DftStatus zor_dft_real_plane_forward(const DftPlane& plane, DftDescriptor* d, T* scratch,
                                     void* work) {
  const DftRealPlane<T> real(plane, d, true);
  if (const DftStatus status = real.forward_rows(0, real.rows(), scratch, work); status != dft_ok) {
    return status;
  }
  // A single row leaves the second dimension with length 1, whose transform changes nothing.
  if (real.rows() == 1) return dft_ok;
  return real.forward_columns(0, real.columns(), work);
}

template <class T>
DftStatus zor_dft_real_plane_forward_through(const DftPlane& plane, DftDescriptor* d, T* buffer,
                                             void* work) {
  return DftRealPlane<T>(plane, d, true).forward_through(buffer, work);
}

template <class T>
DftStatus zor_dft_real_plane_backward(const DftPlane& plane, DftDescriptor* d, T* scratch,
                                      T* temporary, void* work) {
  DftRealPlane<T> real(plane, d, false);
  // The caller must pass a temporary of rows by h complex values whenever needs_temporary holds;
  // otherwise it may be null.
  if (real.needs_temporary()) real.use_temporary(temporary);
  if (real.rows() == 1) return real.single_row(scratch, work);
  if (const DftStatus status = real.edge_columns(scratch, work); status != dft_ok) return status;
  if (const DftStatus status =
          zor_dft_zd_2d_pass1_dispatch<T>(real, 0, real.inner_column_count(), scratch, work);
      status != dft_ok) {
    return status;
  }
  // A row of one real needs no transform, and column 0 was its only column.
  if (d->length == 1) return dft_ok;
  return zor_dft_real_columns_blocked_slice_dispatch<T>(real, 0, real.rows(), scratch, work);
}

template <class T>
DftStatus zor_dft_real_rank2_forward(const DftPlane& plane, DftDescriptor* d, void* work) {
  const DftScratch scratch(DftRealPlane<T>(plane, d, true).scratch_bytes());
  if (!scratch.get()) return dft_no_memory;
  return zor_dft_real_plane_forward<T>(plane, d, reinterpret_cast<T*>(scratch.get()), work);
}

template <class T>
DftStatus zor_dft_real_rank2_backward(const DftPlane& plane, DftDescriptor* d, void* work) {
  // Used only to size the buffers; zor_dft_real_plane_backward builds its own plane and redirects
  // that one to the temporary.
  const DftRealPlane<T> real(plane, d, false);
  const DftScratch scratch(real.scratch_bytes());
  if (!scratch.get()) return dft_no_memory;
  std::optional<DftScratch> temporary;
  if (real.needs_temporary()) {
    const std::size_t bytes = size_product(real.rows(), real.columns(), 2 * sizeof(T));
    temporary.emplace(bytes);
    if (!temporary->get()) return dft_no_memory;
    // Slots of a temporary row that no column pass fills then read as zero instead of unset
    // memory.
    std::memset(temporary->get(), 0, bytes);
  }
  return zor_dft_real_plane_backward<T>(
      plane, d, reinterpret_cast<T*>(scratch.get()),
      temporary ? reinterpret_cast<T*>(temporary->get()) : nullptr, work);
}

// The template bodies live in this source file, so other translation units can link only against
// the float and double instances listed here.
template class DftRealPlane<float>;
template class DftRealPlane<double>;
template DftStatus zor_dft_real_plane_forward<float>(const DftPlane&, DftDescriptor*, float*,
                                                     void*);
template DftStatus zor_dft_real_plane_forward<double>(const DftPlane&, DftDescriptor*, double*,
                                                      void*);
template DftStatus zor_dft_real_plane_forward_through<float>(const DftPlane&, DftDescriptor*,
                                                             float*, void*);
template DftStatus zor_dft_real_plane_forward_through<double>(const DftPlane&, DftDescriptor*,
                                                              double*, void*);
template DftStatus zor_dft_real_plane_backward<float>(const DftPlane&, DftDescriptor*, float*,
                                                      float*, void*);
template DftStatus zor_dft_real_plane_backward<double>(const DftPlane&, DftDescriptor*, double*,
                                                       double*, void*);
template DftStatus zor_dft_real_rank2_forward<float>(const DftPlane&, DftDescriptor*, void*);
template DftStatus zor_dft_real_rank2_forward<double>(const DftPlane&, DftDescriptor*, void*);
template DftStatus zor_dft_real_rank2_backward<float>(const DftPlane&, DftDescriptor*, void*);
template DftStatus zor_dft_real_rank2_backward<double>(const DftPlane&, DftDescriptor*, void*);

}  // namespace zor::dft
