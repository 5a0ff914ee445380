// The objects of a plan of the single complex plan-node engine (SSE4.2), and the calling forms of
// its executors and kernels. Every object of a plan takes one 256-byte piece of the plan arena,
// whatever its size; addresses are pointer-sized and every other field is a signed 32-bit value,
// lengths, strides, distances and spans counting complex elements of 8 bytes.
//
// A plan is a tree, built top down by the class builds and read-only afterwards:
//
//   root (40) -> dispatch share (0): two layout nodes (2), built and counted but never run
//             -> run share (1): two in-place stages (5), one for the leading slices, one for the
//             last
//   in-place stage (4, 5, 7): a direct length runs one kernel; any other length holds a split
//   split (8, 15, 19): radix r of n = r m, a twiddle leaf (10, 17, 21) and an out-of-place stage of
//   m out-of-place stage (11, 18, 22): a direct length, or a split (12, 30, 23) with a leaf (14,
//   32, 25)
//
// The column-pair family (records 3, 4, 8 to 14) and the transform-pair family (6, 7, 19 to 25)
// belong to the dispatch branch; the run branch is made of records 1, 5, 15 to 18, 30 to 32.
#pragma once

#include <cstdint>

#include "dft/engine/arena.h"
#include "dft/engine/double_nodes.h"

namespace zor::dft {

// A complex single as the kernels address it: real part, then imaginary part.
struct DftC {
  float re;
  float im;
};

// The sign of the exponent of a plan's transforms; each sign has its own class table, twiddle
// tables and executors.
enum DftCnodeSign : std::int32_t { dft_cnode_forward = -1, dft_cnode_backward = 1 };

// The class records of either table, by index. Indices 26 to 29 and 33 to 39 name classes that no
// plan contains; the tables keep their places and sizes.
enum DftCnodeRecord : std::int32_t {
  dft_cnode_dispatch_share = 0,
  dft_cnode_run_share = 1,
  dft_cnode_layout = 2,
  dft_cnode_unit_distance = 3,
  dft_cnode_column_pair_stage = 4,
  dft_cnode_stage = 5,
  dft_cnode_unit_stride = 6,
  dft_cnode_transform_pair_stage = 7,
  dft_cnode_column_pair_split = 8,
  dft_cnode_column_pair_angle = 9,
  dft_cnode_column_pair_leaf = 10,
  dft_cnode_column_pair_sub = 11,
  dft_cnode_column_pair_sub_split = 12,
  dft_cnode_column_pair_sub_angle = 13,
  dft_cnode_column_pair_sub_leaf = 14,
  dft_cnode_split = 15,
  dft_cnode_angle = 16,
  dft_cnode_leaf = 17,
  dft_cnode_sub = 18,
  dft_cnode_transform_pair_split = 19,
  dft_cnode_transform_pair_angle = 20,
  dft_cnode_transform_pair_leaf = 21,
  dft_cnode_transform_pair_sub = 22,
  dft_cnode_transform_pair_sub_split = 23,
  dft_cnode_transform_pair_sub_angle = 24,
  dft_cnode_transform_pair_sub_leaf = 25,
  dft_cnode_sub_split = 30,
  dft_cnode_sub_angle = 31,
  dft_cnode_sub_leaf = 32,
  dft_cnode_root = 40,
  dft_cnode_records = 41,
};

// The radix index by which nodes, twiddle tables and executors name a radix: 2 to 16 give 1 to 15,
// 20, 25, 32, 64 and 128 give 16 to 20. A stage of any other length stores the composite index; a
// twiddle leaf stores 0 for a radix without an index.
inline constexpr std::int32_t dft_cnode_radices[20] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                       12, 13, 14, 15, 16, 20, 25, 32, 64, 128};
inline constexpr std::int32_t dft_cnode_composite = 21;

constexpr std::int32_t zor_dft_cnode_radix_index(std::int32_t r) {
  for (std::int32_t index = 1; index <= 20; ++index) {
    if (dft_cnode_radices[index - 1] == r) return index;
  }
  return 0;
}

