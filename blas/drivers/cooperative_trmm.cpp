// The cooperative triangular product. The triangle of order k is taken in diagonal blocks of the
// shared blocking's K block; the blocks of op(A) beside each diagonal block are packed once, by
// thread 0, into the shared area, and each thread multiplies them into its slice of B: the part
// inside the diagonal block with the table's triangular kernel, which overwrites B, the part
// beside it with the general kernel, which adds to B. A lower op(A) from the left (an upper one
// from the right) walks the diagonal blocks backward, the other two forward, so that a block of B
// is packed before it is overwritten; the kernels read only the packed copies.
#include "blas/drivers/cooperative_trmm.h"

#include <algorithm>

#include "blas/kernels/level3/level3.h"
#include "service/parameter_error.h"

namespace zor::blas {
namespace {

std::int32_t rounded_up(std::int32_t value, std::int32_t step) {
  return (value + step - 1) / step * step;
}

// Calls visit(start, size) for the blocks of `step` that cover [first, last): forward from first
// with the partial block last, or backward from last with the partial block first. Either way the
// block boundaries fall on first plus multiples of step.
template <class Visit>
void walk(bool forward, std::int32_t first, std::int32_t last, std::int32_t step, Visit visit) {
  if (forward) {
    for (std::int32_t start = first; start < last; start += step) {
      visit(start, std::min(step, last - start));
    }
    return;
  }
  const std::int32_t partial = (last - first) % step;
  for (std::int32_t end = last; end > first;) {
    const std::int32_t size = end == last && partial ? partial : std::min(step, end - first);
    visit(end - size, size);
    end -= size;
  }
}

// Blocks the product of its side, the K block rounded up to the register block along the
// triangle, and obtains the one area that a blocking holds: the packed triangle's (A from the
// left, B from the right) or the packed B's. False when it cannot be had.
bool obtain_area(bool left, bool triangle, const BlasLevel3Operand& a, const BlasLevel3Operand& b,
                 const BlasGemmKernelParams& params, BlasLevel3Blocking& blocking) {
  zor_blas_level3_blocking_init(left ? a : b, left ? b : a, params, blocking);
  blocking.block_k = rounded_up(blocking.block_k, left ? params.mr : params.nr);
  blocking.layout = left == triangle ? layout_a_only : layout_b_only;
  blocking.allocate(blocking);
  return blocking.work_buffer != nullptr;
}

// A packed area's descriptor for `extent` rows (A) or columns (B) from packed index `from`.
BlasLevel3PackArea packed_from(const BlasLevel3PackArea& area, std::int32_t from,
                               std::int32_t extent) {
  BlasLevel3PackArea part = area;
  part.base = area.address(0, from, area);
  part.extent = extent;
  return part;
}

struct Team {
  BlasLevel3Threading& thr;

