/*
 * Runs batches of 168- or 96-point complex transforms through fixed-length kernels, for float and
 * double and two kernel variants. commit tests whether the descriptor fits, and only then claims
 * it, builds a plan and installs a forward and a backward compute. Each compute call applies the
 * array offsets and hands one argument block to a team, whose members read the shared plan and
 * transform their own slice of the batch. decommit passes the release routine on, so that the plan
 * goes with its twiddle table.
 */
#include "dft/backends/fixed_length.h"

#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"
#include "dft/kernels/fixed_length.h"

namespace zor::dft {
namespace {

template <Variant V, class T>
const DftFixedLengthKernels<T>& kernels() {
  if constexpr (V == Variant::v2) {
    return v2::fixed_length_kernels<T>;
  } else {
    return v3::fixed_length_kernels<T>;
  }
}

// The distances between transforms that may not overlap, when there are several.
bool disjoint_168(const DftDimRecord* batch) {
  // A batch of zero or one has no neighbour to overlap, so its distances are not looked at. With
  // two or more, a negative distance fails the test as well as a short one.
  return batch == nullptr || static_cast<std::uint32_t>(batch->n) <= 1 ||
         (batch->step_in >= 168 && batch->step_out >= 168);
}

// Also serves a plan that is only half built: the plan is allocated zeroed, so its table pointer
// is null until the table exists, and it stays null for 96 points.
template <class T>
void release(DftDescriptor* d) {
  if (auto* plan = static_cast<DftFixedLengthPlan<T>*>(d->plan)) {
    if (plan->twiddles) zor_dft_free(plan->twiddles);
    plan->twiddles = nullptr;
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// Transforms [first, first + count) of 168 points, each through the frame's buffer: the column
// passes read the whole transform before the twiddled pass writes, so the output may be the input.
template <Variant V, class T, bool Forward>
void run_168(const DftFixedLengthPlan<T>& plan, const T* in, T* out, DftSlice share) {
  // Holds 168 complex points as 336 reals, on the stack of whichever thread runs the slice, so
  // threads share no scratch.
  alignas(64) T buffer[2 * 168];
  const DftFixedLengthKernels<T>& k = kernels<V, T>();
  const auto pick = [](const auto& pair) { return Forward ? pair.forward : pair.backward; };
  for (std::ptrdiff_t i = share.first; i < share.first + share.count; ++i) {
    const T* from = in + 2 * i * plan.idist;
    // Strides count reals: the input is read as 12 rows of 14 complex points, hence 28 from row to
    // row, and each column's 12 results fill 24 reals of the buffer.
    pick(k.n168_columns)(from, buffer, 28, n168_columns<T>, 24);
    // The second call adds exactly two columns, so the first must cover 12 whenever it falls short
    // of 14. Columns 12 and 13 then start at real 24 of the input and fill buffer reals 288 to
    // 335, the last ones.
    if constexpr (n168_columns<T> < 14) {
      pick(k.n168_rest)(from + 2 * n168_columns<T>, buffer + 24 * n168_columns<T>, 28, 2, 24);
    }
    pick(k.n168_twiddled)(buffer, out + 2 * i * plan.odist, plan.twiddles, 24, 24, 0, 12);
  }
}

template <Variant V, class T, int N, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const DftFixedLengthPlan<T>*>(d->plan);
  if (!a1 || (plan.placement == dft_not_in_place && !a2)) return dft_inconsistent_configuration;
  // Offsets count complex elements, so they are widened before being doubled into reals. In place
  // the output stays null, and thread takes the input array for both.
  const DftFixedTeamArgs args = {d, static_cast<T*>(a1) + 2 * std::ptrdiff_t{d->offset_in},
                                 plan.placement == dft_not_in_place
                                     ? static_cast<T*>(a2) + 2 * std::ptrdiff_t{d->offset_out}
                                     : nullptr};
  const auto worker = [&](int thread, int team_size) {
    return static_cast<int>(
        DftFixedLengthBackend<V, T, N>::template thread<Forward>(thread, team_size, args));
  };
  return static_cast<DftStatus>(d->threading->parallel_team(d->threads, worker));
}

}  // namespace

template <Variant V, class T, int N>
template <bool Forward>
DftStatus DftFixedLengthBackend<V, T, N>::thread(int thread, int team_size,
                                                 const DftFixedTeamArgs& args) {
  const auto& plan = *static_cast<const DftFixedLengthPlan<T>*>(args.descriptor->plan);
  const T* in = static_cast<const T*>(args.input);
  T* out = static_cast<T*>(plan.placement == dft_not_in_place ? args.output : args.input);
  if (!in || !out) return dft_inconsistent_configuration;
  if constexpr (N == 168) {
    run_168<V, T, Forward>(plan, in, out, zor_dft_balanced_slice(plan.howmany, team_size, thread));
  } else {
    const DftSlice share = zor_dft_thread_slice(plan.howmany, team_size, thread, pow2_group<T>);
    const DftFixedLengthKernels<T>& k = kernels<V, T>();
    const std::int32_t count = static_cast<std::int32_t>(share.count);
    const std::ptrdiff_t first = share.first;
    // A thread beyond the last group has nothing to do, and its first transform lies past the end.
    if (count == 0) return dft_ok;
    // The plan keeps strides and distances in complex elements while the kernels take reals, so a
    // stride of 3 is passed as 6.
    if (plan.placement == dft_not_in_place) {
      (Forward ? k.n96_outofplace.forward : k.n96_outofplace.backward)(
          in + 2 * first * plan.idist, out + 2 * first * plan.odist, 2 * plan.istride,
          2 * plan.ostride, count, 2 * plan.idist, 2 * plan.odist);
    } else {
      // In place the input's stride and distance serve the output too.
      (Forward ? k.n96_inplace.forward : k.n96_inplace.backward)(
          out + 2 * first * plan.idist, 2 * plan.istride, count, 2 * plan.idist);
    }
  }
  return dft_ok;
}

template <Variant V, class T, int N>
DftStatus DftFixedLengthBackend<V, T, N>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  // These tests come before the descriptor is claimed, so declining leaves it unchanged. Writing
  // the scale tests as a negated equality turns a NaN away too.
  constexpr std::int32_t precision = sizeof(T) == 8 ? dft_double : dft_single;
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  if (zor_dft_sizing_only(d) || d->precision != precision || d->domain != dft_complex ||
      d->storage_complex != dft_interleaved || !(d->user_scale_forward == 1.0) ||
      !(d->user_scale_backward == 1.0) || d->working_dims.count != 1) {
    return dft_declines;
  }
  const DftDimRecord& r = d->working_dims.records[0];
  const DftDimRecord* batch = d->working_batch.count > 0 ? &d->working_batch.records[0] : nullptr;
  // Without a batch record this is one transform, which 96 points declines because 1 is not a
  // multiple of the group of two or four.
  const std::int32_t howmany = batch ? batch->n : 1;
  bool takes;
  if constexpr (N == 168) {
    takes = r.step_in == 1 && r.step_out == 1 && r.n == 168 && d->working_batch.count <= 1 &&
            disjoint_168(batch);
  } else {
    // The kernels fill every vector with whole groups of transforms.
    takes = r.n == 96 && d->working_batch.count <= 1 && howmany % pow2_group<T> == 0;
  }
  if (!takes || (d->flags & dft_flag_four_step_inner) != 0) return dft_declines;

