// Plans of the single complex engine: the class tables, the builds that make a plan's tree top
// down, the destroys that give it back, and the estimators that size it beforehand.
//
// Every object, list head and list chunk is one 256-byte piece of the plan's block. A node is
// made in one order everywhere: its piece, its fields, its list heads (child lists first, the
// owned list last), then it is appended to its creator's owned list and child list and built at
// once. A failed build undoes nothing: the plan builder gives the whole tree back from the root.
//
// The three families of stage trees share one chain build: a stage of a direct length is a leaf;
// any other length gets a split by the radix of zor_dft_cnode_split_radix, holding an angle object,
// a twiddle leaf and the stage of the rest, which repeats the same with the deeper classes. What
// the families differ in, their classes, the layouts that each level hands down and the kind of
// twiddle table, is the level traits below.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "dft/engine/single_engine.h"
#include "dft/interface/allocation.h"

namespace zor::dft {
namespace {

constexpr std::uint32_t piece = dft_arena_piece;

// The pieces of a node with its list heads, and the chunk that each append is counted with.
constexpr std::uint32_t with_lists(std::uint32_t lists) { return piece * (1 + lists); }
constexpr std::uint32_t appends(std::uint32_t count) { return piece * count; }

// What one split level adds to a stage tree besides its twiddle table: the split stage with its
// two lists, the split with three, the angle object, the leaf with its own list, and the seven
// appends of the split into its stage, of the angle, leaf and next stage into the split.
constexpr std::uint32_t level_bytes =
    with_lists(2) + with_lists(3) + with_lists(0) + with_lists(1) + appends(7);
// A stage of a direct length.
constexpr std::uint32_t direct_stage_bytes = with_lists(2);

const DftCnodeClass* classes(DftCnodeSign sign);

template <DftCnodeSign S>
const DftCnodeClass* record(DftCnodeRecord r) {
  return &classes(S)[r];
}

DftArenaList* new_list(DftArenaTop* arena) {
  auto* head = reinterpret_cast<DftArenaList*>(zor_dft_arena_alloc(arena, piece));
  return zor_dft_node_list_init(head, arena, piece);
}

// A node's piece with its class and arena and every other field zero.
template <class Node>
Node* take(DftArenaTop* arena, const DftCnodeClass* cls) {
  auto* node = new (zor_dft_arena_alloc(arena, piece)) Node{};
  node->node_class = &cls->node;
  node->arena = arena;
  return node;
}

template <class Node>
void link(DftArenaList* owned, DftArenaList* child, Node* node) {
  zor_dft_node_list_append(owned, reinterpret_cast<DftPlanNode*>(node));
  if (child) zor_dft_node_list_append(child, reinterpret_cast<DftPlanNode*>(node));
}

template <class Node>
Node* first_of(const DftArenaList* list) {
  return reinterpret_cast<Node*>(list->item);
}

// Destroys. A node gives back its lists and what its owned list holds, not its own piece.

void give_back_child_list(DftArenaList* list) {
  if (!list) return;
  zor_dft_node_list_unwind(list);
  zor_dft_arena_release(list->top, list, piece);
}

void give_back_owned_list(DftArenaList* list) {
  if (!list) return;
  zor_dft_node_list_destroy(list);
  zor_dft_node_list_unwind(list);
  zor_dft_arena_release(list->top, list, piece);
}

template <class Node, DftArenaList* Node::*... Children>
void destroy_node(DftPlanNode* p) {
  if (!p) return;
  auto* node = reinterpret_cast<Node*>(p);
  (give_back_child_list(node->*Children), ...);
  give_back_owned_list(node->owned);
}

template <class Leaf, DftCnodeTable Table>
void destroy_leaf(DftPlanNode* p) {
  if (!p) return;
  auto* leaf = reinterpret_cast<Leaf*>(p);
  if (leaf->radix_index >= 1 && leaf->radix_index <= 20) {
    zor_dft_arena_release(leaf->arena, leaf->table,
                          zor_dft_cnode_table_bytes(Table, leaf->radix_index, leaf->columns));
  }
  give_back_owned_list(leaf->owned);
}

void destroy_nothing(DftPlanNode*) {}

template <DftCnodeSign S, class Leaf, DftCnodeTable Table>
DftStatus build_twiddles(DftPlanNode* p) {
  auto* leaf = reinterpret_cast<Leaf*>(p);
  return zor_dft_cnode_fill_twiddles(S, Table, leaf->arena, leaf->radix, leaf->columns, leaf->angle,
                                     &leaf->table, &leaf->radix_index);
}

// The levels of the chains. Each names the classes of a split level and fills the split from its
// stage, and the leaf and the next stage from the split (n = radix m).

// A level of an in-place stage of the transform or column-pair family.
template <DftCnodeRecord Split, DftCnodeRecord Angle, DftCnodeRecord Leaf, DftCnodeRecord Next,
          DftCnodeTable Table, class Inner>
struct InPlaceLevel {
  using StageNode = DftCnodeStage;
  using SplitNode = DftCnodeSplit;
  using LeafNode = DftCnodeLeaf;
  using NextNode = DftCnodeStageOop;
  using Deeper = Inner;
  static constexpr DftCnodeRecord split = Split, angle = Angle, leaf = Leaf, next = Next;
  static constexpr DftCnodeTable table = Table;
  static constexpr bool counted = false;

