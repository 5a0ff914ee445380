/*
 * Runs a packed two-dimensional real transform by gathering strided rows into scratch, calling the
 * one-dimensional real kernels on them, and handing the columns to passes defined elsewhere. The
 * plane object fixes strides, slot positions and buffer sizes once, and its methods are const, so
 * several callers can run ranges of rows on one object if each brings its own scratch and work.
 * The two drivers at the end take one scratch block for all their passes and stop at the first
 * status that is not dft_ok. Their pass order matters, because each pass reads what the previous
 * one left in the output array.
 */
#include "dft/cores/packed_rank2.h"

#include <algorithm>

#include "dft/compute/dispatch.h"
#include "dft/cores/kernels.h"
#include "dft/cores/real_columns.h"
#include "dft/cores/real_kernels.h"
#include "dft/interface/allocation.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

template <class T>
void move_reals(const T* from, std::ptrdiff_t from_step, T* to, std::ptrdiff_t to_step,
                std::ptrdiff_t count) {
  zor_dft_copy<T, false>(count, from, from_step, to, to_step);
}

// Slots that the format's layout of m values takes: CCS keeps a zero imaginary part after the
// terms 0 and, for even m, m/2.
std::ptrdiff_t format_length(bool ccs, std::ptrdiff_t m) {
  // In CCS m = 8 takes 10 slots and m = 5 takes 6; the other formats take exactly m.
  return ccs ? m + (m % 2 == 0 ? 2 : 1) : m;
}

}  // namespace

// Members initialise in the order the class declares them, so in_place_, in_ and the input strides
// must stay declared before out_, out1_ and out2_, which read them.
template <class T>
DftPackedPlane<T>::DftPackedPlane(const DftPlane& plane, DftDescriptor* d, bool forward)
    : first_(d),
      second_(d->next),
      forward_(forward),
      in_place_(d->placement == dft_in_place),
      ccs_(d->packed_format == dft_ccs_format),
      n1_(d->length),
      n2_(d->next->length),
      in_(reinterpret_cast<const T*>(plane.in)),
      out_(in_place_ ? const_cast<T*>(in_) : reinterpret_cast<T*>(plane.out)),
      in1_(plane.in_strides[0]),
      in2_(plane.in_strides[1]),
      out1_(in_place_ ? in1_ : plane.out_strides[0]),
      out2_(in_place_ ? in2_ : plane.out_strides[1]) {
  const bool even = n1_ % 2 == 0;
  slots_ = format_length(ccs_, n1_);
  depth_ = format_length(ccs_, n2_);
  // For n1 = 8 the first pair and the Nyquist term start at slots 2 and 8 in CCS, 1 and 7 in PACK,
  // 2 and 1 in PERM. With odd n1, PERM has no Nyquist slot to step over, so its pairs start at 1
  // as in PACK.
  switch (d->packed_format) {
    case dft_ccs_format:
      pair_slot_ = 2;
      nyquist_ = n1_;
      break;
    case dft_pack_format:
      pair_slot_ = 1;
      nyquist_ = n1_ - 1;
      break;
    default:
      pair_slot_ = even ? 2 : 1;
      nyquist_ = 1;
      break;
  }
  if (!even) nyquist_ = -1;
  pair_slot_out_ = pair_slot_;
  nyquist_out_ = nyquist_;
  // The output side alone switches to perm positions here; pair_slot_ and nyquist_ still describe
  // the CCS input.
  if (!forward && ccs_ && !in_place_) {
    pair_slot_out_ = even ? 2 : 1;
    nyquist_out_ = even ? 1 : -1;
  }
}

template <class T>
std::size_t DftPackedPlane<T>::scratch_bytes() const {
  // Counted in complex elements, as the column block is, hence the factor 2 * sizeof(T) below.
  const std::ptrdiff_t row = first_->max_length + (ccs_ ? 2 : 0);
  return size_product(std::max(dft_column_pair_block<T> * n2_, row), 2 * sizeof(T));
}

template <class T>
std::size_t DftPackedPlane<T>::row_bytes() const {
  // Rows with unit output stride are transformed directly in the output array and need no buffer.
  return out1_ == 1 ? 0 : size_product(n1_ + (ccs_ ? 2 : 0), 2 * sizeof(T));
}

template <class T>
std::size_t DftPackedPlane<T>::pair_bytes() const {
  // The flag says that neither side has strided slots. Forward pairs are read from the output
  // array, so in1_ matters for backward alone.
  return zor_dft_column_pairs_bytes<T>(n2_, out1_ == 1 && (forward_ || in1_ == 1));
}

template <class T>
std::size_t DftPackedPlane<T>::column_bytes() const {
  return size_product(n2_ + (ccs_ ? 2 : 0), sizeof(T));
}

