#include "dft/cores/node_plan_link.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "dft/engine/single_engine.h"
#include "dft/interface/allocation.h"
#include "service/dispatch.h"
#include "transpose/scale.h"

namespace zor::dft {
namespace {

DftStatus release_plan_set(const DftBackendRecord*, DftDescriptor* dimension) {
  if (auto* set = static_cast<DftNodePlanSet*>(dimension->plan)) {
    zor_dft_cnode_planset_release(set);
    zor_dft_free(set);
  }
  dimension->plan = nullptr;
  dimension->owner = nullptr;
  return dft_ok;
}

// Whether the commit tries the engine on dimension s of length n, not a power of two, whose
// vectors lie `stride` apart.
bool suits_node_plans(const DftDescriptor* s, const DftDescriptor* d, std::int32_t stride) {
  const auto n = static_cast<std::uint32_t>(s->length);
  const bool in_place = d->placement != dft_not_in_place;
  const bool batched_line = d->working_rank == 1 && d->transforms > 1 && in_place;
  if (s->owner || (s->dim_index < 1 && !batched_line)) return false;
  if (d->storage_complex != dft_interleaved || d->stride_in != 1) return false;
  if (!in_place && d->stride_out != 1) return false;
  if (n == 0 || 4096 / n < 16 || n == 196) return false;
  const auto bits = static_cast<std::uint32_t>(stride);
  if ((bits & (0u - bits)) >= 256) return false;
  // Each thread's share of the first dimension's columns must be an even count.
  return d->threads <= 1 || ((d->length - 1) / d->threads + 1) % 2 == 0;
}

// The elements of the whole array: the last dimension's stride times its length.
std::uint32_t array_span(const DftDescriptor* d) {
  const DftDescriptor* last = d;
  while (last->next) last = last->next;
  const std::int32_t stride = d->placement != dft_not_in_place ? last->stride_in : last->stride_out;
  return static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(last->length);
}

DftStatus build_plans(DftNodePlanSet* set, std::int32_t n, std::int32_t stride) {
  for (int k = 0; k < dft_node_plans && (std::int32_t{1} << k) <= stride; ++k) {
    const std::int32_t columns = std::int32_t{1} << k;
    // Both signs take the same workspace.
    std::int32_t bytes = 0;
    if (const DftStatus status = zor_dft_cnode_plan_workspace(n, 1, stride, columns, &bytes)) {
      return status;
    }
    set->workspace_bytes = std::max(set->workspace_bytes, bytes);
    if (const DftStatus status =
            zor_dft_cnode_plan_build(dft_cnode_forward, &set->forward[k], n, 1, stride, columns)) {
      return status;
    }
    if (const DftStatus status = zor_dft_cnode_plan_build(dft_cnode_backward, &set->backward[k], n,
                                                          1, stride, columns)) {
      return status;
    }
  }
  return dft_ok;
}

// The plans of groups of 2^k for k up to `top`, largest first, as the link runs them; whether
// every one of them is built.
bool has_plans(const DftNodePlanSet& set, int top) {
  for (int k = 0; k <= top; ++k) {
    if (!set.forward[k] || !set.backward[k]) return false;
  }
  return true;
}

}  // namespace

const DftBackendRecord zor_dft_planset_owner_c = {nullptr, release_plan_set, 0};

DftStatus zor_dft_node_plans_attach_c(DftDescriptor* s, const DftDescriptor* d) {
  const std::int32_t stride = d->placement == dft_not_in_place ? s->stride_out : s->stride_in;
  if (!suits_node_plans(s, d, stride)) return dft_ok;
  auto* set = static_cast<DftNodePlanSet*>(zor_dft_calloc(1, sizeof(DftNodePlanSet), 64));
  if (!set) return dft_no_memory;
  s->plan = set;
  const auto n = static_cast<std::uint32_t>(s->length);
  set->batch_limit = static_cast<std::int32_t>(std::max(4096 / n, 8u));
  const DftStatus status = build_plans(set, s->length, stride);
  // Deep arrays whose every thread would take more workspace than the array holds keep none.
  const bool too_large = d->working_rank > 2 && static_cast<std::uint32_t>(set->workspace_bytes) *
                                                        static_cast<std::uint32_t>(d->threads) >
                                                    8 * array_span(d);
  if (status == dft_ok && !too_large) {
    s->owner = &zor_dft_planset_owner_c;
    return dft_ok;
  }
  release_plan_set(nullptr, s);
  return too_large || status == dft_internal_error ? dft_ok : status;
}

bool zor_dft_node_plans_serve(const DftDescriptor* dimension, std::ptrdiff_t stride) {
  if (dimension->owner != &zor_dft_planset_owner_c) return false;
  const auto* set = static_cast<const DftNodePlanSet*>(dimension->plan);
  const auto* plan = reinterpret_cast<const DftCnodeRoot*>(set->forward[0]);
  return plan && plan->stride == stride;
}

bool zor_dft_node_plans_take(std::byte* x, std::ptrdiff_t stride, std::ptrdiff_t distance,
                             std::ptrdiff_t count, DftKernel1D* kernel, DftDescriptor* dimension) {
  return distance == 1 && count <= INT32_MAX && zor_dft_node_plans_serve(dimension, stride) &&
         zor_dft_plan_compute_c(kernel == dimension->kernel1d_fwd_c, reinterpret_cast<DftC*>(x),
                                dimension, static_cast<std::int32_t>(count)) == dft_ok;
}

DftStatus zor_dft_plan_compute_c(bool forward, DftC* x, DftDescriptor* dimension,
                                 std::int32_t count) {
  const auto& set = *static_cast<const DftNodePlanSet*>(dimension->plan);
  const std::int32_t limit = std::min(set.batch_limit, count);
  if (limit < 1) return dft_ok;
  int k = std::bit_width(static_cast<std::uint32_t>(limit)) - 1;
  if (k >= dft_node_plans || !has_plans(set, k)) return dft_internal_error;
  DftScratch workspace(static_cast<std::size_t>(set.workspace_bytes));
  if (workspace.failed()) return dft_no_memory;
  const DftNodeExecContext context{1, 0, workspace.get()};
  const DftCnodeSign sign = forward ? dft_cnode_forward : dft_cnode_backward;
  DftPlanNode* const* plans = forward ? set.forward : set.backward;
  DftC* at = x;
  for (std::int32_t rest = count; rest > 0; --k) {
    for (const std::int32_t group = std::int32_t{1} << k; rest >= group; rest -= group) {
      if (const DftStatus status = zor_dft_cnode_plan_execute(sign, at, &context, plans[k])) {
        return status;
      }
      at += group;
    }
  }
  const float scale = zor_dft_scale_of<float>(dimension, forward);
  if (scale == 1.0f) return dft_ok;
  const std::int32_t stride = reinterpret_cast<const DftCnodeRoot*>(plans[0])->stride;
  const auto& scaling = *transpose::scaling<float>.of(Variant::v4);
  for (std::int32_t i = 0; i < count; ++i) {
    scaling.scale_complex(dimension->length, scale, &x[i].re, stride);
  }
  return dft_ok;
}

}  // namespace zor::dft
