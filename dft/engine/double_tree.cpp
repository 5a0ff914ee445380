// The tree of a plan of the double engine: what each node holds and makes, described once; the
// two estimates that walk that description before anything exists; and the build, which makes it
// in the plan's arena, and the release that takes it down again.
#include <cstdlib>
#include <limits>

#include "dft/engine/double_plan.h"
#include "dft/interface/allocation.h"

namespace zor::dft {
namespace {

constexpr std::uint32_t piece = dft_arena_piece;

// The fields of an in-place stage and of an out-of-place one, in their order in the node.
struct InPlace {
  std::int32_t n, span, stride, distance, count;
};
struct OutOfPlace {
  std::int32_t n, in_span, in_stride, in_distance, count, out_span, out_stride, out_distance;
};

// The fields of a twiddle leaf; an in-place leaf has the output side only.
struct LeafShape {
  std::int32_t radix, in_span, in_leg, in_step, count, out_span, out_leg, out_step;
};

// What a composite stage of factor r makes: a twiddle leaf of radix r over the m = n / r
// butterfly positions, and a sub-stage of the m-point transforms of the r decimated sequences.
// The per-butterfly composite (radix index 20) takes one transform at a time, so that its
// sub-stage sees the r sequences as r transforms written as r runs of m points; the column
// composite (21) runs each sequence of the whole batch at once and keeps the batch's distance.
struct Composite {
  LeafShape leaf;
  OutOfPlace sub;
};

// (a * b) / r of the 32-bit fields, which r divides exactly.
std::int32_t times_over(std::int32_t a, std::int32_t b, std::int32_t r) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) * b / r);
}

Composite composite_of(const InPlace& s, std::int32_t index, std::int32_t r) {
  const std::int32_t m = s.n / r;
  const std::int32_t leg = times_over(s.stride, s.n, r);
  const bool column = index == 21;
  const std::int32_t step = column ? s.distance : s.stride;
  return {.leaf = {r, s.span, leg, step, m, s.span, leg, step},
          .sub = {m, s.span, r * s.stride, column ? s.distance : s.stride, column ? s.count : r,
                  s.span, s.stride, column ? s.distance : leg}};
}

Composite composite_of(const OutOfPlace& s, std::int32_t index, std::int32_t r) {
  const std::int32_t m = s.n / r;
  const std::int32_t leg = times_over(s.n, s.out_stride, r);
  const bool column = index == 21;
  const std::int32_t step = column ? s.out_distance : s.out_stride;
  return {.leaf = {r, 0, 0, 0, m, s.out_span, leg, step},
          .sub = {m, s.in_span, r * s.in_stride, column ? s.in_distance : s.in_stride,
                  column ? s.count : r, s.out_span, s.out_stride, column ? s.out_distance : leg}};
}

std::int32_t index_of(const InPlace& s) {
  return zor_dft_node_radix_index(s.n, s.span, s.stride, s.distance, s.count);
}
std::int32_t index_of(const OutOfPlace& s) {
  return zor_dft_node_factor_choice(s.n, s.in_span, s.in_stride, s.in_distance, s.count, s.out_span,
                                    s.out_stride, s.out_distance);
}

bool is_radix(std::int32_t index) { return index >= 1 && index <= 19; }
bool is_composite(std::int32_t index) { return index == 20 || index == 21; }

// The kinds of child that a root holds, by its kind, in the order of its arrays.
enum class Child { direct_a, direct_b, stage_b, stage_a };

struct RootShape {
  Child child[4];
  InPlace stage[4];  // the fields of each array's stage, when it holds one
  std::int32_t span;
  bool addressable;  // the span's scratch bytes, with the reserve, are a 32-bit count
};

// The children of a root of kind 1 to 9: the main ones sized for batch / slices columns, the
// remainder ones for the rest of the batch besides.
RootShape root_of(std::int32_t kind, std::int32_t n, std::int32_t distance, std::int32_t stride,
                  std::int32_t batch, std::int32_t slices) {
  const std::int64_t a_distance = std::abs(std::int64_t{distance});
  const std::int64_t a_stride = std::abs(std::int64_t{stride});
  const std::int64_t wide = a_stride < a_distance ? batch * a_distance : n * a_stride;
  const auto span = static_cast<std::int32_t>(wide);
  const std::int32_t main = batch / slices;
  const std::int32_t rest = main + batch % slices;
  const auto aligned = [](std::int32_t type) { return static_cast<Child>(type); };
  const bool addressable =
      16 * wide + 255 + dft_arena_reserve <= std::numeric_limits<std::int32_t>::max();
  RootShape shape{
      {aligned((kind - 1) / 3), aligned((kind - 1) % 3), Child::stage_a, Child::stage_a},
      {},
      span,
      addressable};
  for (int i = 0; i < 4; ++i) shape.stage[i] = {n, span, stride, distance, i % 2 ? rest : main};
  return shape;
}

