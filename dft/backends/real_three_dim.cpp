#include "dft/backends/real_three_dim.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "dft/backends/inner.h"
#include "dft/backends/md_team.h"
#include "dft/backends/mixed_radix.h"
#include "dft/backends/protocol.h"
#include "dft/backends/real_md.h"
#include "dft/interface/allocation.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// What the variants differ in: batches, odd first lengths and volume-apart layouts (AVX-512 and
// AVX2), and whether depth columns go eight to a call (not on SSE).
template <Variant V>
constexpr bool wide = V == Variant::v1 || V == Variant::v2;
template <Variant V>
constexpr bool batches_depth = V <= Variant::v3;

// Columns to a call of a plane's column descriptor (64 bytes of a row), and depth columns to a
// gathered block (128 bytes of a depth index).
template <class T>
constexpr int plane_block = md_column_block<T>;
template <class T>
constexpr int depth_block = md_gather_block<T>;

struct DftReal3dPlan {
  DftDescriptor* f1d;
  DftDescriptor* f2d;
  DftDescriptor* f2dt;
  DftDescriptor* f3d;
  DftDescriptor* f3db;
  DftDescriptor* b1d;
  DftDescriptor* b2d;
  DftDescriptor* b2dt;
  DftDescriptor* b2db;
  DftDescriptor* b2doo;
  DftDescriptor* b3d;
  DftDescriptor* b3db;
  DftDescriptor* b3dt;
  std::int32_t depth_batch8;
  // In 64 bits, so that no size truncates.
  std::int64_t in_plane_bytes;
  std::int64_t out_plane_bytes;
  std::int64_t in_span_bytes;
  std::int64_t cache_bytes;
};

void release_plan(DftDescriptor* d) {
  if (auto* p = static_cast<DftReal3dPlan*>(d->plan)) {
    zor_dft_inner_release_all({&p->f1d, &p->f2d, &p->f2dt, &p->f3db, &p->f3d, &p->b1d, &p->b2d,
                               &p->b2doo, &p->b2db, &p->b2dt, &p->b3d, &p->b3db, &p->b3dt});
    zor_dft_free(p);
  }
  d->plan = nullptr;
}

template <Variant V, class T>
ServSpinLock barrier_lock;

// The working lengths and strides, in elements of their side.
struct Shape {
  std::ptrdiff_t n1, n2, n3, h, k;
  std::ptrdiff_t is2, os2, is3, os3;
  std::ptrdiff_t m, idist, odist;
};

Shape shape_of(const DftDescriptor* d) {
  const DftDimRecord* r = d->working_dims.records;
  const DftDimRecord& batch = d->working_batch.records[0];
  return {r[0].n,        r[1].n,       r[2].n,        r[0].n / 2, r[0].n / 2 + 1, r[1].step_in,
          r[1].step_out, r[2].step_in, r[2].step_out, batch.n,    batch.step_in,  batch.step_out};
}

