// The objects of a plan of the double complex plan-node engine (SSE4.2), and the calling forms of
// the codelets that its nodes carry. Every object takes one 256-byte piece of the plan arena; the
// fields are the engine's in their order, addresses pointer-sized and counts signed 32-bit values
// in complex elements of 16 bytes.
#pragma once

#include <cstdint>

#include "dft/engine/arena.h"

namespace zor::dft {

// A complex double as the codelets address it: real part, then imaginary part.
struct DftZ {
  double re;
  double im;
};

// The direction of a plan, and the codelet set of a node: the two sets compute alike, and differ
// only in the layout of their direct-length codelets.
enum class DftDirection { forward = -1, backward = 1 };  // the sign of the exponent
enum class DftCodeletSet { a, b };

struct DftRootNode;
struct DftStageNode;
struct DftStageOopNode;
struct DftDirectLeaf;
struct DftTwiddleLeaf;
struct DftTwiddleLeafOop;

// The calling forms. Every codelet and executor returns a status, 0 for the codelets.
using DftNotwIp = DftStatus (*)(const DftStageNode* node, DftZ* data, DftArenaTop* workspace,
                                std::int32_t offset, std::int32_t count);
using DftNotwOop = DftStatus (*)(const DftStageOopNode* node, DftZ* dst, const DftZ* src,
                                 DftArenaTop* workspace, std::int32_t src_offset,
                                 std::int32_t count, std::int32_t dst_offset);
using DftDirect = DftStatus (*)(const DftDirectLeaf* node, DftZ* dst, const DftZ* src,
                                DftArenaTop* workspace, std::int32_t src_offset, std::int32_t count,
                                std::int32_t dst_offset);
// Twiddled stage codelets: per butterfly and per column, in place and out of place.
using DftTwIp = DftStatus (*)(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* scratch,
                              std::int32_t start);
using DftTwColIp = DftStatus (*)(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* scratch,
                                 std::int32_t start, std::int32_t ncols, std::int32_t set);
using DftTwOop = DftStatus (*)(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                               DftArenaTop* scratch, std::int32_t src_start,
                               std::int32_t dst_start);
using DftTwColOop = DftStatus (*)(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                                  DftArenaTop* scratch, std::int32_t src_start, std::int32_t ncols,
                                  std::int32_t dst_start, std::int32_t set);

// A root executor: one thread slice of the plan's columns, through the child of the data's
// alignment class.
using DftRootExec = DftStatus (*)(const DftRootNode* root, DftZ* data, std::int32_t threads,
                                  std::int32_t slice, DftArenaTop* workspace);

// The class record of a node of this engine: the list's part, then the choose operation (its
// codelet or executor) and the build (its children and twiddle table). `family` holds the records
// of the plan's direction, from which a build takes the classes of the children it makes.
struct DftEngineClasses;
struct DftNodeOps {
  DftNodeClass base;
  DftStatus (*choose)(DftPlanNode* node);
  DftStatus (*build)(DftPlanNode* node);
  const DftEngineClasses* family;
  DftCodeletSet set;
};

// The class record of an angle object: k / (n / m) of the index that its kind of leaf passes,
// the first integer for a per-butterfly leaf and the second for a column leaf.
struct DftAngleNode;
struct DftAngleClass {
  DftNodeClass base;
  double (*angle)(const DftAngleNode* angle, std::int32_t j, std::int32_t k);
};

// The root: four children by the data's alignment and thread slice, each in a one-entry array.
struct DftRootNode {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaPtrArray* aligned_main;
  DftArenaPtrArray* aligned_rest;
  DftArenaPtrArray* unaligned_main;
  DftArenaPtrArray* unaligned_rest;
  DftArenaList* owned;
  DftRootExec executor;
  std::int32_t kind;  // 1 to 9: which of the aligned children are leaves; 0 until chosen
  std::int32_t distance;
  std::int32_t n;
  std::int32_t batch;
  std::int32_t slices;  // the thread slices that the children are sized for
  std::int32_t stride;
};

// The angle object that a stage makes for its twiddle leaf: its factor m and length n.
struct DftAngleNode {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  std::int32_t m;
  std::int32_t n;
};

// In-place radix stage.
struct DftStageNode {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaPtrArray* twiddle_leaves;
  DftArenaPtrArray* sub_stages;
  DftArenaList* owned;
  DftNotwIp codelet;  // a radix codelet or a composite stage executor
  std::int32_t radix_index;
  std::int32_t butterfly_factor;
  std::int32_t column_factor;
  std::int32_t n;
  std::int32_t span;
  std::int32_t stride;
  std::int32_t distance;
  std::int32_t count;
};

// Out-of-place radix stage: the in-place stage's first nine fields, then both sides' geometry.
struct DftStageOopNode {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaPtrArray* twiddle_leaves;
  DftArenaPtrArray* sub_stages;
  DftArenaList* owned;
  DftNotwOop codelet;
  std::int32_t radix_index;
  std::int32_t butterfly_factor;
  std::int32_t column_factor;
  std::int32_t n;
  std::int32_t in_span;
  std::int32_t in_stride;
  std::int32_t in_distance;
  std::int32_t count;
  std::int32_t out_span;
  std::int32_t out_stride;
  std::int32_t out_distance;
};

// Direct-length leaf, column layout (set a: transforms one element apart, steps are the element
// strides) or row layout (set b: elements contiguous, steps are the transform distances).
struct DftDirectLeaf {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  DftDirect codelet;
  std::int32_t direct_index;
  std::int32_t n;
  std::int32_t in_extent;
  std::int32_t in_step;
  std::int32_t out_extent;
  std::int32_t out_step;
};

// In-place twiddle leaf, per butterfly or per column.
struct DftTwiddleLeaf {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  const double* twiddles;
  union {
    DftTwIp butterfly;
    DftTwColIp column;
  } codelet;  // by the leaf's class
  std::int32_t radix_index;
  std::int32_t radix;
  std::int32_t length;
  std::int32_t stride;
  std::int32_t step;
  std::int32_t count;
  const DftAngleNode* angle;
};

// Out-of-place twiddle leaf, per butterfly or per column.
struct DftTwiddleLeafOop {
  const DftNodeClass* node_class;
  DftArenaTop* arena;
  DftArenaList* owned;
  const double* twiddles;
  union {
    DftTwOop butterfly;
    DftTwColOop column;
  } codelet;  // by the leaf's class
  std::int32_t radix_index;
  std::int32_t radix;
  std::int32_t in_length;
  std::int32_t in_stride;
  std::int32_t in_step;
  std::int32_t count;
  std::int32_t out_length;
  std::int32_t out_stride;
  std::int32_t out_step;
  const DftAngleNode* angle;
};

// The radices of the radix index 1 to 19 and the direct lengths of the direct index 1 to 45.
inline constexpr std::int32_t dft_engine_radices[19] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                        12, 13, 14, 15, 16, 20, 25, 32, 64};
inline constexpr std::int32_t dft_engine_direct_lengths[45] = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20, 21, 22, 24, 25, 26, 27,
    28, 30, 32, 33, 35, 36, 39, 40, 42, 44, 45, 48, 49, 50, 52, 54, 55, 56, 60, 63, 64, 128};

// The lookups below have internal linkage, so that a variant's copy never serves the baseline.

// 1 ... 19 for the radices 2 ... 16, 20, 25, 32 and 64; 0 for any other.
static constexpr std::int32_t dft_engine_radix_index(std::int32_t radix) {
  for (std::int32_t index = 0; index < 19; ++index) {
    if (dft_engine_radices[index] == radix) return index + 1;
  }
  return 0;
}

// 1 ... 45 for the direct lengths in increasing order; 0 for any other.
static constexpr std::int32_t dft_engine_direct_index(std::int32_t n) {
  for (std::int32_t index = 0; index < 45; ++index) {
    if (dft_engine_direct_lengths[index] == n) return index + 1;
  }
  return 0;
}

}  // namespace zor::dft
