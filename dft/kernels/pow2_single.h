// The single power-of-two kernel set: one in-place complex transform of n = 2^m interleaved single
// values, cut for the caches into 512-value blocks and 16384-value groups. The backward sequence
// permutes into bit-reversed order and runs the radix-2 levels from the last (shortest span) to the
// first; the forward sequence runs them from the first on natural order and permutes last.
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
// T + 6n. (data, length, triples, constants, levels).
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

struct DftPow2SingleKernels {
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
