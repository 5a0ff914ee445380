// The column pass, the row pass and the serial compute of the four-step method, per variant.
//
// The column pass multiplies element r of transformed column c by W(r, c) = S conj(D) forward and
// conj(S) D backward, from the sum entry S = E(r + c) and the difference entry D = E(|c - r|) of
// the plan's chirp. Where W is formed first and where the value meets the two entries in turn is
// fixed per path, since the two round differently.
#include <cstdlib>

#include "dft/backends/four_step.h"
#include "dft/copy/movers.h"
#include "simd/pack.h"
#include "transpose/imatcopy.h"
#include "transpose/scale.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// The AVX-512 and AVX2 members of double precision move 4 columns or rows at a time and form the
// twiddle first in whole tiles; every other member moves 8 and multiplies by the two entries in
// turn in the work-area path.
template <class T>
struct Traits {
  static constexpr bool wide =
      sizeof(T) == 8 && (this_variant == Variant::v1 || this_variant == Variant::v2);
  static constexpr int batch = wide ? 4 : 8;
  static constexpr bool tiles_form_factor =
      this_variant == Variant::v1 || this_variant == Variant::v2;
};

// No std:: template here: the linker keeps one copy of each for every variant.
ZOR_INLINE std::ptrdiff_t at_most(std::ptrdiff_t a, std::ptrdiff_t b) { return a < b ? a : b; }

template <class T>
struct Cx {
  T re;
  T im;
};

template <class T>
using Lane = simd::Pack<T, sizeof(T)>;

// a * b, and a * conj(b), each part with one rounding on the variants that fuse.
template <class T>
ZOR_INLINE Cx<T> mul(Cx<T> a, Cx<T> b) {
  const Lane<T> ar{a.re}, ai{a.im}, br{b.re}, bi{b.im};
  const Lane<T> re = ar * br - rounded(ai * bi);
  const Lane<T> im = ai * br + rounded(ar * bi);
  return {re.native, im.native};
}

template <class T>
ZOR_INLINE Cx<T> mul_conj(Cx<T> a, Cx<T> b) {
  const Lane<T> ar{a.re}, ai{a.im}, br{b.re}, bi{b.im};
  const Lane<T> re = ar * br + rounded(ai * bi);
  const Lane<T> im = ai * br - rounded(ar * bi);
  return {re.native, im.native};
}

template <class T>
ZOR_INLINE Cx<T> conj(Cx<T> a) {
  return {a.re, -a.im};
}

template <class T>
ZOR_INLINE const Cx<T>* chirp(const DftFourStepPlan* plan) {
  return static_cast<const Cx<T>*>(plan->twiddles) + twiddle_pad<T>;
}

// The twiddle, formed first.
template <class T>
ZOR_INLINE Cx<T> factor(Cx<T> s, Cx<T> d, bool forward) {
  return forward ? mul_conj(s, d) : mul_conj(d, s);
}

// The value times the two entries in turn.
template <class T>
ZOR_INLINE Cx<T> in_turn(Cx<T> v, Cx<T> s, Cx<T> d, bool forward) {
  return forward ? mul_conj(mul(v, s), d) : mul_conj(mul(v, d), s);
}

template <class T>
DftMover* mover() {
  return sizeof(T) == 8 ? dft_movers.items_16 : dft_movers.items_8;
}

// Copies `count` vectors of n elements, `stride` apart in the data, into rows `ld` apart.
template <class T>
void gather(std::ptrdiff_t n, std::ptrdiff_t count, Cx<T>* rows, std::ptrdiff_t ld,
            const Cx<T>* data, std::ptrdiff_t stride) {
  mover<T>()(data, rows, {n, count, stride, 1, 1, ld});
}

template <class T>
void scatter(std::ptrdiff_t n, std::ptrdiff_t count, const Cx<T>* rows, std::ptrdiff_t ld,
             Cx<T>* data, std::ptrdiff_t stride) {
  mover<T>()(rows, data, {n, count, 1, ld, stride, 1});
}

// Work-area layout: scratch column j (global column c0 + j) times its twiddles, into row r of
// the destination. Whole tiles of 4 rows and 2 columns form the twiddle first on the members that
// say so; everything else meets the two entries in turn.
template <class T>
void twiddle_store(std::ptrdiff_t ncols, std::ptrdiff_t n1, const Cx<T>* scratch,
                   std::ptrdiff_t ld1, Cx<T>* destination, std::ptrdiff_t ld2,
                   const DftFourStepPlan* plan, std::ptrdiff_t c0, bool forward) {
  const Cx<T>* e = chirp<T>(plan);
  const auto element = [&](std::ptrdiff_t r, std::ptrdiff_t j, bool whole_tile) {
    const std::ptrdiff_t c = c0 + j;
    const Cx<T> v = scratch[j * ld1 + r];
    const Cx<T> s = e[c + r];
    const Cx<T> d = e[std::abs(c - r)];
    destination[r * ld2 + j] = whole_tile && Traits<T>::tiles_form_factor
                                   ? mul(v, factor(s, d, forward))
                                   : in_turn(v, s, d, forward);
  };
  const std::ptrdiff_t full_rows = n1 / 4 * 4;
  const std::ptrdiff_t pairs = ncols / 2 * 2;
  for (std::ptrdiff_t r0 = 0; r0 < full_rows; r0 += 4) {
    for (std::ptrdiff_t r = r0; r < r0 + 4; ++r) {
      for (std::ptrdiff_t j = 0; j < ncols; ++j) element(r, j, j < pairs);
    }
  }
  for (std::ptrdiff_t r = full_rows; r < n1; ++r) {
    for (std::ptrdiff_t j = 0; j < ncols; ++j) element(r, j, false);
  }
}

