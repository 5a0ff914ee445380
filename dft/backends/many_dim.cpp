#include "dft/backends/many_dim.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "dft/backends/inner.h"
#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// What the ranks differ in: a shape whose lengths are all below `small_below` is left to the
// small backends on one thread; only three dimensions lower the threads and hand whole
// transforms to single threads.
template <int Rank>
struct RankTraits {
  static constexpr std::int64_t small_below = Rank == 3 ? 17 : 16;
  static constexpr bool whole_transforms = Rank == 3;
};

// The variants up to AVX transform full blocks of a slower dimension's gathered lines in one call
// when the length factorises shortly; the older ones line by line.
constexpr bool batched_lines(Variant v) { return v <= Variant::v3; }

// The slab's inner set, then the lines of dimensions 3 and 4, then the sizes that divide the
// work: one slab's data, in and out when apart, one transform's data, and the last-level cache.
struct DftManyDimPlan {
  DftMd2dInnerSet inner;
  DftMdLines slow[2];
  std::int64_t slab_bytes;
  std::int64_t array_bytes;
  std::int64_t cache_bytes;
};

void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftManyDimPlan*>(d->plan)) {
    zor_dft_inner_release_all({&plan->inner.row, &plan->inner.rows_all, &plan->inner.columns,
                               &plan->inner.tail_columns, &plan->inner.columns_all,
                               &plan->inner.gathered_columns, &plan->slow[0].line,
                               &plan->slow[0].block, &plan->slow[1].line, &plan->slow[1].block});
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// Every backend of a variant, precision and rank has its own lock word for its barriers.
template <Variant V, class T, int Rank>
ServSpinLock barrier_lock;

// The names of the lines' inner descriptors, by rank and slower dimension: one line, a block.
constexpr const char* line_names[2][2][2] = {
    {{"3D_C2C|3d", "3D_C2C|3db"}, {}}, {{"4D_C2C|3d", "4D_C2C|3db"}, {"4D_C2C|4d", "4D_C2C|4db"}}};

template <Variant V, class T, int Rank>
DftStatus build_inner(DftDescriptor* d, DftManyDimPlan& plan) {
  const DftDimRecord* r = d->working_dims.records;
  constexpr int gathered = md_gather_block<T>;
  const std::int32_t precision = sizeof(T) == 8 ? dft_double : dft_single;
  const auto slab = zor_dft_md_slab_inners<T>(plan.inner, d, Rank);
  DftStatus status = zor_dft_inner_build_all(slab, V, precision, dft_complex);
  if (status == dft_ok) status = zor_dft_md_build_gathered_columns<T>(plan.inner, d, V, Rank);
  if (status != dft_ok) return status;
  // The last dimension's lines scale.
  DftPlannedInner lines[4] = {};
  std::size_t count = 0;
  for (int k = 2; k < Rank; ++k) {
    DftMdLines& slow = plan.slow[k - 2];
    const char* const* names = line_names[Rank - 3][k - 2];
    const DftDescriptor* scales = k == Rank - 1 ? d : nullptr;
    lines[count++] = {&slow.line, {.name = names[0], .length = r[k].n, .scales_of = scales}};
    if (slow.batched) {
      lines[count++] = {&slow.block,
                        {.name = names[1],
                         .length = r[k].n,
                         .stride_in = gathered,
                         .stride_out = gathered,
                         .transforms = gathered,
                         .distance_in = 1,
                         .distance_out = 1,
                         .scales_of = scales}};
    }
  }
  return zor_dft_inner_build_all(std::span(lines, count), V, precision, dft_complex);
}

// One call's view of the descriptor and its plan, shared read-only by the team.
template <Variant V, class T, int Rank>
struct Run {
  const DftDescriptor* d;
  const DftManyDimPlan& plan;
  T* x;
  T* y;
  TtlGroupBlock* cells;
  bool forward;

  const DftDimRecord& dim(int k) const { return d->working_dims.records[k]; }
  const DftDimRecord& batch() const { return d->working_batch.records[0]; }
  std::int64_t transforms() const { return batch().n; }
  ServSpinLock& lock() const { return barrier_lock<V, T, Rank>; }

  std::int64_t slabs() const {
    std::int64_t n = transforms();
    for (int k = 2; k < Rank; ++k) n *= dim(k).n;
    return n;
  }

  // Slab p: the slower dimensions' indices, the first fastest, then the transform.
  DftStatus slab(std::int64_t p, TtlGroupBlock* block, int members, int member) const {
    std::int64_t in = 0;
    std::int64_t out = 0;
    for (int k = 2; k < Rank; ++k) {
      const std::int64_t i = p % dim(k).n;
      in += i * dim(k).step_in;
      out += i * dim(k).step_out;
      p /= dim(k).n;
    }
    in += p * batch().step_in;
    out += p * batch().step_out;
    const DftMdSlab shape = {dim(0).n, dim(1).n, dim(1).step_in, dim(1).step_out};
    return zor_dft_md_two_phase_step(plan.inner, shape, md_column_block<T>, block, members, member,
                                     forward, lock(), x + 2 * in, y + 2 * out);
  }

  // The lines along dimension `along` that unit u starts: the indices of dimension 2 and of the
  // other slower dimensions, the first fastest, then the transform; columns first to end - 1.
  DftStatus lines(int along, std::int64_t u, std::ptrdiff_t first, std::ptrdiff_t end) const {
    std::int64_t out = 0;
    for (int k = 1; k < Rank; ++k) {
      if (k == along) continue;
      out += (u % dim(k).n) * dim(k).step_out;
      u /= dim(k).n;
    }
    out += u * batch().step_out;
    return zor_dft_md_gathered_pass(plan.slow[along - 2], dim(along).n, dim(along).step_out,
                                    forward, first, end, y + 2 * out, *dft_movers.of(V));
  }

  std::int64_t units(int along) const {
    std::int64_t n = transforms();
    for (int k = 1; k < Rank; ++k) n *= k == along ? 1 : dim(k).n;
    return n;
  }

  void team_barrier(TtlGroupBlock* sync, int team, int thread) const {
    if (team > 1) zor_dft_md_barrier(sync, team, thread, lock());
  }

  // Whole transforms to single threads, as many to each as divide evenly; the slabs and then,
  // after a barrier, the lines of the others are dealt out evenly.
  DftStatus whole_transforms(TtlGroupBlock* sync, int team, int thread) const {
    const std::int64_t count = transforms();
    const std::int64_t even = count / team * team;
    const DftSlice own = zor_dft_balanced_slice(even, team, thread);
    const std::int64_t depth = dim(2).n;
    const std::int64_t rows = dim(1).n;
    DftStatus status = dft_ok;
    for (std::int64_t b = own.first; b < own.first + own.count && status == dft_ok; ++b) {
      for (std::int64_t k = 0; k < depth && status == dft_ok; ++k) {
        status = slab(b * depth + k, nullptr, 1, 0);
      }
      for (std::int64_t j = 0; j < rows && status == dft_ok; ++j) {
        status = lines(2, b * rows + j, 0, dim(0).n);
      }
    }
    const std::int64_t rest = count - even;
    if (rest == 0) return status;
    const DftSlice slabs = zor_dft_balanced_slice(rest * depth, team, thread);
    for (std::int64_t p = slabs.first; p < slabs.first + slabs.count && status == dft_ok; ++p) {
      status = slab(even * depth + p, nullptr, 1, 0);
    }
    team_barrier(sync, team, thread);
    const DftSlice units = zor_dft_balanced_slice(rest * rows, team, thread);
    for (std::int64_t u = units.first; u < units.first + units.count && status == dft_ok; ++u) {
      status = lines(2, even * rows + u, 0, dim(0).n);
    }
    return status;
  }

  // Units of the lines along `along`, dealt out in chunks.
  DftStatus chunked_lines(int along, int team, int thread) const {
    const DftSlice own = zor_dft_thread_slice(units(along), team, thread, 1);
    DftStatus status = dft_ok;
    for (std::int64_t u = own.first; u < own.first + own.count && status == dft_ok; ++u) {
      status = lines(along, u, 0, dim(0).n);
    }
    return status;
  }

  DftStatus worker(TtlGroupBlock* sync, int thread, int team) const {
    const std::int64_t cache = plan.cache_bytes;
    std::int64_t packages_cache = 0;
    if (cache != 0) {
      const std::int64_t cores = std::max(d->threading->get_cores_per_package(), 1);
      packages_cache = (team + cores - 1) / cores * cache;
    }
    if constexpr (RankTraits<Rank>::whole_transforms) {
      if (cache != 0 && packages_cache / team / plan.array_bytes != 0 && transforms() >= team) {
        return whole_transforms(sync, team, thread);
      }
    }
    // As many threads to a slab as its data needs of their shares of the caches.
    const std::int64_t slabs = this->slabs();
    std::int64_t group = team / slabs;
    if (cache != 0) {
      const std::int64_t needed = (plan.slab_bytes * team + packages_cache - 1) / packages_cache;
      group = std::min<std::int64_t>(std::max(group, needed), team);
    }
    DftStatus status = dft_ok;
    if (group >= 2) {
      const int size = static_cast<int>(group);
      const int groups = std::max(team / size, 1);
      const TtlGroupPlace place = {cells + thread / size, groups, thread / size, size,
                                   thread % size};
      if (place.group < slabs && place.group < groups) {
        const DftSlice share = zor_dft_thread_slice(slabs, groups, place.group, 1);
        status = zor_dft_md_run_share(share, place, lock(), [&](std::ptrdiff_t p) {
          return slab(p, place.block, size, place.index_in_group);
        });
      }
    } else {
      const DftSlice own = zor_dft_thread_slice(slabs, team, thread, 1);
      for (std::int64_t p = own.first; p < own.first + own.count && status == dft_ok; ++p) {
        status = slab(p, nullptr, 1, 0);
      }
    }
    team_barrier(sync, team, thread);
    if constexpr (Rank == 3) {
      if (status != dft_ok) return status;
      // One transform and more threads than rows: the rows' blocks of gathered lines are shared.
      const std::int64_t rows = dim(1).n;
      const std::int64_t sharing = team / rows;
      if (transforms() != 1 || sharing < 2) return chunked_lines(2, team, thread);
      const std::int64_t row = thread / sharing;
      if (row >= rows) return dft_ok;
      constexpr std::int64_t width = md_gather_block<T>;
      const std::int64_t columns = dim(0).n;
      const DftSlice blocks = zor_dft_balanced_slice((columns + width - 1) / width,
                                                     static_cast<int>(sharing), thread % sharing);
      const std::int64_t first = blocks.first * width;
      const std::int64_t end = std::max(std::min(first + blocks.count * width, columns), first);
      return lines(2, row, first, end);
    } else {
      // A thread that failed meets the barrier of the lines of dimension 3 before it leaves.
      if (status != dft_ok) {
        team_barrier(sync, team, thread);
        return status;
      }
      status = chunked_lines(2, team, thread);
      team_barrier(sync, team, thread);
      return status != dft_ok ? status : chunked_lines(3, team, thread);
    }
  }
};

template <Variant V, class T, int Rank, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  T* x = static_cast<T*>(a1) + 2 * std::int64_t{d->offset_in};
  T* y = zor_dft_same_array(a1, a2) ? x : static_cast<T*>(a2) + 2 * std::int64_t{d->offset_out};
  const int threads = d->threads;
  if (threads <= 0) return dft_no_memory;
  const auto& plan = *static_cast<const DftManyDimPlan*>(d->plan);
  if (threads == 1) {
    const Run<V, T, Rank> run = {d, plan, x, y, nullptr, Forward};
    return run.worker(nullptr, 0, 1);
  }
  // Each group of the slab stage has a barrier block of its own, at most one per thread.
  const std::size_t cell_bytes = size_product(threads, sizeof(TtlGroupBlock));
  DftFrameArea area;
  void* cells = area.take(cell_bytes, alignof(TtlGroupBlock));
  if (!cells) return dft_no_memory;
  std::memset(cells, 0, cell_bytes);
  const Run<V, T, Rank> run = {d, plan, x, y, static_cast<TtlGroupBlock*>(cells), Forward};
  return static_cast<DftStatus>(d->threading->parallel_syncable_dynamic_team(
      threads, [&](TtlGroupBlock* sync, int thread, int team) -> int {
        return run.worker(sync, thread, team);
      }));
}

}  // namespace

