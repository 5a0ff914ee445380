// The scheduler of the task graph: which task is ready, which team takes it, and when it is done.
#include <algorithm>
#include <new>

#include "lapack/task_graph.h"
#include "service/memory.h"

namespace zor::lapack {
namespace {

// Hands out the updates of a blocked factorisation to teams of threads, as tasks (k, j) that bring
// block j past step k, ordered by k and then j. The first thread of a group asks for work;
// whichever asker gets the lock scans the tables, gathers waiting groups into a team large enough
// for a ready task and publishes it to them. After the work, the release raises the block's
// applied count, which makes later tasks ready. Counts and states are atomic because they change
// outside the lock, while the marks done_through and handed_out are plain and rely on it.
constexpr auto acquire = std::memory_order_acquire;
constexpr auto release = std::memory_order_release;
constexpr auto relaxed = std::memory_order_relaxed;

enum BlockState { block_idle = 0, block_busy = 1, block_complete = 2 };

bool is_work(LuTaskKind kind) { return kind == LuTaskKind::update || kind == LuTaskKind::panel; }

bool same(const LuTask& task, int k, int j) { return task.k == k && task.j == j; }

// The task after (k, j) in task order.
void next_in_order(const LuTaskTable& table, int& k, int& j) {
  // With 4 blocks the order is (0,1), (0,2), (0,3), (1,2), (1,3), (2,3). The step after that gives
  // (3,4), whose j is outside the table, so classify sees the end.
  if (j + 1 < table.blocks) {
    ++j;
  } else {
    ++k;
    j = k + 1;
  }
}

// A task can be considered once blocks k and j have both had k updates. None means too early,
// which also covers a position past the last task while earlier ones are still running.
LuTaskKind classify(const LuTaskTable& table, int k, int j) {
  const int blocks = table.blocks, last = table.last_panel;
  if (k <= last && j < blocks) {
    if (table.applied[k].load(acquire) < k || table.applied[j].load(acquire) < k) {
      return LuTaskKind::none;
    }
    // The task that completes block k + 1 is the panel task, unless that block lies beyond
    // last_panel and so never serves as a step.
    if (j != k + 1 || j == last + 1) return LuTaskKind::update;
    return LuTaskKind::panel;
  }
  const LuTask& mark = table.done_through;
  // Finish needs the completed prefix to reach the last task: (last - 1, blocks - 1) when every
  // block is a panel, since the last step then has nothing to its right, else (last, blocks - 1).
  if ((last == blocks - 1 && same(mark, last - 1, blocks - 1)) || same(mark, last, blocks - 1)) {
    return LuTaskKind::finish;
  }
  return LuTaskKind::none;
}

// Whether the look-ahead limit holds the panel task (k, j) back: step j - L has tasks left.
bool held_back(const LuTaskTable& table, int k, int j) {
  const int limit = table.lookahead_limit;
  if (limit <= 0 || j != k + 1 || j < limit) return false;
  // Step s has blocks - 1 - s tasks. With 10 blocks and a limit of 3, the panel task for block 5
  // waits until all 7 tasks of step 2 are done.
  return table.step_done[j - limit].load(acquire) < table.blocks - 1 - (j - limit);
}

// Whether block j has exactly the updates before panel k's and no task on it. A task is marked
// done outside the scheduler's lock, applied count first: reading the state first and the count
// after it never sees a finished block as idle with its old count.
bool ready_for(const LuTaskTable& table, int k, int j) {
  if (table.state[j].load(acquire) == block_busy) return false;
  return table.applied[j].load(acquire) == k;
}

}  // namespace

// Both counters only grow, by size - 1 a round, so nothing is reset between rounds. Members read
// the target before arriving, and releases cannot move until all have arrived, so everyone
// computes the same one. Each rank must call exactly once a round, with the same size.
void zor_lapack_dgetrf_team_barrier(LuBarrier& barrier, int rank, int size) {
  if (size <= 1) return;
  const std::uint64_t target = barrier.releases.load(acquire) + size - 1;
  if (rank == 0) {
    spin_until([&] { return barrier.arrivals.load(acquire) >= target; });
    barrier.releases.store(target, release);
  } else {
    barrier.arrivals.fetch_add(1, std::memory_order_acq_rel);
    spin_until([&] { return barrier.releases.load(acquire) >= target; });
  }
}

LuShare zor_lapack_dgetrf_split_even(int rank, int size, int total) {
  if (size <= 1) return {0, rank == 0 ? total : 0};
  if (rank < 0 || rank >= size) return {0, 0};
  const int share = total / size, rest = total % size;
  // The first `rest` ranks take one more: 10 over 4 gives counts 3, 3, 2, 2 from 0, 3, 6, 8.
  return {share * rank + std::min(rank, rest), share + (rank < rest ? 1 : 0)};
}

// Every share starts on a multiple of unit, and only the last rank takes the incomplete unit. For
// 29 over 3 ranks in units of 4 the counts are 12, 8, 9 from 0, 12, 20. With one rank or no valid
// unit, rank 0 takes everything.
LuShare zor_lapack_dgetrf_split_blocked(int rank, int size, int total, int unit) {
  if (size <= 1 || unit <= 0) return zor_lapack_dgetrf_split_even(rank, 1, total);
  if (rank < 0 || rank >= size) return {0, 0};
  const int units = total / (size * unit), rest = total % (size * unit), extra = rest / unit;
  int count = units * unit + (rank < extra ? unit : 0);
  if (rank == size - 1) count += rest % unit;
  return {(units * rank + std::min(rank, extra)) * unit, count};
}

bool zor_lapack_dgetrf_tasks_init(LuTaskTable& table, int blocks, int last_panel, int groups,
                                  int lookahead_limit, double switch_fraction, LuTeamSizes teams,
                                  bool owner_affinity) {
  table.blocks = blocks;
  table.last_panel = last_panel;
  table.groups = groups;
  table.lookahead_limit = lookahead_limit;
  table.switch_fraction = switch_fraction;
  table.teams = teams;
  table.owner_affinity = owner_affinity;
  // Both marks start just before (0, 1), the first task in order.
  table.done_through = table.handed_out = {-1, blocks - 1, LuTaskKind::none, -1};
  table.failed.store(0, relaxed);
  const int arrays = lookahead_limit > 0 ? 3 : 2;
  void* counts = zor_serv_allocate(size_product(size_product(arrays, blocks), sizeof(int)), 128);
  if (!counts) return false;
  auto* words = static_cast<std::atomic<int>*>(counts);
  for (int at = 0; at < arrays * blocks; ++at) new (words + at) std::atomic<int>(0);
  table.applied = words;
  table.state = words + blocks;
  table.step_done = lookahead_limit > 0 ? words + 2 * blocks : nullptr;
  return true;
}

void zor_lapack_dgetrf_tasks_free(LuTaskTable& table) {
  // The three arrays share one allocation that begins at applied, so only that pointer is freed.
  if (table.applied) zor_serv_deallocate(table.applied);
  table.applied = table.state = table.step_done = nullptr;
}

// Walks forward from (k, j), exclusive, past tasks that are done, busy or held back, and stops at
// the first ready one or at the first whose inputs are missing. It may move done_through, so the
// caller must hold the scheduler's lock once threads are running.
LuTaskKind zor_lapack_dgetrf_scan_tasks(LuTaskTable& table, int k, int j, int& k_out, int& j_out) {
  for (;;) {
    int next_k = k, next_j = j;
    next_in_order(table, next_k, next_j);
    k_out = next_k;
    j_out = next_j;
    const LuTaskKind kind = classify(table, next_k, next_j);
    if (!is_work(kind)) return kind;
    if (table.applied[next_j].load(acquire) > next_k) {
      // Done already: the completed prefix grows over it when the scan started there.
      if (same(table.done_through, k, j)) table.done_through = {next_k, next_j, kind, -1};
    } else if (ready_for(table, next_k, next_j) && !held_back(table, next_k, next_j)) {
      return kind;
    }
    k = next_k;
    j = next_j;
  }
}

LuTaskKind zor_lapack_dgetrf_select_task(LuTaskTable& table, LuTask& task, int group) {
  task.group = group;
  if (table.failed.load(acquire) != 0) return task.kind = LuTaskKind::finish;
  int k = 0, j = 0;
  LuTaskKind kind =
      zor_lapack_dgetrf_scan_tasks(table, table.handed_out.k, table.handed_out.j, k, j);
  // The scan from the newest hand-out misses earlier tasks that were passed over. The one from the
  // completed prefix finds them, and it also advances that prefix, without which finish would not
  // be reached.
  if (kind == LuTaskKind::none) {
    kind = zor_lapack_dgetrf_scan_tasks(table, table.done_through.k, table.done_through.j, k, j);
  }
  task = {k, j, kind, group};
  if (table.owner_affinity && group >= 0 && is_work(kind)) {
    // Block j is only ever updated by group j mod G: the first block from j on that is ours.
    const int groups = table.groups;
    // With 4 groups and j = 5, group 2 gets block 6, while group 0 computes 4, which is below j,
    // and moves on to 8.
    int own = j / groups * groups + group;
    if (own < j) own += groups;
    const bool ours = k <= table.last_panel && own < table.blocks && k < own &&
                      ready_for(table, k, own) && table.applied[k].load(acquire) >= k &&
                      !held_back(table, k, own);
    if (!ours) {
      // Unlike none, wait is still handed to the group, which returns to ask again without any
      // table having changed.
      task.kind = LuTaskKind::wait;
    } else {
      task.j = own;
      if (kind == LuTaskKind::panel && own != k + 1) task.kind = LuTaskKind::update;
    }
  }
  return task.kind;
}

int zor_lapack_dgetrf_task_team_size(const LuTaskTable& table, const LuTask& task, int offered) {
  if (table.failed.load(acquire) != 0 || !(is_work(task.kind) || task.kind == LuTaskKind::wait)) {
    return offered;
  }
  // With 40 blocks and a fraction of 0.5, the late sizes apply from k = 21.
  const bool late = table.blocks * table.switch_fraction < task.k;
  if (task.kind == LuTaskKind::panel)
    return late ? table.teams.panel_late : table.teams.panel_early;
  return late ? table.teams.update_late : table.teams.update_early;
}

void zor_lapack_dgetrf_mark_taken(LuTaskTable& table, const LuTask& task) {
  if (!is_work(task.kind)) return;
  table.state[task.j].store(block_busy, release);
  table.handed_out = task;
}

void zor_lapack_dgetrf_mark_done(LuTaskTable& table, const LuTask& task) {
  if (!is_work(task.kind)) return;
  if (table.step_done) table.step_done[task.k].fetch_add(1, std::memory_order_acq_rel);
  const int applied = table.applied[task.j].fetch_add(1, std::memory_order_acq_rel) + 1;
  // Block j receives one task from each step 0 to j - 1, so a count of j completes it.
  table.state[task.j].store(applied == task.j ? block_complete : block_idle, release);
}

// The largest listed size that divides the team and all four task sizes, so that a task always
// takes whole groups: a team of 24 with sizes 8, 4, 8 and 12 gives 4.
int zor_lapack_dgetrf_group_size(int team, const LuTeamSizes& sizes) {
  for (const int size : {32, 24, 18, 16, 12, 8, 6, 4, 2}) {
    if (team % size == 0 && sizes.panel_early % size == 0 && sizes.update_early % size == 0 &&
        sizes.panel_late % size == 0 && sizes.update_late % size == 0) {
      return size;
    }
  }
  return 1;
}

namespace {

// The task for the team whose leader group is `leader`, when it needs no more than `offered`
// threads; offered then becomes what it needs.
LuTeamRecord* take_task(LuGroupTable& table, int leader, int& offered) {
  LuTeamRecord& record = table.records[leader];
  LuTaskTable& tasks = *table.tasks;
  zor_lapack_dgetrf_select_task(tasks, record.task, leader);
  const int need = zor_lapack_dgetrf_task_team_size(tasks, record.task, offered);
  // Nothing is marked when the task needs more threads; the caller retries with another group
  // added.
  if (record.task.kind == LuTaskKind::none || need > offered) return nullptr;
  offered = need;
  zor_lapack_dgetrf_mark_taken(tasks, record.task);
  return &record;
}

// Owner affinity starts the pass at the group that owns the next ready block.
int start_group(LuGroupTable& table) {
  LuTask task;
  zor_lapack_dgetrf_select_task(*table.tasks, task, -1);
  return is_work(task.kind) ? task.j % table.count : 0;
}

// Gives tasks to runs of waiting groups, until the own group has one. Under the table's lock.
void assign(LuGroupTable& table, int own) {
  const int count = table.count, size = table.group_size;
  const int first = table.tasks->owner_affinity ? start_group(table) : 0;
  const auto group_at = [&](int position) -> LuGroup& {
    return table.groups[(first + position) % count];
  };
  int leader = -1, reserved = 0, scanned = 0;
  for (int position = 0; position < count; ++position) {
    LuGroup& group = group_at(position);
    if (group.state.load(acquire) != group_waiting) {
      // A team is built from neighbouring groups only, so a group that is not waiting ends the
      // run.
      if (reserved > 0) break;
      continue;
    }
    if (leader == -1) leader = (first + position) % count;
    group.state.store(group_reserved, relaxed);
    ++reserved;
    scanned = position + 1;
    int offered = reserved * size;
    LuTeamRecord* record = take_task(table, leader, offered);
    if (!record) continue;
    const int need = offered / size;
    for (int at = 0, rank = 0; at < count && rank < need; ++at) {
      LuGroup& member = group_at(at);
      if (member.state.load(relaxed) != group_reserved) continue;
      member.rank = rank++;
      member.team_groups = need;
      member.leader = leader * size;
      member.record.store(record, relaxed);
      // The release store comes last: a leader that sees assigned with acquire also sees the rank,
      // team and record written above.
      member.state.store(group_assigned, release);
    }
    // The task may need fewer groups than were reserved, since each retry selects afresh. Those
    // left over start the next team, led by the first of them.
    reserved -= need;
    if (table.groups[leader].state.load(relaxed) != group_reserved) {
      leader = -1;
      for (int at = 0; at < scanned && leader == -1; ++at) {
        if (group_at(at).state.load(relaxed) == group_reserved) leader = (first + at) % count;
      }
    }
    if (table.groups[own].state.load(relaxed) == group_assigned) break;
  }
  // No group stays reserved once the lock is dropped, or no later pass would pick it up.
  for (int at = 0; at < scanned; ++at) {
    LuGroup& group = group_at(at);
    if (group.state.load(relaxed) == group_reserved) group.state.store(group_waiting, release);
  }
}

}  // namespace

void zor_lapack_dgetrf_next_task(LuGroupTable& table, int thread) {
  const int size = table.group_size, index = thread / size;
  LuGroup& group = table.groups[index];
  if (thread % size == 0) {
    group.state.store(group_waiting, release);
    spin_until([&] {
      if (group.state.load(acquire) == group_assigned) return true;
      // A try-lock keeps the leader watching its own state, because the current holder may be
      // assigning it a task. The state is checked again under the lock for the same reason.
      if (zor_serv_trylock(table.lock)) {
        if (group.state.load(acquire) == group_waiting) assign(table, index);
        zor_serv_unlock(table.lock);
      }
      return group.state.load(acquire) == group_assigned;
    });
  }
  // The others wait for their leader to have the task.
  zor_lapack_dgetrf_team_barrier(group.barrier, thread % size, size);
}

void zor_lapack_dgetrf_release_task(LuGroupTable& table, int thread) {
  const int size = table.group_size;
  if (thread % size != 0) return;
  LuGroup& group = table.groups[thread / size];
  LuTeamRecord* record = group.record.load(relaxed);
  // Only the leading group reports, so the task is counted once. There is no barrier here: the
  // whole team must have finished its work before this call.
  if (group.rank == 0 && record) zor_lapack_dgetrf_mark_done(*record->tasks, record->task);
  group.record.store(nullptr, relaxed);
  group.state.store(group_idle, release);
}

}  // namespace zor::lapack