bool valid_kind(std::int32_t kind) { return kind >= 1 && kind <= 9; }

// Arena prices. Every object and every array or list head takes one piece; a one-entry array's
// storage and a list chunk take one piece each.
const std::uint32_t chunk_bytes = zor_dft_node_list_bytes(1, piece);
const std::uint32_t slot_bytes = zor_dft_ptr_array_bytes(1, piece);
// A leaf and its list head.
const std::uint32_t leaf_bytes = piece + piece;
// A stage, its two arrays' heads and its list head.
const std::uint32_t stage_bytes = piece + 2 * piece + piece;
// A composite besides its stage: the storage of its two arrays, its angle object, and a chunk for
// each of the three objects it owns.
const std::uint32_t composite_bytes = 2 * slot_bytes + piece + 3 * chunk_bytes;
// The root with its four arrays' heads and its list head, and for each child the storage of its
// array and its chunk.
const std::uint32_t root_bytes = piece + 4 * piece + piece + 4 * (slot_bytes + chunk_bytes);

// The radices whose codelets read some records from a second copy of the table.
bool two_copies(std::int32_t radix) {
  switch (radix) {
    case 6:
    case 9:
    case 13:
    case 15:
    case 25:
    case 32:
    case 64: return true;
    default: return false;
  }
}

// The bytes of one copy of a twiddle table, and of the whole table.
std::uint32_t table_copy_bytes(std::int32_t radix, std::int32_t m) {
  return static_cast<std::uint32_t>(zor_dft_arena_align(
      32u * static_cast<std::uint32_t>(radix - 1) * static_cast<std::uint32_t>(m), piece));
}
std::uint32_t table_bytes(std::int32_t radix, std::int32_t m) {
  return (two_copies(radix) ? 2 : 1) * table_copy_bytes(radix, m);
}

// The arena bytes of a stage and all it makes, or 7 where some level cannot be split. Its
// sub-stages take no scratch at any depth.
template <class Stage>
DftStatus size_of(const Stage& s, std::uint32_t* bytes) {
  const std::int32_t index = index_of(s);
  if (is_radix(index)) {
    *bytes = stage_bytes;
    return dft_ok;
  }
  const std::int32_t r = is_composite(index) ? zor_dft_node_factor(s.n) : 0;
  if (r == 0 || zor_dft_node_radix_index_of(r) == 0) return dft_internal_error;
  const Composite c = composite_of(s, index, r);
  std::uint32_t sub = 0;
  if (size_of(c.sub, &sub) != dft_ok) return dft_internal_error;
  *bytes = stage_bytes + composite_bytes + leaf_bytes + table_bytes(r, c.leaf.count) + sub;
  return dft_ok;
}

// The scratch that an in-place stage takes while it runs: a composite's area, laid out like the
// data over the whole span.
std::int64_t scratch_of(const InPlace& s) {
  if (is_radix(index_of(s))) return 0;
  return static_cast<std::int64_t>(zor_dft_arena_align(
      16 * static_cast<std::size_t>(static_cast<std::uint32_t>(s.span)), piece));
}

// Visits the children of a plan's root in the order of its arrays, until one fails.
template <class Visit>
DftStatus each_child(std::int32_t n, std::int32_t distance, std::int32_t stride, std::int32_t batch,
                     std::int32_t slices, Visit&& visit) {
  const std::int32_t kind = zor_dft_node_kind(n, distance, stride);
  if (!valid_kind(kind)) return dft_internal_error;
  const RootShape shape = root_of(kind, n, distance, stride, batch, slices);
  // Spans beyond 32-bit counts are not served.
  if (!shape.addressable) return dft_internal_error;
  for (int i = 0; i < 4; ++i) {
    const Child child = shape.child[i];
    const bool direct = child == Child::direct_a || child == Child::direct_b;
    std::uint32_t bytes = leaf_bytes;
    if (direct ? zor_dft_node_direct_index(n) == 0 : size_of(shape.stage[i], &bytes) != dft_ok) {
      return dft_internal_error;
    }
    visit(shape.stage[i], direct, bytes);
  }
  return dft_ok;
}

}  // namespace

