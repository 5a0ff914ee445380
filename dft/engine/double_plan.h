// The double complex plan-node engine of the SSE4.2 variant: the classification of lengths, the
// estimates, the build, execution and release of a plan, and the class records of a direction.
//
// A plan transforms `batch` columns of length n in place, column i starting i * distance elements
// after the first and its points `stride` apart. Its root holds four children: for data on a
// 16-byte boundary and for other data, one for every thread slice but the last and one for the
// last. Below them, a stage whose length is one of the 19 radices runs one codelet; any other is a
// decimation in time n = r m by its factor r: an out-of-place sub-stage of length m, then a
// twiddle leaf of r-point butterflies. An in-place stage lets its sub-stage write into a scratch
// area laid out like the data, which it takes from the workspace while it runs; out-of-place
// stages take nothing. Counts, strides, distances and offsets are signed 32-bit numbers of complex
// elements.
#pragma once

#include <array>
#include <cstdint>

#include "dft/engine/double_selectors.h"
#include "dft/engine/plan_set.h"

namespace zor::dft {

// Length classification. The radix index of a radix is 1 to 19, of any other length 20 for the
// per-butterfly composite, 21 for the column composite and 0 when it cannot be split.

// The largest radix that divides n and whose square does not exceed n; 0 when there is none.
std::int32_t zor_dft_node_factor(std::int32_t n);
// 1 to 19 for the 19 radices, else 0.
std::int32_t zor_dft_node_radix_index_of(std::int32_t radix);
// The radix index of an in-place stage: a stride of 1 above 40 points takes the per-butterfly
// composite, otherwise the per-butterfly one while the factor and its cofactor are together at
// least twice the batch.
std::int32_t zor_dft_node_radix_index(std::int32_t n, std::int32_t span, std::int32_t stride,
                                      std::int32_t distance, std::int32_t count);
// The same for an out-of-place stage, which has no stride rule.
std::int32_t zor_dft_node_factor_choice(std::int32_t n, std::int32_t in_span,
                                        std::int32_t in_stride, std::int32_t in_distance,
                                        std::int32_t count, std::int32_t out_span,
                                        std::int32_t out_stride, std::int32_t out_distance);
// 1 to 45 for the direct lengths, else 0.
std::int32_t zor_dft_node_direct_index(std::int32_t n);

// The kind of a root, 3 t(aligned main) + t(aligned remainder) + 1 with t = 0 for a set-a direct
// leaf, 1 for a set-b direct leaf, 2 for a set-b stage: 1, 5 or 9.
std::int32_t zor_dft_node_kind(std::int32_t n, std::int32_t distance, std::int32_t stride);

// The bytes that running a plan takes of its workspace block, the arena's reserve included: 0, or
// 7 when the plan cannot be built (then `bytes` is not written). The same in both directions.
DftStatus zor_dft_node_plan_workspace(std::int32_t n, std::int32_t distance, std::int32_t stride,
                                      std::int32_t batch, std::int32_t slices, std::int32_t* bytes);

// The arena bytes that a plan's build may take: one list chunk is priced for every object that
// enters a list, though the first of each list lies in the list's head. 0, or 7 as above.
DftStatus zor_dft_node_plan_size(std::uint32_t* bytes, std::int32_t n, std::int32_t distance,
                                 std::int32_t stride, std::int32_t batch, std::int32_t slices);

// The class records of one direction. A build takes its children's classes from the family of
// its own record, so that a plan is of one direction throughout.
struct DftEngineClasses {
  DftNodeOps root;
  DftNodeOps stage_ip[2];
  DftNodeOps stage_oop[2];
  DftNodeOps direct[2];
  DftNodeOps tw_oop[2];
  DftNodeOps twcol_oop[2];
  DftNodeOps tw_ip[2];
  DftNodeOps twcol_ip[2];
  // The angle objects of the in-place stages' composites, then of the out-of-place ones.
  DftAngleClass angle_ip;
  DftAngleClass anglecol_ip;
  DftAngleClass angle_oop;
  DftAngleClass anglecol_oop;
  const DftNodeSelectors* selectors;
  DftDirection direction;
};

// Builds a plan in a block of its own; the root goes to `root` only on success. 0; 1 when the
// block cannot be had; 3 for a null `root`; 7 for a length that the engine cannot split.
DftStatus zor_dft_node_plan_build(DftRootNode** root, const DftEngineClasses& classes,
                                  std::int32_t n, std::int32_t distance, std::int32_t stride,
                                  std::int32_t batch, std::int32_t slices);

// Transforms one thread slice of a built plan's columns in place, `data` pointing to the first
// column. The workspace block becomes the scratch arena of the call. 0; 3 for a null argument; 7
// for a root of no kind; else the first failing child's status.
DftStatus zor_dft_node_plan_execute(DftZ* data, const DftNodeExecContext* context,
                                    const DftRootNode* root);

// Destroys a plan's tree and returns its block: 0, or 3 for a null root.
DftStatus zor_dft_planset_free(DftRootNode* root);

// The composite stage executors (radix index 20 per butterfly, 21 per column), for both sets and
// directions, and the angle operations, k / (n / m) of the per-butterfly index j or the column k.
DftStatus zor_dft_node_stage_exec_ip(const DftStageNode* stage, DftZ* data, DftArenaTop* workspace,
                                     std::int32_t offset, std::int32_t count);
DftStatus zor_dft_node_stage_exec_ip2(const DftStageNode* stage, DftZ* data, DftArenaTop* workspace,
                                      std::int32_t offset, std::int32_t count);
DftStatus zor_dft_node_stage_exec_oop(const DftStageOopNode* stage, DftZ* dst, const DftZ* src,
                                      DftArenaTop* workspace, std::int32_t src_offset,
                                      std::int32_t count, std::int32_t dst_offset);
DftStatus zor_dft_node_stage_exec_oop2(const DftStageOopNode* stage, DftZ* dst, const DftZ* src,
                                       DftArenaTop* workspace, std::int32_t src_offset,
                                       std::int32_t count, std::int32_t dst_offset);
double zor_dft_node_angle_k(const DftAngleNode* angle, std::int32_t k, std::int32_t);
double zor_dft_node_angle_k2(const DftAngleNode* angle, std::int32_t, std::int32_t k);

// The operations that the class records hold.
namespace dft_node_ops {
void destroy_root(DftPlanNode* node);
void destroy_stage_ip(DftPlanNode* node);
void destroy_stage_oop(DftPlanNode* node);
void destroy_direct(DftPlanNode* node);
void destroy_twiddle_oop(DftPlanNode* node);
void destroy_twiddle_ip(DftPlanNode* node);
void destroy_angle(DftPlanNode* node);
DftStatus choose_root(DftPlanNode* node);
DftStatus choose_stage_ip(DftPlanNode* node);
DftStatus choose_stage_oop(DftPlanNode* node);
DftStatus choose_direct(DftPlanNode* node);
DftStatus choose_tw_oop(DftPlanNode* node);
DftStatus choose_twcol_oop(DftPlanNode* node);
DftStatus choose_tw_ip(DftPlanNode* node);
DftStatus choose_twcol_ip(DftPlanNode* node);
DftStatus build_root(DftPlanNode* node);
DftStatus build_stage_ip(DftPlanNode* node);
DftStatus build_stage_oop(DftPlanNode* node);
DftStatus build_direct(DftPlanNode* node);
DftStatus build_twiddles_oop(DftPlanNode* node);
DftStatus build_twiddles_col_oop(DftPlanNode* node);
DftStatus build_twiddles_ip(DftPlanNode* node);
DftStatus build_twiddles_col_ip(DftPlanNode* node);
// The root executor of a kind from 1 to 9.
DftRootExec root_executor(std::int32_t kind);
}  // namespace dft_node_ops

// The records of a direction over its selectors, to be kept at `self`.
constexpr DftEngineClasses zor_dft_node_classes(const DftEngineClasses* self,
                                                const DftNodeSelectors* selectors,
                                                DftDirection direction) {
  namespace ops = dft_node_ops;
  using Choose = DftStatus (*)(DftPlanNode*);
  auto node = [self](std::uint32_t size, void (*destroy)(DftPlanNode*), Choose choose, Choose build,
                     DftCodeletSet set) {
    return DftNodeOps{{size, destroy}, choose, build, self, set};
  };
  auto pair = [&](std::uint32_t size, void (*destroy)(DftPlanNode*), Choose choose, Choose build) {
    return std::array{node(size, destroy, choose, build, DftCodeletSet::a),
                      node(size, destroy, choose, build, DftCodeletSet::b)};
  };
  auto angle = [](double (*operation)(const DftAngleNode*, std::int32_t, std::int32_t)) {
    return DftAngleClass{{sizeof(DftAngleNode), ops::destroy_angle}, operation};
  };
  constexpr auto tw_oop = sizeof(DftTwiddleLeafOop);
  constexpr auto tw_ip = sizeof(DftTwiddleLeaf);
  const auto stage_ip =
      pair(sizeof(DftStageNode), ops::destroy_stage_ip, ops::choose_stage_ip, ops::build_stage_ip);
  const auto stage_oop = pair(sizeof(DftStageOopNode), ops::destroy_stage_oop,
                              ops::choose_stage_oop, ops::build_stage_oop);
  const auto direct =
      pair(sizeof(DftDirectLeaf), ops::destroy_direct, ops::choose_direct, ops::build_direct);
  const auto tw_oops =
      pair(tw_oop, ops::destroy_twiddle_oop, ops::choose_tw_oop, ops::build_twiddles_oop);
  const auto twcol_oops =
      pair(tw_oop, ops::destroy_twiddle_oop, ops::choose_twcol_oop, ops::build_twiddles_col_oop);
  const auto tw_ips =
      pair(tw_ip, ops::destroy_twiddle_ip, ops::choose_tw_ip, ops::build_twiddles_ip);
  const auto twcol_ips =
      pair(tw_ip, ops::destroy_twiddle_ip, ops::choose_twcol_ip, ops::build_twiddles_col_ip);
  return {
      .root = node(sizeof(DftRootNode), ops::destroy_root, ops::choose_root, ops::build_root,
                   DftCodeletSet::a),
      .stage_ip = {stage_ip[0], stage_ip[1]},
      .stage_oop = {stage_oop[0], stage_oop[1]},
      .direct = {direct[0], direct[1]},
      .tw_oop = {tw_oops[0], tw_oops[1]},
      .twcol_oop = {twcol_oops[0], twcol_oops[1]},
      .tw_ip = {tw_ips[0], tw_ips[1]},
      .twcol_ip = {twcol_ips[0], twcol_ips[1]},
      .angle_ip = angle(zor_dft_node_angle_k),
      .anglecol_ip = angle(zor_dft_node_angle_k2),
      .angle_oop = angle(zor_dft_node_angle_k),
      .anglecol_oop = angle(zor_dft_node_angle_k2),
      .selectors = selectors,
      .direction = direction,
  };
}

}  // namespace zor::dft
