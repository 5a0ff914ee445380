/*
 * Runs complex transforms along one dimension through the primitives library and applies the
 * descriptor's scale, which the library records are built without. A commit creates the record,
 * stores it untyped in the descriptor with its kept routes and work size, and the compute
 * functions later read these back. Callers reach commit and compute through one table per
 * precision and storage form. The sized commit creates no record: it asks for the sizes and lays
 * the buffers out in the owner's external memory context. Releasing the specifications frees the
 * records and clears their fields, so no transform may run on the descriptor after that.
 */
#include "dft/cores/kernels.h"

#include "dft/interface/allocation.h"
#include "primitives/dft.h"
#include "transpose/scale.h"

namespace zor::dft {
namespace {

using primitives::VrxDftSpec;

// The fields of the descriptor that belong to one precision.
template <class T>
struct Fields;

// The accessors return references, so a commit can store a new record through them as well as read
// one. The fields are untyped: the precision chosen here is all that keeps the later cast to a
// typed record right.
template <>
struct Fields<double> {
  static void*& spec(DftDescriptor* d) { return d->spec_z; }
  static void*& split_spec(DftDescriptor* d) { return d->spec_split_z; }
};

template <>
struct Fields<float> {
  static void*& spec(DftDescriptor* d) { return d->spec_c; }
  static void*& split_spec(DftDescriptor* d) { return d->spec_split_c; }
};

// The cast holds just because commit stored a record of the same T in the same field; asking with
// the other precision reads a different field.
template <class T>
const VrxDftSpec<T>* spec_of(DftDescriptor* d, bool split) {
  return split ? static_cast<const VrxDftSpec<T>*>(Fields<T>::split_spec(d))
               : interleaved_record_of<T>(d);
}

// The dimension's scale on `count` rows `step` reals apart: the specification never scales, and
// exactly 1 costs nothing.
template <class T>
void scale_rows(DftDescriptor* d, bool forward, T* rows, std::ptrdiff_t count,
                std::ptrdiff_t step) {
  const T scale = zor_dft_scale_of<T>(d, forward);
  if (scale == 1) return;
  for (std::ptrdiff_t r = 0; r < count; ++r) {
    // Steps count reals while the length counts complex values. With length 8 and step 20, row 2
    // starts at real 40 and 16 reals are scaled; the 4 reals between rows stay untouched.
    transpose::scaling<T>->scale_complex(d->length, scale, rows + r * step, 1);
  }
}

template <class T, bool Forward>
DftStatus interleaved(const void* in, void* out, DftDescriptor* d, void* work) {
  const auto* from = static_cast<const T*>(in);
  auto* to = static_cast<T*>(out);
  const VrxDftSpec<T>* spec = spec_of<T>(d, false);
  // The routes that the commit kept, or else the entry, which checks the record.
  const primitives::VrxKeptRoutes& kept = d->spec_routes;
  // A scaled inverse on the plain route takes the scale with the transform, in its last stage
  // where it ends in one.
  if (const T scale = zor_dft_scale_of<T>(d, Forward);
      !Forward && scale != 1 && !kept.last_twiddles) {
    const primitives::VrxStatus status =
        primitives::vrx_dft_inv_c2c_scaled(from, to, spec, work, scale);
    // Leaves before scale_rows, which would otherwise apply the scale a second time.
    return status == primitives::VrxStatus::ok ? dft_ok : library_status(status);
  }
  // The routes are indexed by direction: 0 is the inverse, 1 the forward transform. Kept twiddles
  // alone are enough to choose the kept route, for both directions; a scaled inverse that comes
  // this way is scaled afterwards like a forward one.
  const primitives::VrxStatus status =
      kept.last_twiddles || kept.routes[Forward]
          ? primitives::vrx_dft_kept_route(kept, Forward, from, to, spec, work)
          : (Forward ? primitives::vrx_dft_fwd_c2c<T> : primitives::vrx_dft_inv_c2c<T>)(from, to,
                                                                                        spec, work);
  if (status != primitives::VrxStatus::ok) return library_status(status);
  // A single row, so the step of 0 is never used to reach another.
  scale_rows(d, Forward, to, 1, 0);
  return dft_ok;
}

template <class T, bool Forward>
DftStatus interleaved_rows(const void* in, std::ptrdiff_t in_step, void* out,
                           std::ptrdiff_t out_step, std::ptrdiff_t count, DftDescriptor* d,
                           void* work) {
  const auto* from = static_cast<const T*>(in);
  auto* to = static_cast<T*>(out);
  // Callers give steps in bytes, the library takes them in reals: 4096 bytes are 1024 floats or
  // 512 doubles. The division truncates, so a step must be a multiple of the size of T.
  constexpr auto reals = [](std::ptrdiff_t bytes) { return bytes / std::ptrdiff_t{sizeof(T)}; };
  const VrxDftSpec<T>* spec = spec_of<T>(d, false);
  // The rows form of the record's route where it has one, over the copy of the last stage's
  // twiddles where the dimension keeps one; else the entry, which checks the record.
  primitives::VrxStatus status;
  const primitives::VrxKeptRoutes& kept = d->spec_routes;
  // The route is kept without its precision, so the cast must name the T that the commit used.
  if (auto* const rows =
          reinterpret_cast<primitives::VrxComplexRowsRoute<T>*>(kept.rows[Forward])) {
    status = rows(from, reals(in_step), to, reals(out_step), count, spec, work,
                  static_cast<const T*>(kept.last_twiddles));
  } else {
    status = Forward ? primitives::vrx_dft_fwd_c2c_rows(from, reals(in_step), to, reals(out_step),
                                                        count, spec, work)
                     : primitives::vrx_dft_inv_c2c_rows(from, reals(in_step), to, reals(out_step),
                                                        count, spec, work);
  }
  if (status != primitives::VrxStatus::ok) return library_status(status);
  scale_rows(d, Forward, to, count, reals(out_step));
  return dft_ok;
}

template <class T, bool Forward>
DftStatus interleaved_lanes(const void* in, std::ptrdiff_t in_stride, void* out,
                            std::ptrdiff_t out_stride, std::ptrdiff_t count, DftDescriptor* d,
                            std::ptrdiff_t* taken) {
  const auto* from = static_cast<const T*>(in);
  auto* to = static_cast<T*>(out);
  constexpr auto reals = [](std::ptrdiff_t bytes) { return bytes / std::ptrdiff_t{sizeof(T)}; };
  const VrxDftSpec<T>* spec = spec_of<T>(d, false);
  // The library reports in `taken` how many of the `count` transforms it has done. The scaling
  // below goes by that number, so transforms not taken are left unscaled here.
  const primitives::VrxStatus status = primitives::vrx_dft_c2c_lanes(
      from, reals(in_stride), to, reals(out_stride), count, spec, Forward, taken);
  if (status != primitives::VrxStatus::ok) return library_status(status);
  // Element i of the transforms taken is one contiguous run.
  const T scale = zor_dft_scale_of<T>(d, Forward);
  if (*taken > 0 && !(scale == 1)) {
    // One call for each element index, not for each transform: length 8 with 4 transforms taken
    // makes 8 calls of 4 complex values, each starting a stride after the last.
    for (std::int32_t i = 0; i < d->length; ++i) {
      transpose::scaling<T>->scale_complex(*taken, scale, to + i * reals(out_stride), 1);
    }
  }
  return dft_ok;
}

template <class T, bool Forward>
DftStatus split(const void* in, void* out, DftDescriptor* d, void* work) {
  // Both pointers lead to a pair of array pointers, not to the data itself; the results go through
  // the pointers held in `out`, whose pair is left unchanged.
  const auto& from = *static_cast<const DftSplitArrays<T>*>(in);
  const auto& to = *static_cast<const DftSplitArrays<T>*>(out);
  const VrxDftSpec<T>* spec = spec_of<T>(d, true);
  const primitives::VrxStatus status =
      Forward ? primitives::vrx_dft_fwd_split(from.real, from.imaginary, to.real, to.imaginary,
                                              spec, work)
              : primitives::vrx_dft_inv_split(from.real, from.imaginary, to.real, to.imaginary,
                                              spec, work);
  if (status != primitives::VrxStatus::ok) return library_status(status);
  const T scale = zor_dft_scale_of<T>(d, Forward);
  if (!(scale == 1)) {
    // Real and imaginary parts are separate arrays, so each is scaled as a plain run of `length`
    // reals.
    transpose::scaling<T>->scale_parts(d->length, scale, to.real, 1);
    transpose::scaling<T>->scale_parts(d->length, scale, to.imaginary, 1);
  }
  return dft_ok;
}

template <class T, bool Split>
DftStatus commit(DftDescriptor* dimension, DftDescriptor* owner) {
  // A length beyond the library is turned down before anything is created, and the owner's plan is
  // left as it is, unlike the failures further down.
  if (beyond_library<T>(dimension->length)) return dft_dimension_too_large;
  constexpr std::int32_t no_scaling = primitives::scale_none;
  VrxDftSpec<T>* spec = nullptr;
  primitives::VrxStatus status =
      Split ? primitives::vrx_dft_create_split(&spec, dimension->length, no_scaling, 0)
            : primitives::vrx_dft_create_c2c(&spec, dimension->length, no_scaling, 0);
  (Split ? Fields<T>::split_spec(dimension) : Fields<T>::spec(dimension)) = spec;
  // Each step runs just if the ones before it succeeded, so the first failure is the status
  // returned. Split records keep no routes.
  if (!Split && status == primitives::VrxStatus::ok) {
    status = primitives::vrx_dft_keep_routes_c2c(spec, &dimension->spec_routes);
  }
  if (status == primitives::VrxStatus::ok) {
    std::int32_t bytes = 0;
    status = Split ? primitives::vrx_dft_get_buffer_size_split(spec, &bytes)
                   : primitives::vrx_dft_get_buffer_size_c2c(spec, &bytes);
    dimension->dim_work_size = static_cast<std::uint32_t>(bytes);
  }
  if (status == primitives::VrxStatus::ok) return dft_ok;
  // The owner's release takes the whole chain, this dimension's later ones included.
  owner->release_plan(owner);
  // The status is a local copy; neither descriptor is read after the release.
  return library_status(status);
}

template <class T, bool Split>
DftStatus commit_sized(DftDescriptor* dimension, DftDescriptor* owner) {
  return zor_dft_commit_sized<T>(dimension, owner,
                                 Split ? DftSpecKind::split : DftSpecKind::interleaved);
}

// Takes the field by reference and clears it, so a repeated release finds null and frees nothing.
template <class Spec, class Free>
void release(void*& spec, Free free) {
  if (spec) free(static_cast<Spec*>(spec));
  spec = nullptr;
}

}  // namespace

// The tables are constant-initialised statics, so the reference stays valid for the whole program.
// The split table names no rows or lanes functions, which leaves those members at their defaults.
template <class T>
const DftComplexKernels<T>& complex_kernels(bool split_storage) {
  static constinit const DftComplexKernels<T> interleaved_kernels = {
      interleaved<T, true>,       interleaved<T, false>,      commit<T, false>,
      commit_sized<T, false>,     interleaved_rows<T, true>,  interleaved_rows<T, false>,
      interleaved_lanes<T, true>, interleaved_lanes<T, false>};
  static constinit const DftComplexKernels<T> split_kernels = {
      split<T, true>, split<T, false>, commit<T, true>, commit_sized<T, true>};
  return split_storage ? split_kernels : interleaved_kernels;
}

// The templates are defined in this source file, so other files can link to these two precisions
// alone.
template const DftComplexKernels<float>& complex_kernels<float>(bool);
template const DftComplexKernels<double>& complex_kernels<double>(bool);

// Gives null where the descriptor has no interleaved kernels for the direction. The record still
// belongs to the descriptor and must not be used after its release; the cast is there because
// spec_of takes a mutable descriptor.
template <class T>
const VrxDftSpec<T>* zor_dft_kernel_record(const DftDescriptor* d, bool forward) {
  if (!interleaved_kernels_of<T>(d, forward)) return nullptr;
  return spec_of<T>(const_cast<DftDescriptor*>(d), false);
}

// For callers that run the record themselves: it never scales, so a direction with another scale
// gives null. With forward scale 1 and inverse scale 1/8, the forward call can give the record and
// the inverse call gives null.
template <class T>
const VrxDftSpec<T>* zor_dft_unscaled_record(const DftDescriptor* d, bool forward) {
  return zor_dft_scale_of<T>(d, forward) == 1 ? zor_dft_kernel_record<T>(d, forward) : nullptr;
}

template const VrxDftSpec<float>* zor_dft_kernel_record<float>(const DftDescriptor*, bool);
template const VrxDftSpec<double>* zor_dft_kernel_record<double>(const DftDescriptor*, bool);
template const VrxDftSpec<float>* zor_dft_unscaled_record<float>(const DftDescriptor*, bool);
template const VrxDftSpec<double>* zor_dft_unscaled_record<double>(const DftDescriptor*, bool);

template <class T>
DftStatus zor_dft_commit_sized(DftDescriptor* dimension, DftDescriptor* owner, DftSpecKind kind) {
  if (beyond_library<T>(dimension->length)) return dft_dimension_too_large;
  constexpr std::int32_t no_scaling = primitives::scale_none;
  // A kind that is neither interleaved nor split is sized as a real transform; the table's
  // commit_sized never asks for that one, so it takes a direct call.
  auto* const query = kind == DftSpecKind::interleaved ? primitives::vrx_dft_get_size_c2c<T>
                      : kind == DftSpecKind::split     ? primitives::vrx_dft_get_size_split<T>
                                                       : primitives::vrx_dft_get_size_r2c<T>;
  std::int32_t spec_bytes = 0;
  std::int32_t init_bytes = 0;
  std::int32_t work_bytes = 0;
  // The sizes are asked for with the dimension's own hint, where the creating commit passes 0.
  const primitives::VrxStatus status = query(dimension->length, no_scaling, dimension->lib_hint,
                                             &spec_bytes, &init_bytes, &work_bytes);
  if (status != primitives::VrxStatus::ok) {
    owner->release_plan(owner);
    return library_status(status);
  }
  // The blocks only lay the buffers out; nobody keeps them.
  const DftExtMemContext& context = *owner->alloc_ctx;
  // The owner must have an external memory context here, since its pointer is followed without a
  // test. Each size goes to its own word of the context.
  zor_dft_alloc(static_cast<std::uint32_t>(spec_bytes), 0, context.spec_word);
  zor_dft_alloc(static_cast<std::uint32_t>(init_bytes), 0, context.init_word);
  zor_dft_alloc(static_cast<std::uint32_t>(work_bytes), 0, context.work_word);
  dimension->dim_work_size = static_cast<std::uint32_t>(work_bytes);
  return dft_ok;
}

template DftStatus zor_dft_commit_sized<float>(DftDescriptor*, DftDescriptor*, DftSpecKind);
template DftStatus zor_dft_commit_sized<double>(DftDescriptor*, DftDescriptor*, DftSpecKind);

void release_specifications(DftDescriptor* d) {
  // The routes were derived from the interleaved record, so they go while it still exists. Every
  // kind and precision is then tried, since fields that were never filled are null and are
  // skipped; each needs the free function that matches how its record was created.
  primitives::vrx_dft_release_routes(&d->spec_routes);
  release<VrxDftSpec<double>>(d->spec_z, primitives::vrx_dft_free_c2c<double>);
  release<VrxDftSpec<float>>(d->spec_c, primitives::vrx_dft_free_c2c<float>);
  release<VrxDftSpec<double>>(d->spec_split_z, primitives::vrx_dft_free_split<double>);
  release<VrxDftSpec<float>>(d->spec_split_c, primitives::vrx_dft_free_split<float>);
  release<VrxDftSpec<double>>(d->spec_d, primitives::vrx_dft_free_r2c<double>);
  release<VrxDftSpec<float>>(d->spec_s, primitives::vrx_dft_free_r2c<float>);
}

}  // namespace zor::dft
