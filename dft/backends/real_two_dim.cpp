#include "dft/backends/real_two_dim.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "dft/backends/inner.h"
#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/backends/real_md.h"
#include "dft/copy/movers.h"
#include "dft/interface/allocation.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// What the variants differ in: whether they take batches and scales other than 1.
template <Variant V>
constexpr bool takes_batches_and_scales = V == Variant::v1 || V == Variant::v2;

// Adjacent columns to one inner call: 32 bytes of complex values in each row.
template <class T>
constexpr int column_block = 32 / sizeof(T);

// The plan words, in the order in which they are built and torn down.
struct DftReal2dPlan {
  DftDescriptor* f1d;
  DftDescriptor* f2d;
  DftDescriptor* f2dt;
  DftDescriptor* b1d;
  DftDescriptor* b2d;
  DftDescriptor* b2dt;
};

void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftReal2dPlan*>(d->plan)) {
    zor_dft_inner_release_all(
        {&plan->f1d, &plan->f2d, &plan->f2dt, &plan->b1d, &plan->b2d, &plan->b2dt});
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// Every variant and precision of the backend has its own lock word for its barriers.
template <Variant V, class T>
ServSpinLock barrier_lock;

template <Variant V, class T>
DftStatus build_inner(DftDescriptor* d, DftReal2dPlan& plan) {
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  constexpr int block = column_block<T>;
  const std::int32_t precision = sizeof(T) == 8 ? dft_double : dft_single;
  struct Inner {
    DftDescriptor** word;
    char name[dft_name_bytes + 1];  // zero-filled: the name is read as ten bytes
    bool real;
    std::int32_t stride_in, stride_out, transforms, distance_in, distance_out, placement;
  };
  const std::int32_t outer = d->placement;
  const Inner inners[] = {
      {&plan.f1d, "2D_R|f1d", true, first.step_in, first.step_out, 1, 0, 0, outer},
      {&plan.f2d, "2D_R|f2d", false, second.step_out, second.step_out, block, first.step_out,
       first.step_out, dft_in_place},
      {&plan.f2dt, "2D_R|f2dt", false, 1, 1, 1, 0, 0, dft_in_place},
      {&plan.b1d, "2D_R|b1d", true, first.step_out, first.step_out, 1, 0, 0, dft_in_place},
      {&plan.b2d, "2D_R|b2d", false, second.step_in, second.step_out / 2, block, first.step_in,
       first.step_out, outer},
      {&plan.b2dt, "2D_R|b2dt", false, 1, 1, 1, 0, 0, dft_in_place},
  };
  for (const Inner& k : inners) {
    DftInnerShape shape;
    shape.name = k.name;
    shape.length = k.real ? first.n : second.n;
    shape.stride_in = k.stride_in;
    shape.stride_out = k.stride_out;
    shape.transforms = k.transforms;
    shape.distance_in = k.distance_in;
    shape.distance_out = k.distance_out;
    shape.placement = k.placement;
    shape.alloc_ctx = d->alloc_ctx;
    const bool forward = k.word == &plan.f2d || k.word == &plan.f2dt;
    if (!k.real) (forward ? shape.forward_scale_of : shape.backward_scale_of) = d;
    if (k.word == &plan.f1d) shape.storage_conjugate_even = dft_interleaved;
    if (k.word == &plan.b1d) {
      shape.storage_conjugate_even = dft_complex_real;
      shape.packed_format = dft_perm_format;
    }
    const DftStatus status =
        zor_dft_inner_build(k.word, V, precision, k.real ? dft_real : dft_complex, shape);
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

// One call's view of the data: lengths, strides and distances in elements of their side, the
// arrays with their offsets applied, T units throughout (a complex element is two).
template <class T>
struct Real2dRun {
  const DftReal2dPlan& plan;
  std::ptrdiff_t n0, n1, k;  // k = N0/2 + 1 columns of the half spectrum
  std::ptrdiff_t stride_in, stride_out, distance_in, distance_out, transforms;
  T* in;
  T* out;
  ServSpinLock& lock;
};

// The columns of one call that pass through a contiguous buffer: `count` columns of N1 complex
// values, a block of spare values after each so that no two start on the same cache sets.
template <class T>
struct ColumnBuffer {
  explicit ColumnBuffer(const Real2dRun<T>& run, std::ptrdiff_t count)
      : leading(run.n1 + column_block<T>), scratch(size_product(count, leading, 2 * sizeof(T))) {}
  T* column(std::ptrdiff_t c) const {
    return reinterpret_cast<T*>(scratch.get()) + 2 * c * leading;
  }
  std::ptrdiff_t leading;
  DftScratch scratch;
};

// `rewritten` when the columns are scattered back to where they were gathered from.
template <class T>
void gather(const ColumnBuffer<T>& buffer, const T* from, std::ptrdiff_t stride,
            std::ptrdiff_t count, std::ptrdiff_t n, bool rewritten) {
  dft_movers->of(2 * sizeof(T))(from, buffer.column(0),
                                {n, count, stride, 1, 1, buffer.leading, rewritten});
}

template <class T>
void scatter(const ColumnBuffer<T>& buffer, T* to, std::ptrdiff_t stride, std::ptrdiff_t count,
             std::ptrdiff_t n) {
  dft_movers->of(2 * sizeof(T))(buffer.column(0), to, {n, count, 1, buffer.leading, stride, 1});
}

// ---- Forward: rows, then columns in place on the spectrum.

template <class T>
struct Forward {
  const Real2dRun<T>& r;
  DftMemberStatus& o;

  void row(std::ptrdiff_t t, std::ptrdiff_t j) const {
    if (!o.ok()) return;
    o.note(zor_dft_inner_compute(r.plan.f1d, true, r.in + t * r.distance_in + j * r.stride_in,
                                 r.out + 2 * (t * r.distance_out + j * r.stride_out)));
  }
  void group(std::ptrdiff_t t, std::ptrdiff_t col) const {
    if (o.ok())
      o.note(
          zor_dft_inner_compute(r.plan.f2d, true, r.out + 2 * (t * r.distance_out + col), nullptr));
  }
  // Columns [first, K) of transform t through the buffer.
  void leftover(std::ptrdiff_t t, std::ptrdiff_t first, const ColumnBuffer<T>& buffer) const {
    if (!o.ok()) return;
    const std::ptrdiff_t count = r.k - first;
    T* columns = r.out + 2 * (t * r.distance_out + first);
    gather(buffer, columns, r.stride_out, count, r.n1, true);
    for (std::ptrdiff_t c = 0; c < count && o.ok(); ++c) {
      o.note(zor_dft_inner_compute(r.plan.f2dt, true, buffer.column(c), nullptr));
    }
    if (o.ok()) scatter(buffer, columns, r.stride_out, count, r.n1);
  }
  void leftover(std::ptrdiff_t t, std::ptrdiff_t first) const {
    if (!o.ok()) return;
    const ColumnBuffer<T> buffer(r, r.k - first);
    if (buffer.scratch.failed()) return o.note(dft_no_memory);
    leftover(t, first, buffer);
  }
};

template <class T>
DftStatus forward_worker(const Real2dRun<T>& r, TtlGroupBlock* sync, int member, int team) {
  constexpr int block = column_block<T>;
  DftMemberStatus o;
  const Forward<T> f{r, o};
  const std::ptrdiff_t left = r.k % block;
  if (r.transforms == 1) {
    const DftSlice rows = zor_dft_thread_slice(r.n1, team, member, 1);
    for (std::ptrdiff_t j = rows.first; j < rows.first + rows.count; ++j) f.row(0, j);
    if (team > 1) zor_dft_md_barrier(sync, team, member, r.lock);
    const DftSlice columns = zor_dft_balanced_block_slice(r.k, team, member, block);
    const std::ptrdiff_t end = columns.first + columns.count;
    std::ptrdiff_t col = columns.first;
    for (; col + block <= end; col += block) f.group(0, col);
    if (col < end) f.leftover(0, col);
  } else if (r.transforms >= team) {
    const ColumnBuffer<T> buffer(r, left);
    if (buffer.scratch.failed()) return dft_no_memory;
    const DftSlice share = zor_dft_balanced_slice(r.transforms, team, member);
    for (std::ptrdiff_t t = share.first; t < share.first + share.count; ++t) {
      for (std::ptrdiff_t j = 0; j < r.n1; ++j) f.row(t, j);
      std::ptrdiff_t col = 0;
      for (; col + block <= r.k; col += block) f.group(t, col);
      if (left != 0) f.leftover(t, col, buffer);
    }
  } else {
    const DftSlice rows = zor_dft_thread_slice(r.transforms * r.n1, team, member, 1);
    for (std::ptrdiff_t q = rows.first; q < rows.first + rows.count; ++q) {
      f.row(q / r.n1, q % r.n1);
    }
    zor_dft_md_barrier(sync, team, member, r.lock);
    const std::ptrdiff_t padded = r.k + (left == 0 ? 0 : block - left);
    const DftSlice columns =
        zor_dft_balanced_block_slice(r.transforms * padded, team, member, block);
    for (std::ptrdiff_t g = columns.first; g < columns.first + columns.count; g += block) {
      const std::ptrdiff_t t = g / padded;
      const std::ptrdiff_t col = g % padded;
      if (col + block > r.k) {
        f.leftover(t, col);
      } else {
        f.group(t, col);
      }
    }
  }
  return o.status;
}

// ---- Backward: columns from the spectrum into the real rows, then the rows in place.

template <class T>
struct Backward {
  const Real2dRun<T>& r;
  DftMemberStatus& o;
  // Rows an odd number of reals apart hold no complex elements where the block descriptor would
  // write them: every block of columns then passes through a buffer of the member's own.
  const ColumnBuffer<T>* staging;

  const T* spectrum(std::ptrdiff_t t, std::ptrdiff_t col) const {
    return r.in + 2 * (t * r.distance_in + col);
  }
  T* rows(std::ptrdiff_t t) const { return r.out + t * r.distance_out; }

  // Columns [first, first + count) through `buffer`; the last `kept` of them stay there.
  void through(std::ptrdiff_t t, std::ptrdiff_t first, std::ptrdiff_t count, std::ptrdiff_t kept,
               const ColumnBuffer<T>& buffer) const {
    if (!o.ok()) return;
    gather(buffer, spectrum(t, first), r.stride_in, count, r.n1, false);
    for (std::ptrdiff_t c = 0; c < count && o.ok(); ++c) {
      o.note(zor_dft_inner_compute(r.plan.b2dt, false, buffer.column(c), nullptr));
    }
    if (o.ok()) {
      zor_dft_pairs_to_rows(buffer.column(0), rows(t) + 2 * first,
                            {r.n1, count - kept, 1, buffer.leading, r.stride_out, 2});
    }
  }
  void group(std::ptrdiff_t t, std::ptrdiff_t col) const {
    if (staging) return through(t, col, column_block<T>, 0, *staging);
    if (o.ok()) {
      o.note(zor_dft_inner_compute(r.plan.b2d, false, const_cast<T*>(spectrum(t, col)),
                                   rows(t) + 2 * col));
    }
  }
  // The last columns, from `first`: all but the Nyquist column go to their rows.
  void leftover(std::ptrdiff_t t, std::ptrdiff_t first, const ColumnBuffer<T>& buffer) const {
    through(t, first, r.k - first, 1, buffer);
  }
  // The real parts of the Nyquist column, the last in the buffer, into each row's second real,
  // over the imaginary part of column 0, which is zero in exact arithmetic.
  void nyquist(std::ptrdiff_t t, std::ptrdiff_t first, const ColumnBuffer<T>& buffer) const {
    if (!o.ok()) return;
    const T* column = buffer.column(r.k - 1 - first);
    T* to = rows(t) + 1;
    for (std::ptrdiff_t j = 0; j < r.n1; ++j) to[j * r.stride_out] = column[2 * j];
  }
  void row(std::ptrdiff_t t, std::ptrdiff_t j) const {
    if (o.ok())
      o.note(zor_dft_inner_compute(r.plan.b1d, false, rows(t) + j * r.stride_out, nullptr));
  }
};

template <class T>
DftStatus backward_worker(const Real2dRun<T>& r, TtlGroupBlock* sync, int member, int team) {
  constexpr int block = column_block<T>;
  DftMemberStatus o;
  const bool staged = r.stride_out % 2 != 0;
  const ColumnBuffer<T> staging(r, staged ? block : 0);
  if (staging.scratch.failed()) o.note(dft_no_memory);
  const Backward<T> b{r, o, staged ? &staging : nullptr};
  const std::ptrdiff_t left = (r.k - 1) % block + 1;  // 1 to block, the Nyquist column among them
  const std::ptrdiff_t grouped = r.k - left;
  const auto barrier = [&] {
    if (team > 1) zor_dft_md_barrier(sync, team, member, r.lock);
  };
  if (r.transforms == 1) {
    const DftSlice columns = zor_dft_balanced_block_slice(grouped, team, member, block);
    for (std::ptrdiff_t col = columns.first; col < columns.first + columns.count; col += block) {
      b.group(0, col);
    }
    if (member == 0 && o.ok()) {
      const ColumnBuffer<T> buffer(r, left);
      if (buffer.scratch.failed()) o.note(dft_no_memory);
      b.leftover(0, grouped, buffer);
      b.nyquist(0, grouped, buffer);
    }
    barrier();
    const DftSlice rows = zor_dft_thread_slice(r.n1, team, member, 1);
    for (std::ptrdiff_t j = rows.first; j < rows.first + rows.count; ++j) b.row(0, j);
  } else if (r.transforms >= team) {
    const ColumnBuffer<T> buffer(r, left);
    if (buffer.scratch.failed()) return dft_no_memory;
    const DftSlice share = zor_dft_balanced_slice(r.transforms, team, member);
    for (std::ptrdiff_t t = share.first; t < share.first + share.count; ++t) {
      for (std::ptrdiff_t col = 0; col < grouped; col += block) b.group(t, col);
      b.leftover(t, grouped, buffer);
      b.nyquist(t, grouped, buffer);
      for (std::ptrdiff_t j = 0; j < r.n1; ++j) b.row(t, j);
    }
  } else {
    // A member's share is at most one transform's blocks, so it meets at most one leftover.
    const std::ptrdiff_t padded = grouped + block;
    const DftSlice columns =
        zor_dft_balanced_block_slice(r.transforms * padded, team, member, block);
    std::ptrdiff_t kept = -1;
    std::optional<ColumnBuffer<T>> buffer;
    for (std::ptrdiff_t g = columns.first; g < columns.first + columns.count; g += block) {
      const std::ptrdiff_t t = g / padded;
      const std::ptrdiff_t col = g % padded;
      if (col + block < r.k) {
        b.group(t, col);
      } else if (o.ok()) {
        buffer.emplace(r, left);
        if (buffer->scratch.failed()) o.note(dft_no_memory);
        b.leftover(t, grouped, *buffer);
        kept = t;
      }
    }
    // Every column 0 is in its rows now, whichever member ran it; the Nyquist values go over
    // its imaginary parts.
    barrier();
    if (kept >= 0) b.nyquist(kept, grouped, *buffer);
    barrier();
    const DftSlice rows = zor_dft_thread_slice(r.transforms * r.n1, team, member, 1);
    for (std::ptrdiff_t q = rows.first; q < rows.first + rows.count; ++q) {
      b.row(q / r.n1, q % r.n1);
    }
  }
  return o.status;
}

// An in-place real transform keeps each spectrum row over its real row: the real stride and
// distance must be twice the complex ones. The commit takes the pairing of either direction,
// which the other cannot compute.
bool pairs_for(const DftDescriptor* d, bool forward) {
  const auto twice = [](std::int32_t real, std::int32_t complex) {
    return static_cast<std::uint32_t>(real) == 2u * static_cast<std::uint32_t>(complex);
  };
  const DftDimRecord& second = d->working_dims.records[1];
  const DftDimRecord& batch = d->working_batch.records[0];
  if (forward) {
    return twice(second.step_in, second.step_out) &&
           (batch.n <= 1 || twice(batch.step_in, batch.step_out));
  }
  return twice(second.step_out, second.step_in) &&
         (batch.n <= 1 || twice(batch.step_out, batch.step_in));
}

template <Variant V, class T, bool IsForward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  const DftDimRecord& batch = d->working_batch.records[0];
  const bool in_place = d->placement == dft_in_place;
  if (in_place && !pairs_for(d, IsForward)) return dft_inconsistent_configuration;
  // Backward, each real row takes N0 reals: closer rows would overwrite one another.
  if (!IsForward && std::abs(std::int64_t{second.step_out}) < first.n) {
    return dft_inconsistent_configuration;
  }
  const std::ptrdiff_t in_scale = IsForward ? 1 : 2;
  const std::ptrdiff_t out_scale = IsForward ? 2 : 1;
  T* x = static_cast<T*>(a1) + in_scale * std::ptrdiff_t{d->offset_in};
  T* y = in_place ? x : static_cast<T*>(a2) + out_scale * std::ptrdiff_t{d->offset_out};
  const Real2dRun<T> run = {*static_cast<const DftReal2dPlan*>(d->plan),
                            first.n,
                            second.n,
                            first.n / 2 + 1,
                            second.step_in,
                            second.step_out,
                            batch.step_in,
                            batch.step_out,
                            batch.n,
                            x,
                            y,
                            barrier_lock<V, T>};
  const auto worker = [&](TtlGroupBlock* sync, int member, int team) -> int {
    return IsForward ? forward_worker(run, sync, member, team)
                     : backward_worker(run, sync, member, team);
  };
  return static_cast<DftStatus>(d->threading->parallel_syncable_team(d->threads, worker));
}

bool accepts(const DftDescriptor* d, bool batches_and_scales) {
  if (d->domain != dft_real || d->storage_conjugate_even != dft_interleaved) return false;
  if (!batches_and_scales && (d->user_scale_forward != 1.0 || d->user_scale_backward != 1.0)) {
    return false;
  }
  if (d->working_dims.count != 2) return false;
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  const DftDimRecord& batch = d->working_batch.records[0];
  if (batches_and_scales) {
    if (batch.n != 1 && (batch.step_in < second.step_in || batch.step_out < second.step_out)) {
      return false;
    }
  } else if (batch.n != 1) {
    return false;
  }
  if (first.step_in != 1 || first.step_out != 1) return false;
  const auto n0 = static_cast<std::uint32_t>(first.n);
  const auto n1 = static_cast<std::uint32_t>(second.n);
  if (n0 < 16 || n1 < 16 || n0 % 2 != 0) return false;
  // Compared unsigned, so that a negative stride passes every lower bound.
  const auto is1 = static_cast<std::uint32_t>(second.step_in);
  const auto os1 = static_cast<std::uint32_t>(second.step_out);
  const std::uint32_t k = n0 / 2 + 1;
  return (is1 >= n0 && os1 >= k) || (os1 >= n0 && os1 % 2 == 0 && is1 >= k);
}

}  // namespace

std::int32_t zor_dft_real_two_dim_threads(const DftDescriptor* d, std::int64_t real_bytes,
                                          int block) {
  const std::int64_t n0 = d->working_dims.records[0].n;
  const std::int64_t n1 = d->working_dims.records[1].n;
  const std::int64_t count = d->working_batch.records[0].n;
  const TtlInterfaceTable& t = *d->threading;
  const std::int64_t cores = t.get_cores_per_package();
  const std::int64_t level1 = t.cache_size(1);
  std::int64_t work = std::min(n1, n0 / (2 * block) + 1) * count;
  std::int64_t bytes = count * n0 * n1 * real_bytes;
  if (d->placement != dft_in_place) bytes *= 2;
  if (bytes <= cores * level1 / 2) work = std::min(work, cores);
  if (bytes <= level1 / 2) work = 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(work, d->threads));
}

