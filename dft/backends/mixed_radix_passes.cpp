// The passes of the mixed-radix backend, built for each variant that has batched kernels: the
// range schedule of one thread, the cooperative groups of a thread team, and the compute entries.
#include <atomic>
#include <bit>
#include <cstring>

#include "dft/backends/mixed_radix.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"
#include "service/lock.h"
#include "service/memory.h"
#include "service/teams.h"
#include "simd/bytes.h"
#include "simd/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

// One direction of a plan as the passes see it. Strides are in scalars. A block of transforms has a
// work area of one row per point: a group's 64 bytes, or a whole block's side by side where the
// backend keeps the area itself, so that every call of a pass covers the block; its copies of the
// caller's rows have the block's rows side by side.
template <class T>
struct Passes {
  static constexpr std::ptrdiff_t row = 64 / sizeof(T);
  // The most groups of a block, and the scalars of the rows of its copies.
  static constexpr int most_groups = mixrad_most_groups;
  static constexpr std::ptrdiff_t most_row = 2 * most_groups * mixrad_group<T>;

  // Blocks of `transforms`, with `work_row` scalars between the rows of a work area and `gap`
  // more after each run of f1 rows that a first-pass task writes.
  Passes(const DftMixradPlan<T>& p, int direction, int transforms, std::ptrdiff_t work_row,
         std::ptrdiff_t gap = 0)
      : plan(p),
        first(p.columns1[direction]),
        second(p.columns2[direction]),
        third(p.columns3[direction]),
        scale(direction == 0 ? p.fwd_scale : p.bwd_scale),
        f1(p.radix1),
        f2(p.radix2),
        f3(p.radix3),
        is(2 * std::ptrdiff_t{p.istride}),
        os(2 * std::ptrdiff_t{p.ostride}),
        wrow(work_row),
        run(std::ptrdiff_t{p.radix1} * work_row + gap),
        block_row(2 * std::ptrdiff_t{transforms}),
        direct_in(in_block(p.direct_in, transforms)),
        direct_out(in_block(p.direct_out, transforms)) {}

  // The plan's choice for a block of `transforms`, one to eight whole groups.
  static bool in_block(std::uint8_t choices, int transforms) {
    return (choices >> std::countr_zero(unsigned(transforms / mixrad_group<T>)) & 1) != 0;
  }

  // A block of one group, whose rows hold a line or two of the caller's.
  bool one_group() const { return block_row <= row; }

  const DftMixradPlan<T>& plan;
  DftBatchFirstKernel<T>* first;
  DftBatchTwidKernel<T>* second;
  DftBatchTwidKernel<T>* third;
  T scale;
  // `run`: the scalars from the first row that a first-pass task writes to the next task's.
  std::ptrdiff_t f1, f2, f3, is, os, wrow, run, block_row;
  bool direct_in, direct_out;

  // The r transforms of a block, from `in` and `out`, with their work area.
  struct Group {
    const T* in;
    T* out;
    T* work;
    int r;
    // The transforms of the next block, which starts where this one ends; 0 for none.
    int next_r;
  };

  // The first pass over the r transforms at src, its results scaled at once.
  void first_calls(const T* src, T* dst, std::ptrdiff_t in_stride, std::ptrdiff_t out_stride,
                   int r) const {
    first(src, dst, static_cast<std::int32_t>(in_stride), static_cast<std::int32_t>(out_stride), r);
    // A NaN scale is applied too.
    if (!(scale == T(1))) {
      for (std::ptrdiff_t k = 0; k < f1; ++k) {
        T* values = dst + k * out_stride;
        for (int v = 0; v < 2 * r; ++v) values[v] *= scale;
      }
    }
  }

  // `Bytes` by 32-byte moves, which stay inline.
  template <std::size_t Bytes>
  static void move(std::byte* to, const std::byte* from) {
    using Line = simd::Block<32>;
    for (std::size_t at = 0; at < Bytes; at += sizeof(Line)) {
      simd::store(to + at, Line::load(from + at));
    }
  }

