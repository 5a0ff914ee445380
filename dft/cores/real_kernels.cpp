#include "dft/cores/real_kernels.h"

#include "dft/cores/kernels.h"
#include "primitives/dft.h"
#include "transpose/scale.h"

namespace zor::dft {
namespace {

using primitives::VrxDftSpec;
using primitives::VrxStatus;

template <class T>
using LibraryEntry = VrxStatus(const T* in, T* out, const VrxDftSpec<T>* spec, void* work);

// The fields of the descriptor that belong to one precision.
template <class T>
struct Fields;

template <>
struct Fields<double> {
  static void*& spec(DftDescriptor* d) { return d->spec_d; }
  static void*& forward(DftDescriptor* d) { return d->real_lib_fwd_d; }
  static void*& backward(DftDescriptor* d) { return d->real_lib_bwd_d; }
};

template <>
struct Fields<float> {
  static void*& spec(DftDescriptor* d) { return d->spec_s; }
  static void*& forward(DftDescriptor* d) { return d->real_lib_fwd_s; }
  static void*& backward(DftDescriptor* d) { return d->real_lib_bwd_s; }
};

template <class T>
const VrxDftSpec<T>* spec_of(DftDescriptor* d) {
  return static_cast<const VrxDftSpec<T>*>(Fields<T>::spec(d));
}

template <class T>
LibraryEntry<T>* entry_of(void* field) {
  return reinterpret_cast<LibraryEntry<T>*>(field);
}

// The layout of the descriptor's spectrum in the library's terms.
primitives::VrxRealLayout layout_of(const DftDescriptor* d) {
  if (spectrum_in_pairs(d)) return primitives::VrxRealLayout::pairs;
  return d->packed_format == dft_pack_format ? primitives::VrxRealLayout::pack
                                             : primitives::VrxRealLayout::perm;
}

// A scale goes to the library with the transform, which applies it to the finished spectrum,
// in the pass that recombines it where that pass runs behind the last stage.
template <class T>
DftStatus forward(const void* in, void* out, DftDescriptor* d, void* work) {
  const auto* from = static_cast<const T*>(in);
  auto* to = static_cast<T*>(out);
  const T scale = zor_dft_scale_of<T>(d, true);
  const VrxStatus status =
      scale == 1
          ? entry_of<T>(Fields<T>::forward(d))(from, to, spec_of<T>(d), work)
          : primitives::vrx_dft_fwd_r2c_scaled(from, to, spec_of<T>(d), work, layout_of(d), scale);
  return status == VrxStatus::ok ? dft_ok : library_status(status);
}

// The pairs rows unscaled go to the library in one call, which takes the route once for them
// all; the other layouts and scales run row by row.
template <class T>
DftStatus forward_rows(const T* in, std::ptrdiff_t in_step, T* out, std::ptrdiff_t out_step,
                       std::ptrdiff_t count, DftDescriptor* d, void* work) {
  if (Fields<T>::forward(d) == reinterpret_cast<void*>(primitives::vrx_dft_fwd_r2c_pairs<T>) &&
      zor_dft_scale_of<T>(d, true) == 1) {
    return library_status(primitives::vrx_dft_fwd_r2c_pairs_rows(in, in_step, out, out_step, count,
                                                                 spec_of<T>(d), work));
  }
  for (std::ptrdiff_t r = 0; r < count; ++r) {
    if (const DftStatus status = forward<T>(in + r * in_step, out + r * out_step, d, work);
        status != dft_ok) {
      return status;
    }
  }
  return dft_ok;
}

template <class T>
VrxStatus scaled_inverse_pack(const T* in, T* out, const VrxDftSpec<T>* spec, void* work, T factor);

// A scale goes to the library with the transform, which applies it to the outputs, in the last
// stage where the transform ends in one.
template <class T>
DftStatus backward(const void* in, void* out, DftDescriptor* d, void* work) {
  const auto* from = static_cast<const T*>(in);
  auto* to = static_cast<T*>(out);
  const VrxDftSpec<T>* spec = spec_of<T>(d);
  const T scale = zor_dft_scale_of<T>(d, false);
  VrxStatus status;
  if (d->working_rank >= 2 && d->placement == dft_not_in_place && spectrum_in_pairs(d)) {
    // The drivers of several dimensions hand these rows over in perm order.
    status = primitives::vrx_dft_inv_c2r_scaled(from, to, spec, work, false, scale);
  } else {
    if (scale == 1) {
      status = entry_of<T>(Fields<T>::backward(d))(from, to, spec, work);
    } else if (d->packed_format == dft_pack_format) {
      status = scaled_inverse_pack(from, to, spec, work, scale);
    } else {
      status =
          primitives::vrx_dft_inv_c2r_scaled(from, to, spec, work, spectrum_in_pairs(d), scale);
    }
    if (d->packed_format == dft_ccs_format && d->placement == dft_in_place) to[d->length] = 0;
  }
  return status == VrxStatus::ok ? dft_ok : library_status(status);
}

// Unscaled rows go to the library in one call: the perm rows that the drivers of several
// dimensions hand over out of place, and pairs rows that need no zero after them. The other
// layouts and scales run row by row.
template <class T>
DftStatus backward_rows(const T* in, std::ptrdiff_t in_step, T* out, std::ptrdiff_t out_step,
                        std::ptrdiff_t count, DftDescriptor* d, void* work) {
  if (zor_dft_scale_of<T>(d, false) == 1) {
    if (d->working_rank >= 2 && d->placement == dft_not_in_place && spectrum_in_pairs(d)) {
      return library_status(primitives::vrx_dft_inv_c2r_perm_rows(in, in_step, out, out_step, count,
                                                                  spec_of<T>(d), work));
    }
    if (Fields<T>::backward(d) == reinterpret_cast<void*>(primitives::vrx_dft_inv_c2r_pairs<T>) &&
        !(d->packed_format == dft_ccs_format && d->placement == dft_in_place)) {
      return library_status(primitives::vrx_dft_inv_c2r_pairs_rows(in, in_step, out, out_step,
                                                                   count, spec_of<T>(d), work));
    }
  }
  for (std::ptrdiff_t r = 0; r < count; ++r) {
    if (const DftStatus status = backward<T>(in + r * in_step, out + r * out_step, d, work);
        status != dft_ok) {
      return status;
    }
  }
  return dft_ok;
}

template <class T>
VrxStatus inverse_pack(const T* in, T* out, const VrxDftSpec<T>* spec, void* work);

template <class T, bool Sizing>
DftStatus commit(DftDescriptor* s, DftDescriptor* owner) {
  const bool pairs = spectrum_in_pairs(owner);
  LibraryEntry<T>* forward_entry = pairs ? primitives::vrx_dft_fwd_r2c_pairs<T>
                                   : owner->packed_format == dft_pack_format
                                       ? primitives::vrx_dft_fwd_r2c_pack<T>
                                       : primitives::vrx_dft_fwd_r2c_perm<T>;
  LibraryEntry<T>* backward_entry = pairs ? primitives::vrx_dft_inv_c2r_pairs<T>
                                    : owner->packed_format == dft_pack_format
                                        ? inverse_pack<T>
                                        : primitives::vrx_dft_inv_c2r_perm<T>;
  Fields<T>::forward(s) = reinterpret_cast<void*>(forward_entry);
  Fields<T>::backward(s) = reinterpret_cast<void*>(backward_entry);

  if constexpr (Sizing) return zor_dft_commit_sized<T>(s, owner, DftSpecKind::real);
  if (beyond_library<T>(s->length)) return dft_dimension_too_large;
  VrxDftSpec<T>* spec = nullptr;
  VrxStatus status = primitives::vrx_dft_create_r2c(&spec, s->length, primitives::scale_none, 0);
  Fields<T>::spec(s) = spec;
  std::int32_t bytes = 0;
  if (status == VrxStatus::ok) status = primitives::vrx_dft_get_buffer_size_r2c(spec, &bytes);
  s->dim_work_size = static_cast<std::uint32_t>(bytes);
  if (status == VrxStatus::ok) return dft_ok;
  // The owner's release takes the whole chain, this dimension's later ones included.
  owner->release_plan(owner);
  return library_status(status);
}

// PACK moves re h from the end to slot 1 and slots 1 to n - 2 up by one, from the end, so that
// input and output may be one array; odd n is already in perm order.
template <class T>
void pack_to_perm(const T* in, T* out, std::ptrdiff_t n) {
  if (n % 2 == 0 && n > 2) {
    const T last = in[n - 1];
    for (std::ptrdiff_t i = n - 1; i >= 2; --i) out[i] = in[i - 1];
    out[1] = last;
  } else {
    for (std::ptrdiff_t i = 1; i < n; ++i) out[i] = in[i];
  }
  out[0] = in[0];
}

template <class T>
VrxStatus scaled_inverse_pack(const T* in, T* out, const VrxDftSpec<T>* spec, void* work,
                              T factor) {
  if (!in || !out || !spec) return VrxStatus::null_pointer;
  pack_to_perm(in, out, spec->length);
  return primitives::vrx_dft_inv_c2r_scaled(out, out, spec, work, false, factor);
}

template <class T>
VrxStatus inverse_pack(const T* in, T* out, const VrxDftSpec<T>* spec, void* work) {
  return scaled_inverse_pack(in, out, spec, work, T(1));
}

}  // namespace

template <class T>
const DftRealKernels<T>& real_kernels() {
  static constinit const DftRealKernels<T> kernels = {forward<T>,       backward<T>,
                                                      forward_rows<T>,  backward_rows<T>,
                                                      commit<T, false>, commit<T, true>};
  return kernels;
}

template const DftRealKernels<float>& real_kernels<float>();
template const DftRealKernels<double>& real_kernels<double>();

}  // namespace zor::dft