  static void split_from(SplitNode& split, const StageNode& stage) {
    split.n = stage.n;
    split.span = stage.span;
    split.stride = stage.stride;
  }
  static void leaf_from(LeafNode& leaf, const SplitNode& split, std::int32_t r, std::int32_t m) {
    const std::int32_t leg = split.n * split.stride / r;
    leaf.in_span = leaf.out_span = split.span;
    leaf.in_leg = leaf.out_leg = leg;
    leaf.in_stride = leaf.out_stride = split.stride;
    leaf.columns = m;
  }
  static void next_from(NextNode& next, const SplitNode& split, std::int32_t r, std::int32_t m) {
    next.n = m;
    next.in_span = split.span;
    next.in_stride = split.stride * r;
    next.in_distance = split.stride;
    next.out_span = split.span;
    next.out_stride = split.stride;
    next.out_distance = split.n * split.stride / r;
  }
};

// A level of an out-of-place stage of the transform or column-pair family.
template <DftCnodeRecord Split, DftCnodeRecord Angle, DftCnodeRecord Leaf, DftCnodeRecord Next,
          DftCnodeTable Table>
struct OutOfPlaceLevel {
  using StageNode = DftCnodeStageOop;
  using SplitNode = DftCnodeSplitOop;
  using LeafNode = DftCnodeLeafOop;
  using NextNode = DftCnodeStageOop;
  using Deeper = OutOfPlaceLevel;
  static constexpr DftCnodeRecord split = Split, angle = Angle, leaf = Leaf, next = Next;
  static constexpr DftCnodeTable table = Table;
  static constexpr bool counted = false;

  static void split_from(SplitNode& split, const StageNode& stage) {
    split.n = stage.n;
    split.in_span = stage.in_span;
    split.in_stride = stage.in_stride;
    split.out_span = stage.out_span;
    split.out_stride = stage.out_stride;
  }
  static void leaf_from(LeafNode& leaf, const SplitNode& split, std::int32_t r, std::int32_t m) {
    leaf.span = split.out_span;
    leaf.leg = split.n * split.out_stride / r;
    leaf.stride = split.out_stride;
    leaf.columns = m;
  }
  static void next_from(NextNode& next, const SplitNode& split, std::int32_t r, std::int32_t m) {
    next.n = m;
    next.in_span = split.in_span;
    next.in_stride = split.in_stride * r;
    next.in_distance = split.in_stride;
    next.out_span = split.out_span;
    next.out_stride = split.out_stride;
    next.out_distance = split.n * split.out_stride / r;
  }
};

// The deeper levels of the transform-pair family: `count` sub-transforms of contiguous elements,
// each access covering both transforms of a pair.
struct PairOutOfPlaceLevel {
  using StageNode = DftCnodePairStageOop;
  using SplitNode = DftCnodePairSplitOop;
  using LeafNode = DftCnodePairLeafOop;
  using NextNode = DftCnodePairStageOop;
  using Deeper = PairOutOfPlaceLevel;
  static constexpr DftCnodeRecord split = dft_cnode_transform_pair_sub_split,
                                  angle = dft_cnode_transform_pair_sub_angle,
                                  leaf = dft_cnode_transform_pair_sub_leaf,
                                  next = dft_cnode_transform_pair_sub;
  static constexpr DftCnodeTable table = dft_cnode_full;
  static constexpr bool counted = true;