  // A row of r transforms: the rows of a block of four or eight groups, or of one, by moves of
  // their size, the rest of a partial block by the library.
  static void copy_row(T* to, const T* from, int r) {
    constexpr int group = mixrad_group<T>;
    auto* target = reinterpret_cast<std::byte*>(to);
    const auto* source = reinterpret_cast<const std::byte*>(from);
    if (r == 4 * group) {
      move<256>(target, source);
    } else if (r == 8 * group) {
      move<512>(target, source);
    } else if (r == group) {
      move<64>(target, source);
    } else {
      // Lines of 32 bytes, then what is left of the row.
      const std::size_t bytes = 2 * sizeof(T) * std::size_t(r);
      std::size_t at = 0;
      for (; at + 32 <= bytes; at += 32) move<32>(target + at, source + at);
      if (bytes - at >= 16) {
        simd::store(target + at, simd::Block<16>::load(source + at));
        at += 16;
      }
      if (at < bytes) std::memcpy(target + at, source + at, 8);
    }
  }

  // The rows of r transforms, `stride` apart in the caller's arrays, to or from a block of rows
  // `to_stride` apart. Rows of one, four or eight groups take the moves of their size, chosen once
  // for all of the rows rather than row by row.
  static void rows_to(T* to, std::ptrdiff_t to_stride, const T* from, std::ptrdiff_t stride,
                      std::ptrdiff_t count, int r) {
    const auto whole = [&]<std::size_t Bytes>() {
      for (std::ptrdiff_t k = 0; k < count; ++k) {
        move<Bytes>(reinterpret_cast<std::byte*>(to + to_stride * k),
                    reinterpret_cast<const std::byte*>(from + stride * k));
      }
    };
    constexpr int group = mixrad_group<T>;
    if (r == group) return whole.template operator()<64>();
    if (r == 4 * group) return whole.template operator()<256>();
    if (r == 8 * group) return whole.template operator()<512>();
    for (std::ptrdiff_t k = 0; k < count; ++k) copy_row(to + to_stride * k, from + stride * k, r);
  }

  // Asks for the lines of `count` rows of r transforms, `stride` apart: rows a page or more apart
  // are beyond the reach of the processor's own prefetchers, and a row's lines would otherwise
  // come one miss after another when its copy reaches them. A row that does not start a line ends
  // in one more, which its last scalar asks for.
  template <bool ForWriting>
  static void prefetch_rows(const T* from, std::ptrdiff_t stride, std::ptrdiff_t count, int r) {
    const auto line = [](const T* at) {
      if constexpr (ForWriting) {
        simd::prefetch_for_writing(at);
      } else {
        simd::prefetch_far(at);
      }
    };
    const std::ptrdiff_t last = 2 * std::ptrdiff_t{r} - 1;
    if (last < row) {
      // A row of one group or less: its first line and the one that its last scalar ends in.
      for (std::ptrdiff_t k = 0; k < count; ++k, from += stride) {
        line(from);
        line(from + last);
      }
      return;
    }
    for (std::ptrdiff_t k = 0; k < count; ++k, from += stride) {
      std::ptrdiff_t at = 0;
      for (; at + 3 * row < last; at += 4 * row) {
        ZOR_UNROLL
        for (std::ptrdiff_t l = 0; l < 4; ++l) line(from + at + l * row);
      }
      for (; at < last; at += row) line(from + at);
      line(from + last);
    }
  }

  // One pass over the r transforms from `in`, through a block of their rows: each line of the
  // arrays is read and written once, and the calls run on rows in the cache.
  void single_pass(const T* in, T* out, int r) const {
    if (direct_in && direct_out) return first_calls(in, out, is, os, r);
    alignas(64) T block[64 * most_row];
    rows_to(block, block_row, in, is, f1, r);
    first_calls(block, block, block_row, block_row, r);
    rows_to(out, os, block, block_row, f1, r);
  }

