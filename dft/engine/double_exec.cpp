// Running a plan of the double engine: the root's slice of the columns, and the composite stages,
// which make one step of decimation in time through their two children.
#include "dft/engine/double_plan.h"

namespace zor::dft {
namespace {

// Runs a root's child on `count` columns at `offset`, in place: a direct-length leaf through its
// codelet with the data as source and destination, a stage through its executor.
template <bool Leaf>
DftStatus run_child(const DftArenaPtrArray* array, DftZ* data, DftArenaTop* workspace,
                    std::int32_t offset, std::int32_t count) {
  if constexpr (Leaf) {
    const auto* leaf = static_cast<const DftDirectLeaf*>(array->base[0]);
    return leaf->codelet(leaf, data, data, workspace, offset, count, offset);
  } else {
    const auto* stage = static_cast<const DftStageNode*>(array->base[0]);
    return stage->codelet(stage, data, workspace, offset, count);
  }
}

// One root executor per pattern of leaves among the aligned children; the unaligned children are
// stages in every kind. Slices but the last take batch / threads columns through the main child,
// the last the rest through the remainder child.
template <bool MainLeaf, bool RestLeaf>
DftStatus run_root(const DftRootNode* root, DftZ* data, std::int32_t threads, std::int32_t slice,
                   DftArenaTop* workspace) {
  const std::int32_t per = root->batch / threads;
  const std::int32_t rest = root->batch % threads;
  const bool aligned = (reinterpret_cast<std::uintptr_t>(data) & 15) == 0;
  if (slice <= threads - 2) {
    const std::int32_t offset = slice * per * root->distance;
    return aligned ? run_child<MainLeaf>(root->aligned_main, data, workspace, offset, per)
                   : run_child<false>(root->unaligned_main, data, workspace, offset, per);
  }
  if (slice == threads - 1) {
    const std::int32_t offset = (threads - 1) * per * root->distance;
    return aligned ? run_child<RestLeaf>(root->aligned_rest, data, workspace, offset, per + rest)
                   : run_child<false>(root->unaligned_rest, data, workspace, offset, per + rest);
  }
  return dft_ok;
}

// By kind: kind - 1 = 3 t(main) + t(rest), t = 2 for a stage and a leaf otherwise.
constexpr DftRootExec executors[10] = {
    nullptr,
    run_root<true, true>,
    run_root<true, true>,
    run_root<true, false>,
    run_root<true, true>,
    run_root<true, true>,
    run_root<true, false>,
    run_root<false, true>,
    run_root<false, true>,
    run_root<false, false>,
};

std::int32_t scratch_bytes(std::int32_t span) {
  return static_cast<std::int32_t>(
      zor_dft_arena_align(16 * static_cast<std::size_t>(span), dft_arena_piece));
}

template <class Stage>
const DftStageOopNode* sub_stage(const Stage* s) {
  return static_cast<const DftStageOopNode*>(s->sub_stages->base[0]);
}
template <class Leaf, class Stage>
const Leaf* twiddle_leaf(const Stage* s) {
  return static_cast<const Leaf*>(s->twiddle_leaves->base[0]);
}

}  // namespace

DftRootExec dft_node_ops::root_executor(std::int32_t kind) { return executors[kind]; }

DftStatus zor_dft_node_plan_execute(DftZ* data, const DftNodeExecContext* context,
                                    const DftRootNode* root) {
  if (!root || !data || !context) return dft_inconsistent_configuration;
  DftArenaTop* const workspace = zor_dft_arena_open(context->workspace);
  if (root->kind < 1 || root->kind > 9) return dft_internal_error;
  return executors[root->kind](root, data, context->threads, context->slice, workspace);
}

// In place, one transform at a time: the sub-stage writes the r decimated transforms into the
// scratch at the data's own offsets, and the leaf's twiddled butterflies bring them back.
DftStatus zor_dft_node_stage_exec_ip(const DftStageNode* s, DftZ* data, DftArenaTop* workspace,
                                     std::int32_t offset, std::int32_t count) {
  const DftStageOopNode* sub = sub_stage(s);
  const auto* leaf = twiddle_leaf<DftTwiddleLeafOop>(s);
  const std::int32_t bytes = scratch_bytes(s->span);
  auto* scratch = reinterpret_cast<DftZ*>(zor_dft_arena_alloc(workspace, bytes));
  const std::int32_t r = s->butterfly_factor;
  for (std::int32_t t = 0; t < count; ++t) {
    const std::int32_t o = offset + t * s->distance;
    if (const DftStatus status = sub->codelet(sub, scratch, data, workspace, o, r, o)) {
      return status;
    }
    if (const DftStatus status = leaf->codelet.butterfly(leaf, data, scratch, workspace, o, o)) {
      return status;
    }
  }
  zor_dft_arena_release(workspace, scratch, bytes);
  return dft_ok;
}

// In place, the whole batch at once: each decimated sequence of every transform into the scratch,
// then each butterfly position of every transform back.
DftStatus zor_dft_node_stage_exec_ip2(const DftStageNode* s, DftZ* data, DftArenaTop* workspace,
                                      std::int32_t offset, std::int32_t count) {
  const DftStageOopNode* sub = sub_stage(s);
  const auto* leaf = twiddle_leaf<DftTwiddleLeafOop>(s);
  const std::int32_t bytes = scratch_bytes(s->span);
  auto* scratch = reinterpret_cast<DftZ*>(zor_dft_arena_alloc(workspace, bytes));
  const std::int32_t r = s->column_factor;
  for (std::int32_t j = 0; j < r; ++j) {
    const auto block = static_cast<std::int32_t>(std::int64_t{j} * s->stride * s->n / r);
    if (const DftStatus status = sub->codelet(sub, scratch, data, workspace, offset + j * s->stride,
                                              count, offset + block)) {
      return status;
    }
  }
  for (std::int32_t k = 0; k < s->n / r; ++k) {
    const std::int32_t o = offset + k * s->stride;
    if (const DftStatus status =
            leaf->codelet.column(leaf, data, scratch, workspace, o, count, o, k)) {
      return status;
    }
  }
  zor_dft_arena_release(workspace, scratch, bytes);
  return dft_ok;
}

// Out of place the destination holds the sub-transforms until the leaf's butterflies overwrite
// them.
DftStatus zor_dft_node_stage_exec_oop(const DftStageOopNode* s, DftZ* dst, const DftZ* src,
                                      DftArenaTop* workspace, std::int32_t src_offset,
                                      std::int32_t count, std::int32_t dst_offset) {
  const DftStageOopNode* sub = sub_stage(s);
  const auto* leaf = twiddle_leaf<DftTwiddleLeaf>(s);
  const std::int32_t r = s->butterfly_factor;
  for (std::int32_t t = 0; t < count; ++t) {
    const std::int32_t si = src_offset + t * s->in_distance;
    const std::int32_t di = dst_offset + t * s->out_distance;
    if (const DftStatus status = sub->codelet(sub, dst, src, workspace, si, r, di)) return status;
    if (const DftStatus status = leaf->codelet.butterfly(leaf, dst, workspace, di)) return status;
  }
  return dft_ok;
}

DftStatus zor_dft_node_stage_exec_oop2(const DftStageOopNode* s, DftZ* dst, const DftZ* src,
                                       DftArenaTop* workspace, std::int32_t src_offset,
                                       std::int32_t count, std::int32_t dst_offset) {
  const DftStageOopNode* sub = sub_stage(s);
  const auto* leaf = twiddle_leaf<DftTwiddleLeaf>(s);
  const std::int32_t r = s->column_factor;
  for (std::int32_t j = 0; j < r; ++j) {
    const auto block = static_cast<std::int32_t>(std::int64_t{j} * s->out_stride * s->n / r);
    if (const DftStatus status = sub->codelet(
            sub, dst, src, workspace, src_offset + j * s->in_stride, count, dst_offset + block)) {
      return status;
    }
  }
  for (std::int32_t k = 0; k < s->n / r; ++k) {
    if (const DftStatus status =
            leaf->codelet.column(leaf, dst, workspace, dst_offset + k * s->out_stride, count, k)) {
      return status;
    }
  }
  return dft_ok;
}

double zor_dft_node_angle_k(const DftAngleNode* angle, std::int32_t k, std::int32_t) {
  return static_cast<double>(k) / static_cast<double>(angle->n / angle->m);
}

double zor_dft_node_angle_k2(const DftAngleNode* angle, std::int32_t, std::int32_t k) {
  return static_cast<double>(k) / static_cast<double>(angle->n / angle->m);
}

}  // namespace zor::dft
