// The task-graph factorisation: the columns are cut into blocks, and a thread team works through
// the tasks "apply panel k to block j", of which (k, k + 1) also factors block k + 1 as the next
// panel. Teams of whole thread groups take the tasks; each team shares its task's columns.
//
// The threads meet only through the words below. A word that one thread writes and others wait on
// is stored with release and loaded with acquire, so that what was written before it is seen.
#pragma once

#include <atomic>
#include <cstdint>

#include "service/lock.h"

namespace zor::lapack {

// A counting barrier of a team with ranks 0 to size - 1: the others arrive, rank 0 releases.
struct LuBarrier {
  alignas(64) std::atomic<std::uint64_t> arrivals{0};
  alignas(64) std::atomic<std::uint64_t> releases{0};
};

void zor_lapack_dgetrf_team_barrier(LuBarrier& barrier, int rank, int size);

// The even split of `total` items over `size` ranks: the first total mod size get one more.
struct LuShare {
  int start;
  int count;
};
LuShare zor_lapack_dgetrf_split_even(int rank, int size, int total);
// The same in whole units, the last rank taking the rest of the last unit.
LuShare zor_lapack_dgetrf_split_blocked(int rank, int size, int total, int unit);

// What one thread of a panel team posts, on a cache line of its own: a candidate is one line to
// fetch, and no thread writes to a line that another one posts on.
struct alignas(64) LuPanelPost {
  std::atomic<int> candidate{0};  // the 1-based row of the thread's pivot candidate
  // -1 until the thread arrives; then 1, or its candidate's magnitude.
  std::atomic<double> flag{-1.0};
};

// What the threads of a panel team post to each other (one post per thread of the thread team).
struct LuPanelSync {
  LuPanelPost* posts;
  // Written by thread 0 alone, on a line of their own.
  alignas(64) std::atomic<int> phase{0};  // a barrier's release, or the column pivoted
  std::atomic<int> ahead{0};              // the column whose pivot row is final
};

// The cooperative factorisation of a panel by `size` threads, each calling with its rank and the
// same panel; each returns when the panel is done. 0, or 1 when asked to stop.
int zor_lapack_dgetrf_panel_rec(LuPanelSync& sync, int rank, int size, int m, int n, double* a,
                                int lda, int* ipiv, int* info, int thread, int column_offset);
int zor_lapack_dgetrf_panel_tg(LuPanelSync& sync, int rank, int size, int m, int n, double* a,
                               int lda, int* ipiv, int* info);

enum class LuTaskKind : std::int32_t {
  finish = -1,  // everything is done, or the factorisation failed
  none = 0,     // nothing is ready; never handed to a team
  update = 1,   // apply panel k to block j
  panel = 2,    // apply panel k to block k + 1 and factor it
  wait = 3,     // owner affinity: nothing of this group's own is ready
};

struct LuTask {
  int k = -1;
  int j = 0;
  LuTaskKind kind = LuTaskKind::none;
  int group = -1;
};

struct LuTeamSizes {
  int panel_early;
  int update_early;
  int panel_late;
  int update_late;
};

// The scheduler's counts. Nothing is queued: the next task is found by a scan in task order,
// (0, 1) ... (0, N - 1), (1, 2) ..., from the last one handed out or from the completed prefix.
struct LuTaskTable {
  int blocks = 0;      // N
  int last_panel = 0;  // K
  std::atomic<int>* step_done =
      nullptr;                          // per step k, its tasks done; only with a look-ahead limit
  std::atomic<int>* applied = nullptr;  // per block, the updates done; j once it is final
  std::atomic<int>* state = nullptr;    // per block: 0 idle, 1 a task runs on it, 2 complete
  LuTask done_through;                  // every task up to it in order is done
  LuTask handed_out;                    // the last task handed out
  std::atomic<int> failed{0};
  int groups = 0;
  int lookahead_limit = 0;  // L: panel j waits for step j - L to finish
  double switch_fraction = 0;
  LuTeamSizes teams{};
  bool owner_affinity = false;
};

// False when the counts cannot be had; tasks_free releases them.
bool zor_lapack_dgetrf_tasks_init(LuTaskTable& table, int blocks, int last_panel, int groups,
                                  int lookahead_limit, double switch_fraction, LuTeamSizes teams,
                                  bool owner_affinity);
void zor_lapack_dgetrf_tasks_free(LuTaskTable& table);

LuTaskKind zor_lapack_dgetrf_scan_tasks(LuTaskTable& table, int k, int j, int& k_out, int& j_out);
LuTaskKind zor_lapack_dgetrf_select_task(LuTaskTable& table, LuTask& task, int group);
int zor_lapack_dgetrf_task_team_size(const LuTaskTable& table, const LuTask& task, int offered);
void zor_lapack_dgetrf_mark_taken(LuTaskTable& table, const LuTask& task);
void zor_lapack_dgetrf_mark_done(LuTaskTable& table, const LuTask& task);

// The record through which a team runs one task: one per group, and one for the first panel.
struct LuTeamRecord {
  LuBarrier team_barrier;
  LuBarrier update_barrier;
  // Written by rank 0 before a team barrier, read by the team after it.
  bool packed_update = false;  // once the team has run a task in the look-ahead mode
  bool pack_panel = false;     // whether the team packs the panel that it factors
  int cache_slot = 0;
  int leader_group = 0;
  LuTaskTable* tasks = nullptr;
  LuTask task;
  // The failure flag as rank 0 saw it at the end of the task. Read after the task's last barrier,
  // when rank 0 may already be at the next task; the flag never goes back to 0.
  std::atomic<int> failure_seen{0};
  LuPanelSync panel;
};

struct LuGroup {
  std::atomic<LuTeamRecord*> record{nullptr};
  LuBarrier barrier;
  std::atomic<int> state{0};  // 0 idle, 1 waiting, 2 assigned, 3 reserved
  int rank = 0;               // within its team
  int team_groups = 0;
  int leader = 0;  // the first thread of the team's leader group
};

enum LuGroupState { group_idle = 0, group_waiting = 1, group_assigned = 2, group_reserved = 3 };

// The team of `threads` in groups of `group_size` consecutive threads.
struct LuGroupTable {
  int threads = 0;
  int count = 0;  // G
  int group_size = 0;
  LuGroup* groups = nullptr;
  LuTeamRecord* records = nullptr;  // one per group
  LuTaskTable* tasks = nullptr;
  ServSpinLock lock;  // of the assignment pass
};

// Returns when thread t's group has a task; then group_of(t).record holds it.
void zor_lapack_dgetrf_next_task(LuGroupTable& table, int thread);
// Gives the group's task back; the team's leader group marks it done.
void zor_lapack_dgetrf_release_task(LuGroupTable& table, int thread);

// The tuned values of one factorisation.
struct LuTunedParams {
  int width;         // of the leading blocks
  int narrow_width;  // of the later blocks, at most width
  LuTeamSizes teams;
  int switch_percentage;  // of the block count, after which the late team sizes apply
  int narrow_percentage;  // of the columns, after which blocks are narrow
  bool lookahead;
  int lookahead_limit;
  bool owner_affinity;
};

LuTunedParams zor_lapack_dgetrf_tuned_params(int m, int n, int threads);

// The team that the task graph takes, or 1 when it does not pay.
int zor_lapack_dgetrf_team_for(const LuTunedParams& params, int m, int n, int threads);

enum class LuRun { done, too_few_threads, no_memory };

// One run of the task graph with `team` threads and these values. too_few_threads, with the
// threads granted, when the runtime gives fewer: A is then untouched.
LuRun zor_lapack_dgetrf_task_graph_run(const LuTunedParams& params, int team, const int* m,
                                       const int* n, double* a, const int* lda, int* ipiv,
                                       int* info, int& granted);

// The column blocks: block i has its first column (from 1) and its width.
struct LuColumnPartition {
  int count = 0;
  int* widths = nullptr;
  int* first = nullptr;
};

// Blocks of `width` up to the narrow fraction of n, then of narrow_width; the last one is cut at n.
// The block count, or -1 when the arrays cannot be had.
int zor_lapack_dgetrf_partition_init(LuColumnPartition& partition, int n, int width,
                                     int narrow_width, double narrow_fraction);
void zor_lapack_dgetrf_partition_free(LuColumnPartition& partition);
// The last block whose first column is at most `column`; -1 left of block 0.
int zor_lapack_dgetrf_block_of(const LuColumnPartition& partition, int column);

// The first of 32, 24, 18, 16, 12, 8, 6, 4, 2 that divides the team and the four task teams, or 1.
int zor_lapack_dgetrf_group_size(int team, const LuTeamSizes& sizes);

}  // namespace zor::lapack
