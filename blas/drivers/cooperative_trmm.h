// The triangular product B := alpha op(A) B (or B op(A)) by a whole team at once: thread 0 packs
// each block of the triangle into one buffer that the team shares, and every thread multiplies it
// into its own slice of B with the operation table's kernels. The team meets at a barrier before
// and after each packing.
#pragma once

#include <atomic>
#include <cstdint>

#include "blas/drivers/gemm_context.h"
#include "blas/kernels/level3/records.h"

namespace zor::blas {

// What one team of the cooperative product shares besides the blocking record: the barrier's
// counters, and a failure flag for each stage that obtains buffers. A stage's flag is written
// before the barrier that ends the stage and read after it; the next stage has its own, so a
// thread that is already past the barrier cannot change what a slower one reads. The forking
// driver makes a fresh record for each fork.
struct BlasCoopSync {
  BlasGemmSpinBarrier barrier;
  std::atomic<std::int32_t> shared_failed{0};  // the shared buffer of thread 0
  std::atomic<std::int32_t> own_failed{0};     // the buffer of some thread's own B or rows
};

// Whether a thread of a team of `team` runs the cooperative body on its slice: a triangular
// product from the left whose B (before the split) has more than 2500 rows and 256 columns.
bool trmm_coop_gate(const BlasLevel3Op& op, const BlasLevel3Operand& b, int team);

// Returns when every thread of the record's team has arrived.
void omp_trmm_coop_barrier(const BlasLevel3Threading& thr);

// The per-thread body, called by every thread of the team in place of the operation driver, with
// its own slice of B: all rows and its columns for side left, its rows for side right. c is null.
// The record names the team, its shared blocking storage and sync area, and the call's failure
// flag, which a buffer that cannot be had sets for the rest of the call. The side-right form
// needs every thread to have the same number of row blocks; the regions use only side left. When
// a buffer cannot be had, every thread computes its slice with the operation kernel.
void omp_trmm_coop_body(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                        BlasLevel3Operand* c, BlasLevel3Threading& thr,
                        const BlasLevel3OpTable& table);

}  // namespace zor::blas