DftStatus zor_dft_node_plan_workspace(std::int32_t n, std::int32_t distance, std::int32_t stride,
                                      std::int32_t batch, std::int32_t slices,
                                      std::int32_t* bytes) {
  std::int64_t most = 0;
  const DftStatus status = each_child(n, distance, stride, batch, slices,
                                      [&](const InPlace& stage, bool direct, std::uint32_t) {
                                        if (!direct) most = std::max(most, scratch_of(stage));
                                      });
  if (status != dft_ok) return status;
  *bytes = static_cast<std::int32_t>(most + dft_arena_reserve);
  return dft_ok;
}

DftStatus zor_dft_node_plan_size(std::uint32_t* bytes, std::int32_t n, std::int32_t distance,
                                 std::int32_t stride, std::int32_t batch, std::int32_t slices) {
  std::uint32_t total = root_bytes;
  const DftStatus status =
      each_child(n, distance, stride, batch, slices,
                 [&](const InPlace&, bool, std::uint32_t child) { total += child; });
  if (status != dft_ok) return status;
  *bytes = total;
  return dft_ok;
}

// The build. Every object is taken from the plan's arena, entered in its maker's list, chosen and
// built before the next is made, in the order that the estimate prices.
namespace {

template <class Node>
Node* take(DftArenaTop* top) {
  return reinterpret_cast<Node*>(zor_dft_arena_alloc(top, piece));
}
DftArenaPtrArray* new_array(DftArenaTop* top) {
  return zor_dft_ptr_array_init(take<DftArenaPtrArray>(top), top, piece);
}
DftArenaList* new_list(DftArenaTop* top) {
  return zor_dft_node_list_init(take<DftArenaList>(top), top, piece);
}

template <class Node>
DftPlanNode* as_node(Node* node) {
  return reinterpret_cast<DftPlanNode*>(node);
}
template <class Node>
const DftNodeOps& ops_of(const Node* node) {
  return *reinterpret_cast<const DftNodeOps*>(node->node_class);
}
template <class Node>
Node* node_of(DftPlanNode* node) {
  return reinterpret_cast<Node*>(node);
}
int set_of(const DftNodeOps& ops) { return ops.set == DftCodeletSet::a ? 0 : 1; }

// Enters a child in its maker's list and its one-entry array, then chooses and builds it.
template <class Node>
DftStatus adopt(DftArenaList* owned, DftArenaPtrArray* array, Node* child) {
  zor_dft_node_list_append(owned, as_node(child));
  array->base[0] = child;
  const DftNodeOps& ops = ops_of(child);
  if (ops.choose(as_node(child)) != dft_ok || ops.build(as_node(child)) != dft_ok) {
    return dft_internal_error;
  }
  return dft_ok;
}

// A stage's geometry, as its fields hold it.
void place(DftStageNode* s, const InPlace& f) {
  s->n = f.n;
  s->span = f.span;
  s->stride = f.stride;
  s->distance = f.distance;
  s->count = f.count;
}
void place(DftStageOopNode* s, const OutOfPlace& f) {
  s->n = f.n;
  s->in_span = f.in_span;
  s->in_stride = f.in_stride;
  s->in_distance = f.in_distance;
  s->count = f.count;
  s->out_span = f.out_span;
  s->out_stride = f.out_stride;
  s->out_distance = f.out_distance;
}

// A stage not yet chosen: its two arrays' heads and its list's, taken in that order.
template <class Stage, class Fields>
Stage* new_stage(Stage* slot, DftArenaTop* top, const DftNodeOps& ops, const Fields& f) {
  *slot = {};
  slot->node_class = &ops.base;
  slot->arena = top;
  place(slot, f);
  slot->twiddle_leaves = new_array(top);
  slot->sub_stages = new_array(top);
  slot->owned = new_list(top);
  return slot;
}

DftDirectLeaf* new_direct(DftDirectLeaf* slot, DftArenaTop* top, const DftNodeOps& ops,
                          std::int32_t n, std::int32_t extent, std::int32_t step) {
  *slot = {.node_class = &ops.base,
           .arena = top,
           .owned = new_list(top),
           .codelet = nullptr,
           .direct_index = 0,
           .n = n,
           .in_extent = extent,
           .in_step = step,
           .out_extent = extent,
           .out_step = step};
  return slot;
}

void fill_leaf(DftTwiddleLeafOop* leaf, DftArenaTop* top, const DftNodeOps& ops, const LeafShape& f,
               const DftAngleNode* angle) {
  *leaf = {.node_class = &ops.base,
           .arena = top,
           .owned = nullptr,
           .twiddles = nullptr,
           .codelet = {},
           .radix_index = 0,
           .radix = f.radix,
           .in_length = f.in_span,
           .in_stride = f.in_leg,
           .in_step = f.in_step,
           .count = f.count,
           .out_length = f.out_span,
           .out_stride = f.out_leg,
           .out_step = f.out_step,
           .angle = angle};
  leaf->owned = new_list(top);
}

void fill_leaf(DftTwiddleLeaf* leaf, DftArenaTop* top, const DftNodeOps& ops, const LeafShape& f,
               const DftAngleNode* angle) {
  *leaf = {.node_class = &ops.base,
           .arena = top,
           .owned = nullptr,
           .twiddles = nullptr,
           .codelet = {},
           .radix_index = 0,
           .radix = f.radix,
           .length = f.out_span,
           .stride = f.out_leg,
           .step = f.out_step,
           .count = f.count,
           .angle = angle};
  leaf->owned = new_list(top);
}

// The children of a composite: the angle object, the twiddle leaf with its table, and the
// sub-stage with all that it makes.
template <class Leaf, class Stage>
DftStatus build_composite(Stage* s, const Composite& c, const DftNodeOps& leaf_ops,
                          const DftAngleClass& angle_class, const DftNodeOps& sub_ops) {
  DftArenaTop* const top = s->arena;
  zor_dft_ptr_array_alloc(s->twiddle_leaves, 1);
  auto* leaf = take<Leaf>(top);
  auto* angle = take<DftAngleNode>(top);
  *angle = {.node_class = &angle_class.base, .arena = top, .m = c.leaf.radix, .n = s->n};
  zor_dft_node_list_append(s->owned, as_node(angle));
  fill_leaf(leaf, top, leaf_ops, c.leaf, angle);
  if (adopt(s->owned, s->twiddle_leaves, leaf) != dft_ok) return dft_internal_error;
  zor_dft_ptr_array_alloc(s->sub_stages, 1);
  DftStageOopNode* sub = new_stage(take<DftStageOopNode>(top), top, sub_ops, c.sub);
  return adopt(s->owned, s->sub_stages, sub);
}

// The factor that the stage's choose stored for its form.
template <class Stage>
std::int32_t factor_of(const Stage* s) {
  return s->radix_index == 20 ? s->butterfly_factor : s->column_factor;
}

InPlace fields_of(const DftStageNode* s) {
  return {s->n, s->span, s->stride, s->distance, s->count};
}
OutOfPlace fields_of(const DftStageOopNode* s) {
  return {s->n,     s->in_span,  s->in_stride,  s->in_distance,
          s->count, s->out_span, s->out_stride, s->out_distance};
}

// A node's list, emptied: its objects destroyed, its chunks and head given back.
void release_list(DftArenaList* owned, DftArenaTop* top) {
  if (!owned) return;
  zor_dft_node_list_destroy(owned);
  zor_dft_node_list_unwind(owned);
  zor_dft_arena_release(top, owned, piece);
}

void release_array(DftArenaPtrArray* array, DftArenaTop* top) {
  zor_dft_ptr_array_release(array);
  zor_dft_arena_release(top, array, piece);
}

template <class Stage>
void destroy_stage(DftPlanNode* node) {
  auto* s = node_of<Stage>(node);
  if (!s) return;
  release_array(s->twiddle_leaves, s->arena);
  release_array(s->sub_stages, s->arena);
  release_list(s->owned, s->arena);
}

template <class Leaf>
void destroy_twiddle(DftPlanNode* node) {
  auto* leaf = node_of<Leaf>(node);
  if (!leaf) return;
  if (const std::int32_t index = leaf->radix_index; is_radix(index)) {
    zor_dft_arena_release(leaf->arena, leaf->twiddles,
                          table_bytes(dft_engine_radices[index - 1], leaf->count));
  }
  release_list(leaf->owned, leaf->arena);
}

}  // namespace