template <Variant V, class T>
DftStatus build_plan(DftDescriptor* d, DftReal3dPlan& built) {
  DftReal3dPlan* const plan = &built;
  const Shape s = shape_of(d);
  plan->depth_batch8 = batches_depth<V> && zor_dft_real_three_dim_batchable(s.n3, V);
  const bool odd = s.n1 % 2 != 0;
  const bool staged = odd || s.os2 % 2 != 0;
  const auto n32 = [](std::ptrdiff_t v) { return static_cast<std::int32_t>(v); };
  struct Inner {
    DftDescriptor** word;
    char name[dft_name_bytes + 1];  // zero-filled: the name is read as ten bytes
    bool real, built;
    std::int32_t length, stride, transforms, distance, placement;
    int scale;  // 1 forward, 2 backward, 0 none
  };
  const std::int32_t outer = d->placement;
  const Inner inners[] = {
      {&plan->f1d, "3D_R|f1d", true, true, n32(s.n1), 1, 1, 0, outer, 0},
      {&plan->f2d, "3D_R|f2d", false, true, n32(s.n2), n32(s.os2), plane_block<T>, 1, dft_in_place,
       0},
      {&plan->f2dt, "3D_R|f2dt", false, s.k % plane_block<T> != 0, n32(s.n2), n32(s.os2),
       n32(s.k % plane_block<T>), 1, dft_in_place, 0},
      {&plan->f3d, "3D_R|f3d", false, true, n32(s.n3), 1, 1, 0, dft_in_place, 1},
      {&plan->f3db, "3D_R|f3db", false, plan->depth_batch8 != 0, n32(s.n3), depth_block<T>,
       depth_block<T>, 1, dft_in_place, 1},
      {&plan->b1d, "3D_R|b1d", true, true, n32(s.n1), 1, 1, 0, dft_in_place, 0},
      {&plan->b2d, "3D_R|b2d", false, true, n32(s.n2), staged ? plane_block<T> : n32(s.os2 / 2),
       plane_block<T>, 1, dft_in_place, 0},
      {&plan->b2doo, "3D_R|b2doo", false, odd, n32(s.n2), plane_block<T>, 1, 1, dft_in_place, 0},
      {&plan->b2dt, "3D_R|b2dt", false, !staged && s.h % plane_block<T> != 0, n32(s.n2),
       n32(s.os2 / 2), n32(s.h % plane_block<T>), 1, dft_in_place, 0},
      {&plan->b2db, "3D_R|b2db", false, true, n32(s.n2), 1, 1, 0, dft_in_place, 0},
      {&plan->b3d, "3D_R|b3d", false, true, n32(s.n3), 1, 1, 0, dft_in_place, 2},
      {&plan->b3db, "3D_R|b3db", false, plan->depth_batch8 != 0, n32(s.n3), depth_block<T>,
       depth_block<T>, 1, dft_in_place, 2},
      {&plan->b3dt, "3D_R|b3dt", false, true, n32(s.n3), 1, 1, 0, dft_not_in_place, 2},
  };
  for (const Inner& k : inners) {
    if (!k.built) continue;
    DftInnerShape shape;
    shape.name = k.name;
    shape.length = k.length;
    shape.stride_in = shape.stride_out = k.stride;
    shape.transforms = k.transforms;
    shape.distance_in = shape.distance_out = k.distance;
    shape.placement = k.placement;
    if (k.scale == 1) shape.forward_scale_of = d;
    if (k.scale == 2) shape.backward_scale_of = d;
    if (k.word == &plan->f1d) shape.storage_conjugate_even = dft_interleaved;
    if (k.word == &plan->b1d) {
      shape.storage_conjugate_even = dft_complex_real;
      shape.packed_format = dft_perm_format;
    }
    const DftStatus status =
        zor_dft_inner_build(k.word, V, sizeof(T) == 8 ? dft_double : dft_single,
                            k.real ? dft_real : dft_complex, shape);
    if (status != dft_ok) return status;
  }
  d->threads = static_cast<std::int32_t>(
      std::min<std::int64_t>(d->threads, std::max(s.n2, s.n3) * std::int64_t{s.m}));
  const std::int64_t sides = d->placement == dft_in_place ? 1 : 2;
  constexpr std::int64_t real = sizeof(T);
  plan->in_plane_bytes = sides * real * s.n2 * s.is2;
  plan->out_plane_bytes = sides * real * s.n2 * s.os2;
  plan->in_span_bytes = real * s.n3 * s.is3;
  // A cache of no known size plans as if there were none.
  plan->cache_bytes = std::max<std::int64_t>(d->threading->cache_size(0), 0);
  return dft_ok;
}

// What a call of either direction reads: the plan, the shape, the arrays with their offsets
// applied (T units, a complex element two of them), the team's records and lock.
template <class T>
struct Run {
  const DftReal3dPlan& plan;
  Shape s;
  T* in;
  T* out;
  TtlGroupBlock* groups;  // one record for each group of the plane pass
  int records;            // the requested team size, at least the number of groups
  T* spill;               // backward: each plane's Nyquist column, N2 values a plane
  ServSpinLock& lock;
  const DftDescriptor* d;
};

// Thread groups for the planes, and whether whole transforms go to single threads.
struct Schedule {
  bool whole;
  std::int64_t group;
};

template <class T>
Schedule schedule_of(const Run<T>& r, int team, std::int64_t plane_bytes) {
  const std::int64_t cache = r.plan.cache_bytes;
  std::int64_t reach = 0;
  if (cache != 0) {
    const std::int64_t cores = std::max(r.d->threading->get_cores_per_package(), 1);
    reach = (team + cores - 1) / cores * cache;
  }
  const bool whole = reach != 0 && r.plan.in_span_bytes > 0 &&
                     reach / team / r.plan.in_span_bytes != 0 && r.s.m >= team;
  std::int64_t group = team / (r.s.m * r.s.n3);
  if (reach != 0) group = std::max(group, (plane_bytes * team + reach - 1) / reach);
  return {whole, std::min<std::int64_t>(group, team)};
}

