// The compute entries of complex descriptors and the threaded driver behind them.
#include <algorithm>
#include <atomic>
#include <optional>

#include "dft/compute/complex_commit.h"
#include "dft/compute/core.h"
#include "dft/compute/dispatch.h"
#include "dft/compute/splits.h"
#include "dft/cores/kernels.h"
#include "dft/cores/rank2.h"
#include "primitives/dft.h"
#include "service/alignment.h"
#include "service/teams.h"
#include "service/threads.h"
#include "simd/inline.h"
#include "transpose/scale.h"

namespace zor::dft {
namespace {

DftSide advanced(DftSide side, const DftLayout& layout, std::ptrdiff_t elements) {
  const std::ptrdiff_t bytes = elements * static_cast<std::ptrdiff_t>(layout.item_bytes);
  return {side.parts[0] + bytes, side.parts[1] ? side.parts[1] + bytes : nullptr};
}

// Whether one transform is worth a team of its own rather than a share of the batch: a single
// transform always is; otherwise only few large ones of rank 2 or 3.
bool divides_transforms(const DftDescriptor* d, const DftLayout& layout, std::ptrdiff_t count) {
  if (count == 1) return true;
  if (layout.rank != 2 && layout.rank != 3) return false;
  const DftLayout::Dimension& last = layout.dimensions[layout.rank - 1];
  const DftLayout::Dimension& before = layout.dimensions[layout.rank - 2];
  const std::int64_t cap = std::min<std::int64_t>({d->threads, last.n, before.n});
  const std::int64_t size = std::int64_t{d->running_size} * (d->precision == dft_single ? 1 : 2) *
                            (layout.in_place ? 1 : 2);
  const int exponent = d->threading->get_cores_per_package() >= 4 ? 16 : 18;
  return size >= (std::int64_t{1} << exponent) * count && 2 * count <= cap;
}

template <class T, bool Forward, bool InPlace>
DftStatus threaded(const DftDescriptor* d, const DftLayout& layout, DftSide in, DftSide out,
                   std::ptrdiff_t count, DftThreadWork& caller_work) {
  // Transforms one after another, each divided among teams; rank 1 in one core call.
  const auto one_by_one = [&] {
    if (layout.rank == 1) {
      return zor_dft_core_dispatch<T, Forward, InPlace>(layout, in, out, count, caller_work);
    }
    for (std::ptrdiff_t t = 0; t < count; ++t) {
      const DftStatus status = zor_dft_divided_transform<T>(
          d, layout, Forward, advanced(in, layout, t * layout.distance_in).parts[0],
          advanced(out, layout, t * layout.distance_out).parts[0], caller_work);
      if (status != dft_ok) return status;
    }
    return dft_ok;
  };
  if (divides_transforms(d, layout, count)) return one_by_one();

  // Transforms that lie one element apart are shared in whole 64-byte lines.
  const std::ptrdiff_t unit = layout.distance_in == 1 ? dft_adjacent_group<T> : 1;
  const bool exceeds_cache = d->flags & dft_flag_exceeds_cache;
  const int requested =
      std::min(zor_serv_domain_get_max_threads(ServThreadDomain::fft), d->threads);
  std::atomic<bool> computed{false};
  DftFirstStatus status;
  if (requested > 1) {
    ttl_parallel_dynamic_team(requested, [&](int thread, int team_size) {
      // Few transforms that exceed the caches go one after another, each with the whole team.
      if (exceeds_cache && count / unit <= team_size / 2) return 0;
      if (thread == 0) computed = true;
      const DftTeamShare share = zor_dft_thread_share(count, unit, thread, team_size);
      if (share.count <= 0) return 0;
      std::optional<DftThreadWork> own;
      if (thread != 0) own.emplace(d->work_size, nullptr);
      DftThreadWork& work = thread == 0 ? caller_work : *own;
      status.note(work.ready() ? zor_dft_core_dispatch<T, Forward, InPlace>(
                                     layout, advanced(in, layout, share.first * layout.distance_in),
                                     advanced(out, layout, share.first * layout.distance_out),
                                     share.count, work)
                               : dft_no_memory);
      return 0;
    });
  }
  if (status.get() != dft_ok) return status.get();
  if (computed) return dft_ok;
  return one_by_one();
}

// One transform of interleaved data on one thread whose work fits the frame area: straight to its
// kernel.
template <class T, bool Forward>
[[gnu::noinline]] DftStatus single_in_frame(DftDescriptor* d, const void* in, void* out) {
  alignas(4096) std::byte work[dft_frame_work_bytes];
  return complex_kernel_of<T>(d, Forward)(in, out, d, work);
}

// One transform of unit strides on one thread, with its work area: straight to its kernel.
template <class T, bool Forward>
[[gnu::noinline]] DftStatus single(DftDescriptor* d, DftSide in, DftSide out, bool split) {
  DftThreadWork work(d->work_size, nullptr);
  if (!work.ready()) return dft_no_memory;
  DftKernel1D* kernel = complex_kernel_of<T>(d, Forward);
  if (!split) return kernel(in.parts[0], out.parts[0], d, work.work());
  DftSplitArrays<T> from{reinterpret_cast<T*>(in.parts[0]), reinterpret_cast<T*>(in.parts[1])};
  DftSplitArrays<T> to{reinterpret_cast<T*>(out.parts[0]), reinterpret_cast<T*>(out.parts[1])};
  return kernel(&from, &to, d, work.work());
}

// Every other call: a plane on one thread, the threaded four-step pair, the cores.
template <class T, bool Forward, bool InPlace>
[[gnu::noinline]] DftStatus multiple(DftDescriptor* d, DftSide in, DftSide out, bool split) {
  const std::ptrdiff_t count = d->transforms;
  DftThreadWork work(d->work_size, nullptr);
  if (!work.ready()) return dft_no_memory;
  // One two-dimensional transform on one thread goes to the plane's function.
  DftRank2Fn* rank2 = sizeof(T) == 8 ? d->rank2_z : d->rank2_c;
  if ((d->flags & dft_flag_single_2d) && !split && rank2) {
    const DftDescriptor* second = d->next;
    const DftPlane plane{in.parts[0],
                         out.parts[0],
                         {d->stride_in, second->stride_in},
                         {d->stride_out, second->stride_out}};
    return rank2(plane, complex_kernel_of<T>(d, Forward), complex_kernel_of<T>(second, Forward), d,
                 work.work());
  }
  // One transform on a team takes the threaded four-step pair when the commit installed it.
  DftComputeFn* four_step = sizeof(T) == 8 ? (Forward ? d->fourstep_fwd_z : d->fourstep_bwd_z)
                                           : (Forward ? d->fourstep_fwd_c : d->fourstep_bwd_c);
  if (four_step && d->threads > 1 && !split && count == 1) {
    if (!d->fourstep_plan) return dft_internal_error;
    return four_step(d, in.parts[0], out.parts[0], nullptr, nullptr, 0);
  }
  const DftLayout layout = layout_of<T>(d);
  // Split data is computed on the calling thread alone.
  if (d->threads <= 1 || split) {
    return zor_dft_core_dispatch<T, Forward, InPlace>(layout, in, out, count, work);
  }
  return threaded<T, Forward, InPlace>(d, layout, in, out, count, work);
}

template <class T, bool Forward, bool InPlace>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void* a3, void* a4, int) {
  // A count below 1 has nothing to transform.
  if (d->transforms < 1) return dft_ok;
  const bool split = d->storage_complex == dft_split;
  // Split data of several dimensions belongs to the split backends, which peel it into one.
  if (split && d->working_rank != 1) return dft_unimplemented;
  const std::ptrdiff_t item = split ? sizeof(T) : 2 * sizeof(T);
  const auto at = [&](void* array, std::int32_t offset) {
    return array ? static_cast<std::byte*>(array) + offset * item : nullptr;
  };
  DftSide in = split ? DftSide{at(a1, d->offset_in), at(a2, d->offset_in)}
                     : DftSide{at(a1, d->offset_in), nullptr};
  const DftSide out = InPlace ? in
                      : split ? DftSide{at(a3, d->offset_out), at(a4, d->offset_out)}
                              : DftSide{at(a2, d->offset_out), nullptr};
  if (!(d->flags & dft_flag_single_thread_path)) {
    return multiple<T, Forward, InPlace>(d, in, out, split);
  }
  // Without a work area the kernel takes the call over.
  if (!split && d->work_size == 0) {
    return complex_kernel_of<T>(d, Forward)(in.parts[0], out.parts[0], d, nullptr);
  }
  if (!split && d->work_size < dft_frame_work_bytes)
    return single_in_frame<T, Forward>(d, in.parts[0], out.parts[0]);
  return single<T, Forward>(d, in, out, split);
}

// The input and output of one transform of interleaved data at their offsets. The commit chose
// the entries without `Offsets` for a descriptor whose offsets are 0, so that they take the arrays
// as they come.
template <class T, bool InPlace, bool Offsets>
ZOR_INLINE DftSide interleaved_sides(const DftDescriptor* d, void* a1, void* a2) {
  constexpr std::ptrdiff_t item = 2 * sizeof(T);
  const auto at = [&](void* array, std::int32_t offset) {
    if constexpr (!Offsets) return static_cast<std::byte*>(array);
    return array ? static_cast<std::byte*>(array) + offset * item : nullptr;
  };
  std::byte* const in = at(a1, d->offset_in);
  return {in, InPlace ? in : at(a2, d->offset_out)};
}

// One transform of interleaved data on one thread whose kernel takes no work: the commit chose
// it, so that the call goes straight on to the kernel.
template <class T, bool Forward, bool InPlace, bool Offsets>
DftStatus direct(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const DftSide sides = interleaved_sides<T, InPlace, Offsets>(d, a1, a2);
  return complex_kernel_of<T>(d, Forward)(sides.parts[0], sides.parts[1], d, nullptr);
}

// The same for a kernel that is its record's route alone, unscaled, with work in the frame area:
// the call goes straight on to the route, or makes the route's kernel calls that the commit kept
// where it is a program of them.
template <class T, bool Forward, bool InPlace, bool Offsets, bool Program>
DftStatus routed(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const DftSide sides = interleaved_sides<T, InPlace, Offsets>(d, a1, a2);
  const auto* const in = reinterpret_cast<const T*>(sides.parts[0]);
  auto* const out = reinterpret_cast<T*>(sides.parts[1]);
  alignas(4096) std::byte work[dft_frame_work_bytes];
  if constexpr (Program) {
    primitives::vrx_run_kernel_program(primitives::vrx_kept_program<T>(d->spec_routes, Forward), in,
                                       out, work);
    return dft_ok;
  }
  // The commit chose this entry for a direction whose route is not a program alone.
  const primitives::VrxStatus status = primitives::vrx_dft_kept_route<T, false>(
      d->spec_routes, Forward, in, out, interleaved_record_of<T>(d), work);
  return status == primitives::VrxStatus::ok ? dft_ok : library_status(status);
}

// The two entries of one transform, by direction, placement and offsets.
struct Direct {
  template <class T, bool Forward, bool InPlace, bool Offsets>
  static constexpr DftComputeFn* entry = direct<T, Forward, InPlace, Offsets>;
};
template <bool Program>
struct Routed {
  template <class T, bool Forward, bool InPlace, bool Offsets>
  static constexpr DftComputeFn* entry = routed<T, Forward, InPlace, Offsets, Program>;
};

template <class Entries, class T>
DftComputeFn* entry_of(bool forward, bool in_place, bool offsets) {
  const auto placed = [&]<bool Forward>() {
    const auto with = [&]<bool InPlace>() {
      return offsets ? Entries::template entry<T, Forward, InPlace, true>
                     : Entries::template entry<T, Forward, InPlace, false>;
    };
    return in_place ? with.template operator()<true>() : with.template operator()<false>();
  };
  return forward ? placed.template operator()<true>() : placed.template operator()<false>();
}

}  // namespace

