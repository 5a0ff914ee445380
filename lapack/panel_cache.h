// The packed-panel cache of the task graph's look-ahead mode (AVX-512 and AVX2): each panel's
// multipliers are packed once into one of D slots, and every update of that step multiplies with
// the packed form while the slot still holds it.
#pragma once

#include "lapack/task_graph.h"
#include "service/dispatch.h"

namespace zor::lapack {

struct LuPanelCache;

enum class LuCacheOperation { create = 0, pack = 1, multiply = 2, release = 4 };

// C := alpha A B + beta C on column-major matrices, none transposed.
struct LuProduct {
  int m, n, k;
  double alpha;
  const double* a;
  int lda;
  const double* b;
  int ldb;
  double beta;
  double* c;
  int ldc;
};

// Who asks: the team (its rank and size, and the barrier it meets at) and which slot.
struct LuCacheUse {
  LuPanelCache** handle;
  int slot;
  int depth;         // D, the slot count
  int leader_group;  // whose packed-B area the team uses
  int groups;        // G
  int rank;
  int size;
  LuBarrier* sync;
};

// Create makes the slots for products of up to m x k panels and n columns (rank 0 acts); pack
// stores alpha A of the product in the slot; multiply computes the product, from the slot when it
// holds that A, else plainly; release frees the cache (rank 0 acts). Every member of the team
// calls pack and multiply. 0 when done as asked; 1 when not possible, or for a multiply done
// without the cache.
using LuTileKernel = int(LuCacheOperation operation, const LuProduct& product,
                         const LuCacheUse& use);

ZOR_IN_EACH_VARIANT(LuTileKernel zor_lapack_dgetrf_tile_kernel)

// Only the processors with the blocked framework have a cache; the others are never asked.
inline constinit ServDispatchSlot<LuTileKernel> zor_lapack_dgetrf_tile_kernel{
    &v1::zor_lapack_dgetrf_tile_kernel,
    &v2::zor_lapack_dgetrf_tile_kernel,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

}  // namespace zor::lapack