// Column c of n1 values, multiplied in place by its twiddles formed first.
template <class T>
void twiddle_column(Cx<T>* to, const Cx<T>* from, std::ptrdiff_t n1, const DftFourStepPlan* plan,
                    std::ptrdiff_t c, bool forward) {
  const Cx<T>* e = chirp<T>(plan);
  for (std::ptrdiff_t r = 0; r < n1; ++r) {
    to[r] = mul(from[r], factor(e[c + r], e[std::abs(c - r)], forward));
  }
}

template <class T>
DftStatus step1(const DftDescriptor* d, const DftFourStepPlan* plan, const T* source_parts,
                T* destination_parts, DftKernel1D* kernel, std::ptrdiff_t count, void* inner_work,
                std::ptrdiff_t first, int direction) {
  constexpr std::ptrdiff_t batch = Traits<T>::batch;
  const auto* source = reinterpret_cast<const Cx<T>*>(source_parts);
  auto* destination = reinterpret_cast<Cx<T>*>(destination_parts);
  const std::ptrdiff_t n1 = plan->n1;
  const std::ptrdiff_t n2 = plan->n2;
  const std::ptrdiff_t ld1 = plan->ld1;
  const bool forward = direction == 1;
  DftDescriptor* inner = plan->inner1;

  // In place, the caller has made the columns contiguous: they are transformed where they stand.
  if (plan->avoid_workspace && d->placement == dft_in_place) {
    auto* data = const_cast<Cx<T>*>(source);
    for (std::ptrdiff_t o = 0; o < count; o += batch) {
      const std::ptrdiff_t k = at_most(batch, count - o);
      for (std::ptrdiff_t j = 0; j < k; ++j) {
        Cx<T>* column = data + (o + j) * n1;
        if (const DftStatus status = kernel(column, column, inner, inner_work); status != dft_ok) {
          return status;
        }
      }
      for (std::ptrdiff_t j = 0; j < k; ++j) {
        Cx<T>* column = data + (o + j) * n1;
        twiddle_column(column, column, n1, plan, first + o + j, forward);
      }
    }
    return dft_ok;
  }

  DftScratch scratch(at_most(count, batch) * ld1 * sizeof(Cx<T>), 4096);
  if (!scratch.get()) return dft_no_memory;
  auto* columns = static_cast<Cx<T>*>(scratch.get());
  // The work-area path transforms every column whatever fails; the column layout stops at once.
  int failed = dft_ok;
  for (std::ptrdiff_t o = 0; o < count; o += batch) {
    const std::ptrdiff_t k = at_most(batch, count - o);
    gather(n1, k, columns, ld1, source + o, n2);
    for (std::ptrdiff_t j = 0; j < k; ++j) {
      Cx<T>* column = columns + j * ld1;
      const DftStatus status = kernel(column, column, inner, inner_work);
      if (status != dft_ok && plan->avoid_workspace) return status;
      failed |= status;
    }
    if (!plan->avoid_workspace) {
      twiddle_store(k, n1, columns, ld1, destination + o, plan->ld2, plan, first + o, forward);
    } else {
      for (std::ptrdiff_t j = 0; j < k; ++j) {
        twiddle_column(destination + (o + j) * n1, columns + j * ld1, n1, plan, first + o + j,
                       forward);
      }
    }
  }
  return static_cast<DftStatus>(failed);
}

template <class T>
void scale_row(Cx<T>* row, std::ptrdiff_t n, T scale) {
  if (scale != T(1)) transpose::ZOR_VARIANT::scaling<T>.scale_complex(n, scale, &row->re, 1);
}