template <Variant V, class T>
DftStatus DftRealTwoDimBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (!accepts(d, takes_batches_and_scales<V>)) return dft_declines;
  // Output rows that overlap in either direction leave no result defined.
  const DftDimRecord& first = d->working_dims.records[0];
  if (std::abs(std::int64_t{d->working_dims.records[1].step_out}) < first.n / 2 + 1) {
    return dft_inconsistent_configuration;
  }
  const auto build = [d](DftReal2dPlan& plan) {
    d->threads = zor_dft_real_two_dim_threads(d, sizeof(T), column_block<T>);
    return build_inner<V, T>(d, plan);
  };
  return zor_dft_md_commit<DftReal2dPlan>(record, d, build, release_plan, compute<V, T, true>,
                                          compute<V, T, false>);
}

template <Variant V, class T>
DftStatus DftRealTwoDimBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan);
}

template struct DftRealTwoDimBackend<Variant::v1, float>;
template struct DftRealTwoDimBackend<Variant::v1, double>;
template struct DftRealTwoDimBackend<Variant::v2, float>;
template struct DftRealTwoDimBackend<Variant::v2, double>;
template struct DftRealTwoDimBackend<Variant::v3, float>;
template struct DftRealTwoDimBackend<Variant::v3, double>;
template struct DftRealTwoDimBackend<Variant::v4, float>;
template struct DftRealTwoDimBackend<Variant::v4, double>;
template struct DftRealTwoDimBackend<Variant::v5, float>;
template struct DftRealTwoDimBackend<Variant::v5, double>;
template struct DftRealTwoDimBackend<Variant::v6, float>;
template struct DftRealTwoDimBackend<Variant::v6, double>;

}  // namespace zor::dft
