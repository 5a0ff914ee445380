#include "dft/cores/node_plan_link.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "dft/cores/kernels.h"
#include "dft/engine/single_engine.h"
#include "dft/interface/allocation.h"
#include "service/dispatch.h"
#include "transpose/scale.h"

namespace zor::dft {
namespace {

// The single engine takes nothing from the variant but where it runs.
struct DftSingleNodeEngine {};
constexpr DftSingleNodeEngine single_node_engine_v4{};
constinit ServDispatchSlot<const DftSingleNodeEngine> single_node_engine{
    nullptr, nullptr, nullptr, &single_node_engine_v4, nullptr, nullptr};

// What the two engines give the plan sets: their lengths, batch limits, plans and owners.
template <class T>
struct NodeEngine;

template <>
struct NodeEngine<float> {
  using Complex = DftC;
  using Engine = DftSingleNodeEngine;
  static const Engine* running() { return single_node_engine.get(); }
  static const DftBackendRecord& owner() { return zor_dft_planset_owner_c; }
  // At most 256 points but 196, and each thread's share of the first dimension's columns an even
  // count.
  static bool takes(std::uint32_t n, const DftDescriptor* d) {
    if (4096 / n < 16 || n == 196) return false;
    return d->threads <= 1 || ((d->length - 1) / d->threads + 1) % 2 == 0;
  }
  static std::int32_t batch_limit(std::uint32_t n, std::uint32_t) {
    return static_cast<std::int32_t>(std::max(4096 / n, 8u));
  }
  static DftStatus workspace(std::int32_t n, std::int32_t stride, std::int32_t columns,
                             std::int32_t* bytes) {
    return zor_dft_cnode_plan_workspace(n, 1, stride, columns, bytes);
  }
  static DftStatus build(const Engine&, bool forward, DftPlanNode** plan, std::int32_t n,
                         std::int32_t stride, std::int32_t columns) {
    return zor_dft_cnode_plan_build(sign(forward), plan, n, 1, stride, columns);
  }
  static DftStatus execute(bool forward, Complex* x, const DftNodeExecContext* context,
                           const DftPlanNode* plan) {
    return zor_dft_cnode_plan_execute(sign(forward), x, context, plan);
  }
  static void release(DftPlanNode* plan) { zor_dft_cnode_plan_release(plan); }
  static DftCnodeSign sign(bool forward) {
    return forward ? dft_cnode_forward : dft_cnode_backward;
  }
};

template <>
struct NodeEngine<double> {
  using Complex = DftZ;
  using Engine = DftNodeDirections;
  static const Engine* running() { return dft_node_engine.get(); }
  static const DftBackendRecord& owner() { return zor_dft_planset_owner_z; }
  // More than 64 points and at most 256.
  static bool takes(std::uint32_t n, const DftDescriptor*) { return n - 2 > 62 && 2048 / n >= 8; }
  static std::int32_t batch_limit(std::uint32_t n, std::uint32_t stride_low_bit) {
    const auto limit = static_cast<std::int32_t>(std::max(2048 / n, 4u));
    return stride_low_bit == 16 ? std::max(limit, 16) : limit;
  }
  static DftStatus workspace(std::int32_t n, std::int32_t stride, std::int32_t columns,
                             std::int32_t* bytes) {
    return zor_dft_node_plan_workspace(n, 1, stride, columns, 1, bytes);
  }
  static DftStatus build(const Engine& engine, bool forward, DftPlanNode** plan, std::int32_t n,
                         std::int32_t stride, std::int32_t columns) {
    DftRootNode* root = nullptr;
    const DftStatus status = zor_dft_node_plan_build(
        &root, forward ? *engine.forward : *engine.backward, n, 1, stride, columns, 1);
    if (status == dft_ok) *plan = reinterpret_cast<DftPlanNode*>(root);
    return status;
  }
  // The plan holds its direction.
  static DftStatus execute(bool, Complex* x, const DftNodeExecContext* context,
                           const DftPlanNode* plan) {
    return zor_dft_node_plan_execute(x, context, reinterpret_cast<const DftRootNode*>(plan));
  }
  static void release(DftPlanNode* plan) {
    zor_dft_planset_free(reinterpret_cast<DftRootNode*>(plan));
  }
};

DftNodePlanSet* planset_of(const DftDescriptor* dimension) {
  return static_cast<DftNodePlanSet*>(dimension->plan);
}

// The element stride of the columns for which a dimension's plans are built: the output stride
// out of place, else the input stride.
std::int32_t stride_of(const DftDescriptor* s, const DftDescriptor* d) {
  return d->placement == dft_not_in_place ? s->stride_out : s->stride_in;
}

// Releases every plan of the dimension's set, forward k then backward k, and the set, and clears
// the dimension's plan and owner.
template <class T>
void release_plans(DftDescriptor* dimension) {
  if (DftNodePlanSet* set = planset_of(dimension)) {
    for (int k = 0; k < dft_node_plans; ++k) {
      if (set->forward[k]) NodeEngine<T>::release(set->forward[k]);
      if (set->backward[k]) NodeEngine<T>::release(set->backward[k]);
    }
    zor_dft_free(set);
  }
  dimension->plan = nullptr;
  dimension->owner = nullptr;
}

template <class T>
DftStatus decommit_plans(const DftBackendRecord* record, DftDescriptor* dimension) {
  if (dimension->owner != record) return dft_internal_error;
  release_plans<T>(dimension);
  return dft_ok;
}

// Whether the commit tries the engine on dimension s, whose vectors lie `stride` apart: a length
// that is not a power of two, past the first dimension or on the one line of a batch in place,
// interleaved, with unit strides along the first dimension and the stride's lowest set bit below
// 256.
template <class T>
bool suits_node_plans(const DftDescriptor* s, const DftDescriptor* d, std::int32_t stride) {
  const auto n = static_cast<std::uint32_t>(s->length);
  const bool in_place = d->placement != dft_not_in_place;
  const bool batched_line = d->working_rank == 1 && d->transforms > 1 && in_place;
  if ((n & (n - 1)) == 0 || s->owner || (s->dim_index < 1 && !batched_line)) return false;
  if (d->storage_complex != dft_interleaved || d->stride_in != 1) return false;
  if (!in_place && d->stride_out != 1) return false;
  const auto bits = static_cast<std::uint32_t>(stride);
  return (bits & (0u - bits)) < 256 && NodeEngine<T>::takes(n, d);
}

// Plans of 2^k columns while 2^k does not exceed the stride, forward and backward; the first
// failure ends it. Both directions take the same workspace.
template <class T>
DftStatus build_plans(DftNodePlanSet* set, const typename NodeEngine<T>::Engine& engine,
                      std::int32_t n, std::int32_t stride) {
  using Engine = NodeEngine<T>;
  for (int k = 0; k < dft_node_plans && (std::int32_t{1} << k) <= stride; ++k) {
    const std::int32_t columns = std::int32_t{1} << k;
    std::int32_t bytes = 0;
    if (const DftStatus status = Engine::workspace(n, stride, columns, &bytes)) return status;
    set->workspace_bytes = std::max(set->workspace_bytes, bytes);
    if (const DftStatus status =
            Engine::build(engine, true, &set->forward[k], n, stride, columns)) {
      return status;
    }
    if (const DftStatus status =
            Engine::build(engine, false, &set->backward[k], n, stride, columns)) {
      return status;
    }
  }
  return dft_ok;
}

// The elements of the whole array: the last dimension's stride times its length.
std::uint32_t array_span(const DftDescriptor* d) {
  const DftDescriptor* last = d;
  while (last->next) last = last->next;
  return static_cast<std::uint32_t>(stride_of(last, d)) * static_cast<std::uint32_t>(last->length);
}

template <class T>
DftStatus attach_plans(DftDescriptor* s, const DftDescriptor* d,
                       const typename NodeEngine<T>::Engine& engine) {
  const std::int32_t stride = stride_of(s, d);
  if (!suits_node_plans<T>(s, d, stride)) return dft_ok;
  auto* set = static_cast<DftNodePlanSet*>(zor_dft_calloc(1, sizeof(DftNodePlanSet), 64));
  if (!set) return dft_no_memory;
  s->plan = set;
  const auto bits = static_cast<std::uint32_t>(stride);
  set->batch_limit =
      NodeEngine<T>::batch_limit(static_cast<std::uint32_t>(s->length), bits & (0u - bits));
  const DftStatus status = build_plans<T>(set, engine, s->length, stride);
  // Deep arrays whose every thread would take more workspace than the array holds keep none.
  constexpr auto element = static_cast<std::uint32_t>(sizeof(typename NodeEngine<T>::Complex));
  const bool too_large = d->working_rank > 2 && static_cast<std::uint32_t>(set->workspace_bytes) *
                                                        static_cast<std::uint32_t>(d->threads) >
                                                    element * array_span(d);
  if (status == dft_ok && !too_large) {
    s->owner = &NodeEngine<T>::owner();
    return dft_ok;
  }
  release_plans<T>(s);
  // A length that the engine cannot split falls back to the dimension's kernels.
  return too_large || status == dft_internal_error ? dft_ok : status;
}

// Transforms `*count` adjacent columns from x in place, groups of 2^k by plan k from the largest
// that the batch limit allows, with one workspace, then scales the columns at y by the dimension's
// scale of the direction unless it is 1. 7 for a group beyond the plans and 1 without workspace,
// both before any column is touched; else the first failing plan's status (3 for a plan not
// built, which can only be the first group's).
template <class T>
DftStatus compute_plans(bool forward, typename NodeEngine<T>::Complex* x,
                        typename NodeEngine<T>::Complex* y, const DftDescriptor* dimension,
                        const std::int32_t* count) {
  const DftNodePlanSet& set = *planset_of(dimension);
  std::int32_t rest = *count;
  const std::int32_t limit = set.batch_limit < rest ? set.batch_limit : rest;
  // A negative count reads as a limit beyond every plan.
  int k = limit == 0 ? -1 : std::bit_width(static_cast<std::uint32_t>(limit)) - 1;
  if (k >= dft_node_plans) return dft_internal_error;
  DftScratch workspace(static_cast<std::uint32_t>(set.workspace_bytes));
  if (workspace.failed()) return dft_no_memory;
  const DftNodeExecContext context{1, 0, workspace.get()};
  DftPlanNode* const* plans = forward ? set.forward : set.backward;
  for (; rest > 0 && k >= 0; --k) {
    for (const std::int32_t group = std::int32_t{1} << k; rest >= group; rest -= group) {
      if (const DftStatus status = NodeEngine<T>::execute(forward, x, &context, plans[k])) {
        return status;
      }
      x += group;
    }
  }
  const T scale = zor_dft_scale_of<T>(dimension, forward);
  if (scale == T{1}) return dft_ok;
  const auto& scaling = *transpose::scaling<T>.of(Variant::v4);
  for (std::int32_t i = 0; i < *count; ++i) {
    scaling.scale_complex(dimension->length, scale, &y[i].re, dimension->stride_out);
  }
  return dft_ok;
}

}  // namespace

constinit const DftBackendRecord zor_dft_planset_owner_c{
    .commit = nullptr, .decommit = decommit_plans<float>, .options = 0};
constinit const DftBackendRecord zor_dft_planset_owner_z{
    .commit = nullptr, .decommit = decommit_plans<double>, .options = 0};

DftStatus zor_dft_node_plans_attach_c(DftDescriptor* s, const DftDescriptor* d) {
  return attach_plans<float>(s, d, single_node_engine_v4);
}

DftStatus zor_dft_node_commit_z(DftDescriptor* s, const DftDescriptor* d,
                                const DftNodeDirections& classes) {
  return attach_plans<double>(s, d, classes);
}

DftStatus zor_dft_plan_compute_z(bool forward, DftZ* x, DftZ* y, const DftDescriptor* dimension,
                                 const std::int32_t* count) {
  return compute_plans<double>(forward, x, y, dimension, count);
}

template <class T>
DftStatus zor_dft_node_plans_offer(DftDescriptor* s, const DftDescriptor* d) {
  const auto* engine = NodeEngine<T>::running();
  return engine ? attach_plans<T>(s, d, *engine) : dft_ok;
}

template <class T>
bool zor_dft_node_plans_serve(const DftDescriptor* dimension, std::ptrdiff_t stride) {
  return dimension->owner == &NodeEngine<T>::owner() && planset_of(dimension)->forward[0] &&
         stride == stride_of(dimension, dimension);
}

template <class T>
bool zor_dft_node_plans_take(std::byte* x, std::ptrdiff_t stride, std::ptrdiff_t distance,
                             std::ptrdiff_t count, DftKernel1D* kernel, DftDescriptor* dimension) {
  if (distance != 1 || count > std::numeric_limits<std::int32_t>::max() ||
      !zor_dft_node_plans_serve<T>(dimension, stride)) {
    return false;
  }
  const auto columns = static_cast<std::int32_t>(count);
  auto* data = reinterpret_cast<typename NodeEngine<T>::Complex*>(x);
  return compute_plans<T>(kernel == complex_kernel_of<T>(dimension, true), data, data, dimension,
                          &columns) == dft_ok;
}

template DftStatus zor_dft_node_plans_offer<float>(DftDescriptor*, const DftDescriptor*);
template DftStatus zor_dft_node_plans_offer<double>(DftDescriptor*, const DftDescriptor*);
template bool zor_dft_node_plans_serve<float>(const DftDescriptor*, std::ptrdiff_t);
template bool zor_dft_node_plans_serve<double>(const DftDescriptor*, std::ptrdiff_t);
template bool zor_dft_node_plans_take<float>(std::byte*, std::ptrdiff_t, std::ptrdiff_t,
                                             std::ptrdiff_t, DftKernel1D*, DftDescriptor*);
template bool zor_dft_node_plans_take<double>(std::byte*, std::ptrdiff_t, std::ptrdiff_t,
                                              std::ptrdiff_t, DftKernel1D*, DftDescriptor*);

}  // namespace zor::dft
