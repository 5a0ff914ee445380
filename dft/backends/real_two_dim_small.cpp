/*
 * Runs batched two-dimensional real transforms one vector-wide group at a time, handing the
 * arithmetic to four inner descriptors held in a plan on the outer descriptor. The commit first
 * checks that the shape fits, then has the plan built and the compute functions for both
 * directions installed. A compute splits the whole groups over the thread team, and each thread
 * finishes both passes of a group before it starts the next. The plan is only read during a
 * compute, so the threads share it, while each backward thread has a buffer of its own.
 */
#include "dft/backends/real_two_dim_small.h"

#include <cstdint>

#include "dft/backends/inner.h"
#include "dft/backends/md_team.h"
#include "dft/backends/protocol.h"
#include "dft/backends/real_md.h"
#include "dft/interface/allocation.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

// Transforms to a group: one vector of the variant's widest registers.
template <Variant V, class T>
constexpr int group_size = (V == Variant::v1 ? 64 : 32) / static_cast<int>(sizeof(T));

struct DftReal2dSmallPlan {
  DftDescriptor* rows_forward;
  DftDescriptor* columns_forward;
  DftDescriptor* rows_backward;
  DftDescriptor* columns_backward;
};

// Releases the inner descriptors before the plan, because the plan holds the pointers to them.
// Clearing the field makes a second call do nothing.
void release_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftReal2dSmallPlan*>(d->plan)) {
    zor_dft_inner_release_all({&plan->columns_forward, &plan->rows_forward, &plan->columns_backward,
                               &plan->rows_backward});
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

template <Variant V, class T>
DftStatus build_inner(DftDescriptor* d, DftReal2dSmallPlan& plan) {
  constexpr int group = group_size<V, T>;
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  // Complex elements from one buffer row to the next: with groups of 8 and N0 = 16, 8 * 9 = 72.
  const std::int32_t buffer_row = group * (first.n / 2 + 1);
  struct Inner {
    DftDescriptor** word;
    char name[dft_name_bytes + 1];  // zero-filled: the name is read as ten bytes
    bool real;
    std::int32_t stride_in, stride_out, placement;
  };
  // The strides chain the passes: forward columns work on the output layout that the rows have
  // just written, and backward rows step by the group size because the buffer keeps a group's
  // transforms side by side.
  const Inner inners[] = {
      {&plan.rows_forward, "2D_Rd|frb", true, first.step_in, first.step_out, dft_not_in_place},
      {&plan.columns_forward, "2D_Rd|fcb", false, second.step_out, second.step_out, dft_in_place},
      {&plan.columns_backward, "2D_Rd|bcb", false, second.step_in, buffer_row, dft_not_in_place},
      {&plan.rows_backward, "2D_Rd|brb", true, group, first.step_out, dft_not_in_place},
  };
  for (const Inner& k : inners) {
    DftInnerShape shape;
    shape.name = k.name;
    shape.length = k.real ? first.n : second.n;
    shape.stride_in = k.stride_in;
    shape.stride_out = k.stride_out;
    shape.transforms = group;
    shape.distance_in = shape.distance_out = 1;
    shape.placement = k.placement;
    shape.alloc_ctx = d->alloc_ctx;
    if (k.real) shape.storage_conjugate_even = dft_interleaved;
    if (k.word == &plan.rows_forward) shape.forward_scale_of = d;
    if (k.word == &plan.rows_backward) shape.backward_scale_of = d;
    const DftStatus status =
        zor_dft_inner_build(k.word, V, sizeof(T) == 8 ? dft_double : dft_single,
                            k.real ? dft_real : dft_complex, shape);
    // Descriptors built before a failure stay in the plan, where release_plan finds them.
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

template <Variant V, class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  constexpr int group = group_size<V, T>;
  const auto& plan = *static_cast<const DftReal2dSmallPlan*>(d->plan);
  const DftDimRecord& first = d->working_dims.records[0];
  const DftDimRecord& second = d->working_dims.records[1];
  const std::ptrdiff_t count = d->working_batch.records[0].n;
  const std::ptrdiff_t columns = first.n / 2 + 1;
  // Arrays in T units, a complex element two of them.
  T* x = static_cast<T*>(a1) + (Forward ? 1 : 2) * std::ptrdiff_t{d->offset_in};
  T* y = static_cast<T*>(a2) + (Forward ? 2 : 1) * std::ptrdiff_t{d->offset_out};
  // The column results of a group: N1 rows of the group's columns side by side.
  const std::size_t buffer_bytes = size_product(2 * sizeof(T) * group, columns, second.n);
  const auto worker = [&](int thread, int team) -> int {
    // Threads share out whole groups, so 24 transforms in groups of 8 make 3 units, and further
    // threads return at once.
    const DftSlice groups = zor_dft_balanced_slice(count / group, team, thread);
    if (groups.count == 0) return dft_ok;
    DftStatus status = dft_ok;
    // Keeps the first failure; the loop conditions then skip the remaining inner calls.
    const auto note = [&](DftStatus s) {
      if (status == dft_ok) status = s;
    };
    if (Forward) {
      for (std::ptrdiff_t g = groups.first * group; g < (groups.first + groups.count) * group;
           g += group) {
        // The r loop must end before the columns start, since each column takes one element from
        // every row. Real input offsets count single scalars, complex output offsets two.
        for (std::ptrdiff_t r = 0; r < second.n && status == dft_ok; ++r) {
          note(zor_dft_inner_compute(plan.rows_forward, true, x + g + r * second.step_in,
                                     y + 2 * (g + r * second.step_out)));
        }
        for (std::ptrdiff_t j = 0; j < columns && status == dft_ok; ++j) {
          note(zor_dft_inner_compute(plan.columns_forward, true, y + 2 * (g + j * first.step_out),
                                     nullptr));
        }
      }
      return status;
    }
    // One group's buffer, overwritten by each later group. Groups of 8 doubles with N0 = N1 = 16
    // take 128 * 9 * 16 = 18432 bytes.
    const DftFrameWork work(buffer_bytes);
    if (work.failed()) return dft_no_memory;
    T* buffer = static_cast<T*>(work.get());
    for (std::ptrdiff_t g = groups.first * group; g < (groups.first + groups.count) * group;
         g += group) {
      // Column j starts 2 * group * j scalars into the buffer. With groups of 8 and N0 = 16,
      // columns start 16 scalars apart and rows 144.
      for (std::ptrdiff_t j = 0; j < columns && status == dft_ok; ++j) {
        note(zor_dft_inner_compute(plan.columns_backward, false, x + 2 * (g + j * first.step_in),
                                   buffer + 2 * group * j));
      }
      for (std::ptrdiff_t r = 0; r < second.n && status == dft_ok; ++r) {
        note(zor_dft_inner_compute(plan.rows_backward, false, buffer + 2 * r * group * columns,
                                   y + g + r * second.step_out));
      }
    }
    return status;
  };
  return static_cast<DftStatus>(d->threading->parallel_team(d->threads, worker));
}

}  // namespace

template <Variant V, class T>
DftStatus DftRealTwoDimSmallBackend<V, T>::commit(const DftBackendRecord* record,
                                                  DftDescriptor* d) {
  if (d->domain != dft_real || d->storage_conjugate_even != dft_interleaved ||
      d->working_dims.count != 2) {
    return dft_declines;
  }
  // As unsigned, a negative length becomes huge and fails the limit below.
  const auto n0 = static_cast<std::uint32_t>(d->working_dims.records[0].n);
  if (n0 > 512 || n0 % 2 != 0) return dft_declines;
  const DftDimRecord& batch = d->working_batch.records[0];
  if (batch.step_in != 1 || batch.step_out != 1) return dft_declines;
  // A partial group has no path in compute: 20 transforms in groups of 8 would leave the last 4
  // undone.
  if (batch.n % group_size<V, T> != 0 || d->placement != dft_not_in_place) return dft_declines;
  const auto build = [d](DftReal2dSmallPlan& plan) { return build_inner<V, T>(d, plan); };
  return zor_dft_md_commit<DftReal2dSmallPlan>(record, d, build, release_plan, compute<V, T, true>,
                                               compute<V, T, false>);
}

template <Variant V, class T>
DftStatus DftRealTwoDimSmallBackend<V, T>::decommit(const DftBackendRecord* record,
                                                    DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_plan);
}

// The member templates are defined in this source file, so other sources can link only to the
// variants instantiated here.
template struct DftRealTwoDimSmallBackend<Variant::v1, float>;
template struct DftRealTwoDimSmallBackend<Variant::v1, double>;
template struct DftRealTwoDimSmallBackend<Variant::v2, float>;
template struct DftRealTwoDimSmallBackend<Variant::v2, double>;
template struct DftRealTwoDimSmallBackend<Variant::v3, float>;
template struct DftRealTwoDimSmallBackend<Variant::v3, double>;

}  // namespace zor::dft
