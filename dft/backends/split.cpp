/*
 * Computes complex transforms whose real and imaginary parts lie in separate arrays by handing
 * smaller problems to inner descriptors. With several working dimensions, one pass runs per
 * dimension, batched over the others; with one dimension and at least two batch records, a loop
 * over the last record calls an inner transform that keeps the rest. Inner descriptors get the
 * outer candidate list, so a pass may itself land in the batch loop, one record shorter at each
 * level. Commit builds the inner descriptors and installs the compute functions; these apply the
 * outer offsets once and pass on shifted pointers.
 */
#include "dft/backends/split.h"

#include "dft/backends/inner.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"
#include "dft/interface/dims.h"
#include "service/dispatch.h"

namespace zor::dft {
namespace {

// Size of one real scalar, the unit in which offsets and distances are counted here, since a split
// element has its two parts in different arrays.
std::ptrdiff_t part_bytes(const DftDescriptor* d) { return d->precision == dft_single ? 4 : 8; }

// Offset 3 in double precision moves the pointer by 24 bytes. Real and imaginary arrays are each
// moved by the same count.
std::byte* moved(void* array, std::ptrdiff_t elements, const DftDescriptor* d) {
  return static_cast<std::byte*>(array) + elements * part_bytes(d);
}

// The inner descriptor of one working dimension: split storage, the outer one's list and team,
// the caller's scales when `scaled`, and working arrays that the caller lays out.
DftInnerShape inner_shape(const DftDescriptor* outer, const DftDimArray& dims,
                          const DftDimArray& batch, std::int32_t placement, bool scaled) {
  DftInnerShape shape;
  shape.length = dims.records[0].n;
  shape.placement = placement;
  shape.scales_of = scaled ? outer : nullptr;
  shape.storage_complex = dft_split;
  shape.candidates = outer->candidates;
  shape.thread_limit = outer->thread_limit;
  shape.user_threads = outer->user_threads;
  shape.alloc_ctx = outer->alloc_ctx;
  // The shape holds the addresses of both arrays, not copies, so they must outlive the build that
  // reads them.
  shape.working_dims = &dims;
  shape.working_batch = &batch;
  return shape;
}

DftStatus build_inner(DftDescriptor** word, const DftDescriptor* outer,
                      const DftInnerShape& shape) {
  // Releasing first keeps a descriptor already in the word from leaking. On a first build the word
  // is null, because the plans come from calloc.
  zor_dft_inner_release(word);
  return zor_dft_inner_build(word, zor_serv_processor_variant(), outer->precision, outer->domain,
                             shape);
}

void install(DftDescriptor* d, DftComputeFn* forward_not_in_place,
             DftComputeFn* backward_not_in_place, DftComputeFn* forward_in_place,
             DftComputeFn* backward_in_place) {
  // Placement is settled here, at commit, so the compute functions carry it as a template argument
  // and need no test per call.
  const bool in_place = d->placement == dft_in_place;
  zor_dft_backend_install(d, in_place ? forward_in_place : forward_not_in_place,
                          in_place ? backward_in_place : backward_not_in_place);
}

// ---- Batch loops: the last batch record is peeled into the plan.

struct DftSplitBatchPlan {
  std::int32_t count;
  std::int32_t in_distance;
  std::int32_t out_distance;
  // Owned by the plan and released before it.
  DftDescriptor* inner;
};

template <bool Forward, bool InPlace>
DftStatus batch_compute(DftDescriptor* d, void* a1, void* a2, void* a3, void* a4, int) {
  const auto* plan = static_cast<const DftSplitBatchPlan*>(d->plan);
  DftDescriptor* inner = plan->inner;
  DftComputeFn* compute = Forward ? inner->compute_forward : inner->compute_backward;
  std::byte* in_re = moved(a1, d->offset_in, d);
  std::byte* in_im = moved(a2, d->offset_in, d);
  // In-place calls leave the output pointers null and step both parts by the input distance alone.
  std::byte* out_re = InPlace ? nullptr : moved(a3, d->offset_out, d);
  std::byte* out_im = InPlace ? nullptr : moved(a4, d->offset_out, d);
  for (std::int32_t i = 0; i < plan->count; ++i) {
    // Widened before the product, which could exceed 32 bits. With distance 100 in double
    // precision, transforms 0, 1 and 2 start at bytes 0, 800 and 1600.
    const std::ptrdiff_t in_at = std::ptrdiff_t{i} * plan->in_distance;
    const std::ptrdiff_t out_at = std::ptrdiff_t{i} * plan->out_distance;
    const DftStatus status =
        InPlace
            ? compute(inner, moved(in_re, in_at, d), moved(in_im, in_at, d), nullptr, nullptr, 0)
            : compute(inner, moved(in_re, in_at, d), moved(in_im, in_at, d),
                      moved(out_re, out_at, d), moved(out_im, out_at, d), 0);
    // The first failure ends the loop; transforms before it have already been written.
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

void release_batch_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftSplitBatchPlan*>(d->plan)) {
    zor_dft_inner_release(&plan->inner);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

DftStatus batch_decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_batch_plan);
}

DftStatus batch_commit(const DftBackendRecord* record, DftDescriptor* d) {
  // Declining comes before the descriptor is taken or changed. Two batch records are the least
  // that leave the inner descriptor one after peeling.
  if (d->domain != dft_complex || d->storage_complex != dft_split || d->working_dims.count != 1 ||
      d->working_batch.count < 2 || (d->flags & dft_flag_four_step_inner)) {
    return dft_declines;
  }
  zor_dft_backend_take(record, d);
  d->plan = zor_dft_calloc(1, sizeof(DftSplitBatchPlan));
  auto* plan = static_cast<DftSplitBatchPlan*>(d->plan);
  if (!plan) return dft_no_memory;
  // The inner descriptor keeps every batch record but the last, which the plan loops over.
  DftDimArray batch = d->working_batch;
  // The decrement shortens the local copy, so the descriptor's own batch count stays whole. Batch
  // records {4, 5} give an inner batch of {4} and a loop of 5.
  const DftDimRecord& peeled = batch.records[--batch.count];
  plan->count = peeled.n;
  plan->in_distance = peeled.step_in;
  plan->out_distance = peeled.step_out;
  if (const DftStatus status =
          build_inner(&plan->inner, d, inner_shape(d, d->working_dims, batch, d->placement, true));
      status != dft_ok) {
    release_batch_plan(d);
    return status;
  }
  install(d, batch_compute<true, false>, batch_compute<false, false>, batch_compute<true, true>,
          batch_compute<false, true>);
  return dft_ok;
}

// ---- Several dimensions: one pass per working dimension, each batched over all the others.

struct DftSplitMdPlan {
  std::int32_t inner_count;
  DftDescriptor** inners;
};

template <bool Forward, bool InPlace>
DftStatus md_compute(DftDescriptor* d, void* a1, void* a2, void* a3, void* a4, int) {
  const auto* plan = static_cast<const DftSplitMdPlan*>(d->plan);
  std::byte* re = moved(a1, d->offset_in, d);
  std::byte* im = moved(a2, d->offset_in, d);
  int pass = 0;
  if (!InPlace) {
    // The first pass reads the input; the later ones work on the output.
    DftDescriptor* first = plan->inners[0];
    std::byte* out_re = moved(a3, d->offset_out, d);
    std::byte* out_im = moved(a4, d->offset_out, d);
    const DftStatus status = (Forward ? first->compute_forward : first->compute_backward)(
        first, re, im, out_re, out_im, 0);
    if (status != dft_ok) return status;
    // From here on input and output are the same arrays, so the remaining passes run in place and
    // the caller's input is not read again.
    re = out_re;
    im = out_im;
    pass = 1;
  }
  for (; pass < plan->inner_count; ++pass) {
    DftDescriptor* inner = plan->inners[pass];
    const DftStatus status = (Forward ? inner->compute_forward : inner->compute_backward)(
        inner, re, im, nullptr, nullptr, 0);
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

void release_md_plan(DftDescriptor* d) {
  if (auto* plan = static_cast<DftSplitMdPlan*>(d->plan)) {
    if (plan->inners) {
      // After a build that failed midway, the entries past the failing one are still null from
      // calloc.
      for (int i = 0; i < plan->inner_count; ++i) zor_dft_inner_release(&plan->inners[i]);
      zor_dft_free(plan->inners);
    }
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

DftStatus md_decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release_md_plan);
}

// The working arrays of pass i: its dimension, batched over every other dimension and the batch.
// Passes after the first that reads the input work in place on the output.
DftStatus md_pass_arrays(const DftDescriptor* d, int i, bool reads_input, DftDimArray& dims,
                         DftDimArray& batch) {
  if (zor_dft_dims_alloc(dims, 1) != dft_ok ||
      zor_dft_dims_concat(batch, d->working_dims, d->working_batch) != dft_ok) {
    return dft_no_memory;
  }
  // Index i is valid in both arrays because the concatenation puts the working dimensions first.
  dims.records[0] = d->working_dims.records[i];
  // Length 1 takes the pass's own dimension out of its batch. For dimensions 8, 16, 32 and batch
  // 5, pass 1 transforms length 16 over {8, 32, 5}. This must precede the sort, which may move
  // record i.
  batch.records[i].n = 1;
  zor_dft_dims_drop_unit(batch);
  if (!reads_input) {
    // Such a pass finds its data where the output steps place it. The steps are replaced before
    // sorting and merging, so that both work on the final layout.
    dims.records[0].step_in = dims.records[0].step_out;
    for (int k = 0; k < batch.count; ++k) batch.records[k].step_in = batch.records[k].step_out;
  }
  zor_dft_dims_sort(batch);
  zor_dft_dims_merge(batch);
  return dft_ok;
}

DftStatus md_build(DftDescriptor* d, DftSplitMdPlan* plan) {
  const std::int32_t rank = d->working_dims.count;
  plan->inners = static_cast<DftDescriptor**>(zor_dft_calloc(rank, sizeof(DftDescriptor*)));
  if (!plan->inners) return dft_no_memory;
  // Set only once the array exists, so a release after a failed allocation has nothing to walk.
  plan->inner_count = rank;
  for (int i = 0; i < rank; ++i) {
    const bool reads_input = d->placement == dft_not_in_place && i == 0;
    DftDimArray dims{};
    DftDimArray batch{};
    DftStatus status = md_pass_arrays(d, i, reads_input, dims, batch);
    if (status == dft_ok) {
      // Only pass 0 carries the caller's scales. Were both passes of an 8 by 8 transform scaled by
      // 1/64, the result would be scaled by 1/4096.
      status = build_inner(
          &plan->inners[i], d,
          inner_shape(d, dims, batch, reads_input ? dft_not_in_place : dft_in_place, i == 0));
    }
    // Freed on success and failure alike; the empty initialisation covers an array that was not
    // filled.
    zor_dft_dims_free(dims);
    zor_dft_dims_free(batch);
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

DftStatus md_commit(const DftBackendRecord* record, DftDescriptor* d) {
  // The inner descriptors have a single dimension and are declined here, which ends the recursion.
  if (d->domain != dft_complex || d->storage_complex != dft_split ||
      (d->flags & dft_flag_four_step_inner) || d->working_dims.count == 1) {
    return dft_declines;
  }
  zor_dft_backend_take(record, d);
  d->plan = zor_dft_calloc(1, sizeof(DftSplitMdPlan));
  auto* plan = static_cast<DftSplitMdPlan*>(d->plan);
  if (!plan) return dft_no_memory;
  if (const DftStatus status = md_build(d, plan); status != dft_ok) {
    release_md_plan(d);
    return status;
  }
  install(d, md_compute<true, false>, md_compute<false, false>, md_compute<true, true>,
          md_compute<false, true>);
  return dft_ok;
}

}  // namespace

constinit const DftBackendRecord split_multi_dimensional_record = {md_commit, md_decommit,
                                                                   dft_backend_failure_ends_walk};
constinit const DftBackendRecord split_batch_record = {batch_commit, batch_decommit,
                                                       dft_backend_failure_ends_walk};

}  // namespace zor::dft
