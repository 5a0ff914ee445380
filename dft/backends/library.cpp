#include "dft/backends/library.h"

#include <algorithm>
#include <type_traits>

#include "dft/backends/four_step.h"
#include "dft/backends/protocol.h"
#include "primitives/dft.h"
#include "simd/inline.h"

namespace zor::dft {
namespace {

using primitives::VrxDftSpec;
using primitives::VrxStatus;

// Success without a call, so that a transform's last step is a compare.
DftStatus mapped(VrxStatus status) {
  return status == VrxStatus::ok ? dft_ok : zor_dft_status_from_vrx(static_cast<int>(status));
}

// One dimension of unit strides, no offsets, at most 4096 points, not a four-step plan's inner
// transform, and a scale pair that the library applies itself.
bool short_and_contiguous(const DftDescriptor* d) {
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  if (zor_dft_sizing_only(d) || d->working_dims.count != 1) return false;
  const DftDimRecord& r = d->working_dims.records[0];
  return static_cast<std::uint32_t>(r.n) <= library_longest && r.step_in == 1 && r.step_out == 1 &&
         d->offset_in == 0 && d->offset_out == 0 && !(d->flags & dft_flag_four_step_inner) &&
         zor_dft_scale_to_vrx_flag(d, nullptr);
}

// The two domains: the library's entries, and the units of the distances of each side.
template <class T, bool Real>
struct Domain;

template <class T>
struct Domain<T, false> {
  static constexpr auto create = primitives::vrx_dft_create_c2c<T>;
  static constexpr auto buffer_size = primitives::vrx_dft_get_buffer_size_c2c<T>;
  static constexpr auto release = primitives::vrx_dft_free_c2c<T>;
  // The record is the backend's own, checked once: the calls go straight to its routes.
  static VrxStatus keep_routes(const VrxDftSpec<T>* spec, primitives::VrxKeptRoutes* kept) {
    return primitives::vrx_dft_keep_routes_c2c(spec, kept);
  }
  static primitives::VrxKernelCall<T> kernel_call(const VrxDftSpec<T>* spec, bool forward) {
    return primitives::vrx_dft_kernel_call_c2c(spec, forward);
  }
  static bool takes(const DftDescriptor* d) { return zor_dft_library_takes_complex(d); }
  static std::int32_t threads(const DftDescriptor* d) {
    return zor_dft_library_threads(d, 2 * sizeof(T));
  }
  // Elements of T per step of a distance, on the input and the output side.
  static std::ptrdiff_t input_unit(const DftDescriptor*, bool) { return 2; }
  static std::ptrdiff_t output_unit(const DftDescriptor*, bool) { return 2; }
};

template <class T>
struct Domain<T, true> {
  static constexpr auto create = primitives::vrx_dft_create_r2c<T>;
  static constexpr auto buffer_size = primitives::vrx_dft_get_buffer_size_r2c<T>;
  static constexpr auto release = primitives::vrx_dft_free_r2c<T>;
  // The pairs' entries have the shape of the complex routes, which the holder calls.
  static VrxStatus keep_routes(const VrxDftSpec<T>*, primitives::VrxKeptRoutes* kept) {
    static_assert(std::is_same_v<decltype(&primitives::vrx_dft_fwd_r2c_pairs<T>),
                                 primitives::VrxComplexRoute<T>*>);
    kept->routes[0] = reinterpret_cast<void (*)()>(primitives::vrx_dft_inv_c2r_pairs<T>);
    kept->routes[1] = reinterpret_cast<void (*)()>(primitives::vrx_dft_fwd_r2c_pairs<T>);
    return VrxStatus::ok;
  }
  static primitives::VrxKernelCall<T> kernel_call(const VrxDftSpec<T>*, bool) { return {}; }
  static bool takes(const DftDescriptor* d) { return zor_dft_library_takes_real(d); }
  // A batch runs on the calling thread.
  static std::int32_t threads(const DftDescriptor*) { return 1; }
  // The conjugate-even side counts complex elements, except in the CCS format, which counts reals.
  static std::ptrdiff_t spectrum_unit(const DftDescriptor* d) {
    return d->packed_format == dft_ccs_format ? 1 : 2;
  }
  static std::ptrdiff_t input_unit(const DftDescriptor* d, bool forward) {
    return forward ? 1 : spectrum_unit(d);
  }
  static std::ptrdiff_t output_unit(const DftDescriptor* d, bool forward) {
    return forward ? spectrum_unit(d) : 1;
  }
};

// What a call needs, by direction (index 1 forward): the record's kept routes (their rows forms
// and programs of kernel calls among them), the same as one kernel call where it is one, and the
// steps in elements of T between the transforms of a batch on each side. Where the route runs
// several transforms at once, a batch takes that form of it.
template <class T>
struct DftVrxPlan {
  VrxDftSpec<T>* spec;
  std::int32_t work_bytes;
  primitives::VrxKeptRoutes transforms;
  primitives::VrxKernelCall<T> kernel_calls[2];
  std::ptrdiff_t in_steps[2];
  std::ptrdiff_t out_steps[2];
};

template <class T>
const DftVrxPlan<T>& plan_of(const DftDescriptor* d) {
  return *static_cast<const DftVrxPlan<T>*>(d->plan);
}

template <class T, bool Programs = true>
ZOR_INLINE VrxStatus transform(const DftVrxPlan<T>& plan, bool forward, const T* in, T* out,
                               void* work) {
  return primitives::vrx_dft_kept_route<T, Programs>(plan.transforms, forward, in, out, plan.spec,
                                                     work);
}

// The transforms first .. first + count - 1 of the batch, with one work buffer.
template <class T>
DftStatus run_share(const DftVrxPlan<T>& plan, bool forward, const T* in, T* out,
                    std::ptrdiff_t first, std::ptrdiff_t count) {
  const DftFrameWork work(plan.work_bytes);
  if (work.failed()) return dft_no_memory;
  const std::ptrdiff_t in_step = plan.in_steps[forward], out_step = plan.out_steps[forward];
  if (auto* const rows =
          reinterpret_cast<primitives::VrxComplexRowsRoute<T>*>(plan.transforms.rows[forward]);
      rows && count > 1) {
    return mapped(rows(in + first * in_step, in_step, out + first * out_step, out_step, count,
                       plan.spec, work.get(),
                       static_cast<const T*>(plan.transforms.last_twiddles)));
  }
  VrxStatus status = VrxStatus::ok;
  for (std::ptrdiff_t i = first; i < first + count && status == VrxStatus::ok; ++i) {
    status = transform(plan, forward, in + i * in_step, out + i * out_step, work.get());
  }
  return mapped(status);
}

// A batch, on the calling thread or shared by a team, or one transform whose work exceeds the
// frame area.
template <class T>
DftStatus run_batch(const DftDescriptor* d, bool forward, const T* in, T* out) {
  const DftVrxPlan<T>& plan = plan_of<T>(d);
  const std::int32_t count = d->working_batch.records[0].n;
  if (count == 1 || d->threads == 1) return run_share(plan, forward, in, out, 0, count);
  const auto worker = [&](int thread, int team_size) {
    const DftShare share = zor_dft_fourstep_share(count, team_size, thread, 1);
    return run_share(plan, forward, in, out, share.first, share.count);
  };
  return static_cast<DftStatus>(d->threading->parallel_team(d->threads, worker));
}

// The entries, chosen at commit. Each takes the output at a2 unless a2 is null or a1.
template <class T>
T* output_of(void* a1, void* a2) {
  return static_cast<T*>(zor_dft_same_array(a1, a2) ? a1 : a2);
}

template <class T, bool Forward>
DftStatus batch(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  return run_batch(d, Forward, static_cast<const T*>(a1), output_of<T>(a1, a2));
}

// One transform whose work fits the frame area goes straight to its route; `Programs` false where
// the direction has no program of kernel calls.
template <class T, bool Forward, bool Programs>
DftStatus on_frame(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const DftVrxPlan<T>& plan = plan_of<T>(d);
  alignas(4096) std::byte work[dft_frame_area_bytes];
  return mapped(
      transform<T, Programs>(plan, Forward, static_cast<const T*>(a1), output_of<T>(a1, a2), work));
}

// The same for a transform that is one kernel call, which needs no work area.
template <class T, bool Forward>
DftStatus kernel_call(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const primitives::VrxKernelCall<T>& call = plan_of<T>(d).kernel_calls[Forward];
  call.kernel(static_cast<const T*>(a1) + 2 * call.first, output_of<T>(a1, a2), call.table);
  return dft_ok;
}

// And for one whose route is a program of kernel calls alone, on the frame area where it works in
// place.
template <class T, bool Forward>
DftStatus program(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  alignas(4096) std::byte work[dft_frame_area_bytes];
  primitives::vrx_run_kernel_program(
      primitives::vrx_kept_program<T>(plan_of<T>(d).transforms, Forward), static_cast<const T*>(a1),
      output_of<T>(a1, a2), work);
  return dft_ok;
}

template <class T, bool Forward>
DftComputeFn* entry_of(const DftDescriptor* d) {
  const DftVrxPlan<T>& plan = plan_of<T>(d);
  if (d->working_batch.records[0].n != 1 ||
      !DftFrameArea::holds(0, static_cast<std::size_t>(plan.work_bytes))) {
    return batch<T, Forward>;
  }
  if (plan.kernel_calls[Forward].kernel) return kernel_call<T, Forward>;
  if (primitives::vrx_kept_program_alone(plan.transforms, plan.spec, Forward)) {
    return program<T, Forward>;
  }
  return primitives::vrx_kept_program<T>(plan.transforms, Forward).first
             ? on_frame<T, Forward, true>
             : on_frame<T, Forward, false>;
}

template <class T, bool Real>
void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftVrxPlan<T>*>(d->plan)) {
    if (plan->spec) Domain<T, Real>::release(plan->spec);
    primitives::vrx_dft_release_routes(&plan->transforms);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

template <class T, bool Real>
DftStatus build_plan(DftDescriptor* d) {
  using D = Domain<T, Real>;
  auto* plan = static_cast<DftVrxPlan<T>*>(zor_dft_calloc(1, sizeof(DftVrxPlan<T>)));
  if (!plan) return dft_no_memory;
  d->plan = plan;
  int flag = 0;
  zor_dft_scale_to_vrx_flag(d, &flag);
  VrxStatus status = D::create(&plan->spec, d->working_dims.records[0].n, flag, 0);
  if (status == VrxStatus::ok) status = D::buffer_size(plan->spec, &plan->work_bytes);
  if (status == VrxStatus::ok) status = D::keep_routes(plan->spec, &plan->transforms);
  if (status != VrxStatus::ok) return mapped(status);
  const DftDimRecord& batch = d->working_batch.records[0];
  for (const bool forward : {false, true}) {
    if (!plan->transforms.routes[forward]) return dft_internal_error;
    plan->kernel_calls[forward] = D::kernel_call(plan->spec, forward);
    plan->in_steps[forward] = std::ptrdiff_t{batch.step_in} * D::input_unit(d, forward);
    plan->out_steps[forward] = std::ptrdiff_t{batch.step_out} * D::output_unit(d, forward);
  }
  return dft_ok;
}

}  // namespace

bool zor_dft_library_takes_complex(const DftDescriptor* d) {
  return d->domain == dft_complex && d->storage_complex == dft_interleaved &&
         short_and_contiguous(d);
}

bool zor_dft_library_takes_real(const DftDescriptor* d) {
  if (d->domain != dft_real || d->packed_format == dft_pack_format ||
      d->packed_format == dft_perm_format || !short_and_contiguous(d)) {
    return false;
  }
  // A batch would run on one thread of the several that the walker granted.
  return static_cast<std::uint32_t>(d->working_batch.records[0].n) <= 1 || d->threads <= 1;
}

std::int32_t zor_dft_library_threads(const DftDescriptor* d, std::int64_t element_bytes) {
  const std::int64_t count = d->working_batch.records[0].n;
  const std::int64_t one_copy = element_bytes * d->working_dims.records[0].n * count;
  std::int64_t candidate = count <= 1 ? count : (one_copy + 4095) / 4096;
  const std::int64_t cores = d->threading->get_cores_per_package();
  const std::int64_t bytes = d->placement == dft_in_place ? one_copy : 2 * one_copy;
  // A machine without a level-2 cache reports -1, and the cap by cores does not apply.
  const std::int64_t level2 = d->threading->cache_size(2);
  if (bytes < level2 * cores / 2) candidate = std::min(candidate, cores);
  if (bytes <= 4096) candidate = 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(d->threads, candidate));
}

template <class T, bool Real>
DftStatus DftLibraryBackend<T, Real>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  using D = Domain<T, Real>;
  if (!D::takes(d)) return dft_declines;
  zor_dft_backend_take(record, d);
  if (const DftStatus status = build_plan<T, Real>(d); status != dft_ok) {
    release_plan<T, Real>(d);
    return status;
  }
  d->threads = D::threads(d);
  zor_dft_backend_install(d, entry_of<T, true>(d), entry_of<T, false>(d));
  return dft_ok;
}

template <class T, bool Real>
DftStatus DftLibraryBackend<T, Real>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan<T, Real>);
}

template struct DftLibraryBackend<float, false>;
template struct DftLibraryBackend<double, false>;
template struct DftLibraryBackend<float, true>;
template struct DftLibraryBackend<double, true>;

}  // namespace zor::dft
