/*
 * A commit turns the descriptor into a plan: the library's specification, the strides and
 * distances, the scales still to be applied and the blocking. It then installs one compute
 * function per direction. A computation forms an input and an output side from the user's arrays
 * and hands a worker to the thread team. Each thread takes its slice of the batch and walks it in
 * groups, gathering, transforming, scaling and scattering as the strides require.
 */
#include "dft/backends/split_single.h"

#include <algorithm>
#include <cstdlib>

#include "dft/backends/protocol.h"
#include "dft/copy/movers.h"
#include "primitives/dft.h"
#include "service/memory.h"
#include "transpose/scale.h"

namespace zor::dft {
namespace {

using primitives::VrxDftSpec;
using primitives::VrxStatus;

// Allocated zeroed and freed without a destructor call, so it must stay plain data. A null spec
// means that the next commit has to create one.
template <class T>
struct DftSplit1Plan {
  VrxDftSpec<T>* spec;
  // Length, flag and hint together are the key by which a later commit decides whether to keep the
  // specification.
  std::int32_t spec_length;
  std::int32_t spec_flag;
  std::int32_t spec_hint;
  std::int32_t work_bytes;
  std::int32_t count;
  std::int32_t in_stride;
  std::int32_t out_stride;
  std::int32_t in_distance;
  std::int32_t out_distance;
  // Both scales are 1 when the library's flag already scales, else the user's factors.
  T forward_scale;
  T backward_scale;
  DftSplitBlocking blocking;
};

DftStatus mapped(VrxStatus status) { return zor_dft_status_from_vrx(static_cast<int>(status)); }

// Transforms that start at most `line / distance` values apart share the lines of one element.
std::int32_t group_of(std::int32_t distance, std::int32_t line) {
  // With 8 values to a line, a distance of 1 gives 8, 3 gives 2, and 16 gives 0, which is raised
  // to 1. The inner maximum keeps a distance of 0 from dividing by zero.
  return std::max(line / std::max(std::abs(distance), 1), 1);
}

// The smallest odd multiple of the line that is not below n.
std::int32_t padded(std::int32_t n, std::int32_t line) {
  // The mask rounds correctly only for a line that is a power of two. With a line of 8, n = 100
  // gives 96 + 8 = 104, which is 13 lines and stays; n = 64 gives 64, which is 8 lines and even,
  // so it becomes 72.
  const std::int32_t p = ((n - 1) & -line) + line;
  return p / line % 2 == 1 ? p : p + line;
}

// Both parts share one stride between the values of a transform and one distance between
// transforms, counted in values of T rather than in complex pairs.
template <class T>
struct Side {
  T* re;
  T* im;
  std::ptrdiff_t stride;
  std::ptrdiff_t distance;
  Side advanced(std::ptrdiff_t transforms) const {
    return {re + transforms * distance, im + transforms * distance, stride, distance};
  }
};

template <Variant V, class T>
struct Worker {
  const DftSplit1Plan<T>& plan;
  Side<T> in;
  Side<T> out;  // the input's in place
  bool forward;
  T scale;

  VrxStatus transform(const T* from_re, const T* from_im, T* to_re, T* to_im, void* work) const {
    const VrxStatus status = (forward ? primitives::vrx_dft_fwd_split<T>
                                      : primitives::vrx_dft_inv_split<T>)(from_re, from_im, to_re,
                                                                          to_im, plan.spec, work);
    // A failed transform is not scaled, and a factor of 1 costs no extra pass.
    if (status == VrxStatus::ok && scale != T(1)) {
      const auto& scaling = *transpose::scaling<T>.of(V);
      scaling.scale_parts(plan.spec_length, scale, to_re, 1);
      scaling.scale_parts(plan.spec_length, scale, to_im, 1);
    }
    return status;
  }

  // `count` vectors of the transform length from one side to another, part by part.
  void move(const Side<T>& from, const Side<T>& to, std::ptrdiff_t count) const {
    DftMover* mover = dft_movers.of(V)->of(sizeof(T));
    // One description serves both calls, because the real and imaginary parts are laid out alike
    // on each side.
    const DftBlockMove m = {plan.spec_length, count,     from.stride,
                            from.distance,    to.stride, to.distance};
    mover(from.re, to.re, m);
    mover(from.im, to.im, m);
  }