// The planes of the shared plane pass, plane(t, k3, place) for each of the member's planes in
// order: by groups of `group` members meeting at their group's record, else one to a member. A
// member that failed before computes nothing, but still meets its group at every plane.
template <class T, class Plane>
DftStatus plane_pass(const Run<T>& r, std::int64_t group, int member, int team, DftMemberStatus& o,
                     const Plane& plane) {
  const std::ptrdiff_t planes = r.s.m * r.s.n3;
  if (group >= 2) {
    const int g = static_cast<int>(member / group);
    const int groups = static_cast<int>(
        std::min<std::int64_t>(std::max<std::int64_t>(team / group, 1), r.records));
    if (g >= planes || g >= groups) return o.status;
    const TtlGroupPlace place = {r.groups + g, groups, g, static_cast<int>(group),
                                 static_cast<int>(member % group)};
    const DftSlice share = zor_dft_thread_slice(planes, groups, g, 1);
    o.status = zor_dft_md_run_share(
        share, place, r.lock,
        [&](std::ptrdiff_t p) { return plane(p / r.s.n3, p % r.s.n3, place); }, o.status);
    return o.status;
  }
  const TtlGroupPlace alone = {nullptr, 1, 0, 1, 0};
  const DftSlice share = zor_dft_thread_slice(planes, team, member, 1);
  for (std::ptrdiff_t p = share.first; p < share.first + share.count && o.ok(); ++p) {
    o.note(plane(p / r.s.n3, p % r.s.n3, alone));
  }
  return o.status;
}

// ---- Forward.

template <class T>
struct Forward {
  const Run<T>& r;

  const T* plane_in(std::ptrdiff_t t, std::ptrdiff_t k3) const {
    return r.in + t * r.s.idist + k3 * r.s.is3;
  }
  T* plane_out(std::ptrdiff_t t, std::ptrdiff_t k3) const {
    return r.out + 2 * (t * r.s.odist + k3 * r.s.os3);
  }
  T* depth_row(std::ptrdiff_t t, std::ptrdiff_t k2) const {
    return r.out + 2 * (t * r.s.odist + k2 * r.s.os2);
  }

  // Rows, then columns of one plane, by the members of a group.
  DftStatus plane(std::ptrdiff_t t, std::ptrdiff_t k3, const TtlGroupPlace& place) const {
    const Shape& s = r.s;
    const T* x = plane_in(t, k3);
    T* y = plane_out(t, k3);
    const int members = place.group_size, member = place.index_in_group;
    DftStatus status = dft_ok;
    const DftSlice rows = zor_dft_thread_slice(s.n2, members, member, 1);
    for (std::ptrdiff_t j = rows.first; j < rows.first + rows.count && status == dft_ok; ++j) {
      status =
          zor_dft_inner_compute(r.plan.f1d, true, const_cast<T*>(x + j * s.is2), y + 2 * j * s.os2);
    }
    if (members > 1) zor_dft_md_barrier(place.block, members, member, r.lock);
    if (status != dft_ok) return status;
    const DftSlice columns = zor_dft_thread_slice(s.k, members, member, plane_block<T>);
    const std::ptrdiff_t end = columns.first + columns.count;
    std::ptrdiff_t col = columns.first;
    for (; col + plane_block<T> <= end; col += plane_block<T>) {
      if (const DftStatus c = zor_dft_inner_compute(r.plan.f2d, true, y + 2 * col); c != dft_ok)
        return c;
    }
    return col < end ? zor_dft_inner_compute(r.plan.f2dt, true, y + 2 * col) : dft_ok;
  }

  // Columns [c0, c1) along the third dimension from `base`.
  DftStatus depth(T* base, std::ptrdiff_t c0, std::ptrdiff_t c1) const {
    const DftMdLines lines = {r.plan.f3d, r.plan.f3db, r.plan.depth_batch8};
    return zor_dft_md_gathered_pass(lines, r.s.n3, r.s.os3, true, c0, c1, base, *dft_movers);
  }
};

