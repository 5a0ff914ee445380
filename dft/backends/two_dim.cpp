/*
 * Plans and runs two-dimensional complex transforms by handing the row and column work to inner
 * descriptors. Commit filters the descriptor, lowers its thread count, records the sizes that
 * grouping depends on and builds the inner set into the plan. Compute then only reads that plan: a
 * lone transform on one thread goes straight to the two-phase step, and anything else goes through
 * a nested team whose groups each take a share of the batch. Commit and decommit are both given
 * the same release function.
 */
#include "dft/backends/two_dim.h"

#include <algorithm>

#include "dft/backends/inner.h"
#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"

namespace zor::dft {
namespace {

// What the variants differ in beside the lengths: the cache that bounds one package's data
// (AVX-512 its last level, the others half their level-2 caches together).
struct Traits {
  // True bounds the data by half the last-level cache, false by half of the level-2 caches
  // together: 16 cores with 2 MiB each give 16 MiB.
  bool last_level_bound;
};

constexpr Traits traits_of(Variant v) { return {v == Variant::v1}; }

// The plan words: the slab's inner set first, then the data of one transform and the last-level
// cache, both in 64 bits so that no size truncates.
struct DftTwoDimPlan {
  DftMd2dInnerSet inner;
  // Input and output together when the transform is out of place, one side when in place.
  std::int64_t transform_bytes;
  // Zero lifts the cache limit on the number of groups in compute.
  std::int64_t cache_bytes;
};

// The inner descriptors go before the plan, since their handles live inside it. Clearing d->plan
// makes a second call do nothing.
void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftTwoDimPlan*>(d->plan)) {
    zor_dft_inner_release_all({&plan->inner.row, &plan->inner.rows_all, &plan->inner.columns,
                               &plan->inner.tail_columns, &plan->inner.columns_all,
                               &plan->inner.gathered_columns});
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// Every backend of a variant and precision has its own lock word for its barriers.
template <Variant V, class T>
ServSpinLock barrier_lock;

// Stops at the first failure and releases nothing itself, so the plan may be left partly built.
template <Variant V, class T>
DftStatus build_inner(DftDescriptor* d, DftTwoDimPlan& plan) {
  const std::int32_t precision = sizeof(T) == 8 ? dft_double : dft_single;
  const auto slab = zor_dft_md_slab_inners<T>(plan.inner, d, 2);
  if (const DftStatus status = zor_dft_inner_build_all(slab, V, precision, dft_complex);
      status != dft_ok) {
    return status;
  }
  return zor_dft_md_build_gathered_columns<T>(plan.inner, d, V, 2);
}

template <Variant V, class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const DftTwoDimPlan*>(d->plan);
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  const DftDimRecord& batch = d->working_batch.records[0];
  // Offsets and steps count complex elements, hence the factor 2 on pointers to T. When both
  // arguments are the same array, y takes x as it is and offset_out is not read.
  T* x = static_cast<T*>(a1) + 2 * std::int64_t{d->offset_in};
  T* y = zor_dft_same_array(a1, a2) ? x : static_cast<T*>(a2) + 2 * std::int64_t{d->offset_out};
  const std::int64_t count = batch.n;
  const int threads = d->threads;
  const DftMdSlab slab = {first.n, second.n, second.step_in, second.step_out};
  // One thread with one transform needs no team: a null block and a group of size 1 stand for it.
  if (threads == 1 && count == 1) {
    return zor_dft_md_two_phase_step(plan.inner, slab, md_column_block<T>, nullptr, 1, 0, Forward,
                                     barrier_lock<V, T>, x, y);
  }
  std::int64_t groups = count;
  if (plan.cache_bytes != 0) {
    const std::int64_t cores = std::max(d->threading->get_cores_per_package(), 1);
    // Packages in use, rounded up, times the cache of each, over the size of a transform. With 24
    // threads, 16 cores, 32 MiB caches and 12 MiB transforms that is 2 * 32 / 12 = 5 groups;
    // dividing first would give 4. A transform larger than the caches gives 0, raised to 1, so all
    // threads share each transform in turn.
    groups = (threads + cores - 1) / cores * plan.cache_bytes / plan.transform_bytes;
    groups = std::max<std::int64_t>(std::min(groups, count), 1);
  }
  const auto worker = [&](const TtlGroupPlace& place) -> int {
    // A group numbered past the batch has no transform to take. The shares are cut by
    // place.groups, the team's own figure, not by the number asked for above.
    if (place.group >= count || place.group >= place.groups) return dft_ok;
    const DftSlice share = zor_dft_thread_slice(count, place.groups, place.group, 1);
    return zor_dft_md_run_share(share, place, barrier_lock<V, T>, [&](std::ptrdiff_t i) {
      return zor_dft_md_two_phase_step(
          plan.inner, slab, md_column_block<T>, place.block, place.group_size, place.index_in_group,
          Forward, barrier_lock<V, T>, x + 2 * i * batch.step_in, y + 2 * i * batch.step_out);
    });
  };
  return static_cast<DftStatus>(d->threading->parallel_syncable_nested_team(
      false, threads, static_cast<int>(groups), worker));
}

}  // namespace

