/*
 * Attaches a set of prebuilt transform plans to one dimension of a descriptor, runs them over
 * adjacent columns and takes them down again. The commit tests the dimension, allocates a zeroed
 * set and fills it with a forward and a backward plan for each batch of 1, 2, 4 and so on columns.
 * The owner is written last, once the whole set stands. Compute then reads the set through the
 * dimension's plan pointer and splits its column count into those batches. Release accepts a
 * partly filled set, so a commit that fails midway uses it too.
 */
#include "dft/engine/double_planset.h"

#include <bit>

#include "dft/interface/allocation.h"
#include "transpose/scale.h"

namespace zor::dft {
namespace {

// Refuses a dimension that another owner holds, since its plan pointer would then not be a plan
// set.
DftStatus decommit_planset(const DftBackendRecord* record, DftDescriptor* dimension) {
  if (dimension->owner != record) return dft_internal_error;
  zor_dft_z_plan_free(dimension);
  return dft_ok;
}

DftNodePlanSet* planset_of(const DftDescriptor* dimension) {
  return static_cast<DftNodePlanSet*>(dimension->plan);
}

DftRootNode* root_of(DftPlanNode* node) { return reinterpret_cast<DftRootNode*>(node); }

// The stride comes from `s` but the placement from `d`, so a later dimension can be read under the
// head descriptor's placement.
std::int32_t stride_of(const DftDescriptor* s, const DftDescriptor* d) {
  return d->placement == dft_not_in_place ? s->stride_out : s->stride_in;
}

// Lengths of 65 to 256 points whose columns lie at a stride that the engine serves.
bool offered(const DftDescriptor* s, const DftDescriptor* d) {
  const bool in_place = d->placement == dft_in_place;
  const bool position =
      s->dim_index >= 1 || (d->working_rank == 1 && d->transforms > 1 && in_place);
  const auto n = static_cast<std::uint32_t>(s->length);
  const std::int32_t stride = zor_dft_node_planned_stride(s);
  // Powers of two go to the library's kernels.
  return (n & (n - 1)) != 0 && !s->owner && position && d->storage_complex == dft_interleaved &&
         d->stride_in == 1 && (in_place || d->stride_out == 1) && n - 2 > 62 && 2048 / n >= 8 &&
         static_cast<std::uint32_t>(stride & -stride) < 256;
}

// Every plan of the set while 2^k does not exceed the stride; the first failure ends it.
DftStatus build_plans(DftNodePlanSet* set, std::int32_t n, std::int32_t stride,
                      const DftNodeDirections& classes) {
  // Columns lie one element apart, so a batch wider than the stride would run into the next row of
  // points. A stride of 12 gives batches of 1, 2, 4 and 8.
  for (int k = 0; k < dft_node_plans && (std::int32_t{1} << k) <= stride; ++k) {
    const std::int32_t batch = std::int32_t{1} << k;
    std::int32_t bytes = 0;
    // Both directions have the same workspace.
    if (const DftStatus status = zor_dft_node_plan_workspace(n, 1, stride, batch, 1, &bytes)) {
      return status;
    }
    // The maximum over all batches, because a compute call takes one workspace and reuses it for
    // each group.
    set->workspace_bytes = std::max(set->workspace_bytes, bytes);
    DftRootNode* forward = nullptr;
    if (const DftStatus status =
            zor_dft_node_plan_build(&forward, *classes.forward, n, 1, stride, batch, 1)) {
      return status;
    }
    // Stored before the backward build starts, so that a failure there still leaves the forward
    // plan where the release finds it.
    set->forward[k] = reinterpret_cast<DftPlanNode*>(forward);
    DftRootNode* backward = nullptr;
    if (const DftStatus status =
            zor_dft_node_plan_build(&backward, *classes.backward, n, 1, stride, batch, 1)) {
      return status;
    }
    set->backward[k] = reinterpret_cast<DftPlanNode*>(backward);
  }
  return dft_ok;
}

}  // namespace

std::int32_t zor_dft_node_planned_stride(const DftDescriptor* dimension) {
  return stride_of(dimension, dimension);
}

constinit const DftBackendRecord zor_dft_planset_owner_z{
    .commit = nullptr, .decommit = decommit_planset, .options = 0};

void zor_dft_z_plan_free(DftDescriptor* dimension) {
  if (DftNodePlanSet* set = planset_of(dimension)) {
    for (int k = 0; k < dft_node_plans; ++k) {
      // Slots that were never built are still null from the zeroed allocation and are skipped.
      if (set->forward[k]) zor_dft_planset_free(root_of(set->forward[k]));
      if (set->backward[k]) zor_dft_planset_free(root_of(set->backward[k]));
    }
    zor_dft_free(set);
  }
  dimension->plan = nullptr;
  dimension->owner = nullptr;
}

DftStatus zor_dft_node_commit_z(DftDescriptor* s, const DftDescriptor* d,
                                const DftNodeDirections& classes) {
  if (!offered(s, d)) return dft_ok;
  auto* set = static_cast<DftNodePlanSet*>(zor_dft_calloc(1, sizeof(DftNodePlanSet), 64));
  if (!set) return dft_no_memory;
  // Attached before the builds, since the release on failure reaches the set through this pointer.
  s->plan = set;
  const std::int32_t n = s->length;
  const std::int32_t stride = zor_dft_node_planned_stride(s);
  const std::int32_t low_bit = stride & -stride;
  // The largest group that compute may use: n = 200 gives 2048 / 200 = 10, which a stride of 48,
  // with lowest set bit 16, raises to 16.
  set->batch_limit = std::max<std::int32_t>(2048 / n, 4);
  if (low_bit == 16) set->batch_limit = std::max(set->batch_limit, 16);
  const DftStatus status = build_plans(set, n, stride, classes);
  // Beyond two dimensions the threads' workspaces may not outgrow the data of the last one.
  const DftDescriptor* last = d;
  while (last->next) last = last->next;
  const auto span =
      static_cast<std::uint32_t>(stride_of(last, d)) * static_cast<std::uint32_t>(last->length);
  const bool too_large = d->working_rank > 2 && static_cast<std::uint32_t>(set->workspace_bytes) *
                                                        static_cast<std::uint32_t>(d->threads) >
                                                    16 * span;
  if (status != dft_ok || too_large) {
    zor_dft_z_plan_free(s);
    // An oversized set or a length that cannot be split counts as a declined offer, not an error:
    // the dimension is left without plan or owner.
    return too_large || status == dft_internal_error ? dft_ok : status;
  }
  s->owner = &zor_dft_planset_owner_z;
  return dft_ok;
}

DftStatus zor_dft_plan_compute_z(bool forward, DftZ* x, DftZ* y, const DftDescriptor* dimension,
                                 const std::int32_t* count) {
  const DftNodePlanSet* set = planset_of(dimension);
  std::int32_t rest = *count;
  const std::int32_t limit = set->batch_limit < rest ? set->batch_limit : rest;
  // The exponent of the largest power of two within the limit: 37 columns under a limit of 10
  // start at k = 3, run four groups of 8, then one of 4 and one of 1. No columns give -1, which
  // skips the loop.
  int k = limit == 0 ? -1 : std::bit_width(static_cast<std::uint32_t>(limit)) - 1;
  if (k >= dft_node_plans) return dft_internal_error;
  DftScratch workspace(static_cast<std::uint32_t>(set->workspace_bytes));
  if (workspace.failed()) return dft_no_memory;
  const DftNodeExecContext context{1, 0, workspace.get()};
  DftPlanNode* const* roots = forward ? set->forward : set->backward;
  for (; rest > 0 && k >= 0; --k) {
    for (const std::int32_t group = std::int32_t{1} << k; rest >= group; rest -= group) {
      if (const DftStatus status = zor_dft_node_plan_execute(x, &context, root_of(roots[k]))) {
        return status;
      }
      x += group;
    }
  }
  const double scale = forward ? dimension->scale_forward : dimension->scale_backward;
  if (scale == 1.0) return dft_ok;
  // Scaling covers the full count again, because `rest` has been used up by the groups.
  for (std::int32_t i = 0; i < *count; ++i) {
    transpose::scaling<double>->scale_complex(dimension->length, scale, &y[i].re,
                                              dimension->stride_out);
  }
  return dft_ok;
}

}  // namespace zor::dft