  // One pass over `count` transforms from `in`, a block at a time, through one buffer of a
  // block's rows: the results of a block leave it row by row as the rows of the next block come
  // in, so that the caller's lines of both are asked for together rather than one block's misses
  // after the other's.
  void single_pass_blocks(const T* in, T* out, std::ptrdiff_t count) const {
    const std::ptrdiff_t block = block_row / 2;
    const auto transforms = [&](std::ptrdiff_t t0) {
      return static_cast<int>(count - t0 < block ? count - t0 : block);
    };
    if (direct_in && direct_out) {
      for (std::ptrdiff_t t0 = 0; t0 < count; t0 += block) {
        first_calls(in + 2 * t0, out + 2 * t0, is, os, transforms(t0));
      }
      return;
    }
    alignas(64) T buffer[64 * most_row];
    rows_to(buffer, block_row, in, is, f1, transforms(0));
    for (std::ptrdiff_t t0 = 0; t0 < count; t0 += block) {
      const int r = transforms(t0);
      first_calls(buffer, buffer, block_row, block_row, r);
      T* to = out + 2 * t0;
      const std::ptrdiff_t t1 = t0 + block;
      if (t1 >= count) {
        rows_to(to, os, buffer, block_row, f1, r);
        break;
      }
      const int next = transforms(t1);
      const T* from = in + 2 * t1;
      for (std::ptrdiff_t k = 0; k < f1; ++k) {
        copy_row(to + os * k, buffer + block_row * k, r);
        copy_row(buffer + block_row * k, from + is * k, next);
      }
    }
  }

  // Task (i3, j2) of the first pass: f1 points i3 + f3 (j2 + f2 k) into rows f1 (f2 i3 + j2) + k
  // of the work areas, gathered first so that each line of the input is read once; the output
  // itself in one pass.
  void first_task(const Group& g, std::ptrdiff_t i3, std::ptrdiff_t j2) const {
    if (plan.npasses == 1) return single_pass(g.in, g.out, g.r);
    const T* from = g.in + is * (i3 + f3 * j2);
    T* to = g.work + run * (f2 * i3 + j2);
    if (direct_in) return first_calls(from, to, is * f2 * f3, wrow, g.r);
    alignas(64) T block[64 * most_row];
    rows_to(block, block_row, from, is * f2 * f3, f1, g.r);
    first_calls(block, to, block_row, wrow, g.r);
  }

  // The last pass: rows `stride` apart from `from` in the work area to output elements
  // `out_stride` apart, through a block of the rows, so that each line of the output is written
  // once.
  void last_pass(DftBatchTwidKernel<T>* kernel, std::ptrdiff_t radix, const Group& g, const T* from,
                 T* out, const T* twiddles, std::ptrdiff_t stride,
                 std::ptrdiff_t out_stride) const {
    if (direct_out) {
      return kernel(from, out, twiddles, static_cast<std::int32_t>(stride),
                    static_cast<std::int32_t>(out_stride), g.r);
    }
    alignas(64) T block[64 * most_row];
    kernel(from, block, twiddles, static_cast<std::int32_t>(stride),
           static_cast<std::int32_t>(block_row), g.r);
    rows_to(out, out_stride, block, block_row, radix, g.r);
  }

  // Task (i3, k1) of the second pass: rows f1 f2 i3 + k1 + f1 j over j with twiddle row k1, back
  // in place with three passes, to output elements k1 + f1 j with two.
  void second_task(const Group& g, std::ptrdiff_t i3, std::ptrdiff_t k1) const {
    const T* twiddles = plan.twiddles2 + 2 * k1 * (f2 - 1);
    if (plan.npasses == 3) {
      T* src = g.work + run * f2 * i3 + wrow * k1;
      const auto stride = static_cast<std::int32_t>(run);
      second(src, src, twiddles, stride, stride, g.r);
    } else {
      last_pass(second, f2, g, g.work + wrow * k1, g.out + os * k1, twiddles, run, os * f1);
    }
  }

  // Task q of the third pass: rows q + f1 f2 j over j with twiddle row q, to output elements
  // q + f1 f2 j.
  void third_task(const Group& g, std::ptrdiff_t q) const {
    last_pass(third, f3, g, g.work + run * (q / f1) + wrow * (q % f1), g.out + os * q,
              plan.twiddles3 + 2 * q * (f3 - 1), run * f2, os * f1 * f2);
  }