template <class T>
DftStatus DftPackedPlane<T>::forward_rows(std::ptrdiff_t first, std::ptrdiff_t count, bool copied,
                                          T* scratch, void* work) const {
  DftKernel1D* kernel = real_kernel_of<T>(first_, true);
  for (std::ptrdiff_t r = first; r < first + count; ++r) {
    const T* from = in_ + r * in2_;
    std::ptrdiff_t from_step = in1_;
    T* to = out_ + r * out2_;
    // After the copy the row counts as in place, with the output's stride, so the branches below
    // read it from there.
    if (copied && from != to) {
      move_reals(from, from_step, to, out1_, n1_);
      from = to;
      from_step = out1_;
    }
    DftStatus status;
    if (out1_ != 1) {
      move_reals(from, from_step, scratch, 1, n1_);
      status = kernel(scratch, scratch, first_, work);
      // Writes back slots_ reals, not n1_: a CCS row of n1 = 8 comes back as 10, and the output
      // row needs room for them.
      if (status == dft_ok) move_reals(scratch, 1, to, out1_, slots_);
    } else if (from == to || from_step == 1) {
      status = kernel(from, to, first_, work);
    } else {
      // Strided input with a unit-stride output gathers into the output row itself, which spares
      // the scratch.
      move_reals(from, from_step, to, 1, n1_);
      status = kernel(to, to, first_, work);
    }
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

template <class T>
DftStatus DftPackedPlane<T>::single_row(T* scratch, void* work) const {
  // The kernel needs unit stride, so the row is assembled in the output when that is contiguous,
  // else in scratch and scattered afterwards.
  T* row = out1_ == 1 ? out_ : scratch;
  if (ccs_ && !in_place_) {
    perm_of(in_, n1_, 2 * in1_, in1_, row);
  } else if (row != out_ || in1_ != 1) {
    move_reals(in_, in1_, row, 1, slots_);
  }
  // The input is read directly only when neither branch above filled row.
  const T* from = row == out_ && in1_ == 1 && !(ccs_ && !in_place_) ? in_ : row;
  const DftStatus status = real_kernel_of<T>(first_, false)(from, row, first_, work);
  if (status == dft_ok && row != out_) move_reals(row, 1, out_, out1_, n1_);
  return status;
}

template <class T>
DftStatus DftPackedPlane<T>::backward_rows(std::ptrdiff_t first, std::ptrdiff_t count, T* scratch,
                                           void* work) const {
  DftKernel1D* kernel = real_kernel_of<T>(first_, false);
  // An in-place CCS row holds its slots; an out-of-place one the perm layout of n1 reals.
  const std::ptrdiff_t held = ccs_ && in_place_ ? slots_ : n1_;
  for (std::ptrdiff_t r = first; r < first + count; ++r) {
    T* row = out_ + r * out2_;
    DftStatus status;
    if (out1_ == 1) {
      status = kernel(row, row, first_, work);
    } else {
      move_reals(row, out1_, scratch, 1, held);
      status = kernel(scratch, scratch, first_, work);
      // Just n1_ reals go back, even when an in-place CCS row supplied n1_ + 1 or n1_ + 2.
      if (status == dft_ok) move_reals(scratch, 1, row, out1_, n1_);
    }
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

template <class T>
DftStatus zor_dft_packed_rank2_forward(const DftPlane& plane, DftDescriptor* d, void* work) {
  const DftPackedPlane<T> packed(plane, d, true);
  const DftScratch block(packed.scratch_bytes());
  if (!block.get()) return dft_no_memory;
  T* scratch = reinterpret_cast<T*>(block.get());
  DftStatus status = packed.forward_rows(0, packed.rows(), false, scratch, work);
  if (status == dft_ok) status = zor_dft_real_columns_slice_fwd_dispatch<T>(packed, scratch, work);
  // With one row each interior column holds a single value, so the pair pass is skipped.
  if (status != dft_ok || packed.rows() == 1) return status;
  return zor_dft_fwd_fmt_pass_b_dispatch<T>(packed, 0, packed.pair_count(), scratch, work);
}

template <class T>
DftStatus zor_dft_packed_rank2_backward(const DftPlane& plane, DftDescriptor* d, void* work) {
  const DftPackedPlane<T> packed(plane, d, false);
  const DftScratch block(packed.scratch_bytes());
  if (!block.get()) return dft_no_memory;
  T* scratch = reinterpret_cast<T*>(block.get());
  // A single row has no columns to combine and goes straight from input to output.
  if (packed.rows() == 1) return packed.single_row(scratch, work);
  DftStatus status =
      zor_dft_bwd_fmt_pass_a_dispatch<T>(packed, 0, packed.pair_count(), scratch, work);
  if (status == dft_ok) status = zor_dft_packed_backward_columns<T>(packed, scratch, work);
  // For n1 = 1 there are no pairs and the row pass is skipped, so the real columns' output is the
  // result.
  if (status != dft_ok || packed.n1() < 2) return status;
  return packed.backward_rows(0, packed.rows(), scratch, work);
}

// The member definitions live in this source file, so another element type needs its own
// instantiations here to link.
template class DftPackedPlane<float>;
template class DftPackedPlane<double>;
template DftStatus zor_dft_packed_rank2_forward<float>(const DftPlane&, DftDescriptor*, void*);
template DftStatus zor_dft_packed_rank2_forward<double>(const DftPlane&, DftDescriptor*, void*);
template DftStatus zor_dft_packed_rank2_backward<float>(const DftPlane&, DftDescriptor*, void*);
template DftStatus zor_dft_packed_rank2_backward<double>(const DftPlane&, DftDescriptor*, void*);

}  // namespace zor::dft
