// The task-graph factorisation: its set-up, the two team runs and what a team does for a task.
#include "lapack/task_graph.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <new>

#include "blas/drivers/tuning.h"
#include "blas/kernels/kernels.h"
#include "blas/kernels/level3/level3.h"
#include "blas/kernels/trsm/solvers.h"
#include "lapack/lu.h"
#include "lapack/panel_cache.h"
#include "service/cpu.h"
#include "service/memory.h"
#include "service/threads.h"

namespace zor::lapack {
namespace {

// Factors a matrix in place by cutting its columns into blocks and letting teams of threads apply
// factored panels to later blocks. The entry point plans a team from tuned parameters, starts the
// run, plans again if the runtime grants fewer threads, and turns to the recursive factorisation
// when one thread is left or memory is short. Inside the run, part of the team factors block 0,
// the whole team meets at a barrier, and each thread then takes, runs and releases tasks until it
// meets a finish task or a failure. Tasks swap rows only in the block they work on, so the later
// interchanges reach the earlier blocks after the parallel region.
constexpr auto acquire = std::memory_order_acquire;
constexpr auto release = std::memory_order_release;

// The look-ahead mode pays from this many rows.
constexpr int lookahead_rows = 2750;

// The values are the parameter numbers passed to the tuning query as they stand. They have gaps
// and cannot be renumbered here without asking for a different parameter.
enum LuTuned {
  early_panel_team = 0,
  late_panel_team = 1,
  block_width = 4,
  narrow_width = 5,
  narrow_percentage = 7,
  switch_percentage = 10,
  early_update_team = 11,
  late_update_team = 12,
};

int tuned(LuTuned parameter, int m, int n) {
  return blas::zor_serv_tune_query(1, blas::tune_family_lu, parameter, m, n);
}

// Everything that the threads of the first run share.
struct Shared {
  int m, n, lda;
  double* a;
  int* ipiv;
  // Holds the smallest column with a zero pivot. The first panel gets this pointer directly; later
  // panels report through note_zero_pivot under info_lock.
  int* info;
  const LuColumnPartition* partition;
  LuTaskTable* tasks;
  LuGroupTable* groups;
  LuTeamRecord* first_panel;
  int team;
  int width;  // of the leading blocks
  // The look-ahead mode: the flag only goes from 1 to 0, when the cache fails.
  std::atomic<int> lookahead{0};
  // The number of cache slots. Panel k uses slot k % cache_depth, so with two slots panel 3
  // overwrites panel 1, and every update that reads panel 1 must be over by then.
  int cache_depth = 2;  // D
  // One thread creates it during the first panel, and it is released after the parallel region,
  // when no task can still read it.
  LuPanelCache* cache = nullptr;
  // Each of the three barriers serves a different set of arrivals: the threads of the first panel,
  // then the whole team, then the whole team again while it packs panel 0. Mixing them would let
  // one group count towards another's meeting.
  LuBarrier first_panel_barrier;
  LuBarrier start_barrier;
  LuBarrier lookahead_barrier;
  ServSpinLock info_lock;
};

bool in_lookahead(const Shared& shared) { return shared.lookahead.load(acquire) != 0; }

void lookahead_off(Shared& shared) { shared.lookahead.store(0, release); }

// The cache operation by a team; null sync and a missing cache are handled by the operation.
int use_cache(Shared& shared, LuCacheOperation operation, const LuProduct& product, int slot,
              int leader_group, int rank, int size, LuBarrier& sync) {
  // The cache pointer goes in by address, because the create operation has to set it for the whole
  // team.
  const LuCacheUse use{
      &shared.cache, slot, shared.cache_depth, leader_group, shared.groups->count, rank,
      size,          &sync};
  return zor_lapack_dgetrf_tile_kernel(operation, product, use);
}

// Row and column count from 1. The column offset is widened before the multiplication, since
// column 50001 with lda 50000 lies 2,500,000,000 entries in, beyond a 32-bit int.
double* column_at(const Shared& shared, int row, int column) {
  return shared.a + (row - 1) + static_cast<std::ptrdiff_t>(column - 1) * shared.lda;
}

// C := alpha A B + beta C by the team: from the packed panel once the team has met the
// look-ahead mode, else each rank on its share of the columns.
void team_update(Shared& shared, LuTeamRecord& record, int rank, int size, int m, int n, int k,
                 double alpha, const double* a, int lda, const double* b, int ldb, double beta,
                 double* c, int ldc) {
  // A lone thread without a packed panel has nobody to wait for and nothing to split, so it skips
  // the barrier.
  if (size == 1 && !record.packed_update) {
    blas::zor_blas_dgemm_kernel_driver("N", "N", &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c,
                                       &ldc);
    return;
  }
  if (record.packed_update) {
    use_cache(shared, LuCacheOperation::multiply, {m, n, k, alpha, a, lda, b, ldb, beta, c, ldc},
              record.cache_slot, record.leader_group, rank, size, record.update_barrier);
    zor_lapack_dgetrf_team_barrier(record.update_barrier, rank, size);
    return;
  }
  const LuShare columns = zor_lapack_dgetrf_split_even(rank, size, n);
  // A team larger than n leaves some ranks without columns. They skip the product but must still
  // reach the barrier below, or the others would wait for them forever.
  if (columns.count > 0) {
    blas::zor_blas_dgemm_kernel_driver("N", "N", &m, &columns.count, &k, &alpha, a, &lda,
                                       b + static_cast<std::ptrdiff_t>(columns.start) * ldb, &ldb,
                                       &beta, c + static_cast<std::ptrdiff_t>(columns.start) * ldc,
                                       &ldc);
  }
  zor_lapack_dgetrf_team_barrier(record.update_barrier, rank, size);
}

// Keeps the minimum, so the order of the reports does not matter: 7 followed by 3 leaves 3, and a
// later 9 is ignored.
void note_zero_pivot(Shared& shared, int column) {
  const LockGuard guard(shared.info_lock);
  if (*shared.info == 0 || *shared.info > column) *shared.info = column;
}

// Apply panel k to block j, and factor block j when it is the next panel.
void run_task(Shared& shared, LuTeamRecord& record, int thread, int rank, int size,
              int leader_group) {
  const LuTask task = record.task;
  const LuColumnPartition& partition = *shared.partition;
  const int m = shared.m, lda = shared.lda, steps = std::min(shared.m, shared.n);
  const int first = partition.first[task.j], width = partition.widths[task.j];
  const LuShare own = zor_lapack_dgetrf_split_even(rank, size, width);
  const int own_column = first + own.start;

  const int panel = partition.first[task.k];
  // The last panel of a wide matrix can have more columns than rows left. With m = 100, a panel
  // starting at 97 and 8 columns wide has only 4 pivots, so depth is 4 and panel_end is 100.
  const int depth = std::min(partition.widths[task.k], m - panel + 1);
  const int panel_end = panel + depth - 1, unit = 1;
  // The pivots of panel k are already row numbers of the whole matrix, so the columns are passed
  // from row 1. Each rank swaps only its own columns.
  zor_lapack_dlaswp_serial(&own.count, column_at(shared, 1, own_column), &lda, &panel, &panel_end,
                           shared.ipiv, &unit);
  zor_lapack_dgetrf_team_barrier(record.team_barrier, rank, size);
  const double one = 1.0;
  // Solves with the unit lower triangle of panel k, which turns the top rows of block j into their
  // final part of U. The update below reads these rows as its right factor.
  blas::zor_blas_dtrsm_kernel_driver("L", "L", "N", "U", &depth, &own.count, &one,
                                     column_at(shared, panel, panel), &lda,
                                     column_at(shared, panel, own_column), &lda);
  // Rank 0 reads the flag once for the whole team, and the next barrier publishes the choice. If
  // each rank read it, a cache failure in between could send some to the packed product and others
  // to the plain one.
  if (rank == 0 && in_lookahead(shared)) {
    record.packed_update = true;
    record.cache_slot = task.k % shared.cache_depth;
    record.leader_group = leader_group;
  }
  if (panel + depth <= m) {
    // The packed product works on the whole block, so every rank's columns must be swapped and
    // solved before any rank starts it.
    zor_lapack_dgetrf_team_barrier(record.team_barrier, rank, size);
    team_update(shared, record, rank, size, m - panel - depth + 1, width, depth, -1.0,
                column_at(shared, panel + depth, panel), lda, column_at(shared, panel, first), lda,
                1.0, column_at(shared, panel + depth, first), lda);
    zor_lapack_dgetrf_team_barrier(record.team_barrier, rank, size);
  }
  if (task.kind != LuTaskKind::panel) return;

  const int rows = m - first + 1;
  // Local to each thread: it counts columns within the panel, and rank 0 alone reports it.
  int info = 0;
  zor_lapack_dgetrf_team_barrier(record.team_barrier, rank, size);
  if (zor_lapack_dgetrf_panel_rec(record.panel, rank, size, rows, width,
                                  column_at(shared, first, first), lda, shared.ipiv + first - 1,
                                  &info, thread, first - 1) != 0 &&
      rank == 0) {
    shared.tasks->failed.store(1, release);
  }
  // Turns the column within the panel into one of the matrix: with first = 65, an info of 3
  // becomes column 67.
  if (rank == 0 && info != 0) note_zero_pivot(shared, first + info - 1);
  // The panel numbers its pivot rows from 1, while later interchanges need rows of the matrix:
  // with first = 65, an entry of 4 becomes 68. Each rank shifts its own share once, stopping at
  // min(m, n), where ipiv ends. This must be finished before the task is released, since later
  // tasks read these entries.
  for (int entry = own_column; entry <= std::min(own_column + own.count - 1, steps); ++entry) {
    shared.ipiv[entry - 1] += first - 1;
  }
  // Packing needs at least one row below the panel. Rank 0 decides for the team, so that all ranks
  // join the packing or none does.
  if (rank == 0) record.pack_panel = in_lookahead(shared) && m - first - width >= 0;
  zor_lapack_dgetrf_team_barrier(record.team_barrier, rank, size);
  if (record.pack_panel) {
    // The multipliers of the new panel, packed once for every update of its step.
    const LuProduct multipliers{m - first - width + 1,
                                width,
                                width,
                                -1.0,
                                column_at(shared, first + width, first),
                                lda,
                                nullptr,
                                lda,
                                1.0,
                                nullptr,
                                lda};
    // The slot comes from j here and from k in the updates, which agree because block j is panel k
    // of those later tasks. A failure only turns look-ahead off; updates that start afterwards
    // read the unpacked panel.
    if (use_cache(shared, LuCacheOperation::pack, multipliers, task.j % shared.cache_depth,
                  leader_group, rank, size, record.team_barrier) != 0 &&
        rank == 0) {
      lookahead_off(shared);
    }
  }
}

// The threads of the first panel: at most 32 (1 for small matrices), leaving one free.
int first_panel_threads(int threads, int steps) {
  const int wanted = steps > 500 ? 32 : 1;
  // Above four threads the count is rounded down to a multiple of four: 4 threads give 3, 5 give 4
  // and 16 give 12. A team has at least two threads, so one is left to create the cache.
  const int free_one = threads <= 4 ? threads - 1 : (threads - 1) / 4 * 4;
  return std::min(wanted, free_one);
}

// The body of the first run, for thread t of a team of shared.team.
void factor_blocks(Shared& shared, int thread) {
  const ThreadLimit serial(1);  // every BLAS call of a task runs on its thread
  const int threads = shared.team;
  const int panel_threads = first_panel_threads(threads, std::min(shared.m, shared.n));
  const int first_width = shared.partition->widths[0];
  if (thread < panel_threads) {
    // Block 0 starts at row and column 1, so its pivots and info need no shift and go straight to
    // the caller's arrays.
    if (zor_lapack_dgetrf_panel_rec(shared.first_panel->panel, thread, panel_threads, shared.m,
                                    first_width, shared.a, shared.lda, shared.ipiv, shared.info,
                                    thread, 0) != 0) {
      shared.tasks->failed.store(1, release);
    }
    zor_lapack_dgetrf_team_barrier(shared.first_panel_barrier, thread, panel_threads);
  } else if (in_lookahead(shared) && thread == panel_threads) {
    // The cache is made while block 0 is factored, for the widest panel and the tallest.
    const int width = shared.width;
    const LuProduct largest{
        shared.m - width, width,    width,      -1.0, column_at(shared, width + 1, 1),
        shared.lda,       shared.a, shared.lda, 1.0,  shared.a,
        shared.lda};
    if (use_cache(shared, LuCacheOperation::create, largest, 0, 0, 0, 1,
                  shared.lookahead_barrier) != 0) {
      lookahead_off(shared);
    }
  }
  // No thread goes on before block 0 is factored and the attempt to create the cache has ended, as
  // the tasks depend on both.
  zor_lapack_dgetrf_team_barrier(shared.start_barrier, thread, threads);
  if (shared.tasks->failed.load(acquire) != 0) return;
  if (in_lookahead(shared)) {
    const LuProduct multipliers{shared.m - first_width,
                                first_width,
                                first_width,
                                -1.0,
                                column_at(shared, first_width + 1, 1),
                                shared.lda,
                                nullptr,
                                shared.lda,
                                1.0,
                                nullptr,
                                shared.lda};
    // The whole team packs panel 0 into slot 0, the slot that tasks with k = 0 will compute.
    if (use_cache(shared, LuCacheOperation::pack, multipliers, 0, 0, thread, threads,
                  shared.lookahead_barrier) != 0 &&
        thread == 0) {
      lookahead_off(shared);
    }
    zor_lapack_dgetrf_team_barrier(shared.lookahead_barrier, thread, threads);
  }

  LuGroupTable& groups = *shared.groups;
  const int group_size = groups.group_size;
  for (;;) {
    zor_lapack_dgetrf_next_task(groups, thread);
    // Threads belong to groups by number: with groups of 4, thread 6 is member 2 of group 1.
    const LuGroup& group = groups.groups[thread / group_size];
    LuTeamRecord& record = *group.record.load(acquire);
    if (record.task.kind == LuTaskKind::finish) return;
    // A team may join several groups. The member with index 2 in the group ranked 1, with groups
    // of 4, has rank 6 in the team.
    const int rank = group.rank * group_size + thread % group_size;
    const int size = group.team_groups * group_size;
    // A wait task does no work, but its team still goes through the barrier and the release before
    // asking again.
    if (record.task.kind != LuTaskKind::wait) {
      run_task(shared, record, thread, rank, size, group.leader / group_size);
    }
    // Rank 0 takes one reading of the failure flag for the team. If ranks read the flag
    // separately, some could leave while others stayed in the loop and waited for them at the next
    // barrier.
    if (rank == 0) record.failure_seen.store(shared.tasks->failed.load(acquire), release);
    zor_lapack_dgetrf_team_barrier(record.team_barrier, rank, size);
    if (record.failure_seen.load(acquire) != 0) return;
    zor_lapack_dgetrf_release_task(groups, thread);
  }
}

// The interchanges of the later panels, applied to the columns of the earlier ones.
void swap_left_blocks(const int* m, const int* n, double* a, const int* lda, const int* ipiv,
                      const LuColumnPartition& partition, int last_panel, int threads) {
  // Block b lacks the interchanges of the panels after it. With widths of 64 and 200 steps, block
  // 0 takes entries 65 to 200 and block 1 takes 129 to 200. Blocks write separate columns, so they
  // can run in any order, and dynamic scheduling evens out their unequal work.
  const int steps = std::min(*m, *n), unit = 1;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
  for (int block = 0; block < last_panel; ++block) {
    const ThreadLimit serial(1);
    const int first = partition.first[block] + partition.widths[block];
    zor_lapack_dlaswp_serial(&partition.widths[block],
                             a + static_cast<std::ptrdiff_t>(partition.first[block] - 1) * *lda,
                             lda, &first, &steps, ipiv, &unit);
  }
}

// The per-thread words of the panel teams, one run per record.
struct RecordBlock {
  WorkBuffer<LuTeamRecord> records;
  WorkBuffer<LuPanelPost> posts;
  WorkBuffer<LuGroup> groups;
  int count = 0;