  int operator()(int thread, int team_size) const {
    // The scratch is local to the call, so threads that run the same const worker do not share it.
    DftScratch work(static_cast<std::size_t>(std::max(plan.work_bytes, 0)));
    if (work.failed()) return dft_no_memory;
    const std::int32_t group = plan.blocking.group;
    // The slice follows the team size handed in, not the one requested. Cutting by group keeps
    // transforms that are gathered together on one thread.
    const DftSlice share = zor_dft_thread_slice(plan.count, team_size, thread, group);
    if (share.count <= 0) return dft_ok;
    const std::ptrdiff_t ld = plan.blocking.padded_length;
    const bool buffered = ld > 1;
    // One slot per transform of a group, its real part and then its imaginary part. For 100
    // doubles and a group of 8, ld is 104 and the buffer takes 104 * 16 * 8 = 13312 bytes.
    DftScratch buffer(buffered ? size_product(ld, 2 * sizeof(T), group) : 0);
    if (buffer.failed()) return dft_no_memory;
    auto* slots = reinterpret_cast<T*>(buffer.get());
    // Without a buffer there are no slots, and no address is formed from the null pointer.
    const Side<T> slot_side = buffered ? Side<T>{slots, slots + ld, 1, 2 * ld} : Side<T>{};
    const Side<T> from = in.advanced(share.first);
    const Side<T> to = out.advanced(share.first);
    VrxStatus status = VrxStatus::ok;
    // A slice of 10 with a group of 4 goes 4, 4, 2, and then k becomes 0 and ends the loop. Since
    // k never exceeds the group, a chunk fits the slots.
    for (std::ptrdiff_t done = 0, k = std::min<std::ptrdiff_t>(group, share.count);
         k > 0 && status == VrxStatus::ok;
         done += k, k = std::min<std::ptrdiff_t>(k, share.count - done)) {
      const Side<T> source = from.advanced(done);
      const Side<T> target = to.advanced(done);
      // The strides give four cases. Unit on both sides transforms straight from source to target.
      // A strided input with a unit output gathers into the output and transforms there. A unit
      // input with a strided output transforms into the slots and scatters. Strided on both sides,
      // as in place, does all three steps in the slots.
      const bool gathers = source.stride != 1;
      const bool scatters = buffered && (target.stride != 1 || gathers);
      // Where the chunk is transformed: the buffer, or the output itself after a gather into it.
      const Side<T> place = scatters ? slot_side : target;
      if (gathers) move(source, place, k);
      for (std::ptrdiff_t j = 0; j < k && status == VrxStatus::ok; ++j) {
        // After a gather the transform reads and writes the same contiguous copy; otherwise it
        // reads the source directly, which then has stride 1.
        const Side<T> from_j = (gathers ? place : source).advanced(j);
        const Side<T> to_j = place.advanced(j);
        status = transform(from_j.re, from_j.im, to_j.re, to_j.im, work.get());
      }
      // After a failure the chunk is not scattered, so a buffered target keeps its previous values
      // there.
      if (scatters && status == VrxStatus::ok) move(slot_side, target, k);
    }
    return mapped(status);
  }
};

template <Variant V, class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void* a3, void* a4, int) {
  const auto& plan = *static_cast<const DftSplit1Plan<T>*>(d->plan);
  const auto at = [](void* array, std::int32_t offset) { return static_cast<T*>(array) + offset; };
  // Offsets and placement are read from the descriptor at each call, while strides and distances
  // come from the plan. One offset serves both parts.
  const Side<T> in = {at(a1, d->offset_in), at(a2, d->offset_in), plan.in_stride, plan.in_distance};
  const bool in_place = d->placement == dft_in_place;
  const Side<T> out = in_place ? in
                               : Side<T>{at(a3, d->offset_out), at(a4, d->offset_out),
                                         plan.out_stride, plan.out_distance};
  const Worker<V, T> worker = {plan, in, out, Forward,
                               Forward ? plan.forward_scale : plan.backward_scale};
  return static_cast<DftStatus>(d->threading->parallel_team(plan.blocking.team_request, worker));
}

template <class T>
void release_spec(DftSplit1Plan<T>& plan) {
  if (plan.spec) primitives::vrx_dft_free_split<T>(plan.spec);
  plan.spec = nullptr;
  plan.spec_length = 0;
}

}  // namespace

DftSplitBlocking zor_dft_split_blocking(const DftDescriptor* d, std::int32_t line) {
  const DftDimRecord& r = d->working_dims.records[0];
  const DftDimRecord& batch = d->working_batch.records[0];
  const std::int32_t n = r.n;
  // With a line of 8, 100 transforms of length 16 request 1600 / 32 = 50 threads, while a length
  // above 32 requests 100.
  const std::uint32_t count = static_cast<std::uint32_t>(batch.n);
  // Short transforms ask for one thread per four lines of each part.
  const std::uint32_t short_work =
      n <= 4 * line ? count * static_cast<std::uint32_t>(n) / static_cast<std::uint32_t>(4 * line)
                    : count;
  const bool in_place = d->placement == dft_in_place;
  const bool unit_in = r.step_in == 1;
  const bool unit_out = in_place || r.step_out == 1;
  // Only a strided side raises the group above 1, and when both are strided the larger group wins.
  std::int32_t group = 1;
  if (!unit_in) group = group_of(batch.step_in, line);
  if (!in_place && !unit_out) group = std::max(group, group_of(batch.step_out, line));
  // Out of place, a unit output needs no buffer even for a strided input, because the output
  // itself holds the gathered values.
  const bool buffered = in_place ? !unit_in : !unit_out;
  if (!buffered) return {group, 1, static_cast<std::int32_t>(short_work)};
  // 100 transforms in groups of 8 request 12 threads; a batch smaller than one group still
  // requests one.
  const std::int32_t groups = std::max<std::int32_t>(static_cast<std::int32_t>(count / group), 1);
  return {group, padded(n, line), groups};
}

