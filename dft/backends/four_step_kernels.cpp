// The column pass, the row pass and the serial compute of the four-step method, per variant.
//
// The column pass multiplies element r of transformed column c by W(r, c) = S conj(D) forward and
// conj(S) D backward, from the sum entry S = E(r + c) and the difference entry D = E(|c - r|) of
// the plan's chirp. Where W is formed first and where the value meets the two entries in turn is
// fixed per path, since the two round differently.
#include <cstdlib>

#include "dft/backends/four_step.h"
#include "dft/copy/movers.h"
#include "simd/complex.h"
#include "simd/memory.h"
#include "transpose/imatcopy.h"
#include "transpose/scale.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// How an element of the work-area store meets its two entries.
enum class Form {
  factor_first,  // v × W
  in_turn,       // (v × S) × conj(D) forward, (v × D) × conj(S) backward
  // Forward (v × conj(D)) × S, backward v × (D × conj(S)): the rows below the last whole block
  // of rows in a last batch of 2 or 4 columns, where the narrow members round so.
  leftover,
  // v × W with W = S × conj(D) forward and its conjugate backward, which rounds otherwise than
  // D × conj(S): AVX-512's whole batches.
  conjugated_factor,
};

// The AVX-512 and AVX2 members move 4 double or 8 single columns at a time and form the twiddle
// first in whole tiles of 4 rows and as many columns as half a 256-bit vector holds complex
// values; their edges meet the two entries in turn. The other members take 8 double or 16 single
// columns and meet the entries in turn everywhere, the single ones with the leftover form in the
// last rows of a short last batch.
template <class T>
struct Traits {
  static constexpr bool wide = this_variant == Variant::v1 || this_variant == Variant::v2;
  static constexpr bool single = sizeof(T) == 4;
  static constexpr int batch = (wide ? 4 : 8) * (single ? 2 : 1);
  static constexpr Form tiles = wide ? Form::factor_first : Form::in_turn;
  static constexpr bool leftover_rows = single && !wide;
  // AVX-512 stores a whole batch by columns of its own: every row with the twiddle formed first,
  // backward as the conjugate of the forward one in whole blocks of 8 rows of single values and
  // in double precision.
  static constexpr bool whole_batches = this_variant == Variant::v1;
};

// The tiles' vectors: one row of a tile, its columns side by side.
template <class T>
using Row = simd::Pack<T, (simd::vector_bytes < 32 ? simd::vector_bytes : 32)>;
template <class T>
inline constexpr int tile_columns = Row<T>::lanes / 2;

// No std:: template here: the linker keeps one copy of each for every variant.
ZOR_INLINE std::ptrdiff_t at_most(std::ptrdiff_t a, std::ptrdiff_t b) { return a < b ? a : b; }

template <class T>
struct Cx {
  T re;
  T im;
};

using simd::multiply;
using simd::multiply_conjugate;

template <simd::IsPack V>
ZOR_INLINE V conjugated(V w) {
  return simd::flip_imaginary(w);
}

template <class C>
ZOR_INLINE C conjugated(C w) {
  return {w.re, -w.im};
}

// The twiddle of a value from its sum and difference entries, for scalars and vectors alike.
template <Form form, class C>
ZOR_INLINE C twiddled(C v, C s, C d, bool forward) {
  if constexpr (form == Form::factor_first) {
    return multiply(v, forward ? multiply_conjugate(s, d) : multiply_conjugate(d, s));
  } else if constexpr (form == Form::conjugated_factor) {
    const C w = multiply_conjugate(s, d);
    return multiply(v, forward ? w : conjugated(w));
  } else if constexpr (form == Form::in_turn) {
    return forward ? multiply_conjugate(multiply(v, s), d) : multiply_conjugate(multiply(v, d), s);
  } else {
    return forward ? multiply(multiply_conjugate(v, d), s) : multiply(v, multiply_conjugate(d, s));
  }
}

template <class T>
ZOR_INLINE const Cx<T>* chirp(const DftFourStepPlan* plan) {
  return static_cast<const Cx<T>*>(plan->twiddles) + twiddle_pad<T>;
}

template <class T>
ZOR_INLINE Row<T> load_row(const Cx<T>* from) {
  return Row<T>::load(&from->re);
}

template <class T>
ZOR_INLINE void store_row(Cx<T>* to, Row<T> value) {
  simd::store(&to->re, value);
}

