// The single complex plan-node engine of the SSE4.2 variant: strided batches of one-dimensional
// single complex transforms, each plan a tree in one block (single_nodes.h), sized in full by the
// estimators before anything is made, built once on the committing thread and only read after.
//
// A length builds exactly when it is at least 2 and has no prime factor above 13: every level
// splits it by the largest supported radix r with r * r <= n that divides it, until a direct
// length (2 to 16, 20, 25, 32, 64, 128) is left. The estimators and the builds walk that chain
// alike; an estimate counts one list chunk for every append, which exceeds what the build takes
// by the chunks that land in an empty list's head.
#pragma once

#include <cstdint>

#include "dft/engine/plan_set.h"
#include "dft/engine/single_nodes.h"

namespace zor::dft {

// The three stage trees of a plan, by their top stage: transforms (record 5, the run branch),
// column pairs (record 4) and transform pairs (record 7).
enum DftCnodeChain : std::int32_t {
  dft_cnode_transforms,
  dft_cnode_column_pairs,
  dft_cnode_transform_pairs,
};

// The twiddle tables of the leaves: compact ones, two factors a pair in the order of the run
// branch's kernels, for the top split (record 17) and the deeper ones (record 32); full ones, each
// factor in both halves of a pair, for the other families.
enum DftCnodeTable : std::int32_t {
  dft_cnode_compact_top,
  dft_cnode_compact_inner,
  dft_cnode_full,
};

// The 41 class records of a sign.
const DftCnodeClass* zor_dft_cnode_classes(DftCnodeSign sign);

// The radix by which a split divides n, or 0 for a length that cannot be split: n <= 2, or odd
// with none of 3, 5, 7, 11 and 13 dividing it below itself.
std::int32_t zor_dft_cnode_split_radix(std::int32_t n);

// The bytes of a leaf's twiddle table: a multiple of 256, 0 for a radix index outside 1 to 20 or
// fewer than one column.
std::uint32_t zor_dft_cnode_table_bytes(DftCnodeTable table, std::int32_t radix_index,
                                        std::int32_t columns);

// Takes a leaf's table from the arena and fills it with exp(sign 2 pi i j k / (radix columns)) for
// column j and exponent k; stores the table and the radix index. dft_internal_error, taking
// nothing, for a radix without an index (which is still stored, as 0).
DftStatus zor_dft_cnode_fill_twiddles(DftCnodeSign sign, DftCnodeTable table, DftArenaTop* arena,
                                      std::int32_t radix, std::int32_t columns,
                                      const DftAngleNode* angle, const DftCnodeTwiddle** out,
                                      std::int32_t* radix_index);

// k / (n / m) in single precision, the quotient taken in integers: for the angle object of a split
// of n by the radix m, column k's fraction of a turn per leg, k / columns.
float zor_dft_cnode_angle_k(const DftAngleNode* angle, std::int32_t k);

// The elements that a batch spans: count |distance| when |stride| < |distance|, else n |stride|.
std::int32_t zor_dft_cnode_span(std::int32_t n, std::int32_t distance, std::int32_t stride,
                                std::int32_t count);

// Arena bytes of a stage tree of length n and everything below it. dft_internal_error, leaving
// *out, for a length that does not build.
DftStatus zor_dft_cnode_stage_bytes(DftCnodeChain chain, std::int32_t n, std::uint32_t* out);

// Workspace that running a stage tree takes: none for a direct length, else one scratch buffer of
// round256(8 span) bytes. dft_internal_error, leaving *out, for a length that does not build or a
// buffer beyond 2^31 bytes.
DftStatus zor_dft_cnode_stage_workspace(std::int32_t n, std::int32_t span, std::int32_t* out);

// The block of a plan, its 272-byte head included.
DftStatus zor_dft_cnode_plan_bytes(std::int32_t n, std::int32_t distance, std::int32_t stride,
                                   std::int32_t count, std::uint32_t* out);

// The workspace block that one thread's execution of the plan needs, its arena head included; the
// same for both signs.
DftStatus zor_dft_cnode_plan_workspace(std::int32_t n, std::int32_t distance, std::int32_t stride,
                                       std::int32_t count, std::int32_t* out);

// Builds a plan into *slot: dft_ok; dft_no_memory when its block cannot be had;
// dft_inconsistent_configuration for a null slot; dft_internal_error for a length that does not
// build. *slot is written on success only, and a failure holds nothing.
DftStatus zor_dft_cnode_plan_build(DftCnodeSign sign, DftPlanNode** slot, std::int32_t n,
                                   std::int32_t distance, std::int32_t stride, std::int32_t count);

// Runs this thread's share of the plan's batch in place, the data starting at its first column.
// dft_inconsistent_configuration for a null argument; dft_internal_error for a plan that is not
// built; else the node executor's status.
DftStatus zor_dft_cnode_plan_execute(DftCnodeSign sign, DftC* data,
                                     const DftNodeExecContext* context, const DftPlanNode* plan);

// Gives every piece of the plan back and frees its block; dft_inconsistent_configuration for a null
// plan.
DftStatus zor_dft_cnode_plan_release(DftPlanNode* plan);

}  // namespace zor::dft
