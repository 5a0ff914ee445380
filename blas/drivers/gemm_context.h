// What the threaded level-3 drivers hand to their parallel regions: the operation, its operands and
// a context that every thread copies. The threads share only what the context's pointers reach.
#pragma once

#include <atomic>
#include <cstdint>

#include "blas/kernels/level3/records.h"
#include "service/detection.h"
#include "service/lock.h"

namespace zor::blas {

struct BlasCoopSync;

// The schedule of the look-ahead body, shared by its team; the top-level driver keeps it, zeroed.
struct BlasGemmLookaheadState {
  ServSpinLock lock;  // over the schedule; the application's critical sections are its own
  std::int32_t groups, panel_tasks, m, n, k, mb, nb, kb, m_blocks, n_blocks, k_blocks;
  std::int32_t tasks_per_row, tasks, low_water, next_task, packed_until;
  std::int32_t* group_task;
  struct BlasGemmGroupMailbox* mailboxes;
  std::int32_t parity, parts_issued, parts_done, parts_per_panel;
  // A failure of each stage of the set-up has its own flag, which no later stage can overwrite
  // before every thread has read it.
  std::atomic<std::int32_t> buffers_failed, schedule_failed;
};

// The barrier of one team: two counters that only grow, on lines of their own, since the master
// polls the first and the others the second. Both start at 0.
struct BlasGemmSpinBarrier {
  alignas(64) std::atomic<std::uint64_t> arrivals{0};
  alignas(64) std::atomic<std::uint64_t> release{0};
};

// Waits for the `size` threads of a team; index 0 is its master.
void gemm_spin_barrier(BlasGemmSpinBarrier& barrier, int index, int size);

// The per-thread bodies of a region.
enum class BodyKind : std::int32_t {
  whole = 0,        // the operation driver on the thread's share (kernel mode 2)
  shared_a = 1,     // a packed copy of A shared by the team (kernel mode 4)
  lookahead = 2,    // the shared copy of A with look-ahead
  simple_grid = 5,  // the three-dimensional grid of cells (kernel mode 16)
};

// How the region cuts the operands among the threads.
enum class PartitionKind : std::int32_t {
  rows = 0,         // A and C by rows
  columns = 1,      // B and C by columns
  grid = 2,         // a grid_m x grid_n grid of C
  inner_split = 5,  // the inner dimension, summed afterwards
  panels = 7,       // the look-ahead body cuts by itself
};

// One thread's view of a threaded level-3 call; also the threading record of the triangular
// solves. Counts are those of the team that runs, once the region has begun.
struct BlasGemmThreadContext {
  ServCpuType cpu_type = ServCpuType::avx2;
  std::int32_t thread_index = 0;
  std::int32_t max_threads = 1;  // of the BLAS domain; the team that the simple grid asks for
  std::int32_t team_size = 1;    // threads with work; the others return at once
  std::int32_t pack_threads = 0;
  std::int32_t group_size = 0;
  std::int32_t grid_m = 1, grid_n = 1, grid_k = 1;
  std::int32_t n_block_divisor = 1;
  std::int32_t ksplit_grid_mode = 2;  // 2 lets the planners try the memory-bounded k-split grid
  std::int32_t panel_rows = 0;
  PartitionKind partition_kind = PartitionKind::rows;
  BodyKind body_kind = BodyKind::whole;  // also the kernel-mode request of the parameters
  std::int32_t block_m = 0, block_n = 0, block_k = 0;
  // Shared by the team of one call.
  BlasLevel3Blocking* a_blocking = nullptr;
  BlasGemmSpinBarrier* a_barrier = nullptr;
  BlasGemmLookaheadState* lookahead_state = nullptr;
  std::atomic<std::int32_t>* error_flag = nullptr;
  BlasCoopSync* coop_sync = nullptr;  // the cooperative triangular product's barrier and flags
};

using BlasLevel3Threading = BlasGemmThreadContext;

// The product as the top-level driver hands it to the threaded one.
struct BlasGemmDriverRecord {
  BlasLevel3Op op;
  BlasLevel3Operand a, b, c;
  BlasGemmThreadContext context;
};

// A per-thread body: private copies of the calling thread.
using BlasGemmBody = void(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                          BlasLevel3Operand& c, BlasGemmThreadContext& context,
                          BlasLevel3OpTable& table);

// The planners: whether the simple grid serves, and the plan of the region. They write only the
// context words of the branch they choose.
bool gemm_omp_simple_path(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                          const BlasLevel3Operand& b, const BlasLevel3Operand& c,
                          const BlasGemmThreadContext& context);
void gemm_omp_plan(const BlasLevel3Op& op, const BlasLevel3Operand& a, const BlasLevel3Operand& b,
                   const BlasLevel3Operand& c, BlasGemmThreadContext& context);

// The product over a team; gemm_omp_driver_v2 takes the record's team size as its request.
void gemm_omp_driver_v2(BlasGemmDriverRecord record);
BlasGemmBody omp_simple_3d;
// The team packs each panel of A once, into a buffer that all share; B and C are split by columns.
BlasGemmBody omp_parallel_acopy;
// A grid_m x grid_n x grid_k grid over the whole product, the inner slices summed into C.
BlasGemmBody omp_parallel_ksplit;
// Groups of threads take blocks of C from a shared schedule, while the next panel of A is packed.
BlasGemmBody omp_parallel_acopy_lookahead;

}  // namespace zor::blas