  bool leader() const { return thr.thread_index == 0; }
  void barrier() const { omp_trmm_coop_barrier(thr); }
  BlasCoopSync& sync() const { return *thr.coop_sync; }
  // The call's flag outlives the region: a later region of the same call takes the fallback.
  void fail_call() const {
    if (thr.error_flag) thr.error_flag->store(1, std::memory_order_relaxed);
  }
  bool call_failed() const {
    return thr.error_flag && thr.error_flag->load(std::memory_order_relaxed) != 0;
  }
};

bool raised(const std::atomic<std::int32_t>& flag) {
  return flag.load(std::memory_order_relaxed) != 0;
}

// The operation on the slice without a work buffer, after a buffer could not be had. B has been
// scaled already, and op's alpha is 1.
void fall_back(const Team& team, const BlasLevel3Op& op, const BlasLevel3Operand& a,
               const BlasLevel3Operand& b, const BlasLevel3OpTable& table) {
  if (team.leader()) zor_serv_check_alloc(nullptr);
  table.kernel_by_op(op, a, b, nullptr);
}

// One packed block of op(A) against the thread's block of B. The block spans [start, start +
// size) of the axis that the diagonal block [d0, d1) lies on: rows from the left, columns from
// the right. Its part inside the diagonal block takes the triangle, the part beside it (above or
// below, left or right) is a plain product added to B. `target(first, count)` is the block of B
// for those indices of the axis.
template <bool Left, class Target>
void multiply(const BlasLevel3OpTable& table, const BlasLevel3PackArea& triangle_side,
              const BlasLevel3PackArea& other_side, std::int32_t start, std::int32_t size,
              std::int32_t d0, std::int32_t d1, Target target) {
  const std::int32_t inside_first = std::max(start, d0);
  const std::int32_t inside = std::max(std::min(start + size, d1) - inside_first, 0);
  const std::int32_t beside = size - inside;
  const std::int32_t beside_first = start < d0 ? start : inside_first + inside;
  const auto kernel = [&](BlasInnerKernel* run, std::int32_t first, std::int32_t count,
                          std::int32_t offset) {
    const BlasLevel3PackArea part = packed_from(triangle_side, first - start, count);
    if (Left) {
      run(1.0, part, other_side, 1.0, target(first, count), offset);
    } else {
      run(1.0, other_side, part, 1.0, target(first, count), offset);
    }
  };
  if (beside > 0) kernel(table.inner_kernel, beside_first, beside, 0);
  if (inside > 0) kernel(table.triangular_kernel, inside_first, inside, std::max(start - d0, 0));
}

// The four tasks: from the left or the right, the diagonal blocks walked forward (an upper op(A)
// from the left, a lower one from the right) or backward. From the left the team packs the blocks
// of each panel of op(A) in turn and every thread runs over its columns of B; from the right
// every thread runs over its rows of B, and for each row block the team packs the blocks of the
// row panel of op(A), so each thread must have as many row blocks as the others.
template <bool Left, bool Forward>
void coop_task(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b, const Team& team,
               BlasLevel3Blocking& shared, const BlasLevel3OpTable& table) {
  BlasLevel3Blocking own;
  if (!obtain_area(Left, false, a, b, table.params, own)) {
    team.sync().own_failed.store(1, std::memory_order_relaxed);
    team.fail_call();
  }
  team.barrier();
  if (raised(team.sync().own_failed)) {
    own.release(own);
    return fall_back(team, op, a, b, table);
  }

  const bool unit = op.diag_code == diag_unit;
  const std::int32_t order = Left ? b.rows : b.columns;
  const std::int32_t step = shared.block_k;
  // Packs the block of op(A) at (row, column) into the shared area, placing its diagonal.
  const auto pack_triangle = [&](BlasCopy* copy, BlasLevel3PackArea& area, std::int32_t row,
                                 std::int32_t column, std::int32_t rows, std::int32_t columns,
                                 std::int32_t offset) {
    team.barrier();
    if (team.leader()) {
      copy(view(a, row, column, rows, columns), area, 1.0, offset);
      if (unit) table.diagonal_copy(area, offset);
    }
    team.barrier();
  };
  walk(Forward, 0, order, step, [&](std::int32_t d0, std::int32_t kb) {
    const std::int32_t d1 = d0 + kb;
    // The part of the panel of op(A) that the diagonal block's rows (left) or columns (right)
    // reach: up to its end when walking forward, from its start when walking backward.
    const std::int32_t first = Forward ? 0 : d0;
    const std::int32_t last = Forward ? d1 : order;
    if (Left) {
      const std::int32_t n = b.columns;
      walk(Forward, first, last, shared.block_m, [&](std::int32_t r0, std::int32_t mb) {
        pack_triangle(table.copy_a, shared.a_area, r0, d0, mb, kb, r0 - d0);
        for (std::int32_t j = 0; j < n; j += own.block_n) {
          const std::int32_t nb = std::min(own.block_n, n - j);
          table.copy_b(view(b, d0, j, kb, nb), own.b_area, 1.0, 0);
          multiply<true>(
              table, shared.a_area, own.b_area, r0, mb, d0, d1,
              [&](std::int32_t row, std::int32_t rows) { return view(b, row, j, rows, nb); });
        }
      });
    } else {
      const std::int32_t m = b.rows;
      for (std::int32_t i0 = 0; i0 < m; i0 += own.block_m) {
        const std::int32_t mb = std::min(own.block_m, m - i0);
        table.copy_a(view(b, i0, d0, mb, kb), own.a_area, 1.0, 0);
        walk(Forward, first, last, shared.block_n, [&](std::int32_t c0, std::int32_t nb) {
          pack_triangle(table.copy_b, shared.b_area, d0, c0, kb, nb, c0 - d0);
          multiply<false>(table, shared.b_area, own.a_area, c0, nb, d0, d1,
                          [&](std::int32_t column, std::int32_t columns) {
                            return view(b, i0, column, mb, columns);
                          });
        });
      }
    }
  });
  own.release(own);
}

}  // namespace

bool trmm_coop_gate(const BlasLevel3Op& op, const BlasLevel3Operand& b, int team) {
  return team > 1 && op.operation == operation_trmm && op.side_code == side_left && b.rows > 2500 &&
         b.columns > 256;
}

void omp_trmm_coop_barrier(const BlasLevel3Threading& thr) {
  gemm_spin_barrier(thr.coop_sync->barrier, thr.thread_index, thr.team_size);
}

void omp_trmm_coop_body(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                        BlasLevel3Operand* /*c*/, BlasLevel3Threading& thr,
                        const BlasLevel3OpTable& table) {
  // Every thread sees the same alpha, so a return here passes no barrier on any thread.
  if (op.alpha != 1.0) {
    table.scale_c(b, op.alpha);
    if (op.alpha == 0.0) return;
    op.alpha = 1.0;
  }
  const Team team{thr};
  const bool left = op.side_code == side_left;
  BlasLevel3Blocking& shared = *thr.a_blocking;
  if (team.leader()) {
    if (!obtain_area(left, true, a, b, table.params, shared) || team.call_failed()) {
      team.sync().shared_failed.store(1, std::memory_order_relaxed);
      team.fail_call();
    }
  }
  team.barrier();
  if (raised(team.sync().shared_failed)) {
    if (team.leader()) shared.release(shared);
    return fall_back(team, op, a, b, table);
  }
  // op(A) is upper when an upper triangle is read as stored or a lower one transposed.
  const bool upper = bool(a.flags & operand_upper) == bool(a.flags & operand_as_stored);
  if (left) {
    (upper ? coop_task<true, true> : coop_task<true, false>)(op, a, b, team, shared, table);
  } else {
    (upper ? coop_task<false, false> : coop_task<false, true>)(op, a, b, team, shared, table);
  }
  team.barrier();
  if (team.leader()) shared.release(shared);
}

}  // namespace zor::blas