// The index that a stage stores for its length.
constexpr std::int32_t zor_dft_cnode_stage_index(std::int32_t n) {
  const std::int32_t index = zor_dft_cnode_radix_index(n);
  return index != 0 ? index : dft_cnode_composite;
}

struct DftPlanNode;

// A class record: the arena's object size and destroy, then the build of a node class, or the
// angle operation of an angle class. Builds return dft_ok or dft_internal_error.
struct DftCnodeClass {
  DftNodeClass node;
  union {
    DftStatus (*build)(DftPlanNode* node);
    float (*angle)(const DftAngleNode* angle, std::int32_t k);
  };
};

// One twiddle pair: two factors w_a, w_b of a column as (Re w_a, Re w_a, Re w_b, Re w_b) and
// (-Im w_a, Im w_a, -Im w_b, Im w_b), so that X * cosine + swap(X) * sine is (x_a w_a, x_b w_b)
// for X = (x_a, x_b). A lone factor leaves zeros in the second half; the factor 1 is (1, 1), (0,
// 0).
struct alignas(16) DftCnodeTwiddle {
  float cosine[4];
  float sine[4];
};

// The root of every plan (record 40): the dispatch share in its first list, the run share in its
// second.
struct DftCnodeRoot {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* first;
  DftArenaList* second;
  std::int32_t built;  // 1 once the build has started
  std::int32_t distance;
  std::int32_t n;
  std::int32_t count;
  std::int32_t stride;
};

// A share node (records 0 and 1): the stage in its main list runs the equal slices of a batch, the
// one in its tail list the last slice with the remainder.
struct DftCnodeShare {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* main;
  DftArenaList* tail;
  std::int32_t built;
  std::int32_t first_offset;  // always 0
  std::int32_t n;
  std::int32_t span;  // count |distance| when |stride| < |distance|, else n |stride|
  std::int32_t stride;
  std::int32_t distance;
  std::int32_t count;
};

// The layout node of the dispatch branch (record 2): kind 1 for stride 1, else 2 for distance 1,
// else 3.
struct DftCnodeLayout {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* stage;
  std::int32_t kind;
  std::int32_t n;
  std::int32_t span;
  std::int32_t stride;
  std::int32_t distance;
};

// The pair and single stages of a layout of adjacent columns (record 3, step the stride) or of
// contiguous transforms (record 6, step the distance).
struct DftCnodeUnitSplit {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* pair;
  DftArenaList* single;
  std::int32_t built;
  std::int32_t n;
  std::int32_t span;
  std::int32_t step;
};

// An in-place stage (records 4, 5 and 7): column b of the batch holds element j at
// offset + b distance + j stride. Record 7 holds a pair offset and twice it in stride and distance.
struct DftCnodeStage {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* split;  // the split of a composite length
  std::int32_t radix_index;
  std::int32_t n;
  std::int32_t span;
  std::int32_t stride;
  std::int32_t distance;
};

// The split of an in-place stage (records 8, 15 and 19): n = radix m.
struct DftCnodeSplit {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;  // angle, leaf, sub-stage
  DftArenaList* leaf;
  DftArenaList* sub;
  std::int32_t built;  // 1 once the length is accepted, 0 when it is not
  std::int32_t radix;
  std::int32_t n;
  std::int32_t span;
  std::int32_t stride;
};

// An out-of-place stage (records 11 and 18): column b reads element j at
// in_offset + b in_distance + j in_stride and writes output k at
// out_offset + b out_distance + k out_stride.
struct DftCnodeStageOop {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* split;
  std::int32_t radix_index;
  std::int32_t n;
  std::int32_t in_span;
  std::int32_t in_stride;
  std::int32_t in_distance;
  std::int32_t out_span;
  std::int32_t out_stride;
  std::int32_t out_distance;
};

// The split of an out-of-place stage (records 12 and 30).
struct DftCnodeSplitOop {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* leaf;
  DftArenaList* sub;
  std::int32_t built;
  std::int32_t radix;
  std::int32_t n;
  std::int32_t in_span;
  std::int32_t in_stride;
  std::int32_t out_span;
  std::int32_t out_stride;
};