template <class T>
DftStatus step4(T* data_parts, std::ptrdiff_t stride, std::ptrdiff_t n2, std::ptrdiff_t ld2,
                DftKernel1D* kernel, std::ptrdiff_t count, DftDescriptor* inner, void* inner_work,
                T scale) {
  constexpr std::ptrdiff_t batch = Traits<T>::batch;
  auto* data = reinterpret_cast<Cx<T>*>(data_parts);
  DftScratch buffer(at_most(count, batch) * ld2 * sizeof(Cx<T>), 4096);
  if (!buffer.get()) return dft_no_memory;
  auto* rows = static_cast<Cx<T>*>(buffer.get());
  for (std::ptrdiff_t t0 = 0; t0 < count; t0 += batch) {
    const std::ptrdiff_t b = at_most(batch, count - t0);
    gather(n2, b, rows, ld2, data + t0, stride);
    for (std::ptrdiff_t j = 0; j < b; ++j) {
      Cx<T>* row = rows + j * ld2;
      if (const DftStatus status = kernel(row, row, inner, inner_work); status != dft_ok) {
        return status;
      }
      scale_row(row, n2, scale);
    }
    scatter(n2, b, rows, ld2, data + t0, stride);
  }
  return dft_ok;
}

template <class T>
DftKernel1D* inner_kernel(const DftDescriptor* inner, bool forward) {
  if constexpr (sizeof(T) == 8) {
    return forward ? inner->kernel1d_fwd_z : inner->kernel1d_bwd_z;
  } else {
    return forward ? inner->kernel1d_fwd_c : inner->kernel1d_bwd_c;
  }
}

// The column pass over all n2 columns, then the rows, into `work` in the work-area layout, the
// output in the column layout (`work` is y), or the transposed data in place (`work` is null).
template <class T, bool Forward>
DftStatus passes(DftDescriptor* d, DftFourStepPlan* plan, Cx<T>* x, Cx<T>* y, Cx<T>* work,
                 T scale) {
  constexpr int direction = Forward ? 1 : -1;
  const std::ptrdiff_t n1 = plan->n1;
  const std::ptrdiff_t n2 = plan->n2;
  const std::ptrdiff_t ld2 = plan->ld2;
  const bool avoid = plan->avoid_workspace != 0;
  {
    DftScratch inner_work(plan->inner1->work_size, 4096);
    if (inner_work.failed()) return dft_no_memory;
    const DftStatus status =
        step1<T>(d, plan, &x->re, work ? &work->re : nullptr,
                 inner_kernel<T>(plan->inner1, Forward), n2, inner_work.get(), 0, direction);
    if (status != dft_ok) return status;
  }
  DftScratch inner_work(plan->inner2->work_size, 4096);
  if (inner_work.failed()) return dft_no_memory;
  DftKernel1D* kernel = inner_kernel<T>(plan->inner2, Forward);
  if (avoid) {
    return step4<T>(&y->re, n1, n2, ld2, kernel, n1, plan->inner2, inner_work.get(), scale);
  }
  constexpr std::ptrdiff_t batch = Traits<T>::batch;
  for (std::ptrdiff_t k1 = 0; k1 < n1; ++k1) {
    Cx<T>* row = work + k1 * ld2;
    if (const DftStatus status = kernel(row, row, plan->inner2, inner_work.get());
        status != dft_ok) {
      return status;
    }
    scale_row(row, n2, scale);
    if ((k1 + 1) % batch == 0) {
      scatter(n2, batch, work + (k1 + 1 - batch) * ld2, ld2, y + (k1 + 1 - batch), n1);
    }
  }
  if (const std::ptrdiff_t r = n1 % batch; r != 0) {
    scatter(n2, r, work + (n1 - r) * ld2, ld2, y + (n1 - r), n1);
  }
  return dft_ok;
}

// The whole transform on the calling thread: the column pass over all n2 columns, then the rows.
template <class T, bool Forward>
DftStatus serial(const void* in, void* out, DftDescriptor* d, void*) {
  auto* plan = static_cast<DftFourStepPlan*>(d->fourstep_plan);
  if (!plan) return dft_internal_error;
  const T scale = sizeof(T) == 8 ? T(Forward ? d->scale_forward : d->scale_backward)
                                 : T(Forward ? d->scale_forward_f : d->scale_backward_f);
  auto* x = const_cast<Cx<T>*>(static_cast<const Cx<T>*>(in));
  auto* y = d->placement == dft_in_place ? x : static_cast<Cx<T>*>(out);
  if (plan->avoid_workspace) {
    Cx<T>* work = nullptr;
    if (d->placement == dft_in_place) {
      transpose::zor_trans_imatcopy_transpose<T>(&x->re, plan->n2, plan->n1);
    } else {
      work = y;
    }
    return passes<T, Forward>(d, plan, x, y, work, scale);
  }
  const DftFourStepWorkArea area(plan, sizeof(Cx<T>));
  if (!area.get()) return dft_no_memory;
  return passes<T, Forward>(d, plan, x, y, static_cast<Cx<T>*>(area.get()), scale);
}

template <class T>
constexpr DftFourStepKernels<T> four_step_kernels_of = {step1<T>, step4<T>, serial<T, true>,
                                                        serial<T, false>, Traits<T>::batch};

}  // namespace

template <>
constinit DftFourStepKernels<float> four_step_kernels<float> = four_step_kernels_of<float>;
template <>
constinit DftFourStepKernels<double> four_step_kernels<double> = four_step_kernels_of<double>;

}  // namespace zor::dft::ZOR_VARIANT