  zor_dft_backend_take(record, d);
  auto* plan =
      static_cast<DftFixedLengthPlan<T>*>(zor_dft_calloc(1, sizeof(DftFixedLengthPlan<T>)));
  if (!plan) return dft_no_memory;
  // Stored before the table is allocated, because release finds the plan through the descriptor if
  // that allocation fails.
  d->plan = plan;
  plan->istride = r.step_in;
  plan->ostride = r.step_out;
  // Zero is harmless without a batch, since the only index is then 0.
  plan->idist = batch ? batch->step_in : 0;
  plan->odist = batch ? batch->step_out : 0;
  plan->howmany = howmany;
  plan->placement = d->placement;
  if constexpr (N == 168) {
    constexpr std::int32_t count = pow2_twiddle_count(12, 14);
    plan->twiddles = static_cast<T*>(zor_dft_alloc(count * sizeof(T), 64));
    if (!plan->twiddles) {
      release<T>(d);
      return dft_no_memory;
    }
    zor_dft_pow2_twiddles(plan->twiddles, 12, 14);
  }
  zor_dft_backend_install(d, compute<V, T, N, true>, compute<V, T, N, false>);
  zor_dft_backend_serve_as_kernel(d);
  return dft_ok;
}

template <Variant V, class T, int N>
DftStatus DftFixedLengthBackend<V, T, N>::decommit(const DftBackendRecord* record,
                                                   DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release<T>);
}

// The member definitions are in this source file, so a record for another variant, precision or
// length needs its own line here to link.
template struct DftFixedLengthBackend<Variant::v2, double, 168>;
template struct DftFixedLengthBackend<Variant::v2, float, 168>;
template struct DftFixedLengthBackend<Variant::v2, double, 96>;
template struct DftFixedLengthBackend<Variant::v2, float, 96>;
template struct DftFixedLengthBackend<Variant::v3, double, 168>;
template struct DftFixedLengthBackend<Variant::v3, float, 168>;
template struct DftFixedLengthBackend<Variant::v3, double, 96>;
template struct DftFixedLengthBackend<Variant::v3, float, 96>;

}  // namespace zor::dft