// The out-of-place stage of the transform-pair family (record 22): `count` sub-transforms, the
// second of each pair `pair_offset` further on; the outputs of one are contiguous.
struct DftCnodePairStageOop {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* split;
  std::int32_t radix_index;
  std::int32_t n;
  std::int32_t in_span;
  std::int32_t in_stride;
  std::int32_t in_pair_offset;
  std::int32_t in_distance;
  std::int32_t count;
  std::int32_t out_span;
  std::int32_t out_pair_offset;
  std::int32_t out_distance;
};

// The split of a record-22 stage (record 23).
struct DftCnodePairSplitOop {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftArenaList* leaf;
  DftArenaList* sub;
  std::int32_t built;
  std::int32_t radix;
  std::int32_t n;
  std::int32_t in_span;
  std::int32_t in_stride;
  std::int32_t in_pair_offset;
  std::int32_t out_span;
  std::int32_t out_pair_offset;
};

// The twiddled radix pass of an in-place split (records 10 and 17): butterfly k takes its legs
// leg apart from k stride on, each multiplied by its factor of column k.
struct DftCnodeLeaf {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;  // stays empty
  const DftCnodeTwiddle* table;
  std::int32_t radix_index;  // 0 until built, and for a radix without an index
  std::int32_t radix;
  std::int32_t in_span;
  std::int32_t in_leg;
  std::int32_t in_stride;
  std::int32_t columns;
  std::int32_t out_span;
  std::int32_t out_leg;
  std::int32_t out_stride;
  const DftAngleNode* angle;
};

// The twiddled radix pass of an out-of-place split (records 14 and 32), in place on its output.
struct DftCnodeLeafOop {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  const DftCnodeTwiddle* table;
  std::int32_t radix_index;
  std::int32_t radix;
  std::int32_t span;
  std::int32_t leg;
  std::int32_t stride;
  std::int32_t columns;
  const DftAngleNode* angle;
};

// The leaf of a record-19 split (record 21): both transforms of a pair, pair_offset apart.
struct DftCnodePairLeaf {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  const DftCnodeTwiddle* table;
  std::int32_t radix_index;
  std::int32_t radix;
  std::int32_t in_span;
  std::int32_t in_leg;
  std::int32_t in_pair_offset;
  std::int32_t in_stride;
  std::int32_t columns;
  std::int32_t out_span;
  std::int32_t out_leg;
  std::int32_t out_pair_offset;
  std::int32_t out_stride;
  const DftAngleNode* angle;
};

// The leaf of a record-23 split (record 25).
struct DftCnodePairLeafOop {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  const DftCnodeTwiddle* table;
  std::int32_t radix_index;
  std::int32_t radix;
  std::int32_t span;
  std::int32_t leg;
  std::int32_t pair_offset;
  std::int32_t stride;
  std::int32_t columns;
  const DftAngleNode* angle;
};

// The calling forms of the executors and kernels of the run branch; all return a status, the
// kernels dft_ok. The arena is the calling thread's scratch arena, handed down and never read but
// by the node executor, which takes one buffer from it for a composite column.
//
// Node executor and the in-place direct kernels: `count` columns of the stage from `offset` on, in
// place.
using DftCnodeNodeExec = DftStatus (*)(const DftCnodeStage* node, DftC* data, DftArenaTop* arena,
                                       std::int32_t offset, std::int32_t count);
// Recursive stage executor and its out-of-place kernels: `count` columns from `in` to `out`.
using DftCnodeRecExec = DftStatus (*)(const DftCnodeStageOop* node, DftC* out, const DftC* in,
                                      DftArenaTop* arena, std::int32_t in_offset,
                                      std::int32_t count, std::int32_t out_offset);
// Twiddled pass of an in-place split and its kernels: the leaf's columns from `in` to `out`.
using DftCnodeStageAExec = DftStatus (*)(const DftCnodeLeaf* leaf, DftC* out, const DftC* in,
                                         DftArenaTop* arena, std::int32_t in_offset,
                                         std::int32_t out_offset);
// Twiddled pass of an out-of-place split and its kernels: the leaf's columns in place.
using DftCnodeStageBExec = DftStatus (*)(const DftCnodeLeafOop* leaf, DftC* data,
                                         DftArenaTop* arena, std::int32_t offset);

}  // namespace zor::dft
