// The per-thread bodies that cooperate: a team barrier of their own, the shared packed copy of A,
// and the split of the inner dimension with its reduction.
#include <immintrin.h>

#include <algorithm>
#include <atomic>

#include "blas/drivers/gemm_context.h"
#include "blas/drivers/partition.h"
#include "blas/kernels/level3/level3.h"
#include "service/lock.h"
#include "service/memory.h"
#include "service/parameter_error.h"

namespace zor::blas {

namespace {

constinit ServSpinLock arrivals_lock;
constexpr int spin_budget = 5000;

// Pauses the processor for the first spin_budget polls, which keeps short waits cheap, then yields
// on each further poll so that a long wait does not hold the core.
template <class Done>
void spin_until(Done done) {
  for (int spins = 0; !done();) {
    if (spins < spin_budget) {
      ++spins;
      _mm_pause();
    } else {
      zor_serv_yield();
    }
  }
}

}  // namespace

// The counters are never reset, so one barrier serves any number of rounds, provided every thread
// of the team passes the same size and makes the same sequence of calls.
void gemm_spin_barrier(BlasGemmSpinBarrier& barrier, int index, int size) {
  if (size == 1) return;
  // With 4 threads the first target is 3: three arrivals bring the counter there, the master
  // stores 3 as the release, and the next round aims at 6. All threads compute the same target,
  // since the release cannot move before each of them has arrived.
  const std::uint64_t target = barrier.release.load(std::memory_order_acquire) + size - 1;
  if (index == 0) {
    spin_until([&] { return barrier.arrivals.load(std::memory_order_acquire) >= target; });
    barrier.release.store(target, std::memory_order_release);
    return;
  }
  {
    const LockGuard guard(arrivals_lock);
    barrier.arrivals.fetch_add(1, std::memory_order_acq_rel);
  }
  spin_until([&] { return barrier.release.load(std::memory_order_acquire) >= target; });
}

namespace {

using Context = BlasGemmThreadContext;

void team_barrier(const Context& context) {
  gemm_spin_barrier(*context.a_barrier, context.thread_index, context.team_size);
}

// Any thread may raise the flag; it is read after a barrier, so that the whole team takes the same
// branch.
void fail(const Context& context) { context.error_flag->store(1, std::memory_order_release); }
bool failed(const Context& context) {
  return context.error_flag->load(std::memory_order_acquire) != 0;
}

int ceiling(int x, int y) { return (x + y - 1) / y; }

}  // namespace

// Walks A in panels, depth block by depth block. The team packs each panel into the shared buffer,
// then every thread multiplies it with its own columns of B into its own columns of C.
void omp_parallel_acopy(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                        BlasLevel3Operand& c, BlasGemmThreadContext& context,
                        BlasLevel3OpTable& table) {
  const int m = a.rows, k = a.columns, mr = table.params.mr;
  const bool master = context.thread_index == 0;
  BlasLevel3Blocking& shared = *context.a_blocking;
  BlasLevel3Blocking own;
  zor_blas_level3_blocking_init(a, b, table.params, own);
  const int panel = std::min(context.team_size, 10) * own.block_m;
  // A panel longer than A is cut to m rounded up to whole register blocks: m = 100 with mr = 8
  // gives 104.
  const int extent = panel <= m ? panel : ceiling(m, mr) * mr;
  if (master) {
    zor_blas_level3_blocking_init(a, b, table.params, shared);
    shared.block_m = extent;
    shared.layout = layout_a_only;
    shared.allocate(shared);
    if (zor_serv_check_alloc(shared.work_buffer)) fail(context);
  }
  own.block_m = extent;
  own.allocate(own);
  if (zor_serv_check_alloc(own.work_buffer)) fail(context);
  team_barrier(context);
  if (failed(context)) {
    if (master) shared.release(shared);
    own.release(own);
    // Each thread holds its own columns of B and C, so the fallback on every thread together still
    // yields the whole product.
    table.kernel_by_op(op, a, b, &c);
    return;
  }
  const int depth_block = shared.block_k;
  const double beta = op.beta;
  for (int koff = 0; koff < k; koff += depth_block) {
    const int klen = std::min(depth_block, k - koff);
    // beta applies to C once, with the first depth block; later blocks add to what is there.
    const double block_beta = koff == 0 ? beta : 1.0;
    for (int moff = 0; moff < m; moff += extent) {
      const int mlen = std::min(extent, m - moff);
      // The panel buffer is reused, so nobody may pack until all have finished multiplying with
      // the previous contents.
      team_barrier(context);
      if (context.thread_index < context.pack_threads) {
        // Pieces start on register-block boundaries: 100 rows, 3 packing threads and mr = 8 give
        // chunks of 40, so the pieces hold 40, 40 and 20 rows. With few rows, later threads can
        // start past the end and pack nothing.
        const int chunk = mr * ceiling(ceiling(mlen, context.pack_threads), mr);
        const int start = context.thread_index * chunk;
        if (start < mlen) {
          BlasLevel3PackArea share = shared.a_area;
          share.depth = klen;
          share.base = share.address(0, start, share);
          table.copy_a(view(a, moff + start, koff, std::min(chunk, mlen - start), klen), share,
                       op.alpha, 0);
        }
      }
      // Every thread reads the whole panel, including the pieces that others packed.
      team_barrier(context);
      own.a_area = shared.a_area;
      own.a_area.depth = klen;
      own.a_area.extent = mlen;
      BlasLevel3Operand a_block = view(a, moff, koff, mlen, klen);
      BlasLevel3Operand b_block = view(b, koff, 0, klen, b.columns);
      BlasLevel3Operand c_block = view(c, moff, 0, mlen, c.columns);
      op.beta = block_beta;
      table.driver(op, a_block, b_block, &c_block, &own, table);
      op.beta = beta;
    }
  }
  own.release(own);
  // The others may still be reading the packed A when the master gets here.
  team_barrier(context);
  if (master) shared.release(shared);
}

void omp_parallel_ksplit(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                         BlasLevel3Operand& c, BlasGemmThreadContext& context,
                         BlasLevel3OpTable& table) {
  const int pm = context.grid_m, pn = context.grid_n, pk = context.grid_k;
  const int t = context.thread_index;
  // Rows vary fastest, then columns, then the inner slice: in a grid of 2 x 3 x 2, thread 9 has
  // kidx 1, nidx 1 and midx 1.
  const int kidx = t / (pm * pn), nidx = t % (pm * pn) / pm, midx = t % (pm * pn) % pm;
  const int m = c.rows, n = c.columns, k = a.columns;
  const Piece rows = last_takes_rest(m, midx, pm), columns = last_takes_rest(n, nidx, pn);
  const std::ptrdiff_t ldw = (m + 63) / 64 * 64 + 8;
  const std::ptrdiff_t slice = ldw * n;
  double* work = nullptr;
  if (pk >= 2) {
    team_barrier(context);
    if (t == 0) {
      // One slice fewer than pk, because the threads with kidx 0 write straight into C.
      context.a_blocking->work_buffer =
          zor_serv_allocate(size_product(pk - 1, slice, sizeof(double)), 4096);
    }
    team_barrier(context);
    work = static_cast<double*>(context.a_blocking->work_buffer);
    if (zor_serv_check_alloc(work)) {
      // All threads see the same null pointer. Thread 0 still has the uncut operands and computes
      // everything alone while the others return.
      if (t == 0) table.driver(op, a, b, &c, nullptr, table);
      return;
    }
  }
  const Piece inner = even_piece(k, kidx, pk);
  BlasLevel3Operand a_block = view(a, rows.first, inner.first, rows.length, inner.length);
  BlasLevel3Operand b_block = view(b, inner.first, columns.first, inner.length, columns.length);
  BlasLevel3Operand c_block;
  if (kidx == 0) {
    c_block = view(c, rows.first, columns.first, rows.length, columns.length);
  } else {
    // A partial result sits at the same row and column as in C, within slice kidx - 1.
    double* partial = work + (kidx - 1) * slice + rows.first + columns.first * ldw;
    c_block = plain_operand(partial, rows.length, columns.length, static_cast<std::int32_t>(ldw));
    c_block.flags = operand_as_stored;
    // The scratch memory holds no values yet, and the caller's beta is already applied by the
    // threads with kidx 0.
    op.beta = 0.0;
  }
  table.driver(op, a_block, b_block, &c_block, nullptr, table);
  if (pk < 2) return;
  team_barrier(context);
  // Each element of C gets the slices summed in order, then its own value.
  const Piece share = even_piece(columns.length, kidx, pk);
  // The pk threads that share this block of C divide its columns among themselves, so no two write
  // the same element.
  for (int jj = share.first; jj < share.first + share.length; ++jj) {
    const std::ptrdiff_t column = columns.first + jj;
    double* to = c.data + column * c.leading_dimension + rows.first;
    for (int i = 0; i < rows.length; ++i) {
      const double* from = work + rows.first + i + column * ldw;
      // The order is fixed, so rounding does not depend on which thread finishes first: for pk =
      // 3, slice 0 plus slice 1, then C.
      double sum = from[0];
      for (int s = 1; s < pk - 1; ++s) sum += from[s * slice];
      to[i] = sum + to[i];
    }
  }
  // The buffer may go only when every thread has finished its sums.
  team_barrier(context);
  if (t == 0) zor_serv_deallocate(work);
}

}  // namespace zor::blas