namespace dft_node_ops {

void destroy_root(DftPlanNode* node) {
  auto* root = node_of<DftRootNode>(node);
  if (!root) return;
  for (DftArenaPtrArray* array :
       {root->aligned_main, root->aligned_rest, root->unaligned_main, root->unaligned_rest}) {
    release_array(array, root->arena);
  }
  release_list(root->owned, root->arena);
}
void destroy_stage_ip(DftPlanNode* node) { destroy_stage<DftStageNode>(node); }
void destroy_stage_oop(DftPlanNode* node) { destroy_stage<DftStageOopNode>(node); }
void destroy_direct(DftPlanNode* node) {
  if (auto* leaf = node_of<DftDirectLeaf>(node)) release_list(leaf->owned, leaf->arena);
}
void destroy_twiddle_oop(DftPlanNode* node) { destroy_twiddle<DftTwiddleLeafOop>(node); }
void destroy_twiddle_ip(DftPlanNode* node) { destroy_twiddle<DftTwiddleLeaf>(node); }
void destroy_angle(DftPlanNode*) {}

DftStatus choose_root(DftPlanNode* node) {
  auto* root = node_of<DftRootNode>(node);
  root->kind = zor_dft_node_kind(root->n, root->distance, root->stride);
  if (!valid_kind(root->kind)) return dft_internal_error;
  root->executor = root_executor(root->kind);
  return dft_ok;
}

// A node's codelet, from its direction's selector for the node's codelet set.
template <class Node, auto Selector>
DftStatus choose_by(DftPlanNode* node) {
  auto* n = node_of<Node>(node);
  const DftNodeOps& ops = ops_of(n);
  return (ops.family->selectors->*Selector)[set_of(ops)](n);
}

DftStatus choose_stage_ip(DftPlanNode* node) {
  return choose_by<DftStageNode, &DftNodeSelectors::notw_ip>(node);
}
DftStatus choose_stage_oop(DftPlanNode* node) {
  return choose_by<DftStageOopNode, &DftNodeSelectors::notw_oop>(node);
}
DftStatus choose_direct(DftPlanNode* node) {
  return choose_by<DftDirectLeaf, &DftNodeSelectors::direct>(node);
}
DftStatus choose_tw_oop(DftPlanNode* node) {
  return choose_by<DftTwiddleLeafOop, &DftNodeSelectors::tw_oop>(node);
}
DftStatus choose_twcol_oop(DftPlanNode* node) {
  return choose_by<DftTwiddleLeafOop, &DftNodeSelectors::twcol_oop>(node);
}
DftStatus choose_tw_ip(DftPlanNode* node) {
  return choose_by<DftTwiddleLeaf, &DftNodeSelectors::tw_ip>(node);
}
DftStatus choose_twcol_ip(DftPlanNode* node) {
  return choose_by<DftTwiddleLeaf, &DftNodeSelectors::twcol_ip>(node);
}

DftStatus build_root(DftPlanNode* node) {
  auto* root = node_of<DftRootNode>(node);
  if (!valid_kind(root->kind)) return dft_internal_error;
  const DftEngineClasses& family = *ops_of(root).family;
  DftArenaTop* const top = root->arena;
  const RootShape shape =
      root_of(root->kind, root->n, root->distance, root->stride, root->batch, root->slices);
  DftArenaPtrArray* const arrays[4] = {root->aligned_main, root->aligned_rest, root->unaligned_main,
                                       root->unaligned_rest};
  for (int i = 0; i < 4; ++i) {
    zor_dft_ptr_array_alloc(arrays[i], 1);
    DftStatus status = dft_ok;
    switch (shape.child[i]) {
      case Child::direct_a:
      case Child::direct_b: {
        // The unit step of each set falls where the root has a 1: set a's transforms are adjacent
        // (its step is the stride), set b's points (its step is the distance).
        const bool a = shape.child[i] == Child::direct_a;
        DftDirectLeaf* leaf = new_direct(take<DftDirectLeaf>(top), top, family.direct[a ? 0 : 1],
                                         root->n, shape.span, a ? root->stride : root->distance);
        status = adopt(root->owned, arrays[i], leaf);
        break;
      }
      case Child::stage_a:
      case Child::stage_b: {
        const bool a = shape.child[i] == Child::stage_a;
        DftStageNode* stage =
            new_stage(take<DftStageNode>(top), top, family.stage_ip[a ? 0 : 1], shape.stage[i]);
        status = adopt(root->owned, arrays[i], stage);
        break;
      }
    }
    if (status != dft_ok) return dft_internal_error;
  }
  return dft_ok;
}

DftStatus build_stage_ip(DftPlanNode* node) {
  auto* s = node_of<DftStageNode>(node);
  if (is_radix(s->radix_index)) return dft_ok;
  if (!is_composite(s->radix_index)) return dft_internal_error;
  const DftNodeOps& ops = ops_of(s);
  const DftEngineClasses& family = *ops.family;
  const int set = set_of(ops);
  const bool column = s->radix_index == 21;
  const Composite c = composite_of(fields_of(s), s->radix_index, factor_of(s));
  return build_composite<DftTwiddleLeafOop>(
      s, c, column ? family.twcol_oop[set] : family.tw_oop[set],
      column ? family.anglecol_ip : family.angle_ip, family.stage_oop[set]);
}

DftStatus build_stage_oop(DftPlanNode* node) {
  auto* s = node_of<DftStageOopNode>(node);
  if (is_radix(s->radix_index)) return dft_ok;
  if (!is_composite(s->radix_index)) return dft_internal_error;
  const DftNodeOps& ops = ops_of(s);
  const DftEngineClasses& family = *ops.family;
  const int set = set_of(ops);
  const bool column = s->radix_index == 21;
  const Composite c = composite_of(fields_of(s), s->radix_index, factor_of(s));
  return build_composite<DftTwiddleLeaf>(s, c, column ? family.twcol_ip[set] : family.tw_ip[set],
                                         column ? family.anglecol_oop : family.angle_oop, ops);
}

DftStatus build_direct(DftPlanNode* node) {
  const std::int32_t index = node_of<DftDirectLeaf>(node)->direct_index;
  return index >= 1 && index <= 45 ? dft_ok : dft_internal_error;
}

}  // namespace dft_node_ops

