// The single power-of-two kernel set: one in-place complex transform of n = 2^m interleaved single
// values; from order 15 on cut for the caches into 512-value blocks and 16384-value groups. The
// backward sequence permutes into bit-reversed order and runs the radix-2 levels from the last
// (shortest span) to the first; the forward sequence runs them from the first on natural order and
// permutes last.
//
// Group g of any level has the twiddle W(g) = exp(-2 pi i r(g) / n), r(g) being g reversed over
// m - 1 bits; so W(2g + 1) = -i W(2g) and W(2g)^2 = W(g). The backward butterflies multiply by the
// conjugates. Between the first and the last kernel of a sequence every run of four values (a
// chunk) is held block-split: four real parts, then four imaginary parts.
//
// Every integer argument is the address of a 32-bit word and the scale the address of a float; a
// kernel reads them and keeps nothing. Lengths count complex values. The table is the one that
// zor_dft_pow2_twiddles_s builds (pow2_single_table.h); T is its base.
#pragma once

#include <cstdint>

#include "service/dispatch.h"

namespace zor::dft {

// (data, n, unit word (not read), T): data[x] and data[rev(x)] trade places.
using DftPow2Permutation = void(float* data, const std::int32_t* n, const std::int32_t* unit,
                                const void* table);

// Backward pass 1 and forward pass 3: the first 2^levels values, triples at T, constant vectors at
// T + 6n. (data, length, triples, constants, levels). Forward, any levels from 1; one or two
// levels take interleaved values and leave them so.
using DftPow2FirstBlock = void(float* data, const std::int32_t* length, const float* triples,
                               const float* constants, const std::int32_t* levels);

// The block kernels: block b of 2^levels values. (block, length, triples, levels, b).
using DftPow2Block = void(float* block, const std::int32_t* length, const float* triples,
                          const std::int32_t* levels, const std::int32_t* index);

// Backward and forward pass 2: group 0. (data, length, pairs at T + 6n + 64, strip, levels). The
// length is the first leg (backward) or the group's length (forward).
using DftPow2FirstGroup = void(float* data, const std::int32_t* length, const float* pairs,
                               const std::int32_t* strip, const std::int32_t* levels);

// The second block kernels: group j. (group, length, pairs, strip, levels, j).
using DftPow2Group = void(float* group, const std::int32_t* length, const float* pairs,
                          const std::int32_t* strip, const std::int32_t* levels,
                          const std::int32_t* index);

// The levels across groups, with the scale: the backward final pass (length the first leg, 16384)
// and the forward pass 1 (length n). (data, length, pairs, strip, levels, scale).
using DftPow2Whole = void(float* data, const std::int32_t* length, const float* pairs,
                          const std::int32_t* strip, const std::int32_t* levels,
                          const float* scale);

// The whole transforms of orders up to 12 and the 1024-value blocks of orders 13 and 14, their
// twiddles from constant tables of their own: (data, order, table, scale) backward, and forward
// (data, order, unit word (not read), table, scale). The table is read only for order 3, whose
// cos pi/4 lies at byte 16. An order above 12 (whole) or 10 (blocks) leaves the data alone.
using DftPow2SmallBwd = void(float* data, const std::int32_t* order, const void* table,
                             const float* scale);
using DftPow2SmallFwd = void(float* data, const std::int32_t* order, const std::int32_t* unit,
                             const void* table, const float* scale);

// Orders 4 to 12 through a work buffer of n values (16-byte aligned, apart from the data), the
// bit reversal included: (data, order, table (its group list), work, scale).
using DftPow2Medium = void(float* data, const std::int32_t* order, const void* table, float* work,
                           const float* scale);

// Orders 13 and 14, the levels across the 1024-value blocks, twiddles from the table's stage
// tables. Backward, after the blocks: (data, half length of the first level, its chunk count,
// table, chunk length, levels). Forward, before them: (data, start, n, levels, table, chunk count
// of the first level, chunk length, unit word (not read), group count of the first level).
using DftPow2MidFinal = void(float* data, const std::int32_t* half, const std::int32_t* chunks,
                             const void* table, const std::int32_t* chunk_length,
                             const std::int32_t* levels);
using DftPow2MidHead = void(float* data, const std::int32_t* start, const std::int32_t* n,
                            const std::int32_t* levels, const void* table,
                            const std::int32_t* chunks, const std::int32_t* chunk_length,
                            const std::int32_t* unit, const std::int32_t* groups);

struct DftPow2SingleKernels {
  // Orders up to 12, from the table's group list; n <= 16 by fixed exchanges.
  DftPow2Permutation* bitrev_small;
  DftPow2SmallBwd* small_bwd;
  DftPow2SmallFwd* small_fwd;
  DftPow2Medium* medium_bwd;
  DftPow2Medium* medium_fwd;
  DftPow2SmallBwd* mid_block_bwd;
  DftPow2MidFinal* mid_fin_bwd;
  DftPow2MidHead* mid_head_fwd;
  DftPow2SmallFwd* mid_block_fwd;
  // Orders 13 and above, from the table's group pairs.
  DftPow2Permutation* bitrev_large;
  DftPow2FirstBlock* large_pass1_bwd;
  DftPow2Block* large_block_bwd;
  DftPow2FirstGroup* large_pass2_bwd;
  DftPow2Group* large_block2_bwd;
  DftPow2Whole* large_fin_bwd;
  DftPow2Whole* large_pass1_fwd;
  DftPow2FirstGroup* large_pass2_fwd;
  DftPow2FirstBlock* large_pass3_fwd;
  DftPow2Block* large_block_fwd;
  DftPow2Group* large_block2_fwd;
};

ZOR_DISPATCH(const DftPow2SingleKernels, pow2_single_kernels);

}  // namespace zor::dft
