// The look-ahead body: A is packed once for the whole team into one of two panel buffers, the next
// panel while the current one is in use; groups of threads take blocks of C from a schedule, pack
// their block of B and multiply. A group's leader takes the tasks and posts each phase to its
// members through a mailbox.
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "blas/drivers/gemm_context.h"
#include "blas/kernels/level3/level3.h"
#include "service/memory.h"
#include "service/parameter_error.h"

namespace zor::blas {
namespace {

using Context = BlasGemmThreadContext;
using State = BlasGemmLookaheadState;

// Codes of a mailbox and of a group's task.
constexpr std::int32_t stop = -999, nothing_yet = -998;
constexpr std::int32_t pack_panel = -1, pack_b = -2;

struct Task {
  std::int32_t i = 0, j = 0, p = 0;
  std::int32_t row0 = 0, col0 = 0, k0 = 0, mlen = 0, nlen = 0, klen = 0;
  std::int32_t code = 0, part_index = 0, part_count = 1, parity = 0;
};

}  // namespace

// The leader writes the task, then the code, then counts the phase; members wait for the count to
// move, read the code and the task, and count themselves done. The three words that are polled sit
// on lines of their own, so that one group's waits do not disturb another's.
struct alignas(64) BlasGemmGroupMailbox {
  Task task;
  std::int32_t members;
  alignas(64) std::atomic<std::int32_t> code;
  std::atomic<std::uint32_t> phases;            // published
  alignas(64) std::atomic<std::uint32_t> done;  // members' finished shares, over all phases
};

namespace {

using Mailbox = BlasGemmGroupMailbox;

template <class Done>
void spin_until(Done done) {
  for (int spins = 0; !done(); ++spins) {
    _mm_pause();
    if (spins > 5000) zor_serv_yield();
  }
}

int ceiling(int x, int y) { return (x + y - 1) / y; }

Task task_of(const State& s, std::int32_t id) {
  Task task;
  task.i = id / s.tasks_per_row;
  task.j = id % s.n_blocks;
  task.p = id / s.n_blocks % s.k_blocks;
  return task;
}

// What the team shares besides the state: the two panels and the B slots.
struct Buffers {
  BlasLevel3Blocking* panels;  // two
  BlasLevel3Blocking* b_slots;
};

struct Step {
  const BlasLevel3Op& op;
  const BlasLevel3Operand &a, &b, &c;
  const BlasLevel3OpTable& table;
  const State& state;
  Buffers buffers;
  BlasLevel3Blocking& own;