template <class T>
DftStatus forward_worker(const Run<T>& r, TtlGroupBlock* sync, int member, int team) {
  const Shape& s = r.s;
  const Forward<T> f{r};
  DftMemberStatus o;
  const TtlGroupPlace alone = {nullptr, 1, 0, 1, 0};
  const Schedule plan = schedule_of(r, team, r.plan.in_plane_bytes);
  const auto barrier = [&] {
    if (team > 1) zor_dft_md_barrier(sync, team, member, r.lock);
  };
  if (plan.whole) {
    const std::ptrdiff_t each = s.m / team;
    for (std::ptrdiff_t t = member * each; t < (member + 1) * each && o.ok(); ++t) {
      for (std::ptrdiff_t k3 = 0; k3 < s.n3 && o.ok(); ++k3) o.note(f.plane(t, k3, alone));
      for (std::ptrdiff_t k2 = 0; k2 < s.n2 && o.ok(); ++k2) {
        o.note(f.depth(f.depth_row(t, k2), 0, s.k));
      }
    }
    const std::ptrdiff_t left = s.m - each * team, t0 = each * team;
    if (left == 0) return o.status;
    const DftSlice planes = zor_dft_balanced_slice(left * s.n3, team, member);
    for (std::ptrdiff_t p = planes.first; p < planes.first + planes.count && o.ok(); ++p) {
      o.note(f.plane(t0 + p / s.n3, p % s.n3, alone));
    }
    barrier();
    const DftSlice rows = zor_dft_balanced_slice(left * s.n2, team, member);
    for (std::ptrdiff_t q = rows.first; q < rows.first + rows.count && o.ok(); ++q) {
      o.note(f.depth(f.depth_row(t0 + q / s.n2, q % s.n2), 0, s.k));
    }
    return o.status;
  }
  plane_pass(r, plan.group, member, team, o,
             [&](std::ptrdiff_t t, std::ptrdiff_t k3, const TtlGroupPlace& place) {
               return f.plane(t, k3, place);
             });
  barrier();
  if (!o.ok()) return o.status;
  if (s.m > 1) {
    const DftSlice rows = zor_dft_thread_slice(s.m * s.n2, team, member, 1);
    for (std::ptrdiff_t q = rows.first; q < rows.first + rows.count && o.ok(); ++q) {
      o.note(f.depth(f.depth_row(q / s.n2, q % s.n2), 0, s.k));
    }
    return o.status;
  }
  const std::ptrdiff_t sharing = team / s.n2;
  if (sharing >= 2) {
    const std::ptrdiff_t k2 = member / sharing;
    if (k2 >= s.n2) return dft_ok;
    const DftSlice columns = zor_dft_balanced_block_slice(s.k, static_cast<int>(sharing),
                                                          member % sharing, depth_block<T>);
    return f.depth(f.depth_row(0, k2), columns.first, columns.first + columns.count);
  }
  if (s.os2 == s.k) {
    // Depth rows back to back: one range of N2 x K columns.
    const DftSlice columns = zor_dft_balanced_block_slice(s.n2 * s.k, team, member, depth_block<T>);
    return f.depth(r.out, columns.first, columns.first + columns.count);
  }
  const DftSlice rows = zor_dft_thread_slice(s.n2, team, member, 1);
  for (std::ptrdiff_t k2 = rows.first; k2 < rows.first + rows.count && o.ok(); ++k2) {
    o.note(f.depth(f.depth_row(0, k2), 0, s.k));
  }
  return o.status;
}

// ---- Backward.

// A member's block buffer: a block of depth columns, then as many spill slots, each column padded
// by 64 bytes.
template <class T>
struct BlockBuffer {
  std::ptrdiff_t ld;
  T* work;
  T* slot(std::ptrdiff_t s) const { return work + 2 * (depth_block<T> + s) * ld; }
};

template <class T>
struct Backward {
  const Run<T>& r;

  const T* depth_in(std::ptrdiff_t t, std::ptrdiff_t k2) const {
    return r.in + 2 * (t * r.s.idist + k2 * r.s.is2);
  }
  T* depth_out(std::ptrdiff_t t, std::ptrdiff_t k2) const {
    return r.out + t * r.s.odist + k2 * r.s.os2;
  }
  T* plane_out(std::ptrdiff_t t, std::ptrdiff_t k3) const {
    return r.out + t * r.s.odist + k3 * r.s.os3;
  }
  T* spill_row(std::ptrdiff_t t, std::ptrdiff_t k3) const {
    return r.spill + 2 * (t * r.s.n3 + k3) * r.s.n2;
  }