template <class T>
DftComputeFn* complex_entry(bool forward, bool in_place) {
  if (forward) return in_place ? compute<T, true, true> : compute<T, true, false>;
  return in_place ? compute<T, false, true> : compute<T, false, false>;
}

template <class T>
DftComputeFn* complex_direct_entry(bool forward, bool in_place, bool offsets) {
  return entry_of<Direct, T>(forward, in_place, offsets);
}

template <class T>
DftComputeFn* complex_routed_entry(bool forward, bool in_place, bool offsets, bool program) {
  return program ? entry_of<Routed<true>, T>(forward, in_place, offsets)
                 : entry_of<Routed<false>, T>(forward, in_place, offsets);
}

template <class T>
DftStatus zor_dft_forward_with_pass(DftDescriptor* d, T* data,
                                    const primitives::VrxPairsBehind<T>& behind, bool* ran) {
  *ran = false;
  const primitives::VrxDftSpec<T>* record = nullptr;
  // The path of compute: one transform on the calling thread, straight to its kernel.
  const bool in_place_entry = d->compute_forward == compute<T, true, true> ||
                              d->compute_forward == routed<T, true, true, false, false> ||
                              d->compute_forward == routed<T, true, true, false, true>;
  if (in_place_entry && d->transforms == 1 && d->storage_complex != dft_split &&
      (d->flags & dft_flag_single_thread_path) && d->offset_in == 0) {
    record = zor_dft_kernel_record<T>(d, true);
  }
  if (!record) return d->compute_forward(d, data, data, nullptr, nullptr, 0);
  DftThreadWork work(d->work_size, nullptr);
  if (!work.ready()) return dft_no_memory;
  const primitives::VrxStatus status =
      primitives::vrx_dft_fwd_c2c_behind(data, record, work.work(), behind, ran);
  if (status != primitives::VrxStatus::ok) return library_status(status);
  // Without the pass the output is the descriptor's, scaled as its kernel scales it.
  if (const T scale = zor_dft_scale_of<T>(d, true); !*ran && !(scale == 1)) {
    transpose::scaling<T>->scale_complex(d->length, scale, data, 1);
  }
  return dft_ok;
}

template DftStatus zor_dft_forward_with_pass(DftDescriptor*, float*,
                                             const primitives::VrxPairsBehind<float>&, bool*);
template DftStatus zor_dft_forward_with_pass(DftDescriptor*, double*,
                                             const primitives::VrxPairsBehind<double>&, bool*);
template DftComputeFn* complex_entry<float>(bool, bool);
template DftComputeFn* complex_entry<double>(bool, bool);
template DftComputeFn* complex_direct_entry<float>(bool, bool, bool);
template DftComputeFn* complex_direct_entry<double>(bool, bool, bool);
template DftComputeFn* complex_routed_entry<float>(bool, bool, bool, bool);
template DftComputeFn* complex_routed_entry<double>(bool, bool, bool, bool);

}  // namespace zor::dft
