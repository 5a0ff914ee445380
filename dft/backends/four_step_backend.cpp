#include "dft/backends/four_step_backend.h"

#include <algorithm>
#include <cmath>

#include "dft/backends/inner.h"
#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/compute/splits.h"
#include "dft/copy/movers.h"
#include "service/lock.h"
#include "service/memory.h"
#include "service/teams.h"

namespace zor::dft {
namespace {

template <class T>
constexpr std::int64_t group_of = sizeof(T) == 8 ? 4 : 8;

template <class T>
struct Cx {
  T re;
  T im;
};

// The arrivals at the barriers of every four-step team are counted under this lock.
constinit ServSpinLock sync_lock;

// One member of a team, and the barrier that it meets with the others: none in a team of one.
struct Member {
  TtlGroupBlock* sync;
  int thread;
  int team_size;

  void barrier() const {
    if (team_size > 1) zor_dft_md_barrier(sync, team_size, thread, sync_lock);
  }
};

// The inner descriptors, in the order of their release.
enum Inner { row, gather, block, gather_tail, block_tail, small, small_tail, inner_count };

template <class T>
struct DftFourStepChirpPlan {
  DftDescriptor* inner[inner_count];
  std::int64_t n;
  std::int64_t n2;
  std::int64_t n1;
  std::int64_t column_block;  // w: the columns of one thread's first pass
  Cx<T>* chirp[2];            // forward, backward
  std::int32_t commit_threads;
};

bool is_power_of_two_in(std::int64_t n, std::int64_t low, std::int64_t high) {
  return (n & (n - 1)) == 0 && n >= low && n <= high;
}

std::int64_t blocks_of(std::int64_t columns, std::int64_t group, std::int64_t threads) {
  const std::int64_t groups = (columns + group - 1) / group;
  return group * ((groups + threads - 1) / std::max<std::int64_t>(threads, 1));
}

template <class T>
void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftFourStepChirpPlan<T>*>(d->plan)) {
    for (DftDescriptor*& inner : plan->inner) zor_dft_inner_release(&inner);
    for (Cx<T>* table : plan->chirp) {
      if (table) zor_dft_free(table);
    }
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// The real cube root of a scale, which three chirp entries multiply into the scale once.
template <class T>
T cube_root(double scale) {
  const T s = static_cast<T>(scale);
  if (s > 0) return static_cast<T>(std::exp(std::log(static_cast<double>(s)) / 3));
  if (s == 0) return 0;
  return static_cast<T>(-std::exp(std::log(-static_cast<double>(s)) / 3));
}

// c[k] = u exp(sign i pi k^2 / N). Double precision forms the angle as ((k sign pi) k) / N;
// single precision reduces k^2 mod 2N in integers first, since its rounded angle would carry
// the error of an unreduced one.
template <class T>
void fill_chirp(Cx<T>* c, std::int64_t entries, std::int64_t n, double sign, double scale) {
  constexpr double pi = 3.141592653589793;
  const T u = cube_root<T>(scale);
  for (std::int64_t k = 0; k < entries; ++k) {
    if constexpr (sizeof(T) == 8) {
      const double theta =
          (static_cast<double>(k) * (sign * pi)) * static_cast<double>(k) / static_cast<double>(n);
      c[k] = {u * std::cos(theta), u * std::sin(theta)};
    } else {
      const std::int64_t r = k * k % (2 * n);
      const auto theta =
          static_cast<float>(sign * pi * static_cast<double>(r) / static_cast<double>(n));
      c[k] = {u * std::cos(theta), u * std::sin(theta)};
    }
  }
}

template <Variant V, class T>
DftStatus build_inner(DftFourStepChirpPlan<T>& plan, Inner which, const char* name,
                      std::int64_t length, std::int64_t transforms, std::int64_t stride_in,
                      std::int64_t stride_out, std::int64_t distance, std::int32_t placement,
                      DftExtMemContext* alloc_ctx) {
  DftInnerShape shape;
  shape.name = name;
  shape.length = static_cast<std::int32_t>(length);
  shape.transforms = static_cast<std::int32_t>(transforms);
  shape.stride_in = static_cast<std::int32_t>(stride_in);
  shape.stride_out = static_cast<std::int32_t>(stride_out);
  shape.distance_in = shape.distance_out = static_cast<std::int32_t>(distance);
  shape.placement = placement;
  shape.alloc_ctx = alloc_ctx;
  return zor_dft_inner_build(&plan.inner[which], V, sizeof(T) == 8 ? dft_double : dft_single,
                             dft_complex, shape);
}

template <Variant V, class T>
DftStatus build_plan(DftDescriptor* d, std::int64_t n, std::int64_t n1) {
  constexpr std::int64_t w = group_of<T>;
  auto* plan =
      static_cast<DftFourStepChirpPlan<T>*>(zor_dft_calloc(1, sizeof(DftFourStepChirpPlan<T>)));
  if (!plan) return dft_no_memory;
  d->plan = plan;
  const std::int64_t n2 = n / n1;
  plan->n = n;
  plan->n1 = n1;
  plan->n2 = n2;
  plan->commit_threads = d->threads;
  const std::size_t table_bytes = size_product(n1 + n2, sizeof(Cx<T>));
  for (const int direction : {0, 1}) {
    plan->chirp[direction] = static_cast<Cx<T>*>(zor_dft_alloc(table_bytes, 4096));
    if (!plan->chirp[direction]) return dft_no_memory;
    fill_chirp(plan->chirp[direction], n1 + n2, n, direction == 0 ? -1.0 : 1.0,
               direction == 0 ? d->user_scale_forward : d->user_scale_backward);
  }
  d->threads = static_cast<std::int32_t>(std::min<std::int64_t>(d->threads, (n2 + w - 1) / w));
  plan->column_block = blocks_of(n1, w, d->threads);
  const bool in_place = d->placement == dft_in_place;
  DftExtMemContext* ctx = d->alloc_ctx;
  DftStatus status = dft_ok;
  const auto make = [&](Inner which, const char* name, std::int64_t length, std::int64_t count,
                        std::int64_t stride_in, std::int64_t stride_out, std::int64_t distance,
                        std::int32_t placement) {
    if (status == dft_ok) {
      status = build_inner<V>(*plan, which, name, length, count, stride_in, stride_out, distance,
                              placement, ctx);
    }
  };
  if (n2 % 4096 == 0) {
    make(row, "1D_LRG|r\0", n2, 1, 1, 1, 0, dft_in_place);
  } else {
    const std::int64_t gathered = in_place ? plan->column_block : w;
    make(gather, "1D_LRG|ce", n2, w, n1, gathered, 1, dft_not_in_place);
    make(block, "1D_LRG|cb", n2, w, w, w, 1, dft_in_place);
    if (n1 % w != 0) {
      make(gather_tail, "1D_LRG|cte", n2, n1 % w, n1, gathered, 1, dft_not_in_place);
      make(block_tail, "1D_LRG|ctb", n2, n1 % w, w, w, 1, dft_in_place);
    }
  }
  const std::int64_t column_stride = is_power_of_two_in(n2, 64, 2048) ? w : n2;
  make(small, "1D_LRG|c\0", n1, w, column_stride, column_stride, 1, dft_in_place);
  if (n2 % w != 0) {
    make(small_tail, "1D_LRG|ct\0", n1, n2 % w, column_stride, column_stride, 1, dft_in_place);
  }
  return status;
}

template <class T>
struct Pass {
  const DftDescriptor* d;
  const DftFourStepChirpPlan<T>& plan;
  const Cx<T>* chirp;
  Cx<T>* in;
  Cx<T>* out;  // `in` itself in place
  bool in_place;
  bool forward;
  DftMover* move;
  const DftFourStepTwiddles<T>* twiddles;

  // count vectors of len items: item i of vector j from from + i stride + j distance to
  // to + i + j ld, or back.
  void copy_in(Cx<T>* to, std::ptrdiff_t ld, const Cx<T>* from, std::ptrdiff_t stride,
               std::ptrdiff_t distance, std::ptrdiff_t len, std::ptrdiff_t count) const {
    move(from, to, {len, count, stride, distance, 1, ld});
  }
  void copy_out(const Cx<T>* from, std::ptrdiff_t ld, Cx<T>* to, std::ptrdiff_t stride,
                std::ptrdiff_t distance, std::ptrdiff_t len, std::ptrdiff_t count) const {
    move(from, to, {len, count, 1, ld, stride, distance});
  }

  DftStatus run(Inner which, Cx<T>* from, Cx<T>* to) const {
    DftDescriptor* inner = plan.inner[which];
    return (forward ? inner->compute_forward : inner->compute_backward)(inner, from, to, nullptr,
                                                                        nullptr, 0);
  }

  // Row j1 of Z, or `count` columns from j1 with column j1 + a at frequency k2 at
  // block[a + k2 stride], times their twiddles.
  void twiddle_row(Cx<T>* line, std::int64_t j1) const {
    twiddles->row(&line->re, &chirp->re, j1, plan.n2);
  }
  void twiddle_columns(Cx<T>* block, std::int64_t stride, std::int64_t j1,
                       std::int64_t count) const {
    twiddles->columns(&block->re, stride, &chirp->re, j1, count, plan.n2);
  }
};

// The first pass of one thread: its columns f ... f + h - 1 into rows of Z, then the barriers
// of its route. false when a scratch block could not be had; the barriers are passed all the
// same.
template <class T>
bool first_pass(const Pass<T>& p, std::int64_t f, std::int64_t h, std::int64_t w,
                const Member& member, bool committed_in_place, DftFirstStatus& status) {
  constexpr std::int64_t g = group_of<T>;
  const auto& plan = p.plan;
  const std::int64_t n1 = plan.n1;
  const std::int64_t n2 = plan.n2;
  // Route A transforms whole rows; route B W columns at a time, which the gather descriptor
  // reads from the data and writes at the stride it was committed with: the column block of the
  // committing team in place, W otherwise.
  const bool rows = plan.inner[row] != nullptr;
  const bool indirect =
      is_power_of_two_in(n1, 64, 2048) ||
      (p.in_place ? !committed_in_place || w != plan.column_block : committed_in_place);
  // In place the rows are built in a block of the thread's own until every thread has read.
  DftScratch rows_block(h > 0 && p.in_place ? size_product(w, n2, sizeof(Cx<T>)) : 0);
  const bool needs_s = !rows && h > 0 && (!p.in_place || indirect);
  DftScratch columns(needs_s ? size_product(n2, g, sizeof(Cx<T>)) : 0);
  const bool failed = rows_block.failed() || columns.failed();
  auto* b = reinterpret_cast<Cx<T>*>(rows_block.get());
  auto* s = reinterpret_cast<Cx<T>*>(columns.get());
  for (std::int64_t i = 0; i < h && !failed; i += g) {
    const std::int64_t j1 = f + i;
    const std::int64_t count = std::min(g, h - i);
    if (rows) {
      Cx<T>* first = p.in_place ? b + i * n2 : p.out + j1 * n2;
      p.copy_in(first, n2, p.in + j1, n1, 1, n2, count);
      for (std::int64_t r = 0; r < count; ++r) {
        Cx<T>* line = first + r * n2;
        status.note(p.run(row, line, nullptr));
        p.twiddle_row(line, j1 + r);
      }
      continue;
    }
    const bool tail = count < g;
    // Column j1 + a at frequency k2 lands at target[a + k2 stride].
    Cx<T>* target = p.in_place ? b + i : s;
    const std::int64_t stride = p.in_place ? w : g;
    if (indirect) {
      p.copy_in(s, g, p.in + j1, 1, n1, count, n2);
      status.note(p.run(tail ? block_tail : block, s, nullptr));
      if (p.in_place) p.copy_out(s, g, target, 1, w, count, n2);
    } else {
      status.note(p.run(tail ? gather_tail : gather, p.in + j1, target));
    }
    p.twiddle_columns(target, stride, j1, count);
    if (!p.in_place) p.copy_in(p.out + j1 * n2, n2, s, g, 1, n2, count);
  }
  member.barrier();
  if (p.in_place) {
    for (std::int64_t i = 0; i < h && !failed; i += g) {
      const std::int64_t count = std::min(g, h - i);
      const Cx<T>* built = rows ? b + i * n2 : b + i;
      p.copy_in(p.in + (f + i) * n2, n2, built, rows ? 1 : w, rows ? n2 : 1, n2, count);
    }
    member.barrier();
  }
  return !failed;
}

// The second pass of one thread: its columns of Z, N1 points each at distance N2.
template <class T>
DftStatus second_pass(const Pass<T>& p, DftSlice share) {
  constexpr std::int64_t g = group_of<T>;
  const auto& plan = p.plan;
  const std::int64_t n1 = plan.n1;
  const std::int64_t n2 = plan.n2;
  const bool through_q = is_power_of_two_in(n2, 64, 2048);
  DftScratch q_block(through_q && share.count > 0 ? size_product(n1, g, sizeof(Cx<T>)) : 0);
  if (q_block.failed()) return dft_no_memory;
  auto* q = reinterpret_cast<Cx<T>*>(q_block.get());
  DftStatus status = dft_ok;
  for (std::int64_t k2 = share.first; k2 < share.first + share.count && status == dft_ok; k2 += g) {
    const std::int64_t count = std::min(g, share.first + share.count - k2);
    const Inner which = count < g ? small_tail : small;
    if (!plan.inner[which]) return dft_internal_error;
    if (through_q) {
      p.copy_in(q, g, p.out + k2, 1, n2, count, n1);
      status = p.run(which, q, nullptr);
      p.copy_out(q, g, p.out + k2, 1, n2, count, n1);
    } else {
      status = p.run(which, p.out + k2, nullptr);
    }
  }
  return status;
}

template <Variant V, class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  constexpr std::int64_t g = group_of<T>;
  const auto& plan = *static_cast<const DftFourStepChirpPlan<T>*>(d->plan);
  // The same array twice computes in place at the input offset; so does an output offset that
  // brings another array onto the input, since the effective addresses decide.
  auto* in = static_cast<Cx<T>*>(a1) + d->offset_in;
  auto* out = zor_dft_same_array(a1, a2) ? in : static_cast<Cx<T>*>(a2) + d->offset_out;
  const bool in_place = out == in;
  const Pass<T> p = {d,
                     plan,
                     plan.chirp[Forward ? 0 : 1],
                     in,
                     out,
                     in_place,
                     Forward,
                     dft_movers.of(V)->of(sizeof(Cx<T>)),
                     four_step_twiddles<T>.of(V)};
  DftFirstStatus status;
  // The team has at most the descriptor's threads, whatever the dynamic adjustment; the shares
  // follow the size that the runtime grants.
  const auto worker = [&](TtlGroupBlock* sync, int thread, int team_size) {
    const std::int64_t w = blocks_of(plan.n1, g, team_size);
    const std::int64_t f = thread * w;
    const std::int64_t h = std::max<std::int64_t>(std::min(w, plan.n1 - f), 0);
    if (!first_pass(p, f, h, w, {sync, thread, team_size}, d->placement == dft_in_place, status)) {
      status.note(dft_no_memory);
      return 0;
    }
    status.note(second_pass(p, zor_dft_thread_slice(plan.n2, team_size, thread, g)));
    return 0;
  };
  d->threading->parallel_syncable_dynamic_team(d->threads, worker);
  return status.get();
}

}  // namespace