// The difference entries E(|c + j - r|), j = 0 ... L - 1, of a row of a tile: ascending from
// E(c - r) on or above the diagonal (reaching into the mirrored entries just above it), else
// descending from E(r - c).
template <class T>
ZOR_INLINE Row<T> differences(const Cx<T>* e, std::ptrdiff_t c_minus_r, bool above) {
  if (above) return load_row(e + c_minus_r);
  return simd::reverse<2>(load_row(e - c_minus_r - (tile_columns<T> - 1)));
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

// Rows r0 ... r0 + 3 and scratch columns j0 ... j0 + L - 1 (global column c0 + j0 on), read down
// the columns, turned into rows in registers and stored along the destination's rows. Whether a
// tile lies on or above the diagonal is settled once, from its first row.
template <class T, Form form>
ZOR_INLINE void tile(const Cx<T>* scratch, std::ptrdiff_t ld1, Cx<T>* destination,
                     std::ptrdiff_t ld2, const Cx<T>* e, std::ptrdiff_t c, std::ptrdiff_t r0,
                     bool forward) {
  constexpr int columns = tile_columns<T>;
  const bool above = c >= r0;
  ZOR_UNROLL
  for (int group = 0; group < 4; group += columns) {
    Row<T> rows[columns];
    ZOR_UNROLL
    for (int j = 0; j < columns; ++j) rows[j] = load_row(scratch + j * ld1 + r0 + group);
    if constexpr (columns > 1) simd::transpose<2>(rows);
    ZOR_UNROLL
    for (int i = 0; i < columns; ++i) {
      const std::ptrdiff_t r = r0 + group + i;
      const Row<T> s = load_row(e + c + r);
      const Row<T> d = differences(e, c - r, above);
      store_row(destination + r * ld2, twiddled<form>(rows[i], s, d, forward));
    }
  }
}

// Work-area layout: scratch column j (global column c0 + j) times its twiddles, into row r of
// the destination. Whole tiles of 4 rows come first, row block by row block, then the rows below
// them; columns that fill no tile, and those rows, are done one element at a time.
template <class T>
void twiddle_store(std::ptrdiff_t ncols, std::ptrdiff_t n1, const Cx<T>* scratch,
                   std::ptrdiff_t ld1, Cx<T>* destination, std::ptrdiff_t ld2,
                   const DftFourStepPlan* plan, std::ptrdiff_t c0, bool forward) {
  constexpr std::ptrdiff_t columns = tile_columns<T>;
  const Cx<T>* e = chirp<T>(plan);
  const auto element = [&](std::ptrdiff_t r, std::ptrdiff_t j, auto form) ZOR_INLINED {
    const std::ptrdiff_t c = c0 + j;
    destination[r * ld2 + j] = twiddled<decltype(form)::value>(scratch[j * ld1 + r], e[c + r],
                                                               e[std::abs(c - r)], forward);
  };
  constexpr std::integral_constant<Form, Form::in_turn> in_turn;
  constexpr std::integral_constant<Form, Form::leftover> leftover;
  const std::ptrdiff_t full_rows = n1 / 4 * 4;
  const std::ptrdiff_t full_columns = ncols / columns * columns;
  if (Traits<T>::whole_batches && ncols == Traits<T>::batch) {
    const auto whole = [&](auto form) {
      for (std::ptrdiff_t r0 = 0; r0 < full_rows; r0 += 4) {
        for (std::ptrdiff_t j0 = 0; j0 < ncols; j0 += columns) {
          tile<T, decltype(form)::value>(scratch + j0 * ld1, ld1, destination + j0, ld2, e, c0 + j0,
                                         r0, forward);
        }
      }
      for (std::ptrdiff_t r = full_rows; r < n1; ++r) {
        for (std::ptrdiff_t j = 0; j < ncols; ++j) element(r, j, form);
      }
    };
    if (sizeof(T) == 4 && n1 % 8 != 0) {
      whole(std::integral_constant<Form, Form::factor_first>{});
    } else {
      whole(std::integral_constant<Form, Form::conjugated_factor>{});
    }
    return;
  }
  for (std::ptrdiff_t r0 = 0; r0 < full_rows; r0 += 4) {
    // The destination rows lie a page or more apart, beyond the reach of the prefetchers.
    for (std::ptrdiff_t r = r0 + 16; r < r0 + 20 && r < n1; ++r) {
      simd::prefetch_for_writing(destination + r * ld2);
    }
    for (std::ptrdiff_t j0 = 0; j0 < full_columns; j0 += columns) {
      tile<T, Traits<T>::tiles>(scratch + j0 * ld1, ld1, destination + j0, ld2, e, c0 + j0, r0,
                                forward);
    }
    for (std::ptrdiff_t r = r0; r < r0 + 4; ++r) {
      for (std::ptrdiff_t j = full_columns; j < ncols; ++j) {
        element(r, j, in_turn);
      }
    }
  }
  if (Traits<T>::leftover_rows && (ncols == 2 || ncols == 4)) {
    for (std::ptrdiff_t r = full_rows; r < n1; ++r) {
      for (std::ptrdiff_t j = 0; j < ncols; ++j) element(r, j, leftover);
    }
    return;
  }
  for (std::ptrdiff_t r = full_rows; r < n1; ++r) {
    for (std::ptrdiff_t j = 0; j < ncols; ++j) element(r, j, in_turn);
  }
}

// Column c of n1 values, multiplied by its twiddles formed first: a vector of consecutive rows at
// a time, their difference entries descending from E(c - r) on or above the diagonal.
template <class T>
void twiddle_column(Cx<T>* to, const Cx<T>* from, std::ptrdiff_t n1, const DftFourStepPlan* plan,
                    std::ptrdiff_t c, bool forward) {
  constexpr std::ptrdiff_t step = tile_columns<T>;
  const Cx<T>* e = chirp<T>(plan);
  std::ptrdiff_t r = 0;
  for (; r + step <= n1; r += step) {
    const Row<T> d =
        c >= r ? simd::reverse<2>(load_row(e + c - r - (step - 1))) : load_row(e + r - c);
    store_row(to + r,
              twiddled<Form::factor_first>(load_row(from + r), load_row(e + c + r), d, forward));
  }
  for (; r < n1; ++r) {
    to[r] = twiddled<Form::factor_first>(from[r], e[c + r], e[std::abs(c - r)], forward);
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

  DftScratch scratch(at_most(count, batch) * ld1 * sizeof(Cx<T>));
  if (!scratch.get()) return dft_no_memory;
  auto* columns = reinterpret_cast<Cx<T>*>(scratch.get());
  // The work-area path transforms every column whatever fails and keeps the first failure; the
  // column layout stops at once.
  DftStatus failed = dft_ok;
  for (std::ptrdiff_t o = 0; o < count; o += batch) {
    const std::ptrdiff_t k = at_most(batch, count - o);
    gather(n1, k, columns, ld1, source + o, n2);
    for (std::ptrdiff_t j = 0; j < k; ++j) {
      Cx<T>* column = columns + j * ld1;
      const DftStatus status = kernel(column, column, inner, inner_work);
      if (status != dft_ok && plan->avoid_workspace) return status;
      if (failed == dft_ok) failed = status;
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
  return failed;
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
  DftScratch buffer(at_most(count, batch) * ld2 * sizeof(Cx<T>));
  if (!buffer.get()) return dft_no_memory;
  auto* rows = reinterpret_cast<Cx<T>*>(buffer.get());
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
    DftScratch inner_work(plan->inner1->work_size);
    if (inner_work.failed()) return dft_no_memory;
    const DftStatus status =
        step1<T>(d, plan, &x->re, work ? &work->re : nullptr,
                 inner_kernel<T>(plan->inner1, Forward), n2, inner_work.get(), 0, direction);
    if (status != dft_ok) return status;
  }
  DftScratch inner_work(plan->inner2->work_size);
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
  const T scale = zor_dft_scale_of<T>(d, Forward);
  auto* x = const_cast<Cx<T>*>(static_cast<const Cx<T>*>(in));
  auto* y = d->placement == dft_in_place ? x : static_cast<Cx<T>*>(out);
  if (plan->avoid_workspace) {
    Cx<T>* work = nullptr;
    if (d->placement == dft_in_place) {
      transpose::zor_trans_imatcopy<T>('C', 'T', plan->n2, plan->n1, {1, 0},
                                       reinterpret_cast<transpose::Complex<T>*>(x), plan->n2,
                                       plan->n1);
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
constinit const DftFourStepKernels<float> four_step_kernels_by_precision<float>::value =
    four_step_kernels_of<float>;
template <>
constinit const DftFourStepKernels<double> four_step_kernels_by_precision<double>::value =
    four_step_kernels_of<double>;

}  // namespace zor::dft::ZOR_VARIANT