  // The caller's rows of the tasks of passes of a block that read or write them, in the order
  // they run: the first pass's inputs, the last pass's outputs, then the first inputs of the next
  // block, whose transforms follow this block's.
  void fetch(const Group& g, std::ptrdiff_t task) const {
    const std::ptrdiff_t firsts = f2 * f3;
    const std::ptrdiff_t last_radix = plan.npasses == 3 ? f3 : f2;
    const std::ptrdiff_t lasts = f1 * f2 * f3 / last_radix;
    if (task < firsts) {
      prefetch_rows<false>(g.in + is * (task / f2 + f3 * (task % f2)), is * f2 * f3, f1, g.r);
    } else if (task < firsts + lasts) {
      prefetch_rows<true>(g.out + os * (task - firsts), os * lasts, last_radix, g.r);
    } else if (task -= firsts + lasts; task < firsts && g.next_r > 0) {
      prefetch_rows<false>(g.in + 2 * std::ptrdiff_t{g.r} + is * (task / f2 + f3 * (task % f2)),
                           is * f2 * f3, f1, g.next_r);
    }
  }

  // A whole block on one thread: passes 1 and 2 of one i3 back to back while its rows are warm.
  // With two passes and three the caller's rows are asked for two tasks ahead; a one-pass block
  // reads and writes its rows in one task, and gains nothing from it. Nor does a block of one
  // group: asking for the line or two of each of its rows costs more than the misses it saves (the
  // columns of the complex squares of 200 and 512 and of the real one of 512 run 2 to 8 per cent
  // faster without), nor a block whose kernels read and write the caller's rows where they lie,
  // whose lines the processor's prefetchers find as the kernels step along the rows (the columns
  // of the complex square of 200 run about 8 per cent faster without).
  void group(const Group& g) const {
    constexpr std::ptrdiff_t ahead = 2;
    const bool fetching = plan.npasses >= 2 && !one_group() && !(direct_in && direct_out);
    const auto ask = [&](std::ptrdiff_t task) ZOR_INLINED {
      if (fetching) fetch(g, task);
    };
    const std::ptrdiff_t firsts = f2 * f3;
    for (std::ptrdiff_t i3 = 0; i3 < f3; ++i3) {
      for (std::ptrdiff_t j2 = 0; j2 < f2; ++j2) {
        if (f2 * i3 + j2 + ahead < firsts) ask(f2 * i3 + j2 + ahead);
        first_task(g, i3, j2);
      }
      if (plan.npasses == 2) {
        for (std::ptrdiff_t t = 0; t < ahead; ++t) ask(firsts + t);
        for (std::ptrdiff_t k1 = 0; k1 < f1; ++k1) {
          ask(firsts + k1 + ahead);
          second_task(g, i3, k1);
        }
      } else if (plan.npasses == 3) {
        for (std::ptrdiff_t k1 = 0; k1 < f1; ++k1) second_task(g, i3, k1);
      }
    }
    if (plan.npasses == 3) {
      for (std::ptrdiff_t t = 0; t < ahead; ++t) ask(firsts + t);
      for (std::ptrdiff_t q = 0; q < f1 * f2; ++q) {
        ask(firsts + q + ahead);
        third_task(g, q);
      }
    }
  }
};