std::int32_t zor_dft_many_dim_threads(const DftDescriptor* d, std::int64_t column_block,
                                      std::int64_t gather_block) {
  const DftDimRecord* r = d->working_dims.records;
  const std::int64_t n1 = r[0].n;
  const std::int64_t n2 = r[1].n;
  const std::int64_t n3 = r[2].n;
  const std::int64_t slab_columns = std::max<std::int64_t>(std::min(n1 / column_block, n2), 1);
  const std::int64_t gathered = std::max<std::int64_t>(n1 / gather_block, 1);
  const std::int64_t cap =
      std::min(slab_columns * n3, gathered * n2) * d->working_batch.records[0].n;
  return static_cast<std::int32_t>(std::min<std::int64_t>(cap, d->threads));
}

template <Variant V, class T, int Rank>
DftStatus DftManyDimBackend<V, T, Rank>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->domain != dft_complex || d->storage_complex != dft_interleaved ||
      d->working_dims.count != Rank) {
    return dft_declines;
  }
  const DftDimRecord* r = d->working_dims.records;
  if (r[0].step_in != 1 || r[0].step_out != 1) return dft_declines;
  bool small = true;
  for (int k = 0; k < Rank; ++k) {
    const auto n = static_cast<std::uint32_t>(r[k].n);
    if (n <= 8) return dft_declines;
    small = small && n < RankTraits<Rank>::small_below;
  }
  if (small && d->threads == 1) return dft_declines;
  for (int k = 2; k < Rank; ++k) {
    if (r[k - 1].step_in >= r[k].step_in || r[k - 1].step_out >= r[k].step_out) {
      return dft_declines;
    }
  }
  const auto build = [d, r](DftManyDimPlan& plan) {
    for (int k = 2; k < Rank; ++k) {
      plan.slow[k - 2].batched = batched_lines(V) && zor_dft_md_factorable(r[k].n, V);
    }
    if constexpr (RankTraits<Rank>::whole_transforms) {
      d->threads = zor_dft_many_dim_threads(d, md_column_block<T>, md_gather_block<T>);
    }
    constexpr std::int64_t element = 2 * sizeof(T);
    const std::int64_t slab = std::int64_t{r[0].n} * r[1].n * element;
    plan.slab_bytes = d->placement == dft_in_place ? slab : 2 * slab;
    plan.array_bytes = slab * r[2].n;
    // No cache level reported, 0 or -1, turns the cache rules off.
    plan.cache_bytes = std::max<std::int64_t>(d->threading->cache_size(0), 0);
    return build_inner<V, T, Rank>(d, plan);
  };
  return zor_dft_md_commit<DftManyDimPlan>(record, d, build, release_plan,
                                           compute<V, T, Rank, true>, compute<V, T, Rank, false>);
}