namespace {

// Takes a plan down: the root's tree in the order of its making, the root's piece, the block.
void release_plan(DftRootNode* root) {
  void* const block = root->arena;
  dft_node_ops::destroy_root(as_node(root));
  zor_dft_arena_release(root->arena, root, piece);
  zor_dft_free(block);
}

}  // namespace

DftStatus zor_dft_node_plan_build(DftRootNode** out, const DftEngineClasses& classes,
                                  std::int32_t n, std::int32_t distance, std::int32_t stride,
                                  std::int32_t batch, std::int32_t slices) {
  if (!out) return dft_inconsistent_configuration;
  std::uint32_t bytes = 0;
  if (const DftStatus status = zor_dft_node_plan_size(&bytes, n, distance, stride, batch, slices);
      status != dft_ok) {
    return status;
  }
  void* const block = zor_dft_alloc(std::size_t{bytes} + dft_arena_reserve, 4096);
  if (!block) return dft_no_memory;
  DftArenaTop* const top = zor_dft_arena_open(block);
  auto* root = take<DftRootNode>(top);
  *root = {.node_class = &classes.root.base,
           .arena = top,
           .aligned_main = nullptr,
           .aligned_rest = nullptr,
           .unaligned_main = nullptr,
           .unaligned_rest = nullptr,
           .owned = nullptr,
           .executor = nullptr,
           .kind = 0,
           .distance = distance,
           .n = n,
           .batch = batch,
           .slices = slices,
           .stride = stride};
  root->aligned_main = new_array(top);
  root->aligned_rest = new_array(top);
  root->unaligned_main = new_array(top);
  root->unaligned_rest = new_array(top);
  root->owned = new_list(top);
  if (dft_node_ops::choose_root(as_node(root)) != dft_ok ||
      dft_node_ops::build_root(as_node(root)) != dft_ok) {
    release_plan(root);
    return dft_internal_error;
  }
  *out = root;
  return dft_ok;
}

DftStatus zor_dft_planset_free(DftRootNode* root) {
  if (!root) return dft_inconsistent_configuration;
  release_plan(root);
  return dft_ok;
}

}  // namespace zor::dft
