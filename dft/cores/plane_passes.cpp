#include "dft/cores/plane_passes.h"

#include <algorithm>

#include "dft/copy/movers.h"
#include "dft/cores/kernels.h"
#include "dft/cores/real_columns.h"
#include "dft/cores/real_kernels.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// Columns first to first + width - 1 of a side whose pairs are adjacent, into `width` buffers of
// m complex values, or back: every row gives or takes one run of 2 * width reals.
template <class T>
void move_block(const DftColumnPairs<T>& side, std::ptrdiff_t first, std::ptrdiff_t width,
                std::ptrdiff_t m, T* buffers, bool into_buffers) {
  T* start = side.base + side.first + 2 * first;
  for (std::ptrdiff_t j = 0; j < m; ++j) {
    T* run = start + j * side.row;
    for (std::ptrdiff_t v = 0; v < width; ++v) {
      T* value = buffers + 2 * (v * m + j);
      if (into_buffers) {
        value[0] = run[2 * v];
        value[1] = run[2 * v + 1];
      } else {
        run[2 * v] = value[0];
        run[2 * v + 1] = value[1];
      }
    }
  }
}

// Transforms `count` columns of `from` into the same columns of `to` (the same pairs in place).
// `d` is the first dimension; its next sub-descriptor and that one's length m go to the kernel.
// With both element steps 1 the columns move in blocks, else one by one; a block or a column is
// written back only after all its kernels succeeded. 0, or the first failing kernel's status.
template <class T>
DftStatus column_pairs(const DftColumnPairs<T>& from, const DftColumnPairs<T>& to, DftDescriptor* d,
                       DftKernel1D* kernel, T* scratch, void* work, std::ptrdiff_t count) {
  DftDescriptor* next = d->next;
  const std::ptrdiff_t m = next->length;
  const auto transform = [&](std::ptrdiff_t columns) {
    for (std::ptrdiff_t v = 0; v < columns; ++v) {
      T* column = scratch + 2 * v * m;
      if (const DftStatus status = kernel(column, column, next, work); status != dft_ok) {
        return status;
      }
    }
    return dft_ok;
  };
  if (from.element == 1 && to.element == 1) {
    for (std::ptrdiff_t first = 0; first < count; first += dft_column_pair_block<T>) {
      const std::ptrdiff_t width = std::min(dft_column_pair_block<T>, count - first);
      move_block(from, first, width, m, scratch, true);
      if (const DftStatus status = transform(width); status != dft_ok) return status;
      move_block(to, first, width, m, scratch, false);
    }
    return dft_ok;
  }
  // Column k's real and imaginary parts are two vectors one element step apart.
  DftMover* mover = dft_movers.of(sizeof(T));
  for (std::ptrdiff_t k = 0; k < count; ++k) {
    mover(from.base + (from.first + 2 * k) * from.element, scratch,
          {m, 2, from.row, from.element, 2, 1});
    if (const DftStatus status = transform(1); status != dft_ok) return status;
    mover(scratch, to.base + (to.first + 2 * k) * to.element, {m, 2, 2, 1, to.row, to.element});
  }
  return dft_ok;
}

// `count` reals from `from` into `to`, each array at its step, by this variant's mover.
template <class T>
void move_reals(const T* from, std::ptrdiff_t from_step, T* to, std::ptrdiff_t to_step,
                std::ptrdiff_t count) {
  dft_movers.of(sizeof(T))(from, to, {count, 1, from_step, 0, to_step, 0});
}

// One real column of a packed plane, from slot `from_slot` of the direction's input into
// `to_slot` of its output.
template <class T>
DftStatus real_column(const DftPackedPlane<T>& p, std::ptrdiff_t from_slot, std::ptrdiff_t to_slot,
                      T* scratch, void* work) {
  DftKernel1D* kernel = real_kernel_of<T>(p.second_, p.forward_);
  if (p.forward_) {
    T* column = p.out_ + from_slot * p.out1_;
    // A CCS column of one row still owns the zero imaginary part of its term 0.
    if (p.n2_ == 1) {
      if (p.ccs_) column[p.out2_] = T{0};
      return dft_ok;
    }
    move_reals(column, p.out2_, scratch, 1, p.n2_);
    if (const DftStatus status = kernel(scratch, scratch, p.second_, work); status != dft_ok) {
      return status;
    }
    move_reals(scratch, 1, column, p.out2_, p.depth_);
    return dft_ok;
  }
  const T* column = p.in_ + from_slot * p.in1_;
  if (p.ccs_ && !p.in_place_) {
    perm_of(column, p.n2_, 2 * p.in2_, p.in2_, scratch);
  } else {
    move_reals(column, p.in2_, scratch, 1, p.depth_);
  }
  if (const DftStatus status = kernel(scratch, scratch, p.second_, work); status != dft_ok) {
    return status;
  }
  move_reals(scratch, 1, p.out_ + to_slot * p.out1_, p.out2_, p.n2_);
  return dft_ok;
}