template <Variant V, class T, int Rank>
DftStatus DftManyDimBackend<V, T, Rank>::decommit(const DftBackendRecord* record,
                                                  DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan);
}

template struct DftManyDimBackend<Variant::v1, float, 3>;
template struct DftManyDimBackend<Variant::v1, double, 3>;
template struct DftManyDimBackend<Variant::v1, float, 4>;
template struct DftManyDimBackend<Variant::v1, double, 4>;
template struct DftManyDimBackend<Variant::v2, float, 3>;
template struct DftManyDimBackend<Variant::v2, double, 3>;
template struct DftManyDimBackend<Variant::v2, float, 4>;
template struct DftManyDimBackend<Variant::v2, double, 4>;
template struct DftManyDimBackend<Variant::v3, float, 3>;
template struct DftManyDimBackend<Variant::v3, double, 3>;
template struct DftManyDimBackend<Variant::v3, float, 4>;
template struct DftManyDimBackend<Variant::v3, double, 4>;
template struct DftManyDimBackend<Variant::v4, float, 3>;
template struct DftManyDimBackend<Variant::v4, double, 3>;
template struct DftManyDimBackend<Variant::v4, float, 4>;
template struct DftManyDimBackend<Variant::v4, double, 4>;
template struct DftManyDimBackend<Variant::v5, float, 3>;
template struct DftManyDimBackend<Variant::v5, double, 3>;
template struct DftManyDimBackend<Variant::v5, float, 4>;
template struct DftManyDimBackend<Variant::v5, double, 4>;
template struct DftManyDimBackend<Variant::v6, float, 3>;
template struct DftManyDimBackend<Variant::v6, double, 3>;
template struct DftManyDimBackend<Variant::v6, float, 4>;
template struct DftManyDimBackend<Variant::v6, double, 4>;

}  // namespace zor::dft