  // Columns [c0, c1) of a depth row into its real rows, eight at a time; with `last`, also the
  // Nyquist column H, into the next spill slot.
  DftStatus depth(std::ptrdiff_t t, std::ptrdiff_t k2, std::ptrdiff_t c0, std::ptrdiff_t c1,
                  bool last, const BlockBuffer<T>& b, std::ptrdiff_t& spilled) const {
    const Shape& s = r.s;
    const T* x = depth_in(t, k2);
    T* y = depth_out(t, k2);
    DftMover* const move = dft_movers->of(2 * sizeof(T));
    const auto by_columns = [&](std::ptrdiff_t col, std::ptrdiff_t count) {
      move(x + 2 * col, b.work, {s.n3, count, s.is3, 1, 1, b.ld});
      DftStatus status = dft_ok;
      for (std::ptrdiff_t q = 0; q < count && status == dft_ok; ++q) {
        status = zor_dft_inner_compute(r.plan.b3d, false, b.work + 2 * q * b.ld);
      }
      zor_dft_pairs_to_rows(b.work, y + 2 * col, {s.n3, count, 1, b.ld, s.os3, 2});
      return status;
    };
    std::ptrdiff_t col = c0;
    for (; col + depth_block<T> <= c1; col += depth_block<T>) {
      DftStatus status;
      if (r.plan.depth_batch8) {
        move(x + 2 * col, b.work, {depth_block<T>, s.n3, 1, s.is3, 1, depth_block<T>});
        status = zor_dft_inner_compute(r.plan.b3db, false, b.work);
        zor_dft_pairs_to_rows(b.work, y + 2 * col,
                              {depth_block<T>, s.n3, 1, depth_block<T>, 2, s.os3});
      } else {
        status = by_columns(col, depth_block<T>);
      }
      if (status != dft_ok) return status;
    }
    if (col < c1) {
      if (const DftStatus status = by_columns(col, c1 - col); status != dft_ok) return status;
    }
    if (!last) return dft_ok;
    move(x + 2 * s.h, b.work, {s.n3, 1, s.is3, 1, 1, b.ld});
    const DftStatus status = zor_dft_inner_compute(r.plan.b3dt, false, b.work, b.slot(spilled));
    if (status == dft_ok) ++spilled;
    return status;
  }

  // The spill slots of depth rows k2 - count + 1 to k2 of transform t into the spill plane.
  void flush(std::ptrdiff_t t, std::ptrdiff_t k2, std::ptrdiff_t& spilled,
             const BlockBuffer<T>& b) const {
    if (spilled == 0) return;
    T* to = r.spill + 2 * (t * r.s.n3 * r.s.n2 + k2 - spilled + 1);
    dft_movers->of(2 * sizeof(T))(b.slot(0), to, {r.s.n3, spilled, 1, b.ld, r.s.n2, 1});
    spilled = 0;
  }

  // Each row of a plane holds its columns k1 < H as pairs at reals 2 k1; column H waits in the
  // plane's spill row. The columns are transformed where they lie when the rows hold complex
  // values, else through a buffer of four columns; then the rows are put in the perm layout and
  // transformed.
  DftStatus plane_even(std::ptrdiff_t t, std::ptrdiff_t k3, const TtlGroupPlace& place) const {
    const Shape& s = r.s;
    T* y = plane_out(t, k3);
    T* spill = spill_row(t, k3);
    const int members = place.group_size, member = place.index_in_group;
    const bool staged = s.os2 % 2 != 0;
    DftStatus status = dft_ok;
    const DftSlice columns = zor_dft_thread_slice(s.h, members, member, plane_block<T>);
    if (columns.count > 0 || member == members - 1) {
      const Staging staging(r, staged);
      if (staging.failed()) status = dft_no_memory;
      const std::ptrdiff_t end = columns.first + columns.count;
      for (std::ptrdiff_t col = columns.first; col < end && status == dft_ok;
           col += plane_block<T>) {
        const std::ptrdiff_t n = std::min<std::ptrdiff_t>(plane_block<T>, end - col);
        if (staged) {
          status = staging.columns(y + 2 * col, y + 2 * col, n, r.plan.b2d);
        } else {
          status = zor_dft_inner_compute(n == plane_block<T> ? r.plan.b2d : r.plan.b2dt, false,
                                         y + 2 * col);
        }
      }
      if (status == dft_ok && member == members - 1)
        status = zor_dft_inner_compute(r.plan.b2db, false, spill);
    }
    if (members > 1) zor_dft_md_barrier(place.block, members, member, r.lock);
    if (status != dft_ok) return status;
    const DftSlice rows = zor_dft_thread_slice(s.n2, members, member, 1);
    for (std::ptrdiff_t j = rows.first; j < rows.first + rows.count; ++j) {
      y[j * s.os2 + 1] = spill[2 * j];
    }
    for (std::ptrdiff_t j = rows.first; j < rows.first + rows.count && status == dft_ok; ++j) {
      status = zor_dft_inner_compute(r.plan.b1d, false, y + j * s.os2);
    }
    return status;
  }

