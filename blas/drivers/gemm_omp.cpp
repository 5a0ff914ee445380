// The threaded product on AVX-512 and AVX2: the simple grid of cells, or one parallel region in
// which every thread plans alike, takes its share of the operands and runs one body on it.
#include <omp.h>

#include <algorithm>
#include <new>

#include "blas/drivers/gemm_context.h"
#include "blas/drivers/partition.h"
#include "blas/kernels/level3/level3.h"
#include "service/memory.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

using Context = BlasGemmThreadContext;

// Fills the table for the kernel mode that the body asks for.
void set_up(const BlasLevel3Op& op, const BlasLevel3Operand& a, const BlasLevel3Operand& b,
            const BlasLevel3Operand& c, const Context& context, BlasLevel3OpTable& table) {
  // The parameters are filled first because the setup call below takes them as input. body_kind
  // must therefore be final before set_up runs.
  zor_blas_gemm_kernel_params_init(static_cast<std::int32_t>(context.body_kind), table.params);
  zor_blas_level3_setup_op(op, a, b, &c, table.params, table);
}

// Runs the table's driver on whatever share of the operands the splits left in a, b and c. It
// takes no barrier or blocking record, since threads with disjoint parts of C need not meet.
void body_default(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                  BlasLevel3Operand& c, Context&, BlasLevel3OpTable& table) {
  table.driver(op, a, b, &c, nullptr, table);
}

// Cuts one operand to this thread's piece. The caller applies it to C and to the operand that
// shares the cut side, A for rows and B for columns. Equal extents give equal pieces, so the two
// stay matched.
void split_1d(BlasLevel3Operand& operand, const Context& context) {
  const bool rows = context.partition_kind == PartitionKind::rows;
  const Piece part = last_takes_rest(rows ? operand.rows : operand.columns, context.thread_index,
                                     context.team_size);
  operand = rows ? view(operand, part.first, 0, part.length, operand.columns)
                 : view(operand, 0, part.first, operand.rows, part.length);
}

// The parts of a grid side: equal ones and a longer last one, unless that would be more than one
// longer, when the longer parts come first.
Piece grid_part(int extent, int p, int x, bool rows, bool dynamic) {
  // With equal parts of q, the last one would hold extent - q * (p - 1). For 10 over 4 that is 4
  // against q = 2, so the lengths are evened out: 3, 3, 2, 2 when dynamic is false, and 3, 3, 3, 1
  // when it is true.
  const int q = extent / p;
  int big = q, small = q, count_big = 0;
  if (extent - q * (p - 1) > q + 1) {
    if (rows && dynamic) {
      small = p < extent - q * (p - 1) ? q + 1 : q;
      big = small + 1;
      count_big = (extent + big - 1) / big - 1;
    } else {
      big = q + 1;
      count_big = dynamic ? (extent + q) / (q + 1) - 1 : extent - p * q;
    }
  }
  Piece part;
  if (x < count_big) {
    part = {big * x, big};
  } else if (x <= p - 2) {
    part = {big * count_big + (x - count_big) * small, small};
  } else {
    part.first = big * count_big + small * (p - 1 - count_big);
    part.length = std::max(extent - part.first, 0);
  }
  // Rounding up can use up the extent early. With dynamic rows, 14 over 5 gives 4, 4, 4, then a
  // part at 12 clipped from 3 to 2, and a last part that would start at 15 and becomes empty at
  // 13.
  if (part.first >= extent) return {std::max(0, std::min(part.first, extent - 1)), 0};
  part.length = std::min(part.length, extent - part.first);
  return part;
}

// Gives each thread one cell of C with the matching rows of A and columns of B; k stays whole, so
// no two threads write the same element. With grid_m = 2, thread 5 takes row part 1 and column
// part 2.
void split_2d(BlasLevel3Operand& a, BlasLevel3Operand& b, BlasLevel3Operand& c, Context& context) {
  const int pm = context.grid_m, pn = context.grid_n;
  context.team_size = pm * pn;
  // Threads beyond the grid get empty views, and the smaller team_size set above makes the caller
  // skip their body.
  if (context.thread_index >= pm * pn) {
    a = view(a, 0, 0, 0, 0), b = view(b, 0, 0, 0, 0), c = view(c, 0, 0, 0, 0);
    return;
  }
  const bool dynamic = zor_serv_get_dynamic();
  const Piece rows = grid_part(c.rows, pm, context.thread_index % pm, true, dynamic);
  const Piece columns = grid_part(c.columns, pn, context.thread_index / pm, false, dynamic);
  a = view(a, rows.first, 0, rows.length, a.columns);
  b = view(b, 0, columns.first, b.rows, columns.length);
  c = view(c, rows.first, columns.first, rows.length, columns.length);
}

