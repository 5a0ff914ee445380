// The packed-panel cache on the blocked level-3 framework of the variant.
//
// A slot holds one panel, packed with alpha in the framework's row panels of mr. Its status says
// whether it is free (-1), being packed (1) or read by multiplying teams (2), and how many teams
// read it; both change only under the slot's lock, so a panel is never repacked under a reader.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>

#include "blas/kernels/kernels.h"
#include "blas/kernels/level3/level3.h"
#include "lapack/panel_cache.h"
#include "service/lock.h"
#include "service/memory.h"

namespace zor::lapack {

// The record behind the handle; the same in every variant.
struct LuPanelCache;

namespace ZOR_VARIANT {
namespace {

using namespace blas;
using namespace blas::ZOR_VARIANT;

enum SlotStatus { slot_free = -1, slot_packing = 1, slot_in_use = 2 };

struct Identity {
  const double* a = nullptr;
  int m = -1, k = -1, lda = -1;
};

struct Slot {
  BlasLevel3OpTable table{};
  double* buffer = nullptr;
  int capacity_rows = 0, capacity_depth = 0;
  BlasLevel3PackArea a_area{};  // the packed panel
  Identity identity;
  ServSpinLock lock;
  std::atomic<int> status{slot_free};
  std::atomic<int> users{0};
};

struct Cache {
  int slots = 0;  // set up, from the first
  Slot* slot = nullptr;
  std::size_t b_area_doubles = 0;  // one area per group
  double* b_buffer = nullptr;
  int block_n = 0;
};

int rounded_up(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

BlasLevel3PackArea area_of(int depth, int extent, int width, int kr, double* base) {
  return {.base = base,
          .depth = depth,
          .extent = extent,
          .panel_size = width * rounded_up(depth, kr),
          .kr = kr,
          .panel_width = width,
          .rounded_depth = rounded_up(depth, kr),
          .element_size = sizeof(double),
          .alignment = 128,
          .address = zor_blas_level3_pack_area_addr};
}

void release(Cache& cache) {
  for (int s = 0; s < cache.slots; ++s) {
    if (cache.slot[s].buffer) zor_serv_deallocate(cache.slot[s].buffer);
  }
  if (cache.b_buffer) zor_serv_deallocate(cache.b_buffer);
  if (cache.slot) zor_serv_deallocate(cache.slot);
  cache.~Cache();
  zor_serv_deallocate(&cache);
}

// Slots for panels of up to m x k, a packed-B area of k x min(N block, n) for each group. The
// framework gives kernel mode 4 no A area of its own, so each slot allocates one.
int create(const LuProduct& product, const LuCacheUse& use) {
  *use.handle = nullptr;
  void* memory = zor_serv_allocate(sizeof(Cache), 128);
  if (!memory) return 1;
  Cache& cache = *new (memory) Cache;
  void* slots = zor_serv_allocate(size_product(use.depth, sizeof(Slot)), 128);
  if (!slots) {
    release(cache);
    return 1;
  }
  cache.slot = static_cast<Slot*>(slots);
  const BlasLevel3Op op = gemm_operation("N", "N", product.alpha, product.beta);
  const BlasLevel3Operand a = operand_of(product.a, product.m, product.k, product.lda, "N");
  const BlasLevel3Operand b = operand_of(product.b, product.k, product.n, product.ldb, "N");
  int result = 0;
  BlasLevel3Blocking blocking{};
  for (int s = 0; s < use.depth; ++s) {
    Slot& slot = *new (cache.slot + s) Slot;
    cache.slots = s + 1;
    blas::ZOR_VARIANT::zor_blas_gemm_kernel_params_init(1, slot.table.params);
    blas::ZOR_VARIANT::zor_blas_level3_setup_op(op, a, b, nullptr, slot.table.params, slot.table);
    blas::ZOR_VARIANT::zor_blas_level3_blocking_init(a, b, slot.table.params, blocking);
    const BlasGemmKernelParams& params = slot.table.params;
    slot.capacity_rows = rounded_up(std::max(product.m, 1), params.mr);
    slot.capacity_depth = rounded_up(std::max(product.k, 1), params.kr);
    slot.buffer = static_cast<double*>(zor_serv_allocate(
        size_product(slot.capacity_rows, slot.capacity_depth, sizeof(double)), 128));
    if (!slot.buffer) {
      result = 1;
      break;
    }
  }
  const BlasGemmKernelParams& params = cache.slot[0].table.params;
  cache.block_n = rounded_up(std::min(blocking.block_n, std::max(product.n, 1)), params.nr);
  cache.b_area_doubles =
      size_product(cache.block_n, rounded_up(std::max(product.k, 1), params.kr), 1);
  cache.b_buffer = static_cast<double*>(
      zor_serv_allocate(size_product(use.groups, cache.b_area_doubles, sizeof(double)), 128));
  if (!cache.b_buffer) result = 1;
  *use.handle = reinterpret_cast<LuPanelCache*>(&cache);
  return result;
}

// Waits under the slot's lock until it may change: held by the caller on return.
template <class Allowed>
void lock_when(Slot& slot, Allowed allowed) {
  zor_serv_lock(slot.lock);
  while (!allowed()) {
    zor_serv_unlock(slot.lock);
    spin_until(allowed);
    zor_serv_lock(slot.lock);
  }
}

int pack(Cache& cache, const LuProduct& product, const LuCacheUse& use) {
  Slot& slot = cache.slot[use.slot];
  const bool usable = use.slot < cache.slots && slot.buffer && cache.b_buffer &&
                      product.m <= slot.capacity_rows && product.k <= slot.capacity_depth;
  if (!usable) return 1;
  if (use.rank == 0) {
    lock_when(slot, [&] {
      return slot.status.load(std::memory_order_acquire) == slot_free &&
             slot.users.load(std::memory_order_acquire) <= 0;
    });
    slot.status.store(slot_packing, std::memory_order_relaxed);
    slot.identity = {};
    const BlasGemmKernelParams& params = slot.table.params;
    slot.a_area = area_of(product.k, rounded_up(std::max(product.m, 1), params.mr), params.mr,
                          params.kr, slot.buffer);
  }
  zor_lapack_dgetrf_team_barrier(*use.sync, use.rank, use.size);
  const int mr = slot.table.params.mr;
  const LuShare rows = zor_lapack_dgetrf_split_blocked(use.rank, use.size, product.m, mr);
  if (rows.count > 0) {
    const BlasLevel3Operand a = operand_of(product.a, product.m, product.k, product.lda, "N");
    BlasLevel3PackArea destination = slot.a_area;
    destination.base = slot.a_area.address(0, rows.start, slot.a_area);
    slot.table.copy_a(view(a, rows.start, 0, rows.count, product.k), destination, product.alpha, 0);
  }
  zor_lapack_dgetrf_team_barrier(*use.sync, use.rank, use.size);
  if (use.rank == 0) {
    slot.identity = {product.a, product.m, product.k, product.lda};
    slot.status.store(slot_free, std::memory_order_release);
    zor_serv_unlock(slot.lock);
  }
  return 0;
}

// Each member's rows of the product by the variant's single-thread dgemm. The rows are split as
// the packed product splits them, in whole register blocks, so that both give the same bits: which
// of the two an update takes depends on whether another panel has been packed into its slot.
void plain_product(const LuProduct& product, const LuCacheUse& use) {
  BlasGemmKernelParams params{};
  blas::ZOR_VARIANT::zor_blas_gemm_kernel_params_init(1, params);
  const LuShare rows = zor_lapack_dgetrf_split_blocked(use.rank, use.size, product.m, params.mr);
  if (rows.count == 0) return;
  blas::ZOR_VARIANT::zor_blas_dgemm_kernel_driver(
      "N", "N", &rows.count, &product.n, &product.k, &product.alpha, product.a + rows.start,
      &product.lda, product.b, &product.ldb, &product.beta, product.c + rows.start, &product.ldc);
}

// Leaves the slot, which is free again once its last reader has left.
void leave(Slot& slot) {
  const LockGuard guard(slot.lock);
  const int users = slot.users.fetch_sub(1, std::memory_order_acq_rel) - 1;
  slot.status.store(users > 0 ? slot_in_use : slot_free, std::memory_order_release);
}

int multiply(Cache* cache, const LuProduct& product, const LuCacheUse& use) {
  if (!cache || use.slot >= cache->slots || !cache->slot[use.slot].buffer || !cache->b_buffer) {
    plain_product(product, use);
    return 1;
  }
  Slot& slot = cache->slot[use.slot];
  if (use.rank == 0) {
    lock_when(slot, [&] {
      const int status = slot.status.load(std::memory_order_acquire);
      return status == slot_free || status == slot_in_use;
    });
    slot.users.fetch_add(1, std::memory_order_acq_rel);
    slot.status.store(slot_in_use, std::memory_order_release);
  }
  zor_lapack_dgetrf_team_barrier(*use.sync, use.rank, use.size);
  // The identity cannot change while rank 0 holds the lock; every member reads the same.
  const Identity held = slot.identity;
  const bool match =
      held.a == product.a && held.k == product.k && held.lda == product.lda && product.m <= held.m;
  if (!match) {
    zor_lapack_dgetrf_team_barrier(*use.sync, use.rank, use.size);
    if (use.rank == 0) {
      zor_serv_unlock(slot.lock);
      leave(slot);
    }
    plain_product(product, use);
    return 1;
  }
  const LuShare rows =
      zor_lapack_dgetrf_split_blocked(use.rank, use.size, product.m, slot.table.params.mr);
  const BlasLevel3PackArea held_area = slot.a_area;
  zor_lapack_dgetrf_team_barrier(*use.sync, use.rank, use.size);
  if (use.rank == 0) zor_serv_unlock(slot.lock);

  const BlasLevel3Operand b = operand_of(product.b, product.k, product.n, product.ldb, "N");
  const BlasLevel3Operand c = plain_operand(product.c, product.m, product.n, product.ldc);
  const BlasGemmKernelParams& params = slot.table.params;
  BlasLevel3PackArea packed_b =
      area_of(product.k, cache->block_n, params.nr, params.kr,
              cache->b_buffer + size_product(use.leader_group, cache->b_area_doubles, 1));
  BlasLevel3PackArea packed_a = held_area;
  packed_a.base = held_area.address(0, rows.start, held_area);
  packed_a.depth = product.k;
  packed_a.extent = rows.count;
  double beta = product.beta;
  for (int j = 0; j < product.n; j += cache->block_n) {
    const int columns = std::min(cache->block_n, product.n - j);
    if (beta != 1.0 && beta != 0.0 && rows.count > 0) {
      slot.table.scale_c(view(c, rows.start, j, rows.count, columns), beta);
    }
    if (use.rank == 0) {
      packed_b.depth = product.k;
      packed_b.extent = columns;
      slot.table.copy_b(view(b, 0, j, product.k, columns), packed_b, 1.0, 0);
    }
    zor_lapack_dgetrf_team_barrier(*use.sync, use.rank, use.size);
    if (rows.count > 0) {
      BlasLevel3PackArea shared_b = packed_b;
      shared_b.depth = product.k;
      shared_b.extent = columns;
      slot.table.inner_kernel(1.0, packed_a, shared_b, beta == 0.0 ? 0.0 : 1.0,
                              view(c, rows.start, j, rows.count, columns), 0);
    }
    zor_lapack_dgetrf_team_barrier(*use.sync, use.rank, use.size);
  }
  if (use.rank == 0) leave(slot);
  return 0;
}

}  // namespace

int zor_lapack_dgetrf_tile_kernel(LuCacheOperation operation, const LuProduct& product,
                                  const LuCacheUse& use) {
  if (!use.handle || !use.sync || use.size < 1) return 1;
  Cache* cache = reinterpret_cast<Cache*>(*use.handle);
  switch (operation) {
    case LuCacheOperation::create: return use.rank == 0 ? create(product, use) : 0;
    case LuCacheOperation::pack: return cache ? pack(*cache, product, use) : 1;
    case LuCacheOperation::multiply: return multiply(cache, product, use);
    case LuCacheOperation::release:
      if (use.rank != 0) return 0;
      if (!cache) return 1;
      release(*cache);
      return 0;
  }
  return 1;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::lapack
