// The compute entries: each repeats the init's route from the record alone. Lengths up to 16 run
// one codelet; longer ones take a work buffer once, run their route, scale and release the buffer.
#include <cstdint>
#include <limits>

#include "primitives/call.h"
#include "primitives/dft.h"
#include "primitives/factor_driver.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/real_driver.h"
#include "primitives/vector.h"
#include "simd/inline.h"

namespace zor::primitives {

namespace {

// Screens a call's record and data pointers before any route is chosen; the route, the buffer and
// the transform follow only on `ok`. The null test of the record comes first because the kind test
// reads through it. The kind is compared with that of T and the storage together, so a record made
// for the other storage is refused before the data is looked at. With no data arguments the fold
// over `||` is false, which lets the route queries further down check the record alone.
template <class T, class... Data>
VrxStatus check(const VrxDftSpec<T>* spec, VrxStorage storage, const Data*... data) {
  if (!spec) return VrxStatus::null_pointer;
  if (spec->kind != kind_id<T>(storage)) return VrxStatus::wrong_kind;
  if ((... || !data)) return VrxStatus::null_pointer;
  return VrxStatus::ok;
}

// The statuses that leave the destination as it was: the reorderings of the layouts then skip it.
bool untouched(VrxStatus status) {
  // Any other failure may come after part of the destination was written, so it does not count as
  // untouched and the reordering still runs on it.
  return status == VrxStatus::null_pointer || status == VrxStatus::wrong_kind ||
         status == VrxStatus::no_memory;
}

// The direction as the direct and Bluestein kernels take it. No argument carries T, so the calls
// have to name it.
template <class T>
std::int32_t sign(VrxDirection direction) {
  return direction == VrxDirection::forward ? 1 : -1;
}

// The routes of a complex record past the entries' checks, one function for each direction, so
// that a caller that keeps the record can choose its route once.

// Up to 16 points: one codelet, whose scaled form takes the record's factor.
template <class T, VrxDirection direction, bool Scaled>
VrxStatus codelet_route(const T* src, T* dst, const VrxDftSpec<T>* spec, void*) {
  // `Scaled` has to agree with what the record asks of this direction. The route does not test
  // that again: complex_route settles it when it picks the instantiation.
  const VrxCdlDftTable<T>& codelets = *vrx_kernels<T>->codelets;
  // Length n sits in slot n - 1: one point in slot 0, 16 points in slot 15. A longer record would
  // index past the slots, which is why has_codelets guards the choice of this route.
  const int slot = spec->length - 1;
  constexpr bool forward = direction == VrxDirection::forward;
  if constexpr (Scaled) {
    (forward ? codelets.complex_fwd_scaled : codelets.complex_bwd_scaled)[slot](src, dst,
                                                                                spec->scale);
  } else {
    (forward ? codelets.complex_fwd : codelets.complex_bwd)[slot](src, dst);
  }
  return VrxStatus::ok;
}

// A power-of-two record's engine call on its work: none, the caller's, or a buffer of its own.
template <class T, class Engine>
ZOR_INLINE VrxStatus on_engine_work(const VrxDftSpec<T>* spec, void* buffer, Engine engine) {
  // Without work, or on the caller's, the call ends with a jump to the engine.
  if (spec->work_bytes <= 0) return engine(nullptr);
  // No CallBuffer is made on this path, so nothing is left to release after the engine and its
  // call can be the function's last act.
  if (buffer) return engine(align64(static_cast<std::byte*>(buffer)));
  // The null second argument asks for a buffer of the call's own. It is a local, so it outlives
  // the engine call in the return below and is released after it.
  const CallBuffer<T> work(*spec, nullptr);
  if (work.failed()) return VrxStatus::no_memory;
  return engine(work.bytes());
}

// A power of two: its engine, which scales.
template <class T, VrxDirection direction>
VrxStatus engine_route(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  // The engine is picked before the work is arranged, so the lambda below captures a plain pointer
  // and both directions share on_engine_work.
  auto* const engine =
      direction == VrxDirection::forward ? kernels.fft->fwd_c2c : kernels.fft->inv_c2c;
  return on_engine_work(spec, buffer,
                        [&](void* work) { return engine(src, dst, spec->fft_spec, work); });
}

// The lengths without a factor plan: a direct table, else Bluestein's.
template <class T, VrxDirection direction>
VrxStatus unfactored_route(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const std::int32_t n = spec->length;
  // A caller's buffer or, where that is null, one of the call's own. It stays in scope through the
  // scaling and goes on every return.
  const CallBuffer<T> work(*spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  // The direct kernel reports nothing, so `ok` stands for it; Bluestein's form gives a status of
  // its own.
  VrxStatus status = VrxStatus::ok;
  if (spec->direct_table) {
    kernels.direct_c2c(src, dst, n, sign<T>(direction), spec->direct_table, work.get());
  } else {
    status = kernels.bluestein_c2c(*spec, src, dst, n, sign<T>(direction), work.get());
  }
  // A failed transform is left unscaled. The count is in scalars, two to a complex value, so 20
  // points scale 40 of them.
  if (status == VrxStatus::ok) scale(*spec, direction, dst, 2 * n);
  return status;
}

// Picks the route from the record and the kernels alone, so the answer for a record can be kept
// and used for many calls. The order of the tests matters, since a length can pass more than one:
// 8 points are a power of two but go to their codelet, while 1024 points fall through to the
// engine. The factor routes are asked about last, once a plan is known to exist.
template <class T, VrxDirection direction>
ZOR_INLINE VrxComplexRoute<T>* complex_route(const VrxDftSpec<T>& spec) {
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  if (has_codelets(kernels, VrxStorage::complex, spec.length)) {
    return scaled(spec, direction) ? codelet_route<T, direction, true>
                                   : codelet_route<T, direction, false>;
  }
  if (spec.is_pow2) return engine_route<T, direction>;
  if (!spec.plan.plan_present) return unfactored_route<T, direction>;
  // This route is preferred to the general factor route wherever the stages offer it for the plan.
  // rows_route and vrx_dft_kernel_call_c2c tell the two apart by comparing the function returned
  // here.
  if (vrx_factor_first_and_last(*kernels.stages, direction, spec.plan)) {
    return vrx_first_and_last_route<T, direction>;
  }
  // The form is known only at run time but is a template argument of the route. The helper calls
  // the lambda with the form as a constant, so each form yields the address of its own
  // instantiation.
  return vrx_in_work_form(vrx_factor_work_form(*kernels.stages, direction, spec.plan),
                          []<VrxWorkForm form>() -> VrxComplexRoute<T>* {
                            return vrx_factor_route<T, direction, form>;
                          });
}

// The checked single transform of one direction. The check has to come before the route is chosen,
// because complex_route takes the record by reference and reads it at once.
template <class T, VrxDirection direction>
VrxStatus complex_transform(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  if (const VrxStatus status = check(spec, VrxStorage::complex, src, dst);
      status != VrxStatus::ok) {
    return status;
  }
  return complex_route<T, direction>(*spec)(src, dst, spec, buffer);
}

// The split counterpart of complex_transform. It has no route function to hand out, so the
// direction is an ordinary argument and the whole choice is made inside, in the same order:
// codelet, power of two, factor plan, direct table, Bluestein.
template <class T>
VrxStatus split_transform(VrxDirection direction, const T* src_re, const T* src_im, T* dst_re,
                          T* dst_im, const VrxDftSpec<T>* spec, void* buffer) {
  if (const VrxStatus status = check(spec, VrxStorage::split, src_re, src_im, dst_re, dst_im);
      status != VrxStatus::ok) {
    return status;
  }
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const std::int32_t n = spec->length;
  const bool forward = direction == VrxDirection::forward;
  if (has_codelets(kernels, VrxStorage::split, n)) {
    const VrxCdlDftTable<T>& codelets = *kernels.codelets;
    // The table has separate scaled and plain forms, so the scale is applied inside the codelet
    // and these lengths need no pass over the output.
    if (scaled(*spec, direction)) {
      (forward ? codelets.split_fwd_scaled : codelets.split_bwd_scaled)[n - 1](
          src_re, src_im, dst_re, dst_im, spec->scale);
    } else {
      (forward ? codelets.split_fwd : codelets.split_bwd)[n - 1](src_re, src_im, dst_re, dst_im);
    }
    return VrxStatus::ok;
  }
  const CallBuffer<T> work(*spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  if (spec->is_pow2) {
    // The engine's status is returned as it is. Falling through to the scaling below would apply
    // the record's factor a second time.
    return (forward ? kernels.fft->fwd_split : kernels.fft->inv_split)(
        src_re, src_im, dst_re, dst_im, spec->fft_spec, work.bytes());
  }
  // The factor driver and the direct kernel report no status, so only Bluestein's branch can
  // change this.
  VrxStatus status = VrxStatus::ok;
  if (spec->plan.plan_present) {
    vrx_dft_factor_split(*kernels.stages, direction, *spec, src_re, src_im, dst_re, dst_im,
                         work.bytes());
  } else if (spec->direct_table) {
    kernels.direct_split(src_re, src_im, dst_re, dst_im, n, sign<T>(direction), spec->direct_table,
                         work.get());
  } else {
    status = kernels.bluestein_split(*spec, src_re, src_im, dst_re, dst_im, sign<T>(direction),
                                     work.get());
  }
  if (status == VrxStatus::ok) {
    // The two parts are separate arrays of n scalars each, so they are scaled one by one, where
    // interleaved data takes a single pass over 2 n.
    scale(*spec, direction, dst_re, n);
    scale(*spec, direction, dst_im, n);
  }
  return status;
}

// The complex transform of half an even real length h, in the work of the real record.
template <class T>
VrxStatus half_transform(const VrxKernels<T>& kernels, VrxDirection direction, const T* src, T* dst,
                         const VrxDftSpec<T>& spec, T* work) {
  // The plan, the direct table and Bluestein's data of an even real record belong to the half
  // length h, not to the record's length. A real length of 24 runs a complex transform of 12
  // points here.
  const std::int32_t h = spec.length / 2;
  const bool forward = direction == VrxDirection::forward;
  // The plain codelet is taken even if the record has a scale: forward_real and inverse_real scale
  // the finished n scalars, and a scaled codelet would do it twice. No engine branch is needed, as
  // both callers have already returned for powers of two, and half of any other even length is not
  // a power of two either.
  if (has_codelets(kernels, VrxStorage::complex, h)) {
    (forward ? kernels.codelets->complex_fwd : kernels.codelets->complex_bwd)[h - 1](src, dst);
  } else if (spec.plan.plan_present) {
    // The factor driver takes its work as bytes, the kernels in the other branches as scalars; it
    // is the same buffer.
    vrx_dft_factor_c2c(*kernels.stages, direction, spec, src, dst,
                       reinterpret_cast<std::byte*>(work));
  } else if (spec.direct_table) {
    kernels.direct_c2c(src, dst, h, sign<T>(direction), spec.direct_table, work);
  } else {
    // This is the one branch that can fail, and its status is what the callers test before they go
    // on.
    return kernels.bluestein_c2c(spec, src, dst, h, sign<T>(direction), work);
  }
  return VrxStatus::ok;
}

// The odd-length real transforms.
template <class T>
VrxStatus odd_real(const VrxKernels<T>& kernels, VrxDirection direction, const T* src, T* dst,
                   const VrxDftSpec<T>& spec, T* work) {
  // Odd lengths cannot be halved into a complex transform, so the plan, the table or Bluestein's
  // data here is for the full length and no recombination follows. The short odd lengths do not
  // arrive: both callers have run their codelets by then. The record's scale is left to the
  // caller.
  const bool forward = direction == VrxDirection::forward;
  if (spec.plan.plan_present) {
    (forward ? vrx_dft_factor_fwd_r2c<T> : vrx_dft_factor_inv_c2r<T>)(kernels, spec, src, dst,
                                                                      work);
    return VrxStatus::ok;
  }
  if (spec.direct_table) {
    (forward ? kernels.direct_r2c : kernels.direct_c2r)(src, dst, spec.length, spec.direct_table,
                                                        work);
    return VrxStatus::ok;
  }
  // Bluestein's forms return their own status, where the two branches above have none to pass on.
  return (forward ? kernels.bluestein_r2c : kernels.bluestein_c2r)(spec, src, dst, work);
}

// A finished transform's n scalars times `factor` by the scale kernel's plain product (0
// included) where it succeeded; 1 for none.
template <class T>
VrxStatus scaled_after(const VrxKernels<T>& kernels, VrxStatus status, T factor, T* dst,
                       std::int32_t n) {
  if (status == VrxStatus::ok && factor != T(1)) kernels.scale(factor, dst, n);
  return status;
}

// The perm layout of the forward real transform, its finished values then scaled by `factor`, 1
// for none; n <= 16 runs a real codelet.
template <class T>
VrxStatus forward_real(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer, T factor) {
  // Nothing is written before this check, so the layout entries can trust a refused call to have
  // left dst alone.
  if (const VrxStatus status = check(spec, VrxStorage::real, src, dst); status != VrxStatus::ok) {
    return status;
  }
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const std::int32_t n = spec->length;
  if (has_codelets(kernels, VrxStorage::real, n)) {
    // The record's scale is applied within the codelet, the caller's `factor` in a second pass
    // after it. With a scale of 1/12 and a factor of 2, each value is multiplied by the one and
    // then by the other, and not once by 1/6, so the result is rounded at each step.
    if (spec->fwd_scaled) {
      kernels.codelets->real_fwd_scaled[n - 1](src, dst, spec->scale);
    } else {
      kernels.codelets->real_fwd[n - 1](src, dst);
    }
    return scaled_after(kernels, VrxStatus::ok, factor, dst, n);
  }
  const CallBuffer<T> work(*spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  if (spec->is_pow2) {
    // The engine takes the factor along with its own record, so no scaling of either kind may
    // follow.
    return kernels.fft->fwd_r2c_perm_scaled(src, dst, spec->fft_spec, work.bytes(), factor);
  }
  VrxStatus status;
  if (n % 2) {
    status = odd_real(kernels, VrxDirection::forward, src, dst, *spec, work.get());
  } else {
    // The n reals are taken as n / 2 complex values and transformed into dst; real_post then turns
    // that half spectrum into the real one in place.
    status = half_transform(kernels, VrxDirection::forward, src, dst, *spec, work.get());
    // Without this return a failed half transform would be recombined as if it held a spectrum.
    if (status != VrxStatus::ok) return status;
    kernels.real_post(dst, n / 2, spec->recomb_fwd);
  }
  // The record's scale comes first and `factor` second, the same order as for the codelets. The
  // perm layout has n scalars, as many as the real input.
  if (status == VrxStatus::ok) scale(*spec, VrxDirection::forward, dst, n);
  return scaled_after(kernels, status, factor, dst, n);
}

// The perm form of a pairs row in dst, in ascending order, which is right for src = dst.
template <class T>
void pairs_to_perm(const T* src, T* dst, std::int32_t n) {
  // Slot 0 is the real part of X[0] in both layouts, and for n = 1 it is all there is.
  dst[0] = src[0];
  if (n % 2) {
    // Closing the gap left by the zero imaginary part of X[0] moves the rest down by one. For n =
    // 5 the pairs row r0 0 r1 i1 r2 i2 becomes r0 r1 i1 r2 i2.
    for (std::int32_t k = 1; k < n; ++k) dst[k] = src[k + 1];
  } else {
    // For even n the last pair holds the real middle value, which the perm form keeps in slot 1 in
    // place of the imaginary part of X[0]. For n = 4, r0 0 r1 i1 r2 0 becomes r0 r2 r1 i1; slots 2
    // and up keep their places.
    const T middle = src[n];
    for (std::int32_t k = 2; k < n; ++k) dst[k] = src[k];
    if (n > 1) dst[1] = middle;
  }
}

// The inverse from the perm layout, its output then scaled by `factor`, 1 for none; `pairs` marks
// a source in the pairs layout.
template <class T>
VrxStatus inverse_real(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer, bool pairs,
                       T factor = 1) {
  if (const VrxStatus status = check(spec, VrxStorage::real, src, dst); status != VrxStatus::ok) {
    return status;
  }
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  const std::int32_t n = spec->length;
  const bool codelet = has_codelets(kernels, VrxStorage::real, n);
  // The lengths that run as a half-length complex transform: 24 is one, while 12 has a codelet, 21
  // is odd and 1024 belongs to the engine.
  const bool even_path = n % 2 == 0 && !codelet && !spec->is_pow2;
  // Codelets and odd lengths read the perm layout alone, so a pairs source is rewritten for them.
  // The other two cases read pairs directly: the engine has an entry for it, and the even path
  // picks out the middle value itself.
  if (pairs && !even_path && !(spec->is_pow2 && !codelet)) {
    pairs_to_perm(src, dst, n);
    // From here on the transform runs in place on the rewritten row, and the caller's source stays
    // as it was unless it is dst itself.
    src = dst;
  }
  if (codelet) {
    if (spec->inv_scaled) {
      kernels.codelets->real_bwd_scaled[n - 1](src, dst, spec->scale);
    } else {
      kernels.codelets->real_bwd[n - 1](src, dst);
    }
    return scaled_after(kernels, VrxStatus::ok, factor, dst, n);
  }
  const CallBuffer<T> work(*spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  if (spec->is_pow2) {
    // The layout is settled by the choice of the engine's entry, and the factor goes in with the
    // call, so the status is final.
    return (pairs ? kernels.fft->inv_c2r_pairs_scaled : kernels.fft->inv_c2r_perm_scaled)(
        src, dst, spec->fft_spec, work.bytes(), factor);
  }
  VrxStatus status;
  if (n % 2) {
    status = odd_real(kernels, VrxDirection::backward, src, dst, *spec, work.get());
  } else {
    // Both values are read before real_pre writes dst, which may be the same array. The real
    // middle value is in slot n of a pairs row and in slot 1 of a perm row.
    const T first = src[0], middle = src[pairs ? n : 1];
    kernels.real_pre(src, dst, n / 2, spec->recomb_inv);
    if (pairs) {
      // In a pairs row slot 1 is the imaginary part of X[0] and not the middle value, so the first
      // two results of real_pre do not hold and are replaced by the sum and the difference. With
      // first = 10 and middle = 2, dst starts with 12 and 8.
      dst[0] = first + middle;
      dst[1] = first - middle;
    }
    // The recombined half spectrum is already in dst, so the half transform runs in place.
    status = half_transform(kernels, VrxDirection::backward, dst, dst, *spec, work.get());
  }
  if (status == VrxStatus::ok) scale(*spec, VrxDirection::backward, dst, n);
  return scaled_after(kernels, status, factor, dst, n);
}

}  // namespace

// Gives a caller the function to keep for a record, or null for a null record or one of another
// kind. The returned route starts past the checks, so its caller answers for the pointers it
// passes and has to use the same record.
template <class T>
VrxComplexRoute<T>* vrx_dft_route_c2c(const VrxDftSpec<T>* spec, bool forward) {
  if (check(spec, VrxStorage::complex) != VrxStatus::ok) return nullptr;
  return forward ? complex_route<T, VrxDirection::forward>(*spec)
                 : complex_route<T, VrxDirection::backward>(*spec);
}

namespace {

// The route over the copy where complex_route gives the quads route of a plan that has one.
template <class T, VrxDirection direction>
VrxQuadsRoute<T>* quads_route(const VrxDftSpec<T>& spec) {
  // Only the 8-byte type has this route. In single precision the body is discarded at compile
  // time, and the function returns null for any plan.
  if constexpr (sizeof(T) == 8) {
    // The first test compares function addresses: a plan may exist while complex_route still
    // prefers a codelet or the first-and-last route, and then the quads form would not match what
    // a plain call runs.
    if (complex_route<T, direction>(spec) == vrx_factor_route<T, direction, VrxWorkForm::quads> &&
        vrx_factor_last_in_quads(*vrx_kernels<T>->stages, direction, spec.plan)) {
      return vrx_factor_route_last_in_quads<T, direction>;
    }
  }
  return nullptr;
}

// The rows form of complex_route where it is a factor plan's route, else null.
template <class T, VrxDirection direction>
VrxComplexRowsRoute<T>* rows_route(const VrxDftSpec<T>& spec) {
  // Tested first because the work form below is asked of the plan.
  if (!spec.plan.plan_present) return nullptr;
  VrxComplexRoute<T>* const route = complex_route<T, direction>(spec);
  return vrx_in_work_form(vrx_factor_work_form(*vrx_kernels<T>->stages, direction, spec.plan),
                          [route]<VrxWorkForm form>() -> VrxComplexRowsRoute<T>* {
                            // The address comparison accepts the record only if its single
                            // transforms run the general factor route in this very form. A plan
                            // that takes the first-and-last route ends here with null, and its
                            // rows then go one by one.
                            if (route != vrx_factor_route<T, direction, form>) return nullptr;
                            return vrx_factor_rows<T, direction, form>;
                          });
}

}  // namespace

// Null means that there is no form for many rows, not that the record cannot be computed;
// complex_rows answers it by calling the single route for each row.
template <class T>
VrxComplexRowsRoute<T>* vrx_dft_route_c2c_rows(const VrxDftSpec<T>* spec, bool forward) {
  if (check(spec, VrxStorage::complex) != VrxStatus::ok) return nullptr;
  return forward ? rows_route<T, VrxDirection::forward>(*spec)
                 : rows_route<T, VrxDirection::backward>(*spec);
}

// A size of 0 covers a null record, a wrong kind and a plan without the quads form in either
// direction, so it is tested before the record is dereferenced.
template <class T>
VrxQuadsRoute<T>* vrx_dft_route_c2c_quads(const VrxDftSpec<T>* spec, bool forward) {
  if (vrx_last_twiddles_in_quads_size(spec) == 0) return nullptr;
  return forward ? quads_route<T, VrxDirection::forward>(*spec)
                 : quads_route<T, VrxDirection::backward>(*spec);
}

// Both directions must have the route, since one table is kept for the two of them; a record with
// the form in just one gets 0. The check stands first in the chain so that its failure keeps
// `*spec` from being evaluated. The size counts values of T, not bytes.
template <class T>
std::ptrdiff_t vrx_last_twiddles_in_quads_size(const VrxDftSpec<T>* spec) {
  if (check(spec, VrxStorage::complex) != VrxStatus::ok ||
      !quads_route<T, VrxDirection::forward>(*spec) ||
      !quads_route<T, VrxDirection::backward>(*spec)) {
    return 0;
  }
  return vrx_factor_last_quads_size<T>(spec->plan);
}

// Writes the table without checking anything. The record must have given a size above 0, and
// `table` must have room for that many values.
template <class T>
void vrx_last_twiddles_in_quads(const VrxDftSpec<T>* spec, T* table) {
  vrx_factor_last_quads(spec->plan, table);
}

// The size is 0 for every single-precision record, so there is no table to fill. The body exists
// because vrx_dft_keep_routes_c2c names this function for both types, and it is declared ahead of
// that use.
template <>
void vrx_last_twiddles_in_quads(const VrxDftSpec<float>*, float*) {}

// Collects what a caller needs to run a record repeatedly: both directions' routes, their rows and
// quads forms, and the twiddle table with the programs built on it. The table is allocated here
// and is given back by vrx_dft_release_routes. A record that fails the check still returns `ok`,
// with its routes null.
template <class T>
VrxStatus vrx_dft_keep_routes_c2c(const VrxDftSpec<T>* spec, VrxKeptRoutes* kept) {
  *kept = {};
  const std::ptrdiff_t size = vrx_last_twiddles_in_quads_size(spec);
  if (size > 0) {
    // The product is formed in 64 bits because the allocator takes a 32-bit count. For doubles,
    // 268435455 values make 2147483640 bytes and fit; one value more makes 2^31 bytes, which is
    // reported as no memory instead of wrapping around.
    const std::int64_t bytes = std::int64_t{sizeof(T)} * size;
    auto* const table = bytes <= std::numeric_limits<std::int32_t>::max()
                            ? static_cast<T*>(vrx_malloc(static_cast<std::int32_t>(bytes)))
                            : nullptr;
    // `kept` is still empty at this point, so a failure leaves neither routes nor a table behind.
    if (!table) return VrxStatus::no_memory;
    vrx_last_twiddles_in_quads(spec, table);
    kept->last_twiddles = table;
  }
  // The flag is also the index: the backward routes go into slot 0, the forward ones into slot 1.
  for (const bool forward : {false, true}) {
    // The routes of either precision are stored under one plain function type. They must be cast
    // back to their own type before they are called; the cast there and back keeps the address.
    kept->routes[forward] = reinterpret_cast<void (*)()>(vrx_dft_route_c2c(spec, forward));
    kept->quads_routes[forward] =
        reinterpret_cast<void (*)()>(vrx_dft_route_c2c_quads(spec, forward));
    kept->rows[forward] = reinterpret_cast<void (*)()>(vrx_dft_route_c2c_rows(spec, forward));
    const VrxDirection direction = forward ? VrxDirection::forward : VrxDirection::backward;
    const auto* const last = static_cast<const T*>(kept->last_twiddles);
    // The program is built on the kept table, so it is good only as long as that table lives.
    // Without a table it is left empty, which also overwrites nothing of use, as `kept` was
    // cleared above.
    vrx_kept_program<T>(*kept, forward) =
        last
            ? vrx_factor_program_last_in_quads(*vrx_kernels<T>->stages, direction, spec->plan, last)
            : VrxKernelProgram<T>{};
  }
  return VrxStatus::ok;
}

// The programs were built on the table, so they are cleared together with it and the routes; no
// pointer to the freed memory remains in `kept`.
void vrx_dft_release_routes(VrxKeptRoutes* kept) {
  vrx_free(kept->last_twiddles);
  *kept = {};
}

// Reduces a transform to its bare kernel call, for a caller that wants to make the call itself.
// That is possible only on the first-and-last route and without a scale, since nothing would run
// after the kernel to apply one. A refused record has a null route, which differs from both
// functions, so the test ends before `*spec` is read.
template <class T>
VrxKernelCall<T> vrx_dft_kernel_call_c2c(const VrxDftSpec<T>* spec, bool forward) {
  const VrxDirection direction = forward ? VrxDirection::forward : VrxDirection::backward;
  if (vrx_dft_route_c2c(spec, forward) !=
          (forward ? vrx_first_and_last_route<T, VrxDirection::forward>
                   : vrx_first_and_last_route<T, VrxDirection::backward>) ||
      scaled(*spec, direction)) {
    return {};
  }
  return vrx_factor_first_and_last_call(*vrx_kernels<T>->stages, direction, spec->plan);
}

// The forward transform in place, with `behind` handed to an engine that can take it along. `ran`
// is cleared before the first return, so it has a value on failure too.
template <class T>
VrxStatus vrx_dft_fwd_c2c_behind(T* data, const VrxDftSpec<T>* spec, void* buffer,
                                 const VrxPairsBehind<T>& behind, bool* ran) {
  *ran = false;
  if (const VrxStatus status = check(spec, VrxStorage::complex, data); status != VrxStatus::ok) {
    return status;
  }
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  auto* const engine = kernels.fft->fwd_c2c_behind;
  // All three conditions are needed: the engine serves powers of two, a kernel set may lack this
  // entry, and the short powers of two belong to the codelets.
  if (spec->is_pow2 && engine && !has_codelets(kernels, VrxStorage::complex, spec->length)) {
    return on_engine_work(
        spec, buffer, [&](void* work) { return engine(data, spec->fft_spec, work, behind, ran); });
  }
  // The ordinary route knows nothing of `behind`. `ran` stays false, which tells the caller that
  // this work is still to be done.
  return complex_route<T, VrxDirection::forward>(*spec)(data, data, spec, buffer);
}

// The backward transform times a factor beyond the record's own scale. An engine with such an
// entry applies it itself; every other route finishes first and has its 2 n scalars multiplied in
// a second pass.
template <class T>
VrxStatus vrx_dft_inv_c2c_scaled(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer,
                                 T factor) {
  if (const VrxStatus status = check(spec, VrxStorage::complex, src, dst);
      status != VrxStatus::ok) {
    return status;
  }
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  auto* const engine = kernels.fft->inv_c2c_scaled;
  if (spec->is_pow2 && engine && !has_codelets(kernels, VrxStorage::complex, spec->length)) {
    return on_engine_work(
        spec, buffer, [&](void* work) { return engine(src, dst, spec->fft_spec, work, factor); });
  }
  return scaled_after(kernels,
                      complex_route<T, VrxDirection::backward>(*spec)(src, dst, spec, buffer),
                      factor, dst, 2 * spec->length);
}

template <class T>
VrxStatus vrx_dft_fwd_c2c(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  return complex_transform<T, VrxDirection::forward>(src, dst, spec, buffer);
}

template <class T>
VrxStatus vrx_dft_inv_c2c(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  return complex_transform<T, VrxDirection::backward>(src, dst, spec, buffer);
}

template <class T>
VrxStatus vrx_dft_fwd_split(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                            const VrxDftSpec<T>* spec, void* buffer) {
  return split_transform(VrxDirection::forward, src_re, src_im, dst_re, dst_im, spec, buffer);
}

template <class T>
VrxStatus vrx_dft_inv_split(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                            const VrxDftSpec<T>* spec, void* buffer) {
  return split_transform(VrxDirection::backward, src_re, src_im, dst_re, dst_im, spec, buffer);
}

// The layout that the real kernels produce themselves, so no reordering follows; the factor of 1
// skips the second scaling.
template <class T>
VrxStatus vrx_dft_fwd_r2c_perm(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  return forward_real(src, dst, spec, buffer, T(1));
}

namespace {

// The pack layout from the perm one in place: re h moves from slot 1 to the end; the moves run
// upward, so they may overlap.
template <class T>
void perm_to_pack(T* row, std::int32_t n) {
  // Odd lengths have no middle value, and for n = 2 the two layouts are the same, so both are left
  // alone. For n = 6, r0 r3 r1 i1 r2 i2 becomes r0 r1 i1 r2 i2 r3.
  if (n % 2 == 0 && n > 2) {
    // Saved first, because the first move of the loop overwrites slot 1.
    const T middle = row[1];
    for (std::int32_t k = 1; k < n - 1; ++k) row[k] = row[k + 1];
    row[n - 1] = middle;
  }
}

// The pairs layout from the perm one in place: re h of even n from slot 1 to the end, the rest of
// odd n up by one, then the zero imaginary part of X[0].
template <class T>
void perm_to_pairs(T* row, std::int32_t n) {
  if (n % 2 == 0) {
    T* middle = row + n;
    // Slot 1 is copied out here before the last line of the function sets it to zero. The row
    // grows by two scalars: for n = 4, r0 r2 r1 i1 becomes r0 0 r1 i1 r2 0.
    middle[0] = row[1];
    middle[1] = T(0);
  } else {
    // The values move up by one, so the loop runs from the end down; upward it would copy slot 1
    // over all the rest. For n = 5 the last value goes from slot 4 to slot 5.
    for (std::int32_t k = n - 1; k >= 1; --k) row[k + 1] = row[k];
  }
  row[1] = T(0);
}

}  // namespace

// The one path behind the pack and pairs entries: the transform is made in the perm layout in dst
// and then rearranged there. A request for the perm layout passes both branches and returns as it
// is.
template <class T>
VrxStatus vrx_dft_fwd_r2c_scaled(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer,
                                 VrxRealLayout layout, T factor) {
  const VrxStatus status = forward_real(src, dst, spec, buffer, factor);
  // If nothing was written, dst still holds the caller's data, and reordering would scramble it.
  if (untouched(status)) return status;
  if (layout == VrxRealLayout::pack) {
    perm_to_pack(dst, spec->length);
  } else if (layout == VrxRealLayout::pairs) {
    perm_to_pairs(dst, spec->length);
    // The zero was put in after the scaling, so it gets the factor separately. The product is not
    // always plain zero: a negative factor gives -0, and an infinite one gives NaN.
    if (factor != T(1)) dst[1] = factor * dst[1];
  }
  return status;
}

template <class T>
VrxStatus vrx_dft_fwd_r2c_pack(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  return vrx_dft_fwd_r2c_scaled(src, dst, spec, buffer, VrxRealLayout::pack, T(1));
}

// dst needs more room than the n input scalars: n + 1 for odd n and n + 2 for even n, so 8 for a
// length of 7 and 10 for a length of 8.
template <class T>
VrxStatus vrx_dft_fwd_r2c_pairs(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  return vrx_dft_fwd_r2c_scaled(src, dst, spec, buffer, VrxRealLayout::pairs, T(1));
}

namespace {

// `count` rows of a codelet length, `src_step` and `dst_step` reals apart: the codelet of each
// reads what `prepare(from, row)` returns and writes the row, which `finish` then takes. One loop
// for each scaling keeps the rows' pointers in registers across the calls.
template <class T, class Plain, class Scaled, class Prepare, class Finish>
void codelet_rows(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                  std::ptrdiff_t count, bool scaled, T factor, Plain* plain, Scaled* with_scale,
                  Prepare prepare, Finish finish) {
  // Generic in the codelet, so the scaled and the plain case each get their own compiled loop and
  // the choice is made once, outside the rows.
  const auto rows = [&](auto codelet) {
    const T* from = src;
    T* row = dst;
    for (std::ptrdiff_t r = 0; r < count; ++r, from += src_step, row += dst_step) {
      // `prepare` is evaluated before the codelet runs and may write the row and return it, in
      // which case the codelet works in place.
      codelet(prepare(from, row), row);
      // Each row is complete before the next is read. For rows in place the step must therefore
      // cover the finished form: a pairs row of length 8 takes 10 scalars, and a smaller step
      // would overwrite the next source.
      finish(row);
    }
  };
  if (scaled) {
    // The wrapper gives the scaled codelet the two-argument call that the loop makes, with the
    // factor bound by value.
    rows([with_scale, factor](const T* from, T* row) { with_scale(from, row, factor); });
  } else {
    rows(plain);
  }
}

// The rows entries: a codelet length checks the record and takes its route once for all the rows;
// longer rows take the single entry a row, `single(from, to)`, until one fails.
template <class T, class Single, class Codelets>
VrxStatus real_rows(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                    std::ptrdiff_t count, const VrxDftSpec<T>* spec, Single single,
                    Codelets codelets) {
  // Checked even if `count` is 0. For the longer lengths `single` checks again at each row.
  if (const VrxStatus status = check(spec, VrxStorage::real, src, dst); status != VrxStatus::ok) {
    return status;
  }
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  if (has_codelets(kernels, VrxStorage::real, spec->length)) {
    codelets(*kernels.codelets);
    return VrxStatus::ok;
  }
  return each_row(src, src_step, dst, dst_step, count, single);
}

}  // namespace

// Real rows to the pairs layout. Codelet lengths run the perm codelet and open up each row right
// after it; longer rows go through the single entry, which does the same after its own route.
template <class T>
VrxStatus vrx_dft_fwd_r2c_pairs_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                                     std::ptrdiff_t dst_step, std::ptrdiff_t count,
                                     const VrxDftSpec<T>* spec, void* buffer) {
  return real_rows(
      src, src_step, dst, dst_step, count, spec,
      [spec, buffer](const T* from, T* to) {
        return vrx_dft_fwd_r2c_pairs(from, to, spec, buffer);
      },
      [&](const auto& table) {
        const std::int32_t n = spec->length;
        // Takes the finishing step as a parameter so that the two parities below share the table
        // lookups and the scaling choice. spec->scale is passed in either case but is used only
        // where the record is scaled forward.
        const auto run = [&](auto finish) {
          codelet_rows(
              src, src_step, dst, dst_step, count, spec->fwd_scaled != 0, spec->scale,
              table.real_fwd[n - 1], table.real_fwd_scaled[n - 1],
              [](const T* from, T*) { return from; }, finish);
        };
        // Each parity has its own loop; n with its parity known to the loop is the same value.
        if (n % 2 == 0) {
          run([n](T* row) { perm_to_pairs(row, n & ~1); });
        } else {
          run([n](T* row) { perm_to_pairs(row, n | 1); });
        }
      });
}

namespace {

// The complex rows of one direction: a codelet length runs its codelet a row, a power of two its
// engine's rows on one work buffer, a factor plan the rows of its driver, any other length its
// route a row.
template <class T, VrxDirection direction>
VrxStatus complex_rows(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                       std::ptrdiff_t count, const VrxDftSpec<T>* spec, void* buffer) {
  if (const VrxStatus status = check(spec, VrxStorage::complex, src, dst);
      status != VrxStatus::ok) {
    return status;
  }
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  constexpr bool forward = direction == VrxDirection::forward;
  if (has_codelets(kernels, VrxStorage::complex, spec->length)) {
    const VrxCdlDftTable<T>& table = *kernels.codelets;
    const int slot = spec->length - 1;
    // Complex rows need no change of layout, so the codelet reads the source directly and the
    // finishing step is empty.
    codelet_rows(
        src, src_step, dst, dst_step, count, scaled(*spec, direction), spec->scale,
        (forward ? table.complex_fwd : table.complex_bwd)[slot],
        (forward ? table.complex_fwd_scaled : table.complex_bwd_scaled)[slot],
        [](const T* from, T*) { return from; }, [](T*) {});
    return VrxStatus::ok;
  }
  if (spec->is_pow2) {
    auto* const rows = forward ? kernels.fft->fwd_c2c_rows : kernels.fft->inv_c2c_rows;
    // Taken once for the whole set of rows and held until the engine returns; a single transform a
    // row would arrange its work each time.
    const CallBuffer<T> work(*spec, buffer);
    if (work.failed()) return VrxStatus::no_memory;
    return rows(src, src_step, dst, dst_step, count, spec->fft_spec, work.bytes());
  }
  // Null here means no plan, or a plan whose single transforms take another route, and the loop
  // below serves both.
  if (auto* const rows = rows_route<T, direction>(*spec)) {
    return rows(src, src_step, dst, dst_step, count, spec, buffer, nullptr);
  }
  // The route is looked up once, since it depends on the record and not on the data. The buffer is
  // passed on to each call; where it is null, a route that needs work arranges its own for every
  // row.
  VrxComplexRoute<T>* const route = complex_route<T, direction>(*spec);
  return each_row(src, src_step, dst, dst_step, count,
                  [&](const T* from, T* to) { return route(from, to, spec, buffer); });
}

}  // namespace

// Tries to run transforms side by side. `ok` with `taken` at 0 is an ordinary answer and means
// that nothing was done, so the caller must read `taken` and compute what is left by another
// entry.
template <class T>
VrxStatus vrx_dft_c2c_lanes(const T* src, std::ptrdiff_t src_stride, T* dst,
                            std::ptrdiff_t dst_stride, std::ptrdiff_t count,
                            const VrxDftSpec<T>* spec, bool forward, std::ptrdiff_t* taken) {
  *taken = 0;
  if (const VrxStatus status = check(spec, VrxStorage::complex, src, dst);
      status != VrxStatus::ok) {
    return status;
  }
  // A power of two beyond the table of lengths takes its engine's form where it has one.
  const VrxKernels<T>& kernels = *vrx_kernels<T>.get();
  auto* const lanes = forward ? kernels.fft->fwd_c2c_lanes : kernels.fft->inv_c2c_lanes;
  // Codelet lengths are turned away as well, though they may be powers of two: this entry has no
  // form of its own for them.
  if (!spec->is_pow2 || !lanes || has_codelets(kernels, VrxStorage::complex, spec->length)) {
    return VrxStatus::ok;
  }
  return lanes(src, src_stride, dst, dst_stride, count, spec->fft_spec, taken);
}

template <class T>
VrxStatus vrx_dft_fwd_c2c_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                               std::ptrdiff_t dst_step, std::ptrdiff_t count,
                               const VrxDftSpec<T>* spec, void* buffer) {
  return complex_rows<T, VrxDirection::forward>(src, src_step, dst, dst_step, count, spec, buffer);
}

template <class T>
VrxStatus vrx_dft_inv_c2c_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                               std::ptrdiff_t dst_step, std::ptrdiff_t count,
                               const VrxDftSpec<T>* spec, void* buffer) {
  return complex_rows<T, VrxDirection::backward>(src, src_step, dst, dst_step, count, spec, buffer);
}

template <class T>
VrxStatus vrx_dft_inv_c2r_perm(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  return inverse_real(src, dst, spec, buffer, false);
}

// For codelet lengths and odd ones dst first receives the source in perm form, so it serves as
// scratch even when it is not the source.
template <class T>
VrxStatus vrx_dft_inv_c2r_pairs(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  return inverse_real(src, dst, spec, buffer, true);
}

template <class T>
VrxStatus vrx_dft_inv_c2r_scaled(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer,
                                 bool pairs, T factor) {
  return inverse_real(src, dst, spec, buffer, pairs, factor);
}

namespace {

// The inverse rows of either layout: a pairs row becomes a perm one in its output first.
template <class T>
VrxStatus inverse_rows(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                       std::ptrdiff_t count, const VrxDftSpec<T>* spec, void* buffer, bool pairs) {
  // The two lambdas handle the layout in different places: long rows pass `pairs` on to
  // inverse_real, while codelet rows are converted one at a time in the preparing step.
  return real_rows(
      src, src_step, dst, dst_step, count, spec,
      [spec, buffer, pairs](const T* from, T* to) {
        return inverse_real(from, to, spec, buffer, pairs);
      },
      [&](const auto& table) {
        const std::int32_t n = spec->length;
        const auto run = [&](auto prepare) {
          codelet_rows(src, src_step, dst, dst_step, count, spec->inv_scaled != 0, spec->scale,
                       table.real_bwd[n - 1], table.real_bwd_scaled[n - 1], prepare, [](T*) {});
        };
        if (pairs) {
          run([n](const T* from, T* row) {
            // The converted row lies in its own output, and the codelet then runs with source and
            // destination the same. This relies on the codelets reading all their input before
            // they write.
            pairs_to_perm(from, row, n);
            return static_cast<const T*>(row);
          });
        } else {
          run([](const T* from, T*) { return from; });
        }
      });
}

}  // namespace

template <class T>
VrxStatus vrx_dft_inv_c2r_perm_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                                    std::ptrdiff_t dst_step, std::ptrdiff_t count,
                                    const VrxDftSpec<T>* spec, void* buffer) {
  return inverse_rows(src, src_step, dst, dst_step, count, spec, buffer, false);
}

template <class T>
VrxStatus vrx_dft_inv_c2r_pairs_rows(const T* src, std::ptrdiff_t src_step, T* dst,
                                     std::ptrdiff_t dst_step, std::ptrdiff_t count,
                                     const VrxDftSpec<T>* spec, void* buffer) {
  return inverse_rows(src, src_step, dst, dst_step, count, spec, buffer, true);
}

// The templates are defined in this source file, so other sources can link only to what is
// instantiated here. A new entry or a changed signature has to be entered in this list too, once
// for both precisions.
#define ZOR_COMPUTE(T)                                                                           \
  template VrxComplexRoute<T>* vrx_dft_route_c2c(const VrxDftSpec<T>*, bool);                    \
  template VrxKernelCall<T> vrx_dft_kernel_call_c2c(const VrxDftSpec<T>*, bool);                 \
  template VrxQuadsRoute<T>* vrx_dft_route_c2c_quads(const VrxDftSpec<T>*, bool);                \
  template VrxComplexRowsRoute<T>* vrx_dft_route_c2c_rows(const VrxDftSpec<T>*, bool);           \
  template std::ptrdiff_t vrx_last_twiddles_in_quads_size(const VrxDftSpec<T>*);                 \
  template VrxStatus vrx_dft_keep_routes_c2c(const VrxDftSpec<T>*, VrxKeptRoutes*);              \
  template VrxStatus vrx_dft_fwd_c2c_rows(const T*, std::ptrdiff_t, T*, std::ptrdiff_t,          \
                                          std::ptrdiff_t, const VrxDftSpec<T>*, void*);          \
  template VrxStatus vrx_dft_inv_c2c_rows(const T*, std::ptrdiff_t, T*, std::ptrdiff_t,          \
                                          std::ptrdiff_t, const VrxDftSpec<T>*, void*);          \
  template VrxStatus vrx_dft_fwd_c2c_behind(T*, const VrxDftSpec<T>*, void*,                     \
                                            const VrxPairsBehind<T>&, bool*);                    \
  template VrxStatus vrx_dft_fwd_c2c(const T*, T*, const VrxDftSpec<T>*, void*);                 \
  template VrxStatus vrx_dft_inv_c2c(const T*, T*, const VrxDftSpec<T>*, void*);                 \
  template VrxStatus vrx_dft_inv_c2c_scaled(const T*, T*, const VrxDftSpec<T>*, void*, T);       \
  template VrxStatus vrx_dft_fwd_split(const T*, const T*, T*, T*, const VrxDftSpec<T>*, void*); \
  template VrxStatus vrx_dft_inv_split(const T*, const T*, T*, T*, const VrxDftSpec<T>*, void*); \
  template VrxStatus vrx_dft_fwd_r2c_perm(const T*, T*, const VrxDftSpec<T>*, void*);            \
  template VrxStatus vrx_dft_fwd_r2c_pack(const T*, T*, const VrxDftSpec<T>*, void*);            \
  template VrxStatus vrx_dft_fwd_r2c_pairs(const T*, T*, const VrxDftSpec<T>*, void*);           \
  template VrxStatus vrx_dft_fwd_r2c_scaled(const T*, T*, const VrxDftSpec<T>*, void*,           \
                                            VrxRealLayout, T);                                   \
  template VrxStatus vrx_dft_fwd_r2c_pairs_rows(const T*, std::ptrdiff_t, T*, std::ptrdiff_t,    \
                                                std::ptrdiff_t, const VrxDftSpec<T>*, void*);    \
  template VrxStatus vrx_dft_inv_c2r_perm(const T*, T*, const VrxDftSpec<T>*, void*);            \
  template VrxStatus vrx_dft_inv_c2r_pairs(const T*, T*, const VrxDftSpec<T>*, void*);           \
  template VrxStatus vrx_dft_inv_c2r_scaled(const T*, T*, const VrxDftSpec<T>*, void*, bool, T); \
  template VrxStatus vrx_dft_inv_c2r_perm_rows(const T*, std::ptrdiff_t, T*, std::ptrdiff_t,     \
                                               std::ptrdiff_t, const VrxDftSpec<T>*, void*);     \
  template VrxStatus vrx_dft_inv_c2r_pairs_rows(const T*, std::ptrdiff_t, T*, std::ptrdiff_t,    \
                                                std::ptrdiff_t, const VrxDftSpec<T>*, void*);
// vrx_last_twiddles_in_quads stays out of the list because its float form is an explicit
// specialization; the double form is instantiated on its own below.
ZOR_COMPUTE(float)
ZOR_COMPUTE(double)
template void vrx_last_twiddles_in_quads(const VrxDftSpec<double>*, double*);
#undef ZOR_COMPUTE

template VrxStatus vrx_dft_c2c_lanes(const float*, std::ptrdiff_t, float*, std::ptrdiff_t,
                                     std::ptrdiff_t, const VrxDftSpec<float>*, bool,
                                     std::ptrdiff_t*);
template VrxStatus vrx_dft_c2c_lanes(const double*, std::ptrdiff_t, double*, std::ptrdiff_t,
                                     std::ptrdiff_t, const VrxDftSpec<double>*, bool,
                                     std::ptrdiff_t*);

}  // namespace zor::primitives