bool zor_dft_two_dim_length(std::int64_t n, Variant variant) {
  return zor_dft_md_factorable(n, variant);
}

std::int32_t zor_dft_two_dim_threads(const DftDescriptor* d, std::int64_t element_bytes,
                                     Variant variant) {
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  const std::int64_t count = d->working_batch.records[0].n;
  const TtlInterfaceTable& t = *d->threading;
  const std::int64_t cores = t.get_cores_per_package();
  const std::int64_t level2 = t.cache_size(2);
  const std::int64_t level1 = t.cache_size(1);
  const std::int64_t last_level = t.cache_size(0);
  const std::int64_t side = count * first.n * second.n * element_bytes;
  const std::int64_t bytes = d->placement == dft_in_place ? side : 2 * side;
  // Pages rounded up, from one side only, while the cache tests below use both sides out of place.
  // An in-place 32 x 32 single transform has 8192 bytes, so 2 threads, but with a 32 KiB level-1
  // cache it fits in half and runs on 1.
  std::int64_t threads = (side + 4095) / 4096;
  const std::int64_t bound =
      traits_of(variant).last_level_bound ? last_level / 2 : level2 * cores / 2;
  if (count <= cores && bytes <= bound) threads = std::min(threads, cores);
  if (bytes <= level1 / 2) threads = 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(threads, d->threads));
}

template <Variant V, class T>
DftStatus DftTwoDimBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->domain != dft_complex || d->storage_complex != dft_interleaved ||
      d->working_dims.count != 2) {
    return dft_declines;
  }
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  if (first.step_in != 1 || first.step_out != 1) return dft_declines;
  if (static_cast<std::uint32_t>(first.n) < 16 || static_cast<std::uint32_t>(second.n) < 16) {
    return dft_declines;
  }
  // Only the column length is tested here; the row length has had no check beyond the minimum of
  // 16.
  if (!zor_dft_two_dim_length(second.n, V)) return dft_declines;
  const auto build = [d, &first, &second](DftTwoDimPlan& plan) {
    constexpr std::int64_t element = 2 * sizeof(T);
    // Set before build_inner receives the descriptor; compute later asks for a team of this size.
    d->threads = zor_dft_two_dim_threads(d, element, V);
    const std::int64_t one_side = std::int64_t{first.n} * second.n * element;
    plan.transform_bytes = d->placement == dft_in_place ? one_side : 2 * one_side;
    plan.cache_bytes = d->threading->cache_size(0);
    return build_inner<V, T>(d, plan);
  };
  return zor_dft_md_commit<DftTwoDimPlan>(record, d, build, release_plan, compute<V, T, true>,
                                          compute<V, T, false>);
}

template <Variant V, class T>
DftStatus DftTwoDimBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan);
}

// The member definitions are visible only in this source, so a two_dim_record of a variant not
// listed here would compile but fail to link.
template struct DftTwoDimBackend<Variant::v1, float>;
template struct DftTwoDimBackend<Variant::v1, double>;
template struct DftTwoDimBackend<Variant::v2, float>;
template struct DftTwoDimBackend<Variant::v2, double>;
template struct DftTwoDimBackend<Variant::v3, float>;
template struct DftTwoDimBackend<Variant::v3, double>;

}  // namespace zor::dft
