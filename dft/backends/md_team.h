// What the multi-dimensional backends' thread teams share: the counter barrier of a group, the
// balanced split of a range, the two-phase step that transforms one slab of two dimensions with a
// group of threads, rows first, then columns in blocks of adjacent columns, and the gathered pass
// that transforms the lines of a slower dimension through a buffer of the thread's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include <array>

#include "dft/backends/inner.h"
#include "dft/backends/protocol.h"
#include "dft/copy/movers.h"
#include "dft/interface/descriptor.h"
#include "service/lock.h"
#include "service/teams.h"
#include "service/variant.h"

namespace zor::dft {

// The barrier of `members` threads on a group's zeroed block: an arrival counter at byte 0 and a
// release mark at byte 64, both only growing, by members - 1 a barrier, so that one block serves
// every barrier of a run. Member 0 waits for the others' arrivals and publishes the mark; the
// others count themselves in under `lock` and wait for it. Waiters spin briefly, then yield.
void zor_dft_md_barrier(TtlGroupBlock* block, int members, int member, ServSpinLock& lock);

// The 64 bytes of adjacent columns that one inner call of a column pass takes (four double complex
// values, eight single), and the 128 bytes of adjacent lines that a gathered pass moves per element
// of the strided dimension.
template <class T>
inline constexpr int md_column_block = 64 / (2 * sizeof(T));
template <class T>
inline constexpr int md_gather_block = 128 / (2 * sizeof(T));

// Whether a length has a short factorisation: a lead factor, times one or two step factors;
// AVX-512 also takes the lengths of its own further list.
bool zor_dft_md_factorable(std::int64_t n, Variant variant);

// The rest of a commit once the backend takes the shape: `record` becomes the owner, a zeroed Plan
// the descriptor's plan, and `build(plan)` fills it. A build that fails is undone by
// `release(descriptor)` and its status returned; one that succeeds installs the compute pair.
template <class Plan, class Build, class Release>
DftStatus zor_dft_md_commit(const DftBackendRecord* record, DftDescriptor* descriptor, Build build,
                            Release release, DftComputeFn* forward, DftComputeFn* backward,
                            int alignment = 64) {
  zor_dft_backend_take(record, descriptor);
  auto* plan = static_cast<Plan*>(zor_dft_calloc(1, sizeof(Plan), alignment));
  if (!plan) return dft_no_memory;
  descriptor->plan = plan;
  if (const DftStatus status = build(*plan); status != dft_ok) {
    release(descriptor);
    return status;
  }
  zor_dft_backend_install(descriptor, forward, backward);
  return dft_ok;
}

// Part `part` of `items` dealt to `parts` as evenly as can be: the first parts take one more.
DftSlice zor_dft_balanced_slice(std::ptrdiff_t items, int parts, int part);

// The inner descriptors of a slab, at the head of every plan that runs the two-phase step: one
// row, all rows, a block of adjacent columns, the last columns that fill no block (null when none
// are left over), all columns.
struct DftMd2dInnerSet {
  DftDescriptor* row;
  DftDescriptor* rows_all;
  DftDescriptor* columns;
  DftDescriptor* tail_columns;
  DftDescriptor* columns_all;
  // Where columns far apart meet cache-set conflicts: md_gather_block<T> adjacent columns
  // interleaved element by element, transformed in a buffer by the gathered pass, with the bits of
  // the column descriptors; the columns left over go to those. Null for none. A member of a group
  // takes its share so; a thread alone only when `gathered_alone`, for columns short enough that
  // the all-columns descriptor would take them in one pass at their stride.
  DftDescriptor* gathered_columns = nullptr;
  bool gathered_alone = false;
};

// A slab's rows of `row_length` complex elements, `rows` of them at the given strides in
// complex elements.
struct DftMdSlab {
  std::int64_t row_length;
  std::int64_t rows;
  std::int64_t row_stride_in;
  std::int64_t row_stride_out;
};

// Member `member` of a group of `members` transforms its share of one slab, `block` columns to a
// call of the column descriptor; a group of one makes the two whole-pass calls. Every member
// meets the barrier between the passes, also after its rows failed; it then returns the failure.
// The data are interleaved complex values of the real type T.
template <class T>
DftStatus zor_dft_md_two_phase_step(const DftMd2dInnerSet& set, const DftMdSlab& slab, int block,
                                    TtlGroupBlock* sync, int members, int member, bool forward,
                                    ServSpinLock& lock, T* in, T* out);

// A group member's run through the slabs of its group's share, slab(i) computing slab i: after
// its first failure the member makes no further calls but meets the barrier of each later slab,
// so that its group never waits for it; that failure is the result. A member that failed before
// its share, with `status`, meets every slab's barrier.
template <class Slab>
DftStatus zor_dft_md_run_share(DftSlice share, const TtlGroupPlace& place, ServSpinLock& lock,
                               const Slab& slab, DftStatus status = dft_ok) {
  for (std::ptrdiff_t i = share.first; i < share.first + share.count; ++i) {
    if (status == dft_ok) {
      status = slab(i);
    } else if (place.group_size > 1) {
      zor_dft_md_barrier(place.block, place.group_size, place.index_in_group, lock);
    }
  }
  return status;
}

// The slab's five inner descriptors of a backend of `rank` (2 to 4) dimensions, in their order of
// building: all rows, one row, all columns, a block of columns and the tail columns; the column
// ones carry the caller's scales in two dimensions only, where no later pass scales.
template <class T>
std::array<DftPlannedInner, 5> zor_dft_md_slab_inners(DftMd2dInnerSet& set,
                                                      const DftDescriptor* descriptor, int rank);

// Builds the set's gathered columns for a descriptor whose first two dimensions it transforms,
// where their rows lie 1 KiB or more apart and hold a gathered block, for a thread alone too where
// the columns are 64 long or shorter; their scales are those of the set's column descriptors.
// A descriptor that another backend than the columns' would compute is given back: only the
// column descriptors' bits are wanted. 0, or the first failure of its build.
template <class T>
DftStatus zor_dft_md_build_gathered_columns(DftMd2dInnerSet& set, const DftDescriptor* descriptor,
                                            Variant variant, int rank);

// The inner descriptors of the lines along one slower dimension: one contiguous line, and, when
// `batched`, md_gather_block<T> lines interleaved element by element (stride and count the
// block, distance 1). Only the last dimension's carry the caller's scales.
struct DftMdLines {
  DftDescriptor* line;
  DftDescriptor* block;
  std::int32_t batched;
};

// Lines of `length` elements `stride` apart in complex elements, line k starting at element k of
// `base`: the lines start to end - 1, in place, md_gather_block<T> adjacent lines at a time
// gathered into a buffer, transformed there and scattered back, also when their transform failed;
// the lines left over go one by one through the single-line descriptor. A sweep over the rows
// gathers up to four blocks of short lines, as long as their buffers take at most 32 KiB
// together; the buffer of single lines pads each by 64 bytes. Where that buffer of one block is
// below 16 KiB, the buffer lies in the frame, a sweep's too. 1 when no buffer can be had, 7 for a
// batched set without its block descriptor, else the first failure of an inner call.
template <class T>
DftStatus zor_dft_md_gathered_pass(const DftMdLines& lines, std::ptrdiff_t length,
                                   std::ptrdiff_t stride, bool forward, std::ptrdiff_t start,
                                   std::ptrdiff_t end, T* base, const DftMovers& movers);

}  // namespace zor::dft