std::int64_t zor_dft_four_step_split(std::int64_t n) {
  const auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
  if (n % 2 == 0) {
    std::int64_t n1 = root;
    while (n1 > 1 && n % n1 != 0) --n1;
    return n1;
  }
  std::int64_t a = root;
  std::int64_t b = 0;
  std::int64_t r = a * a - n;
  while (r != 0) {
    if (r < 0) {
      r += 2 * a + 1;
      ++a;
    } else {
      r -= 2 * b + 1;
      ++b;
    }
  }
  return a - b;
}

bool zor_dft_four_step_takes(const DftDescriptor* d, std::int64_t group) {
  // The cheap tests first: the split of a long prime takes as many steps as its length.
  if (zor_dft_sizing_only(d) || d->domain != dft_complex || d->storage_complex != dft_interleaved ||
      d->working_dims.count != 1 || d->transforms != 1 || (d->flags & dft_flag_four_step_inner)) {
    return false;
  }
  const DftDimRecord& r = d->working_dims.records[0];
  const auto n = static_cast<std::uint32_t>(r.n);
  if (r.step_in != 1 || r.step_out != 1 || n < 4096) return false;
  if ((n == 4096 || n == 8192 || n == 16384) && d->threads == 1) return false;
  const std::int64_t n1 = zor_dft_four_step_split(n);
  return n1 >= group && n / n1 >= group;
}