BlasGemmBody* body_for(const Context& context) {
  // The partition is tested before the body kind because the inner split plans leave body_kind at
  // whole, which would otherwise select body_default.
  if (context.partition_kind == PartitionKind::inner_split) return omp_parallel_ksplit;
  switch (context.body_kind) {
    case BodyKind::shared_a: return omp_parallel_acopy;
    case BodyKind::lookahead: return omp_parallel_acopy_lookahead;
    default: return body_default;
  }
}

}  // namespace

void gemm_omp_driver_v2(BlasGemmDriverRecord record) {
  BlasLevel3Op& op = record.op;
  Context& context = record.context;
  const int t = context.team_size;
  BlasLevel3OpTable table;
  if (gemm_omp_simple_path(op, record.a, record.b, record.c, context)) {
    // set_up reads body_kind, so it is set here, ahead of the plan that sets it again together
    // with the grid and block sizes.
    context.body_kind = BodyKind::simple_grid;
    set_up(op, record.a, record.b, record.c, context, table);
    gemm_omp_plan(op, record.a, record.b, record.c, context);
    return omp_simple_3d(op, record.a, record.b, record.c, context, table);
  }
  // The records that the cooperating bodies share, for up to t / 2 + 3 teams.
  const int records = t / 2 + 3;
  WorkBuffer<BlasLevel3Blocking> blockings(records);
  WorkBuffer<BlasGemmSpinBarrier> barriers(records);
  // Without the shared records the threads could not cooperate, so the calling thread computes the
  // whole product alone.
  if (!blockings || !barriers) {
    context.team_size = 1;
    context.body_kind = BodyKind::whole;
    set_up(op, record.a, record.b, record.c, context, table);
    table.driver(op, record.a, record.b, &record.c, nullptr, table);
    return;
  }
  // The barriers are constructed before the region opens, because all its threads receive the same
  // array.
  for (int at = 0; at < records; ++at) new (&barriers.data()[at]) BlasGemmSpinBarrier;
#pragma omp parallel num_threads(t)
  {
    // The plan writes to the context and the splits narrow the operands, so each thread works on
    // copies of its own.
    BlasLevel3Op own_op = op;
    BlasLevel3Operand a = record.a, b = record.b, c = record.c;
    Context own = context;
    BlasLevel3OpTable own_table;
    own.thread_index = omp_get_thread_num();
    // The runtime may grant fewer than t threads. Planning from the real team size keeps the
    // shares covering the whole product.
    own.team_size = omp_get_num_threads();
    if (own.team_size == 1) {
      own.body_kind = BodyKind::whole;
      set_up(own_op, a, b, c, own, own_table);
      own_table.driver(own_op, a, b, &c, nullptr, own_table);
    } else {
      gemm_omp_plan(own_op, a, b, c, own);
      BlasGemmBody* const body = body_for(own);
      // The table is built while the operands still describe the whole product; the cuts to this
      // thread's share come afterwards.
      set_up(own_op, a, b, c, own, own_table);
      switch (own.partition_kind) {
        case PartitionKind::rows:
        case PartitionKind::columns:
          split_1d(own.partition_kind == PartitionKind::rows ? a : b, own);
          split_1d(c, own);
          break;
        case PartitionKind::grid: split_2d(a, b, c, own); break;
        // Panels and inner splits pass the operands on uncut, and their bodies get the grid and
        // thread index through the context.
        default: break;
      }
      if (own.thread_index < own.team_size) {
        own.a_blocking = blockings.data();
        own.a_barrier = barriers.data();
        body(own_op, a, b, c, own, own_table);
      }
    }
  }
}

}  // namespace zor::blas