  // An odd first length keeps column 0's real part at real 0 and columns 1 to H at reals
  // 2 k1 - 1 and 2 k1: every column passes through the buffer and goes back one real lower.
  DftStatus plane_odd(std::ptrdiff_t t, std::ptrdiff_t k3, const TtlGroupPlace&) const {
    const Shape& s = r.s;
    T* y = plane_out(t, k3);
    T* spill = spill_row(t, k3);
    {
      const Staging staging(r, true);
      if (staging.failed()) return dft_no_memory;
      DftStatus status = staging.columns(y, y, 1, r.plan.b2doo);
      for (std::ptrdiff_t k1 = 1; k1 < s.h && status == dft_ok; k1 += plane_block<T>) {
        const std::ptrdiff_t n = std::min<std::ptrdiff_t>(plane_block<T>, s.h - k1);
        status = staging.columns(y + 2 * k1, y + 2 * k1 - 1, n, r.plan.b2d);
      }
      if (status != dft_ok) return status;
    }
    if (const DftStatus status = zor_dft_inner_compute(r.plan.b2db, false, spill); status != dft_ok)
      return status;
    for (std::ptrdiff_t j = 0; j < s.n2; ++j) {
      y[j * s.os2 + s.n1 - 2] = spill[2 * j];
      y[j * s.os2 + s.n1 - 1] = spill[2 * j + 1];
    }
    DftStatus status = dft_ok;
    for (std::ptrdiff_t j = 0; j < s.n2 && status == dft_ok; ++j) {
      status = zor_dft_inner_compute(r.plan.b1d, false, y + j * s.os2);
    }
    return status;
  }

  // A block of columns of N2 complex values, row j2 of the buffer holding the block's values of
  // row j2.
  class Staging {
   public:
    Staging(const Run<T>& r, bool needed)
        : r_(r),
          bytes_(needed ? size_product(r.s.n2, plane_block<T>, 2 * sizeof(T)) : 0),
          buffer_(static_cast<T*>(area_.take(bytes_, 4096))) {
      if (buffer_) std::memset(buffer_, 0, bytes_);
    }
    bool failed() const { return bytes_ != 0 && !buffer_; }
    // `n` columns from the rows at `from`, transformed by `inner` (the block's columns, or one),
    // back to the rows at `to`, also when the transform failed.
    DftStatus columns(const T* from, T* to, std::ptrdiff_t n, DftDescriptor* inner) const {
      T* const buffer = buffer_;
      zor_dft_pairs_from_rows(from, buffer, {n, r_.s.n2, 1, plane_block<T>, 2, r_.s.os2});
      const DftStatus status = zor_dft_inner_compute(inner, false, buffer);
      zor_dft_pairs_to_rows(buffer, to, {n, r_.s.n2, 1, plane_block<T>, 2, r_.s.os2});
      return status;
    }

   private:
    const Run<T>& r_;
    DftFrameArea area_;
    std::size_t bytes_;
    T* buffer_;
  };
};