  static void split_from(SplitNode& split, const StageNode& stage) {
    split.n = stage.n;
    split.in_span = stage.in_span;
    split.in_stride = stage.in_stride;
    split.in_pair_offset = stage.in_pair_offset;
    split.out_span = stage.out_span;
    split.out_pair_offset = stage.out_pair_offset;
  }
  static void leaf_from(LeafNode& leaf, const SplitNode& split, std::int32_t r, std::int32_t m) {
    leaf.span = split.out_span;
    leaf.leg = split.n / r;
    leaf.pair_offset = split.out_pair_offset;
    leaf.stride = 1;
    leaf.columns = m;
  }
  static void next_from(NextNode& next, const SplitNode& split, std::int32_t r, std::int32_t m) {
    next.n = m;
    next.in_span = split.in_span;
    next.in_stride = split.in_stride * r;
    next.in_pair_offset = split.in_pair_offset;
    next.in_distance = split.in_stride;
    next.count = r;
    next.out_span = split.out_span;
    next.out_pair_offset = split.out_pair_offset;
    next.out_distance = split.n / r;
  }
};

// The top level of the transform-pair family, whose stage holds the pair offset as its stride.
struct PairInPlaceLevel {
  using StageNode = DftCnodeStage;
  using SplitNode = DftCnodeSplit;
  using LeafNode = DftCnodePairLeaf;
  using NextNode = DftCnodePairStageOop;
  using Deeper = PairOutOfPlaceLevel;
  static constexpr DftCnodeRecord split = dft_cnode_transform_pair_split,
                                  angle = dft_cnode_transform_pair_angle,
                                  leaf = dft_cnode_transform_pair_leaf,
                                  next = dft_cnode_transform_pair_sub;
  static constexpr DftCnodeTable table = dft_cnode_full;
  static constexpr bool counted = false;