template <class T>
DftStatus run_range(const DftMixradPlan<T>& plan, const T* input, T* output, int direction,
                    std::ptrdiff_t first, std::ptrdiff_t count) {
  constexpr int width = mixrad_group<T>;
  // Out of place with an output stride of one group, the output has the work area's layout; it
  // holds a single group.
  const bool output_is_work = output != input && plan.ostride == width;
  // A one-pass block is four groups. With more passes a work area of the backend's own holds
  // eight while that takes at most `most_work` bytes, and fewer, down to one, for the longest
  // transforms, and no more than the call's transforms fill. Rows of more than one group are a line
  // longer than the block's, so that the strides of the later passes, f1 and f1 f2 rows, seldom
  // fall on the 4 KiB over which the sets of the first level repeat.
  if (plan.npasses == 1) {
    const Passes<T> passes(plan, direction, 4 * width, 0);
    if (count > 0) passes.single_pass_blocks(input + 2 * first, output + 2 * first, count);
    return dft_ok;
  }
  const auto pitch_of = [](int groups) -> std::ptrdiff_t {
    return groups == 1 ? 2 * width : 2 * groups * width + Passes<T>::row;
  };
  const auto work_bytes = [&](int groups) {
    return size_product(plan.length, pitch_of(groups), sizeof(T));
  };
  // Below 256 points the area lies in the frame, so that nothing is allocated: 64 KiB of it, which
  // holds the eight groups of lengths up to 113 and keeps them as fast as with the allocator's
  // area, and as many groups as fit for the longer ones. From 256 points on the area is the
  // allocator's where it passes the frame. The number of groups leaves the bits.
  constexpr std::size_t most_work = std::size_t{4} << 20;
  constexpr std::size_t frame_bytes = std::size_t{64} << 10;
  const std::size_t most_bytes = work_bytes(1) < dft_frame_area_bytes ? frame_bytes - 1 : most_work;
  int groups = output_is_work ? 1 : Passes<T>::most_groups;
  while (groups > 1 && (work_bytes(groups) > most_bytes || groups / 2 * width >= count)) {
    groups /= 2;
  }
  // A work area of one group has a line more after each first-pass task's rows, so that the
  // stride of the later passes, f1 lines and a multiple of it, seldom falls on a few sets of the
  // first level, whose ways it would fill, evicting the caller's lines and the frame's (the
  // column kernels of the real 512 x 512 plane: 12 per cent fewer first-level misses). An area
  // that lies in the frame stays there.
  const auto in_frame = [](std::size_t bytes) {
    return DftFrameAreaOf<frame_bytes>::holds(0, bytes);
  };
  const std::size_t gaps = size_product(plan.length / plan.radix1, Passes<T>::row, sizeof(T));
  const bool gapped = groups == 1 && !output_is_work &&
                      (!in_frame(work_bytes(1)) || in_frame(work_bytes(1) + gaps));
  const std::ptrdiff_t gap = gapped ? Passes<T>::row : 0;
  DftFrameAreaOf<frame_bytes> area;
  T* work = output_is_work
                ? output
                : static_cast<T*>(area.take(work_bytes(groups) + (gapped ? gaps : 0), 4096));
  if (!work) return dft_no_memory;
  const int block = groups * width;
  const Passes<T> passes(plan, direction, block, pitch_of(groups), gap);
  for (std::ptrdiff_t t0 = first; t0 < first + count; t0 += block) {
    const std::ptrdiff_t left = first + count - t0;
    const std::ptrdiff_t after = left - block;
    passes.group({input + 2 * t0, output + 2 * t0, work,
                  static_cast<int>(left < block ? left : block),
                  static_cast<int>(after <= 0      ? 0
                                   : after < block ? after
                                                   : block)});
  }
  return dft_ok;
}

// The synchronisation of one group of threads: arrivals and release, each in its own line.
struct GroupCounters {
  std::atomic_ref<std::int64_t> arrivals;
  std::atomic_ref<std::int64_t> release;
  explicit GroupCounters(TtlGroupBlock* block)
      : arrivals(*reinterpret_cast<std::int64_t*>(block->bytes)),
        release(*reinterpret_cast<std::int64_t*>(block->bytes + 64)) {}
};

// The first member waits for the others' arrivals and releases them; the arrivals are counted
// under the variant's lock. Waits yield once they have spun a while, for oversubscribed machines.
void group_barrier(TtlGroupBlock* block, int size, int index, ServSpinLock& lock) {
  GroupCounters c(block);
  const std::int64_t target = c.release.load(std::memory_order_acquire) + size - 1;
  if (index == 0) {
    spin_until([&] { return c.arrivals.load(std::memory_order_acquire) >= target; });
    c.release.store(target, std::memory_order_release);
    return;
  }
  zor_serv_lock(lock);
  c.arrivals.fetch_add(1, std::memory_order_release);
  zor_serv_unlock(lock);
  spin_until([&] { return c.release.load(std::memory_order_acquire) >= target; });
}