template <class T>
DftStatus backward_worker(const Run<T>& r, TtlGroupBlock* sync, int member, int team) {
  const Shape& s = r.s;
  const Backward<T> b{r};
  DftMemberStatus o;
  {
    const std::ptrdiff_t ld = s.n3 + 64 / (2 * sizeof(T));
    DftFrameArea area;
    const BlockBuffer<T> buffer = {
        ld, static_cast<T*>(area.take(size_product(ld, 2 * depth_block<T>, 2 * sizeof(T)), 4096))};
    if (!buffer.work) o.note(dft_no_memory);
    std::ptrdiff_t spilled = 0;
    const std::ptrdiff_t sharing = s.m == 1 ? team / s.n2 : 0;
    if (!o.ok()) {
    } else if (sharing >= 2) {
      const std::ptrdiff_t k2 = member / sharing;
      if (k2 < s.n2) {
        const std::ptrdiff_t part = member % sharing;
        const DftSlice columns =
            zor_dft_balanced_block_slice(s.h, static_cast<int>(sharing), part, depth_block<T>);
        o.note(b.depth(0, k2, columns.first, columns.first + columns.count, part == sharing - 1,
                       buffer, spilled));
        b.flush(0, k2, spilled, buffer);
      }
    } else {
      const DftSlice rows = zor_dft_thread_slice(s.m * s.n2, team, member, 1);
      std::ptrdiff_t last = 0;  // the last depth row that spilled
      for (std::ptrdiff_t q = rows.first; q < rows.first + rows.count && o.ok(); ++q) {
        o.note(b.depth(q / s.n2, q % s.n2, 0, s.h, true, buffer, spilled));
        if (!o.ok()) break;
        last = q;
        // One flush never spans two transforms.
        if (spilled == depth_block<T> || q % s.n2 == s.n2 - 1) {
          b.flush(q / s.n2, q % s.n2, spilled, buffer);
        }
      }
      b.flush(last / s.n2, last % s.n2, spilled, buffer);
    }
  }
  // A member that failed goes on to the planes only to meet its group there.
  if (team > 1) zor_dft_md_barrier(sync, team, member, r.lock);
  if (s.n1 % 2 != 0) {
    const auto odd = [&](std::ptrdiff_t t, std::ptrdiff_t k3, const TtlGroupPlace& place) {
      return b.plane_odd(t, k3, place);
    };
    return plane_pass(r, 1, member, team, o, odd);
  }
  const Schedule plan = schedule_of(r, team, r.plan.out_plane_bytes);
  return plane_pass(r, plan.group, member, team, o,
                    [&](std::ptrdiff_t t, std::ptrdiff_t k3, const TtlGroupPlace& place) {
                      return b.plane_even(t, k3, place);
                    });
}

// An in-place real transform keeps its spectrum over its real data: the real strides and
// distance twice the complex ones. The commit takes either pairing; the direction that it does
// not fit cannot compute.
bool pairs_for(const DftDescriptor* d, bool forward) {
  const auto twice = [](std::int32_t real, std::int32_t complex) {
    return static_cast<std::uint32_t>(real) == 2u * static_cast<std::uint32_t>(complex);
  };
  const Shape s = shape_of(d);
  const auto fits = [&](std::ptrdiff_t real, std::ptrdiff_t complex) {
    return twice(static_cast<std::int32_t>(real), static_cast<std::int32_t>(complex));
  };
  return forward ? fits(s.is2, s.os2) && fits(s.is3, s.os3) && (s.m <= 1 || fits(s.idist, s.odist))
                 : fits(s.os2, s.is2) && fits(s.os3, s.is3) && (s.m <= 1 || fits(s.odist, s.idist));
}

template <Variant V, class T, bool IsForward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const bool in_place = d->placement == dft_in_place;
  if (in_place && !pairs_for(d, IsForward)) return dft_inconsistent_configuration;
  const int threads = d->threads;
  if (threads <= 0) return dft_no_memory;
  const Shape s = shape_of(d);
  // Output rows or planes closer than their length would overwrite one another.
  const std::int64_t row = IsForward ? s.k : s.n1;
  if (std::abs(std::int64_t{s.os2}) < row || std::abs(std::int64_t{s.os3}) < row * s.n2) {
    return dft_inconsistent_configuration;
  }
  T* x = static_cast<T*>(a1) + (IsForward ? 1 : 2) * std::ptrdiff_t{d->offset_in};
  T* y = in_place ? x : static_cast<T*>(a2) + (IsForward ? 2 : 1) * std::ptrdiff_t{d->offset_out};
  // The group records, then backward the spill plane: the Nyquist column of every depth row,
  // transformed, until the planes take it. Both lie in the frame where they fit.
  DftFrameArea area;
  const std::size_t record_bytes = size_product(threads, sizeof(TtlGroupBlock));
  void* const records = area.take(record_bytes, 64);
  if (!records) return dft_no_memory;
  std::memset(records, 0, record_bytes);
  T* spill = nullptr;
  if (!IsForward) {
    spill = static_cast<T*>(area.take(size_product(s.m, s.n2, s.n3, 2 * sizeof(T)), 4096));
    if (!spill) return dft_no_memory;
  }
  const Run<T> run = {*static_cast<const DftReal3dPlan*>(d->plan),
                      s,
                      x,
                      y,
                      static_cast<TtlGroupBlock*>(records),
                      threads,
                      spill,
                      barrier_lock<V, T>,
                      d};
  const auto worker = [&](TtlGroupBlock* sync, int member, int team) -> int {
    return IsForward ? forward_worker(run, sync, member, team)
                     : backward_worker(run, sync, member, team);
  };
  return static_cast<DftStatus>(d->threading->parallel_syncable_dynamic_team(threads, worker));
}