  bool allocate(int record_count, int group_count, int threads) {
    const std::size_t entries = size_product(record_count, threads);
    if (!records.allocate(record_count, 64) || !posts.allocate(entries, 64) ||
        !groups.allocate(group_count, 64)) {
      return false;
    }
    count = record_count;
    // The buffers are raw memory, so the atomics and barriers inside these objects have to be
    // constructed before any thread uses them.
    for (int at = 0; at < record_count; ++at) new (records.data() + at) LuTeamRecord;
    for (std::size_t at = 0; at < entries; ++at) new (posts.data() + at) LuPanelPost;
    for (int at = 0; at < group_count; ++at) new (groups.data() + at) LuGroup;
    for (int at = 0; at < record_count; ++at) {
      // Each record gets room for a whole team, since a task may gather any number of its threads:
      // with 8 threads, record 2 starts at post 16.
      records.data()[at].panel.posts = posts.data() + size_product(at, threads);
    }
    return true;
  }
};

// Frees the arrays on every return path, including the one where the task table cannot be made.
struct PartitionGuard {
  LuColumnPartition& partition;
  ~PartitionGuard() { zor_lapack_dgetrf_partition_free(partition); }
};

struct TasksGuard {
  LuTaskTable& tasks;
  ~TasksGuard() { zor_lapack_dgetrf_tasks_free(tasks); }
};

}  // namespace

LuRun zor_lapack_dgetrf_task_graph_run(const LuTunedParams& params, int team, const int* m,
                                       const int* n, double* a, const int* lda, int* ipiv,
                                       int* info, int& granted) {
  LuColumnPartition partition;
  if (zor_lapack_dgetrf_partition_init(partition, *n, params.width, params.narrow_width,
                                       params.narrow_percentage / 100.0) < 0) {
    return LuRun::no_memory;
  }
  const PartitionGuard partition_guard{partition};
  // No task may ask for more threads than the team has.
  const LuTeamSizes sizes{
      std::min(params.teams.panel_early, team), std::min(params.teams.update_early, team),
      std::min(params.teams.panel_late, team), std::min(params.teams.update_late, team)};
  const int group_size = zor_lapack_dgetrf_group_size(team, sizes);
  const int group_count = team / group_size;
  RecordBlock block;
  // One record for each group and one more, the last, which serves the first panel before any task
  // exists.
  if (!block.allocate(group_count + 1, group_count, team)) return LuRun::no_memory;
  // A wide matrix has no pivots beyond column m, so its last panel is the block holding that
  // column: with m = 100 and blocks of 64, that is block 1. Blocks to the right are only updated.
  const int last_panel = *m < *n ? zor_lapack_dgetrf_block_of(partition, *m) : partition.count - 1;
  LuTaskTable tasks;
  if (!zor_lapack_dgetrf_tasks_init(tasks, partition.count, last_panel, group_count,
                                    params.lookahead_limit, params.switch_percentage / 100.0, sizes,
                                    params.owner_affinity)) {
    return LuRun::no_memory;
  }
  const TasksGuard tasks_guard{tasks};
  LuGroupTable groups;
  groups.threads = team;
  groups.count = group_count;
  groups.group_size = group_size;
  groups.groups = block.groups.data();
  groups.records = block.records.data();
  groups.tasks = &tasks;
  for (int at = 0; at < block.count; ++at) block.records.data()[at].tasks = &tasks;

  Shared shared{*m,   *n,          *lda,   a,       ipiv,
                info, &partition,  &tasks, &groups, block.records.data() + group_count,
                team, params.width};
  // Each slot holds a panel after the first; without such panels there is no look-ahead.
  shared.cache_depth = params.lookahead ? std::min(2, last_panel) : 2;
  shared.lookahead.store(params.lookahead && shared.cache_depth > 0 ? 1 : 0, release);
  // The depth is used as a divisor, so a single-panel matrix, which gave 0, gets 2 back even
  // though look-ahead is off.
  if (shared.cache_depth < 1) shared.cache_depth = 2;
  std::atomic<int> threads_granted{team};
#pragma omp parallel num_threads(team)
  {
    // A team that is short of threads would leave tasks that nobody can take: it does nothing.
    const int size = omp_get_num_threads();
    // Relaxed order is enough, because the end of the parallel region makes the value visible to
    // the read after it.
    if (omp_get_thread_num() == 0) threads_granted.store(size, std::memory_order_relaxed);
    if (size == team) factor_blocks(shared, omp_get_thread_num());
  }
  if (shared.cache) {
    use_cache(shared, LuCacheOperation::release, {}, 0, 0, 0, 1, shared.lookahead_barrier);
  }
  granted = threads_granted.load(std::memory_order_relaxed);
  // A short team has skipped factor_blocks entirely, so the matrix is unchanged and the caller may
  // start again.
  if (granted != team) return LuRun::too_few_threads;
  if (tasks.failed.load(acquire) != 0) {
    *info = lu_aborted;
  } else if (last_panel > 0) {
    swap_left_blocks(m, n, a, lda, ipiv, partition, last_panel,
                     std::max(1, zor_serv_get_max_threads()));
  }
  return LuRun::done;
}

LuTunedParams zor_lapack_dgetrf_tuned_params(int m, int n, int threads) {
  LuTunedParams params{};
  const int width = tuned(block_width, m, n);
  params.width = width;
  // Later blocks may be narrower than the leading ones but not wider, which lets the cache be
  // sized from width alone.
  params.narrow_width = std::min(tuned(narrow_width, m, n), width);
  // The early teams are also held to the late sizes, so a team does not shrink as the
  // factorisation moves on.
  params.teams.panel_early =
      std::min({tuned(early_panel_team, m, n), tuned(late_panel_team, m, n), threads});
  params.teams.update_early =
      std::min({tuned(early_update_team, m, n), tuned(late_update_team, m, n), threads});
  params.teams.panel_late = std::min(tuned(late_panel_team, m, n), threads);
  params.teams.update_late = std::min(tuned(late_update_team, m, n), threads);
  // The look-ahead mode packs each panel once for its step, where the blocked framework runs. The
  // reproducible branches of the older processors keep it off.
  const Branch branch = zor_serv_cbwr_get().code;
  if (branch == Branch::off || branch == Branch::automatic || branch >= Branch::avx2) {
    params.lookahead = blas::zor_blas_kernel_generation() >= 2 && m >= lookahead_rows;
    params.lookahead_limit = params.lookahead && branch != Branch::off ? 2 : 0;
  }
  params.switch_percentage = tuned(switch_percentage, m, n);
  params.narrow_percentage = tuned(narrow_percentage, m, n);
  const LuTeamSizes& teams = params.teams;
  params.owner_affinity = zor_serv_cpu_type() >= ServCpuType::avx512 && teams.panel_early == 1 &&
                          teams.update_early == 1 && teams.panel_late == 1 &&
                          teams.update_late == 1;
  return params;
}

int zor_lapack_dgetrf_team_for(const LuTunedParams& params, int m, int n, int threads) {
  // A narrow block that spans all pivots leaves nothing to share out. The test for values below 1
  // also protects the division that follows.
  if (params.narrow_width < 1 || params.narrow_width >= std::min(m, n)) return 1;
  // Counts the threads that one panel and all other blocks could occupy together. With n = 1000,
  // narrow_width 100, updates of 2 threads and a panel of 4, this is (10 - 1) * 2 + 4 = 22, then
  // cut to the threads available.
  return std::min(
      threads, (n / params.narrow_width - 1) * params.teams.update_late + params.teams.panel_late);
}

// Expects n and both widths to be at least 1. Blocks are wide until the columns placed exceed the
// threshold: n = 1000, widths 200 and 100 and a fraction of 0.5 give three blocks of 200 and four
// of 100. Returns the count, or -1 without memory.
int zor_lapack_dgetrf_partition_init(LuColumnPartition& partition, int n, int width,
                                     int narrow_width, double narrow_fraction) {
  // An upper bound that assumes every block has the smaller width: 999 / 100 + 1 = 10 for the
  // example above, which uses 7.
  const int capacity = (n - 1) / std::min(width, narrow_width) + 1;
  // One allocation holds both arrays, with first in its second half, so only widths is ever freed.
  int* arrays = static_cast<int*>(zor_serv_allocate(size_product(2 * capacity, sizeof(int)), 128));
  if (!arrays) return -1;
  partition.widths = arrays;
  partition.first = arrays + capacity;
  const double threshold = n * narrow_fraction;
  int columns = 0;
  for (int block = 0;; ++block) {
    partition.widths[block] = columns > threshold ? narrow_width : width;
    partition.first[block] =
        block == 0 ? 1 : partition.first[block - 1] + partition.widths[block - 1];
    columns += partition.widths[block];
    if (partition.first[block] + partition.widths[block] > n) {
      // Trims the last block to the columns left: if it starts at 901 and n is 950, its width
      // becomes 50.
      partition.widths[block] = n - partition.first[block] + 1;
      return partition.count = block + 1;
    }
  }
}

void zor_lapack_dgetrf_partition_free(LuColumnPartition& partition) {
  if (partition.widths) zor_serv_deallocate(partition.widths);
  partition.widths = partition.first = nullptr;
  partition.count = 0;
}

// Columns count from 1 and blocks from 0. A column below 1 gives -1, and one past the end gives
// the last block.
int zor_lapack_dgetrf_block_of(const LuColumnPartition& partition, int column) {
  int block = -1;
  while (block + 1 < partition.count && partition.first[block + 1] <= column) ++block;
  return block;
}

void zor_lapack_dgetrf_task_graph(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                                  int* info) {
  // Each retry plans for the smaller number just granted, so the loop ends in a full team or in a
  // plan for one thread.
  for (int threads = zor_serv_get_max_threads();;) {
    const LuTunedParams params = zor_lapack_dgetrf_tuned_params(*m, *n, threads);
    const int team = zor_lapack_dgetrf_team_for(params, *m, *n, threads);
    if (team <= 1) break;
    int granted = team;
    const LuRun run =
        zor_lapack_dgetrf_task_graph_run(params, team, m, n, a, lda, ipiv, info, granted);
    if (run == LuRun::done) return;
    // Memory is refused before any thread touches the matrix, so the recursive factorisation
    // starts from the original entries.
    if (run == LuRun::no_memory) break;
    // Plan again for the threads that the runtime gives.
    threads = granted;
  }
  zor_lapack_dgetrf_recursive(m, n, a, lda, ipiv, info);
}

}  // namespace zor::lapack