  static void split_from(SplitNode& split, const StageNode& stage) {
    split.n = stage.n;
    split.span = stage.span;
    split.stride = stage.stride;
  }
  static void leaf_from(LeafNode& leaf, const SplitNode& split, std::int32_t r, std::int32_t m) {
    leaf.in_span = leaf.out_span = split.span;
    leaf.in_leg = leaf.out_leg = split.n / r;
    leaf.in_pair_offset = leaf.out_pair_offset = split.stride;
    leaf.in_stride = leaf.out_stride = 1;
    leaf.columns = m;
  }
  static void next_from(NextNode& next, const SplitNode& split, std::int32_t r, std::int32_t m) {
    next.n = m;
    next.in_span = split.span;
    next.in_stride = r;
    next.in_pair_offset = split.stride;
    next.in_distance = 1;
    next.count = r;
    next.out_span = split.span;
    next.out_pair_offset = split.stride;
    next.out_distance = split.n / r;
  }
};

using TransformInner = OutOfPlaceLevel<dft_cnode_sub_split, dft_cnode_sub_angle, dft_cnode_sub_leaf,
                                       dft_cnode_sub, dft_cnode_compact_inner>;
using TransformLevel = InPlaceLevel<dft_cnode_split, dft_cnode_angle, dft_cnode_leaf, dft_cnode_sub,
                                    dft_cnode_compact_top, TransformInner>;
using ColumnPairInner =
    OutOfPlaceLevel<dft_cnode_column_pair_sub_split, dft_cnode_column_pair_sub_angle,
                    dft_cnode_column_pair_sub_leaf, dft_cnode_column_pair_sub, dft_cnode_full>;
using ColumnPairLevel = InPlaceLevel<dft_cnode_column_pair_split, dft_cnode_column_pair_angle,
                                     dft_cnode_column_pair_leaf, dft_cnode_column_pair_sub,
                                     dft_cnode_full, ColumnPairInner>;

template <DftCnodeSign S, class L>
DftStatus build_split(typename L::SplitNode* split);

// A stage: a direct length is a leaf of the tree; any other gets its split.
template <DftCnodeSign S, class L>
DftStatus build_stage(typename L::StageNode* stage) {
  stage->radix_index = zor_dft_cnode_stage_index(stage->n);
  if (stage->radix_index != dft_cnode_composite) return dft_ok;
  if constexpr (L::counted) {
    if (stage->count <= 0) return dft_ok;
  }
  auto* split = take<typename L::SplitNode>(stage->arena, record<S>(L::split));
  L::split_from(*split, *stage);
  split->leaf = new_list(stage->arena);
  split->sub = new_list(stage->arena);
  split->owned = new_list(stage->arena);
  link(stage->owned, stage->split, split);
  return build_split<S, L>(split);
}

template <DftCnodeSign S, class L>
DftStatus build_split(typename L::SplitNode* split) {
  const std::int32_t r = zor_dft_cnode_split_radix(split->n);
  if (r == 0) {
    split->built = 0;
    return dft_internal_error;
  }
  split->built = 1;
  split->radix = r;
  const std::int32_t m = split->n / r;
  DftArenaTop* const arena = split->arena;

  // The leaf's piece comes first, the angle object's after it.
  auto* leaf = new (zor_dft_arena_alloc(arena, piece)) typename L::LeafNode{};
  auto* angle = new (zor_dft_arena_alloc(arena, piece))
      DftAngleNode{.node_class = &record<S>(L::angle)->node, .arena = arena, .m = r, .n = split->n};
  link(split->owned, nullptr, angle);
  leaf->node_class = &record<S>(L::leaf)->node;
  leaf->arena = arena;
  leaf->radix = r;
  L::leaf_from(*leaf, *split, r, m);
  leaf->angle = angle;
  leaf->owned = new_list(arena);
  link(split->owned, split->leaf, leaf);
  if (build_twiddles<S, typename L::LeafNode, L::table>(reinterpret_cast<DftPlanNode*>(leaf)) !=
      dft_ok) {
    return dft_internal_error;
  }

  auto* next = take<typename L::NextNode>(arena, record<S>(L::next));
  L::next_from(*next, *split, r, m);
  next->split = new_list(arena);
  next->owned = new_list(arena);
  link(split->owned, split->sub, next);
  return build_stage<S, typename L::Deeper>(next) == dft_ok ? dft_ok : dft_internal_error;
}

// The stage builds of the family tops and the split builds, as class slots.
template <DftCnodeSign S, class L>
DftStatus stage_slot(DftPlanNode* node) {
  return build_stage<S, L>(reinterpret_cast<typename L::StageNode*>(node));
}
template <DftCnodeSign S, class L>
DftStatus split_slot(DftPlanNode* node) {
  return build_split<S, L>(reinterpret_cast<typename L::SplitNode*>(node));
}

// A top stage of a family, made under a unit split, a layout or a share.
template <DftCnodeSign S, class L>
DftStatus make_stage(DftCnodeRecord rec, DftArenaTop* arena, DftArenaList* owned,
                     DftArenaList* child, std::int32_t n, std::int32_t span, std::int32_t stride,
                     std::int32_t distance) {
  auto* stage = take<DftCnodeStage>(arena, record<S>(rec));
  stage->n = n;
  stage->span = span;
  stage->stride = stride;
  stage->distance = distance;
  stage->split = new_list(arena);
  stage->owned = new_list(arena);
  link(owned, child, stage);
  return build_stage<S, L>(stage) == dft_ok ? dft_ok : dft_internal_error;
}

// The unit splits of the dispatch branch: a pair stage of one family beside a transform stage.
template <DftCnodeSign S>
DftStatus build_unit_distance(DftCnodeUnitSplit* split) {
  split->built = 1;
  if (make_stage<S, ColumnPairLevel>(dft_cnode_column_pair_stage, split->arena, split->owned,
                                     split->pair, split->n, split->span, split->step,
                                     2) != dft_ok) {
    return dft_internal_error;
  }
  return make_stage<S, TransformLevel>(dft_cnode_stage, split->arena, split->owned, split->single,
                                       split->n, split->span, split->step, 1);
}

template <DftCnodeSign S>
DftStatus build_unit_stride(DftCnodeUnitSplit* split) {
  split->built = 1;
  if (make_stage<S, PairInPlaceLevel>(dft_cnode_transform_pair_stage, split->arena, split->owned,
                                      split->pair, split->n, split->span, split->step,
                                      2 * split->step) != dft_ok) {
    return dft_internal_error;
  }
  return make_stage<S, TransformLevel>(dft_cnode_stage, split->arena, split->owned, split->single,
                                       split->n, split->span, 1, split->step);
}

// The layout kinds: 1 for stride 1, else 2 for distance 1, else 3.
constexpr std::int32_t layout_kind(std::int32_t stride, std::int32_t distance) {
  return stride == 1 ? 1 : distance == 1 ? 2 : 3;
}

template <DftCnodeSign S>
DftStatus build_layout(DftCnodeLayout* layout) {
  layout->kind = layout_kind(layout->stride, layout->distance);
  DftArenaTop* const arena = layout->arena;
  if (layout->kind == 3) {
    return make_stage<S, TransformLevel>(dft_cnode_stage, arena, layout->owned, layout->stage,
                                         layout->n, layout->span, layout->stride, layout->distance);
  }
  const bool unit_stride = layout->kind == 1;
  auto* split = take<DftCnodeUnitSplit>(
      arena, record<S>(unit_stride ? dft_cnode_unit_stride : dft_cnode_unit_distance));
  split->n = layout->n;
  split->span = layout->span;
  split->step = unit_stride ? layout->distance : layout->stride;
  split->pair = new_list(arena);
  split->single = new_list(arena);
  split->owned = new_list(arena);
  link(layout->owned, layout->stage, split);
  const DftStatus status =
      unit_stride ? build_unit_stride<S>(split) : build_unit_distance<S>(split);
  return status == dft_ok ? dft_ok : dft_internal_error;
}

template <DftCnodeSign S>
DftStatus make_layout(DftCnodeShare* share, DftArenaList* child) {
  auto* layout = take<DftCnodeLayout>(share->arena, record<S>(dft_cnode_layout));
  layout->n = share->n;
  layout->span = share->span;
  layout->stride = share->stride;
  layout->distance = share->distance;
  layout->stage = new_list(share->arena);
  layout->owned = new_list(share->arena);
  link(share->owned, child, layout);
  return build_layout<S>(layout) == dft_ok ? dft_ok : dft_internal_error;
}

// The dispatch share: two layouts, built and counted with the plan but never run.
template <DftCnodeSign S>
DftStatus build_dispatch_share(DftCnodeShare* share) {
  share->built = 1;
  if (make_layout<S>(share, share->main) != dft_ok) return dft_internal_error;
  return make_layout<S>(share, share->tail);
}

// The run share: the transform stage of the leading slices, and the one of the last slice.
template <DftCnodeSign S>
DftStatus build_run_share(DftCnodeShare* share) {
  share->built = 1;
  for (DftArenaList* child : {share->main, share->tail}) {
    if (make_stage<S, TransformLevel>(dft_cnode_stage, share->arena, share->owned, child, share->n,
                                      share->span, share->stride, share->distance) != dft_ok) {
      return dft_internal_error;
    }
  }
  return dft_ok;
}

template <DftCnodeSign S>
DftStatus make_share(DftCnodeRoot* root, DftCnodeRecord rec, DftArenaList* child,
                     DftStatus (*build)(DftCnodeShare*)) {
  auto* share = take<DftCnodeShare>(root->arena, record<S>(rec));
  share->n = root->n;
  share->span = zor_dft_cnode_span(root->n, root->distance, root->stride, root->count);
  share->stride = root->stride;
  share->distance = root->distance;
  share->count = root->count;
  share->main = new_list(root->arena);
  share->tail = new_list(root->arena);
  share->owned = new_list(root->arena);
  link(root->owned, child, share);
  return build(share) == dft_ok ? dft_ok : dft_internal_error;
}

template <DftCnodeSign S>
DftStatus build_root(DftCnodeRoot* root) {
  root->built = 1;
  if (make_share<S>(root, dft_cnode_dispatch_share, root->first, build_dispatch_share<S>) !=
      dft_ok) {
    return dft_internal_error;
  }
  return make_share<S>(root, dft_cnode_run_share, root->second, build_run_share<S>);
}

template <class Node, DftStatus (*Build)(Node*)>
DftStatus slot(DftPlanNode* node) {
  return Build(reinterpret_cast<Node*>(node));
}

constexpr auto split_destroy =
    destroy_node<DftCnodeSplit, &DftCnodeSplit::leaf, &DftCnodeSplit::sub>;
constexpr DftCnodeClass angle_record{.node = {sizeof(DftAngleNode), destroy_nothing},
                                     .angle = zor_dft_cnode_angle_k};
constexpr DftCnodeClass unused(std::uint32_t size) {
  return {.node = {size, nullptr}, .build = nullptr};
}

// The class table of a sign. Records 26 to 29 and 33 to 39 keep their places and sizes; no plan
// holds a node of them.
template <DftCnodeSign S>
struct ClassTable {
  static constexpr DftCnodeClass records[dft_cnode_records] = {
      {.node = {sizeof(DftCnodeShare),
                destroy_node<DftCnodeShare, &DftCnodeShare::main, &DftCnodeShare::tail>},
       .build = slot<DftCnodeShare, build_dispatch_share<S>>},
      {.node = {sizeof(DftCnodeShare),
                destroy_node<DftCnodeShare, &DftCnodeShare::main, &DftCnodeShare::tail>},
       .build = slot<DftCnodeShare, build_run_share<S>>},
      {.node = {sizeof(DftCnodeLayout), destroy_node<DftCnodeLayout, &DftCnodeLayout::stage>},
       .build = slot<DftCnodeLayout, build_layout<S>>},
      {.node =
           {sizeof(DftCnodeUnitSplit),
            destroy_node<DftCnodeUnitSplit, &DftCnodeUnitSplit::pair, &DftCnodeUnitSplit::single>},
       .build = slot<DftCnodeUnitSplit, build_unit_distance<S>>},
      {.node = {sizeof(DftCnodeStage), destroy_node<DftCnodeStage, &DftCnodeStage::split>},
       .build = stage_slot<S, ColumnPairLevel>},
      {.node = {sizeof(DftCnodeStage), destroy_node<DftCnodeStage, &DftCnodeStage::split>},
       .build = stage_slot<S, TransformLevel>},
      {.node =
           {sizeof(DftCnodeUnitSplit),
            destroy_node<DftCnodeUnitSplit, &DftCnodeUnitSplit::pair, &DftCnodeUnitSplit::single>},
       .build = slot<DftCnodeUnitSplit, build_unit_stride<S>>},
      {.node = {sizeof(DftCnodeStage), destroy_node<DftCnodeStage, &DftCnodeStage::split>},
       .build = stage_slot<S, PairInPlaceLevel>},
      {.node = {sizeof(DftCnodeSplit), split_destroy}, .build = split_slot<S, ColumnPairLevel>},
      angle_record,
      {.node = {sizeof(DftCnodeLeaf), destroy_leaf<DftCnodeLeaf, dft_cnode_full>},
       .build = build_twiddles<S, DftCnodeLeaf, dft_cnode_full>},
      {.node = {sizeof(DftCnodeStageOop), destroy_node<DftCnodeStageOop, &DftCnodeStageOop::split>},
       .build = stage_slot<S, ColumnPairInner>},
      {.node = {sizeof(DftCnodeSplitOop),
                destroy_node<DftCnodeSplitOop, &DftCnodeSplitOop::leaf, &DftCnodeSplitOop::sub>},
       .build = split_slot<S, ColumnPairInner>},
      angle_record,
      {.node = {sizeof(DftCnodeLeafOop), destroy_leaf<DftCnodeLeafOop, dft_cnode_full>},
       .build = build_twiddles<S, DftCnodeLeafOop, dft_cnode_full>},
      {.node = {sizeof(DftCnodeSplit), split_destroy}, .build = split_slot<S, TransformLevel>},
      angle_record,
      {.node = {sizeof(DftCnodeLeaf), destroy_leaf<DftCnodeLeaf, dft_cnode_compact_top>},
       .build = build_twiddles<S, DftCnodeLeaf, dft_cnode_compact_top>},
      {.node = {sizeof(DftCnodeStageOop), destroy_node<DftCnodeStageOop, &DftCnodeStageOop::split>},
       .build = stage_slot<S, TransformInner>},
      {.node = {sizeof(DftCnodeSplit), split_destroy}, .build = split_slot<S, PairInPlaceLevel>},
      angle_record,
      {.node = {sizeof(DftCnodePairLeaf), destroy_leaf<DftCnodePairLeaf, dft_cnode_full>},
       .build = build_twiddles<S, DftCnodePairLeaf, dft_cnode_full>},
      {.node = {sizeof(DftCnodePairStageOop),
                destroy_node<DftCnodePairStageOop, &DftCnodePairStageOop::split>},
       .build = stage_slot<S, PairOutOfPlaceLevel>},
      {.node = {sizeof(DftCnodePairSplitOop),
                destroy_node<DftCnodePairSplitOop, &DftCnodePairSplitOop::leaf,
                             &DftCnodePairSplitOop::sub>},
       .build = split_slot<S, PairOutOfPlaceLevel>},
      angle_record,
      {.node = {sizeof(DftCnodePairLeafOop), destroy_leaf<DftCnodePairLeafOop, dft_cnode_full>},
       .build = build_twiddles<S, DftCnodePairLeafOop, dft_cnode_full>},
      unused(48),
      unused(44),
      unused(44),
      unused(48),
      {.node = {sizeof(DftCnodeSplitOop),
                destroy_node<DftCnodeSplitOop, &DftCnodeSplitOop::leaf, &DftCnodeSplitOop::sub>},
       .build = split_slot<S, TransformInner>},
      angle_record,
      {.node = {sizeof(DftCnodeLeafOop), destroy_leaf<DftCnodeLeafOop, dft_cnode_compact_inner>},
       .build = build_twiddles<S, DftCnodeLeafOop, dft_cnode_compact_inner>},
      unused(48),
      angle_record,
      unused(64),
      unused(64),
      unused(48),
      unused(40),
      unused(48),
      {.node = {sizeof(DftCnodeRoot),
                destroy_node<DftCnodeRoot, &DftCnodeRoot::first, &DftCnodeRoot::second>},
       .build = slot<DftCnodeRoot, build_root<S>>},
  };
};

const DftCnodeClass* classes(DftCnodeSign sign) {
  return sign == dft_cnode_forward ? ClassTable<dft_cnode_forward>::records
                                   : ClassTable<dft_cnode_backward>::records;
}

// The estimate of a stage tree walks the chain that the builds take.
DftStatus chain_bytes(DftCnodeTable top, DftCnodeTable inner, std::int32_t n, std::uint32_t* out) {
  std::uint32_t bytes = direct_stage_bytes;
  for (DftCnodeTable table = top; zor_dft_cnode_stage_index(n) == dft_cnode_composite;
       table = inner) {
    const std::int32_t r = zor_dft_cnode_split_radix(n);
    if (r == 0) return dft_internal_error;
    n /= r;
    bytes += level_bytes + zor_dft_cnode_table_bytes(table, zor_dft_cnode_radix_index(r), n);
  }
  *out = bytes;
  return dft_ok;
}

// The parts of a plan above its stage trees: the root, the two shares and the layouts, each with
// its list heads and a chunk counted for each of its appends.
constexpr std::uint32_t root_bytes = dft_arena_reserve + with_lists(3) + appends(4);
constexpr std::uint32_t share_bytes = with_lists(3) + appends(4);
// A layout with its unit split and the appends of the split and its two stages; or a layout with
// its one stage.
constexpr std::uint32_t paired_layout_bytes = with_lists(2) + with_lists(3) + appends(6);
constexpr std::uint32_t single_layout_bytes = with_lists(2) + appends(2);

}  // namespace

const DftCnodeClass* zor_dft_cnode_classes(DftCnodeSign sign) { return classes(sign); }

std::int32_t zor_dft_cnode_split_radix(std::int32_t n) {
  // Even lengths above 2 split, odd ones only by a factor 3 to 13 below themselves.
  if (n <= 2) return 0;
  if (n % 2 != 0) {
    bool splits = false;
    for (const std::int32_t p : {3, 5, 7, 11, 13}) {
      if (n <= p) break;
      if (n % p == 0) {
        splits = true;
        break;
      }
    }
    if (!splits) return 0;
  }
  // The largest radix whose square is within n and that divides it, else 2.
  for (const std::int32_t r :
       {128, 64, 32, 25, 20, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3}) {
    if (r * r <= n && n % r == 0) return r;
  }
  return n % 2 == 0 ? 2 : 0;
}

std::int32_t zor_dft_cnode_span(std::int32_t n, std::int32_t distance, std::int32_t stride,
                                std::int32_t count) {
  return std::abs(stride) < std::abs(distance) ? count * std::abs(distance) : n * std::abs(stride);
}

DftStatus zor_dft_cnode_stage_bytes(DftCnodeChain chain, std::int32_t n, std::uint32_t* out) {
  if (chain == dft_cnode_transforms) {
    return chain_bytes(dft_cnode_compact_top, dft_cnode_compact_inner, n, out);
  }
  return chain_bytes(dft_cnode_full, dft_cnode_full, n, out);
}

DftStatus zor_dft_cnode_stage_workspace(std::int32_t n, std::int32_t span, std::int32_t* out) {
  std::uint32_t bytes = 0;
  if (chain_bytes(dft_cnode_full, dft_cnode_full, n, &bytes) != dft_ok) return dft_internal_error;
  if (zor_dft_cnode_stage_index(n) != dft_cnode_composite) {
    *out = 0;
    return dft_ok;
  }
  const std::int64_t scratch = (8 * static_cast<std::int64_t>(span) + 255) & ~std::int64_t{255};
  if (scratch > INT32_MAX) return dft_internal_error;
  *out = static_cast<std::int32_t>(std::max<std::int64_t>(scratch, 0));
  return dft_ok;
}

DftStatus zor_dft_cnode_plan_bytes(std::int32_t n, std::int32_t distance, std::int32_t stride,
                                   std::int32_t count, std::uint32_t* out) {
  std::uint32_t transforms = 0, pairs = 0;
  if (zor_dft_cnode_stage_bytes(dft_cnode_transforms, n, &transforms) != dft_ok) {
    return dft_internal_error;
  }
  const std::int32_t kind = layout_kind(stride, distance);
  std::uint32_t layout = single_layout_bytes + transforms;
  if (kind != 3) {
    const DftCnodeChain family = kind == 1 ? dft_cnode_transform_pairs : dft_cnode_column_pairs;
    if (zor_dft_cnode_stage_bytes(family, n, &pairs) != dft_ok) return dft_internal_error;
    layout = paired_layout_bytes + pairs + transforms;
  }
  (void)count;
  *out = root_bytes + 2 * share_bytes + 2 * layout + 2 * transforms;
  return dft_ok;
}

DftStatus zor_dft_cnode_plan_workspace(std::int32_t n, std::int32_t distance, std::int32_t stride,
                                       std::int32_t count, std::int32_t* out) {
  std::int32_t scratch = 0;
  const std::int32_t span = zor_dft_cnode_span(n, distance, stride, count);
  if (zor_dft_cnode_stage_workspace(n, span, &scratch) != dft_ok) return dft_internal_error;
  *out = std::max(scratch, 0) + static_cast<std::int32_t>(dft_arena_reserve);
  return dft_ok;
}

DftStatus zor_dft_cnode_plan_build(DftCnodeSign sign, DftPlanNode** slot, std::int32_t n,
                                   std::int32_t distance, std::int32_t stride, std::int32_t count) {
  if (!slot) return dft_inconsistent_configuration;
  std::uint32_t bytes = 0;
  if (zor_dft_cnode_plan_bytes(n, distance, stride, count, &bytes) != dft_ok) {
    return dft_internal_error;
  }
  void* block = zor_dft_alloc(bytes, 4096, 0);
  if (!block) return dft_no_memory;
  DftArenaTop* const arena = zor_dft_arena_open(block);

  auto* root = take<DftCnodeRoot>(arena, &classes(sign)[dft_cnode_root]);
  root->distance = distance;
  root->n = n;
  root->count = count;
  root->stride = stride;
  root->first = new_list(arena);
  root->second = new_list(arena);
  root->owned = new_list(arena);
  const DftStatus status = sign == dft_cnode_forward ? build_root<dft_cnode_forward>(root)
                                                     : build_root<dft_cnode_backward>(root);
  auto* plan = reinterpret_cast<DftPlanNode*>(root);
  if (status != dft_ok) {
    zor_dft_cnode_plan_release(plan);
    return dft_internal_error;
  }
  *slot = plan;
  return dft_ok;
}

DftStatus zor_dft_cnode_plan_release(DftPlanNode* plan) {
  if (!plan) return dft_inconsistent_configuration;
  auto* root = reinterpret_cast<DftCnodeRoot*>(plan);
  DftArenaTop* const arena = root->arena;
  root->node_class->destroy(plan);
  zor_dft_arena_release(arena, root, piece);
  zor_dft_free(arena);
  return dft_ok;
}

}  // namespace zor::dft