  // This thread's share, rank of size, of one phase of a task.
  void run(Task task, int rank, int size) const {
    task.row0 = task.i * state.mb;
    task.col0 = task.j * state.nb;
    task.k0 = task.p * state.kb;
    task.mlen = std::min(state.mb, state.m - task.row0);
    task.nlen = std::min(state.nb, state.n - task.col0);
    task.klen = std::min(state.kb, state.k - task.k0);
    const int mr = table.params.mr, nr = table.params.nr;
    BlasLevel3PackArea panel = buffers.panels[task.parity].a_area;
    panel.depth = task.klen;
    if (task.code == pack_panel) {
      const int part = size * task.part_index + rank;
      const int chunk = mr * ceiling(ceiling(task.mlen, task.part_count * size), mr);
      const int start = part * chunk;
      if (start >= task.mlen) return;
      const int length = std::min(chunk, task.mlen - start);
      BlasLevel3PackArea share = panel;
      share.base = panel.address(0, start, panel);
      table.copy_a(view(a, task.row0 + start, task.k0, length, task.klen), share, op.alpha, 0);
    } else if (task.code == pack_b) {
      const int chunk = nr * ceiling(ceiling(task.nlen, size), nr);
      const int start = rank * chunk;
      if (start >= task.nlen) return;
      const int length = std::min(chunk, task.nlen - start);
      BlasLevel3PackArea share = own.b_area;
      share.depth = task.klen;
      share.base = share.address(0, start, share);
      table.copy_b(view(b, task.k0, task.col0 + start, task.klen, length), share, 1.0, 0);
    } else {
      const int chunk = mr * ceiling(ceiling(task.mlen, size), mr);
      const int start = rank * chunk;
      if (start >= task.mlen) return;
      const int length = std::min(chunk, task.mlen - start);
      BlasLevel3PackArea packed_a = panel;
      packed_a.base = panel.address(0, start, panel);
      packed_a.extent = length;
      BlasLevel3PackArea packed_b = own.b_area;
      packed_b.depth = task.klen;
      packed_b.extent = task.nlen;
      const BlasLevel3Operand block = view(c, task.row0 + start, task.col0, length, task.nlen);
      double beta = task.k0 == 0 ? op.beta : 1.0;
      if (beta != 0.0 && beta != 1.0) {
        table.scale_c(block, beta);
        beta = 1.0;
      }
      table.inner_kernel(1.0, packed_a, packed_b, beta, block, 0);
    }
  }
};

// The leader publishes a phase; before the next one it waits until every member has finished this
// one, so that no member misses a phase or reads a task that is being rewritten.
void publish(Mailbox& box, const Task& task, std::int32_t code) {
  box.task = task;
  box.task.code = code;
  box.code.store(code, std::memory_order_relaxed);
  box.phases.fetch_add(1, std::memory_order_release);
}

void leader_handshake(Mailbox& box) {
  const std::uint32_t target =
      box.phases.load(std::memory_order_relaxed) * static_cast<std::uint32_t>(box.members - 1);
  spin_until([&] { return box.done.load(std::memory_order_acquire) == target; });
}

void member_loop(Mailbox& box, int rank, const Step& step) {
  for (std::uint32_t seen = 0;; ++seen) {
    spin_until([&] { return box.phases.load(std::memory_order_acquire) != seen; });
    const std::int32_t code = box.code.load(std::memory_order_relaxed);
    if (code == stop) return;
    step.run(box.task, rank, box.members);
    box.done.fetch_add(1, std::memory_order_release);
  }
}

// The next task of group q: a part of the next panel, a block of C, nothing yet, or the end.
Task take_task(State& s, int q) {
  Task task;
  const LockGuard guard(s.lock);
  if (s.next_task == s.tasks) {
    task.code = stop;
  } else if (s.packed_until < s.tasks && s.parts_issued < s.parts_per_panel &&
             s.packed_until + s.panel_tasks - s.low_water <= 2 * s.panel_tasks) {
    task = task_of(s, s.packed_until);
    task.code = pack_panel;
    task.part_index = s.parts_issued++;
    task.part_count = s.parts_per_panel;
    task.parity = 1 - s.parity;
    s.group_task[q] = pack_panel;
  } else if (s.next_task - s.low_water >= s.panel_tasks || s.next_task >= s.packed_until) {
    task.code = nothing_yet;
  } else {
    const std::int32_t id = s.next_task++;
    task = task_of(s, id);
    task.code = id;
    task.parity = s.parity;
    if (s.next_task % s.n_blocks == 0) s.parity = 1 - s.parity;
    s.group_task[q] = id;
  }
  return task;
}

void finish_task(State& s, int q) {
  const LockGuard guard(s.lock);
  if (s.group_task[q] == pack_panel) {
    if (++s.parts_done == s.parts_per_panel) {
      s.packed_until += s.panel_tasks;
      s.parts_issued = s.parts_done = 0;
    }
    return;
  }
  const std::int32_t finished = s.group_task[q];
  s.group_task[q] = stop;
  std::int32_t lowest = s.tasks + 1;
  bool found = false;
  for (int group = 0; group < s.groups; ++group) {
    if (s.group_task[group] >= 0) found = true, lowest = std::min(lowest, s.group_task[group]);
  }
  if (!found) {
    s.low_water = finished + 1;
  } else if (lowest > finished) {
    s.low_water = lowest;
  }
}

void leader_loop(State& s, int q, int group_size, const Step& step) {
  Mailbox& box = s.mailboxes[q];
  for (SpinWait wait;;) {
    const Task task = take_task(s, q);
    if (task.code == nothing_yet) {
      // Off the schedule's line while the others finish what this group waits for.
      wait.step();
      continue;
    }
    wait = SpinWait();
    if (task.code == stop) {
      publish(box, task, stop);
      return;
    }
    const auto phase = [&](std::int32_t code) {
      publish(box, task, code);
      step.run(box.task, 0, group_size);
      if (group_size > 1) leader_handshake(box);
    };
    // A block of C packs its block of B first.
    if (task.code >= 0) phase(pack_b);
    phase(task.code);
    finish_task(s, q);
  }
}

void team_barrier(const Context& context) {
  gemm_spin_barrier(*context.a_barrier, context.thread_index, context.team_size);
}

}  // namespace

void omp_parallel_acopy_lookahead(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                                  BlasLevel3Operand& c, BlasGemmThreadContext& context,
                                  BlasLevel3OpTable& table) {
  State& s = *context.lookahead_state;
  const int t = context.thread_index, team = context.team_size, g = context.group_size;
  const int groups = team / g, group = t / g, rank = t % g;
  if (op.alpha == 0.0) {
    // Nothing of A or B can reach C: it is only scaled.
    if (t == 0 && op.beta != 1.0) table.scale_c(c, op.beta);
    return;
  }
  const Buffers buffers{context.a_blocking, context.a_blocking + 2};
  const auto release = [&] {
    for (int record = 0; record < 3; ++record)
      context.a_blocking[record].release(context.a_blocking[record]);
    zor_serv_deallocate(s.mailboxes);
    zor_serv_deallocate(s.group_task);
  };
  BlasLevel3Blocking blocks;
  zor_blas_level3_blocking_init(a, b, table.params, blocks);
  const int mb = std::min(context.panel_rows, c.rows), kb = blocks.block_k;
  const int nb = std::max(blocks.block_n / context.n_block_divisor, 1);
  if (t == 0) {
    s.mailboxes = nullptr;
    s.group_task = nullptr;
    bool missing = false;
    for (int record = 0; record < 3; ++record) {
      BlasLevel3Blocking& blocking = context.a_blocking[record];
      zor_blas_level3_blocking_init(a, b, table.params, blocking);
      blocking.block_n = nb;
      blocking.b_area.extent = nb;
      if (record < 2) {
        blocking.layout = layout_a_only;
        blocking.block_m = (mb + table.params.mr - 1) / table.params.mr * table.params.mr;
      } else {
        blocking.layout = layout_b_copies;
        blocking.copy_count = groups;
      }
      blocking.allocate(blocking);
      missing = missing || zor_serv_check_alloc(blocking.work_buffer);
    }
    if (missing) {
      s.buffers_failed.store(1, std::memory_order_release);
      table.kernel_by_op(op, a, b, &c);
    }
  }
  team_barrier(context);
  if (s.buffers_failed.load(std::memory_order_acquire)) {
    if (t == 0) release();
    return;
  }
  BlasLevel3Blocking own = blocks;
  own.block_m = mb;
  own.block_n = nb;
  if (t == 0) {
    s.groups = groups;
    s.m = c.rows, s.n = c.columns, s.k = a.columns;
    s.mb = mb, s.nb = nb, s.kb = kb;
    s.m_blocks = ceiling(s.m, mb), s.n_blocks = ceiling(s.n, nb), s.k_blocks = ceiling(s.k, kb);
    s.panel_tasks = s.n_blocks;
    s.tasks_per_row = s.n_blocks * s.k_blocks;
    s.tasks = s.m_blocks * s.tasks_per_row;
    s.low_water = s.next_task = 0;
    s.packed_until = s.panel_tasks;
    s.parity = s.parts_issued = s.parts_done = 0;
    s.parts_per_panel = std::max(groups, 8);
    s.group_task = static_cast<std::int32_t*>(zor_serv_allocate(size_product(groups, 4), 128));
    s.mailboxes =
        static_cast<Mailbox*>(zor_serv_allocate(size_product(groups, sizeof(Mailbox)), 128));
    if (zor_serv_check_alloc(s.group_task) || zor_serv_check_alloc(s.mailboxes)) {
      s.schedule_failed.store(1, std::memory_order_release);
      table.kernel_by_op(op, a, b, &c);
    } else {
      std::fill_n(s.group_task, groups, stop);
    }
  }
  // Each group's slot of B: 768 bytes into its pages.
  const BlasLevel3Blocking& slots = *buffers.b_slots;
  const std::ptrdiff_t stride =
      (static_cast<std::ptrdiff_t>(kb) * nb * 8 + 768 + 4095) / 4096 * 4096;
  own.work_buffer = reinterpret_cast<std::byte*>(slots.b_area.base) + 768 + group * stride;
  own.b_area = slots.b_area;
  own.b_area.base = static_cast<double*>(own.work_buffer);
  team_barrier(context);
  if (s.schedule_failed.load(std::memory_order_acquire)) {
    if (t == 0) release();
    return;
  }
  const Step step{op, a, b, c, table, s, buffers, own};
  // The first panel, packed by all before the schedule starts.
  Task first;
  first.code = pack_panel;
  first.part_index = t;
  first.part_count = context.pack_threads;
  step.run(first, 0, 1);
  if (rank == 0) {
    Mailbox* box = new (&s.mailboxes[group]) Mailbox;
    box->members = g;
    box->code.store(nothing_yet, std::memory_order_relaxed);
    box->phases.store(0, std::memory_order_relaxed);
    box->done.store(0, std::memory_order_relaxed);
  }
  team_barrier(context);
  if (rank == 0) {
    leader_loop(s, group, g, step);
  } else {
    member_loop(s.mailboxes[group], rank, step);
  }
  team_barrier(context);
  if (t == 0) release();
}

}  // namespace zor::blas