template <Variant V, class T>
DftStatus DftSplitSingleBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  constexpr std::int32_t precision = sizeof(T) == 8 ? dft_double : dft_single;
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  if (zor_dft_sizing_only(d) || d->precision != precision || d->domain != dft_complex ||
      d->storage_complex != dft_split || (d->flags & dft_flag_four_step_inner) ||
      d->working_dims.count != 1 || d->working_batch.count != 1) {
    return dft_declines;
  }
  // A plan of this record's own keeps its specification for the next commit.
  if (d->owner != record) d->release_plan(d);
  d->owner = record;
  // A plan that is still set here was built by this record, which is what makes the cast below
  // valid.
  if (!d->plan) d->plan = zor_dft_calloc(1, sizeof(DftSplit1Plan<T>));
  auto* plan = static_cast<DftSplit1Plan<T>*>(d->plan);
  if (!plan) return dft_no_memory;
  // A pair without a flag of the library's is applied here, after each transform.
  int flag = primitives::scale_none;
  const bool library_scales = zor_dft_scale_to_vrx_flag(d, &flag) && flag != primitives::scale_none;
  const DftDimRecord& r = d->working_dims.records[0];
  // These are the values the specification is created from, so a commit that changes only strides,
  // distances or the batch reuses it.
  if (!plan->spec || plan->spec_length != r.n || plan->spec_flag != flag || plan->spec_hint != 0) {
    release_spec(*plan);
    VrxStatus status = primitives::vrx_dft_create_split<T>(&plan->spec, r.n, flag, 0);
    if (status == VrxStatus::ok) {
      // The key is written only after the creation succeeds; until then the length stays 0 from
      // the release.
      plan->spec_length = r.n;
      plan->spec_flag = flag;
      plan->spec_hint = 0;
      status = primitives::vrx_dft_get_buffer_size_split<T>(plan->spec, &plan->work_bytes);
    }
    if (status != VrxStatus::ok) return mapped(status);
  }
  const DftDimRecord& batch = d->working_batch.records[0];
  plan->count = batch.n;
  plan->in_stride = r.step_in;
  plan->out_stride = r.step_out;
  plan->in_distance = batch.step_in;
  plan->out_distance = batch.step_out;
  plan->forward_scale = library_scales ? T(1) : static_cast<T>(d->user_scale_forward);
  plan->backward_scale = library_scales ? T(1) : static_cast<T>(d->user_scale_backward);
  plan->blocking = zor_dft_split_blocking(d, 64 / sizeof(T));
  zor_dft_backend_install(d, compute<V, T, true>, compute<V, T, false>);
  return dft_ok;
}

template <Variant V, class T>
DftStatus DftSplitSingleBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  // On any other status the plan is left alone.
  if (const DftStatus status = zor_dft_backend_give_back(record, d); status != dft_ok) {
    return status;
  }
  if (auto* plan = static_cast<DftSplit1Plan<T>*>(d->plan)) {
    // The plan holds the pointer to the specification, so the specification must be freed first.
    release_spec(*plan);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
  return dft_ok;
}

// The members are defined in this source file, so a variant and precision used elsewhere needs its
// line here to link.
template struct DftSplitSingleBackend<Variant::v1, float>;
template struct DftSplitSingleBackend<Variant::v1, double>;
template struct DftSplitSingleBackend<Variant::v2, float>;
template struct DftSplitSingleBackend<Variant::v2, double>;
template struct DftSplitSingleBackend<Variant::v3, float>;
template struct DftSplitSingleBackend<Variant::v3, double>;
template struct DftSplitSingleBackend<Variant::v4, float>;
template struct DftSplitSingleBackend<Variant::v4, double>;
template struct DftSplitSingleBackend<Variant::v5, float>;
template struct DftSplitSingleBackend<Variant::v5, double>;
template struct DftSplitSingleBackend<Variant::v6, float>;
template struct DftSplitSingleBackend<Variant::v6, double>;

}  // namespace zor::dft