// The largest power of two not above n >= 1.
std::ptrdiff_t power_below(std::ptrdiff_t n) {
  std::ptrdiff_t power = 1;
  while (2 * power <= n) power *= 2;
  return power;
}

}  // namespace

template <class T, bool Out>
DftStatus zor_dft_real_columns_slice(const DftPackedPlane<T>& p, T* scratch, void* work) {
  if (const DftStatus status = real_column(p, 0, 0, scratch, work); status != dft_ok) {
    return status;
  }
  if (p.nyquist_ < 0) return dft_ok;
  return real_column(p, p.nyquist_, p.forward_ ? p.nyquist_ : p.nyquist_out_, scratch, work);
}

template <class T, bool Forward>
DftStatus zor_dft_fmt_pass(const DftPackedPlane<T>& p, std::ptrdiff_t first, std::ptrdiff_t count,
                           T* scratch, void* work) {
  const DftColumnPairs<T> to{p.out_, p.out1_, p.out2_,
                             (Forward ? p.pair_slot_ : p.pair_slot_out_) + 2 * first};
  const DftColumnPairs<T> from =
      Forward ? to
              : DftColumnPairs<T>{const_cast<T*>(p.in_), p.in1_, p.in2_, p.pair_slot_ + 2 * first};
  return column_pairs<T>(from, to, p.first_, complex_kernel_of<T>(p.second_, Forward), scratch,
                         work, count);
}

template <class T>
DftStatus zor_dft_inner_columns(const DftRealPlane<T>& p, std::ptrdiff_t first,
                                std::ptrdiff_t count, T* scratch, void* work) {
  DftKernel1D* kernel = complex_kernel_of<T>(p.second_, false);
  DftMover* real_mover = dft_movers.of(sizeof(T));
  DftMover* complex_mover = dft_movers.of(2 * sizeof(T));
  const std::ptrdiff_t block = power_below(std::min(p.n1_, dft_real_column_group<T>));
  std::ptrdiff_t done = 0;
  // Whole groups while they last, then the powers of two that sum to the rest.
  for (std::ptrdiff_t group = block; group >= 1; group /= 2) {
    while (count - done >= group) {
      const std::ptrdiff_t column = 1 + first + done;
      complex_mover(p.in_ + 2 * column * p.in1_, scratch, {p.n2_, group, p.in2_, p.in1_, 1, p.n2_});
      for (std::ptrdiff_t j = 0; j < group; ++j) {
        T* values = scratch + 2 * j * p.n2_;
        if (const DftStatus status = kernel(values, values, p.second_, work); status != dft_ok) {
          return status;
        }
      }
      // Real and imaginary parts to their two slots of every row.
      for (std::ptrdiff_t j = 0; j < group; ++j) {
        real_mover(scratch + 2 * j * p.n2_, p.rows_ + p.inner_slot(column + j) * p.t1_,
                   {p.n2_, 2, 2, 1, p.t2_, p.t1_});
      }
      done += group;
      if (group != block) break;
    }
  }
  return dft_ok;
}

template <class T>
DftStatus zor_dft_backward_rows(const DftRealPlane<T>& p, std::ptrdiff_t first,
                                std::ptrdiff_t count, T* scratch, void* work) {
  DftKernel1D* kernel = real_kernel_of<T>(p.first_, false);
  const DftRealKernels<T>& library = real_kernels<T>();
  if (p.out1_ == 1 && kernel == library.backward) {
    return library.backward_rows(p.rows_ + first * p.t2_, p.t2_, p.out_ + first * p.out2_, p.out2_,
                                 count, p.first_, work);
  }
  for (std::ptrdiff_t r = first; r < first + count; ++r) {
    T* row = p.out_ + r * p.out2_;
    DftStatus status;
    if (p.out1_ == 1) {
      status = kernel(p.rows_ + r * p.t2_, row, p.first_, work);
    } else {
      if (p.in_place_) {
        std::copy(p.rows_ + r * p.t2_, p.rows_ + r * p.t2_ + 2 * p.h_, scratch);
      } else {
        move_reals(row, p.out1_, scratch, 1, p.n1_);
      }
      status = kernel(scratch, scratch, p.first_, work);
      if (status == dft_ok) move_reals(scratch, 1, row, p.out1_, p.n1_);
    }
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

#define ZOR_PLANE_PASSES_OF(T)                                       \
  template DftPackedColumns<T> zor_dft_real_columns_slice<T, true>;  \
  template DftPackedColumns<T> zor_dft_real_columns_slice<T, false>; \
  template DftPackedPairs<T> zor_dft_fmt_pass<T, true>;              \
  template DftPackedPairs<T> zor_dft_fmt_pass<T, false>;             \
  template DftRealPlanePass<T> zor_dft_inner_columns<T>;             \
  template DftRealPlanePass<T> zor_dft_backward_rows<T>;
ZOR_PLANE_PASSES_OF(float)
ZOR_PLANE_PASSES_OF(double)
#undef ZOR_PLANE_PASSES_OF

}  // namespace zor::dft::ZOR_VARIANT