bool accepts(const DftDescriptor* d, bool wide_layouts) {
  if (d->domain != dft_real || d->storage_complex != dft_interleaved) return false;
  if (d->working_dims.count != 3) return false;
  const DftDimRecord* r = d->working_dims.records;
  if (r[0].step_in != 1 || r[0].step_out != 1) return false;
  const auto n1 = static_cast<std::uint32_t>(r[0].n), n2 = static_cast<std::uint32_t>(r[1].n),
             n3 = static_cast<std::uint32_t>(r[2].n);
  if (n1 <= 8 || n2 <= 8 || n3 <= 8) return false;
  if (n1 < 16 && n2 < 16 && n3 < 16 && d->threads == 1) return false;
  if (r[1].step_in >= r[2].step_in || r[1].step_out >= r[2].step_out) return false;
  // Compared unsigned, so that a negative stride passes every lower bound.
  const std::uint64_t k = n1 / 2 + 1;
  const auto is2 = static_cast<std::uint32_t>(r[1].step_in),
             is3 = static_cast<std::uint32_t>(r[2].step_in),
             os2 = static_cast<std::uint32_t>(r[1].step_out),
             os3 = static_cast<std::uint32_t>(r[2].step_out);
  const std::uint64_t real_plane = std::uint64_t{n1} * n2, complex_plane = k * n2;
  const bool real_in = is2 >= n1 && is3 >= real_plane && os2 >= k && os3 >= complex_plane;
  const bool real_out = os2 >= n1 && os3 >= real_plane && is2 >= k && is3 >= complex_plane;
  const DftDimRecord& batch = d->working_batch.records[0];
  if (!wide_layouts) {
    return batch.n == 1 && n1 % 2 == 0 && (real_in || (os2 % 2 == 0 && real_out));
  }
  if (real_in || (real_out && batch.n == 1)) return true;
  const std::uint64_t real_volume = real_plane * n3, complex_volume = complex_plane * n3;
  const auto idist = static_cast<std::uint32_t>(batch.step_in),
             odist = static_cast<std::uint32_t>(batch.step_out);
  return (idist >= real_volume && odist >= complex_volume) ||
         (idist >= complex_volume && odist >= real_volume);
}

}  // namespace

bool zor_dft_real_three_dim_batchable(std::int64_t n, Variant variant) {
  return zor_dft_md_factorable(n, variant) ||
         (n <= std::numeric_limits<std::int32_t>::max() &&
          zor_dft_mixrad_factorize(static_cast<std::int32_t>(n)).has_value());
}

template <Variant V, class T>
DftStatus DftRealThreeDimBackend<V, T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (!accepts(d, wide<V>)) return dft_declines;
  const auto build = [d](DftReal3dPlan& plan) { return build_plan<V, T>(d, plan); };
  return zor_dft_md_commit<DftReal3dPlan>(record, d, build, release_plan, compute<V, T, true>,
                                          compute<V, T, false>, 4096);
}

template <Variant V, class T>
DftStatus DftRealThreeDimBackend<V, T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan);
}

template struct DftRealThreeDimBackend<Variant::v1, float>;
template struct DftRealThreeDimBackend<Variant::v1, double>;
template struct DftRealThreeDimBackend<Variant::v2, float>;
template struct DftRealThreeDimBackend<Variant::v2, double>;
template struct DftRealThreeDimBackend<Variant::v3, float>;
template struct DftRealThreeDimBackend<Variant::v3, double>;
template struct DftRealThreeDimBackend<Variant::v4, float>;
template struct DftRealThreeDimBackend<Variant::v4, double>;
template struct DftRealThreeDimBackend<Variant::v5, float>;
template struct DftRealThreeDimBackend<Variant::v5, double>;
template struct DftRealThreeDimBackend<Variant::v6, float>;
template struct DftRealThreeDimBackend<Variant::v6, double>;

}  // namespace zor::dft