template <Variant V, class T>
DftStatus DftFourStepBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (!zor_dft_four_step_takes(d, group_of<T>)) return dft_declines;
  zor_dft_backend_take(record, d);
  const std::int64_t n = d->working_dims.records[0].n;
  const std::int32_t threads = d->threads;
  if (const DftStatus status = build_plan<V, T>(d, n, zor_dft_four_step_split(n));
      status != dft_ok) {
    release_plan<T>(d);
    // The records after this one plan for the team that it was offered, not its own.
    d->threads = threads;
    return status;
  }
  zor_dft_backend_install(d, compute<V, T, true>, compute<V, T, false>);
  // A four-step descriptor can serve a parent as a one-dimensional kernel.
  zor_dft_backend_serve_as_kernel(d);
  return dft_ok;
}

template <Variant V, class T>
DftStatus DftFourStepBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan<T>);
}

template struct DftFourStepBackend<Variant::v1, float>;
template struct DftFourStepBackend<Variant::v1, double>;
template struct DftFourStepBackend<Variant::v2, float>;
template struct DftFourStepBackend<Variant::v2, double>;
template struct DftFourStepBackend<Variant::v3, float>;
template struct DftFourStepBackend<Variant::v3, double>;
template struct DftFourStepBackend<Variant::v4, float>;
template struct DftFourStepBackend<Variant::v4, double>;
template struct DftFourStepBackend<Variant::v5, float>;
template struct DftFourStepBackend<Variant::v5, double>;
template struct DftFourStepBackend<Variant::v6, float>;
template struct DftFourStepBackend<Variant::v6, double>;

}  // namespace zor::dft