template <class T>
struct TeamArgs {
  const DftMixradPlan<T>* plan;
  std::byte* scratch;
  const T* input;
  T* output;
  int direction;
};

template <class T>
int team_worker(const TtlGroupPlace& place, const TeamArgs<T>& a, ServSpinLock& lock) {
  const DftMixradPlan<T>& plan = *a.plan;
  if (place.group >= place.groups) return 0;
  constexpr int width = mixrad_group<T>;
  if (place.group_size <= 1) {
    const DftPartition share =
        zor_dft_mixrad_partition(plan.howmany, width, place.groups, place.group);
    return run_range(plan, a.input, a.output, a.direction, share.first, share.count);
  }
  const Passes<T> passes(plan, a.direction, width, Passes<T>::row);
  const std::int32_t g = place.group % plan.ngroups;
  const std::ptrdiff_t t0 = std::ptrdiff_t{g} * width;
  const std::ptrdiff_t left = plan.howmany - t0;
  const typename Passes<T>::Group group = {
      a.input + 2 * t0, a.output + 2 * t0,
      reinterpret_cast<T*>(a.scratch + std::size_t(g) * 64 * std::size_t(plan.length)),
      static_cast<int>(left < width ? left : width), 0};
  const auto share = [&](std::int32_t items) {
    return zor_dft_mixrad_partition(items, 1, place.group_size, place.index_in_group);
  };
  const DftPartition rows = share(plan.radix2);
  for (std::int32_t i3 = 0; i3 < plan.radix3; ++i3) {
    for (std::int32_t j2 = rows.first; j2 < rows.first + rows.count; ++j2) {
      passes.first_task(group, i3, j2);
    }
  }
  group_barrier(place.block, place.group_size, place.index_in_group, lock);
  if (plan.npasses >= 2) {
    const DftPartition columns = share(plan.radix1);
    for (std::int32_t i3 = 0; i3 < plan.radix3; ++i3) {
      for (std::int32_t k1 = columns.first; k1 < columns.first + columns.count; ++k1) {
        passes.second_task(group, i3, k1);
      }
    }
  }
  group_barrier(place.block, place.group_size, place.index_in_group, lock);
  if (plan.npasses == 3) {
    const DftPartition positions = share(plan.radix1 * plan.radix2);
    for (std::int32_t q = positions.first; q < positions.first + positions.count; ++q) {
      passes.third_task(group, q);
    }
  }
  return 0;
}

// Each variant's and precision's groups count their arrivals under a lock of their own.
template <class T>
constinit ServSpinLock barrier_lock;

}  // namespace

template <class T, int Direction>
DftStatus mixrad_compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const DftMixradPlan<T>*>(d->plan);
  T* input = static_cast<T*>(a1) + 2 * std::ptrdiff_t{d->offset_in};
  T* output =
      zor_dft_same_array(a1, a2) ? input : static_cast<T*>(a2) + 2 * std::ptrdiff_t{d->offset_out};
  if (d->threads == 1) return run_range(plan, input, output, Direction, 0, plan.howmany);
  // One work area of a group's rows for every group.
  DftScratch scratch(std::size_t(plan.ngroups) * 64 * std::size_t(plan.length));
  if (scratch.failed()) return dft_no_memory;
  const TeamArgs<T> args = {&plan, scratch.get(), input, output, Direction};
  const auto worker = [&](const TtlGroupPlace& place) {
    return team_worker(place, args, barrier_lock<T>);
  };
  return static_cast<DftStatus>(
      d->threading->parallel_syncable_nested_team(true, d->threads, plan.ngroups, worker));
}

template DftStatus mixrad_compute<double, 0>(DftDescriptor*, void*, void*, void*, void*, int);
template DftStatus mixrad_compute<double, 1>(DftDescriptor*, void*, void*, void*, void*, int);
template DftStatus mixrad_compute<float, 0>(DftDescriptor*, void*, void*, void*, void*, int);
template DftStatus mixrad_compute<float, 1>(DftDescriptor*, void*, void*, void*, void*, int);

}  // namespace zor::dft::ZOR_VARIANT
