#include "dft/backends/split.h"

#include <cstring>

#include "dft/interface/allocation.h"
#include "dft/interface/dims.h"

namespace zor::dft {
namespace {

std::ptrdiff_t part_bytes(const DftDescriptor* d) { return d->precision == dft_single ? 4 : 8; }

std::byte* moved(void* array, std::ptrdiff_t elements, const DftDescriptor* d) {
  return static_cast<std::byte*>(array) + elements * part_bytes(d);
}

// A fresh inner descriptor of the outer one's precision and domain, for one working dimension.
DftStatus create_inner(DftDescriptor*& inner, const DftDescriptor* outer, const DftDimRecord& r) {
  if (inner) return dft_ok;
  const std::int32_t length = r.n;
  return zor_dft_descriptor_create(&inner, outer->precision, outer->domain, 1, &length);
}

void configure_inner(DftDescriptor* inner, const DftDescriptor* outer, bool scaled) {
  // A sizing commit sizes the inner descriptors' buffers in the same arenas.
  inner->alloc_ctx = outer->alloc_ctx;
  inner->storage_complex = dft_split;
  inner->candidates = outer->candidates;
  inner->user_scale_forward = scaled ? outer->user_scale_forward : 1.0;
  inner->user_scale_backward = scaled ? outer->user_scale_backward : 1.0;
  inner->thread_limit = outer->thread_limit;
  inner->user_threads = outer->user_threads;
}

// Taking over a descriptor releases what an earlier owner built.
void take(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->owner != record) d->release_plan(d);
  d->owner = record;
}

void install(DftDescriptor* d, DftComputeFn* forward_not_in_place,
             DftComputeFn* backward_not_in_place, DftComputeFn* forward_in_place,
             DftComputeFn* backward_in_place) {
  const bool in_place = d->placement == dft_in_place;
  // A descriptor that only sized its buffers has nothing to compute with, nor have its inner ones.
  const bool sizing = zor_dft_sizing_only(d);
  d->compute_forward = sizing ? nullptr : in_place ? forward_in_place : forward_not_in_place;
  d->compute_backward = sizing ? nullptr : in_place ? backward_in_place : backward_not_in_place;
  d->array_count = in_place ? 2 : 4;
  d->commit_state = dft_committed;
}

// ---- Batch loops: the last batch record is peeled into the plan.

struct DftSplitBatchPlan {
  std::int32_t count;
  std::int32_t in_distance;
  std::int32_t out_distance;
  DftDescriptor* inner;
};

template <bool Forward, bool InPlace>
DftStatus batch_compute(DftDescriptor* d, void* a1, void* a2, void* a3, void* a4, int) {
  const auto* plan = static_cast<const DftSplitBatchPlan*>(d->plan);
  DftDescriptor* inner = plan->inner;
  DftComputeFn* compute = Forward ? inner->compute_forward : inner->compute_backward;
  std::byte* in_re = moved(a1, d->offset_in, d);
  std::byte* in_im = moved(a2, d->offset_in, d);
  std::byte* out_re = InPlace ? nullptr : moved(a3, d->offset_out, d);
  std::byte* out_im = InPlace ? nullptr : moved(a4, d->offset_out, d);
  for (std::int32_t i = 0; i < plan->count; ++i) {
    const std::ptrdiff_t in_at = std::ptrdiff_t{i} * plan->in_distance;
    const std::ptrdiff_t out_at = std::ptrdiff_t{i} * plan->out_distance;
    const DftStatus status =
        InPlace
            ? compute(inner, moved(in_re, in_at, d), moved(in_im, in_at, d), nullptr, nullptr, 0)
            : compute(inner, moved(in_re, in_at, d), moved(in_im, in_at, d),
                      moved(out_re, out_at, d), moved(out_im, out_at, d), 0);
    if (status != dft_ok) return status;
  }
  return dft_ok;
}

DftStatus batch_decommit(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->owner != record) return dft_internal_error;
  d->compute_forward = d->compute_backward = nullptr;
  d->commit_state = dft_uncommitted;
  if (auto* plan = static_cast<DftSplitBatchPlan*>(d->plan)) {
    if (plan->inner) plan->inner->destroy(plan->inner);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
  return dft_ok;
}

DftStatus batch_commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->domain != dft_complex || d->storage_complex != dft_split || d->working_dims.count != 1 ||
      d->working_batch.count < 2 || (d->flags & dft_flag_four_step_inner)) {
    return dft_declines;
  }
  take(record, d);
  if (!d->plan) d->plan = zor_dft_calloc(1, sizeof(DftSplitBatchPlan));
  auto* plan = static_cast<DftSplitBatchPlan*>(d->plan);
  if (!plan) return dft_no_memory;
  if (const DftStatus status = create_inner(plan->inner, d, d->working_dims.records[0]);
      status != dft_ok) {
    return status;
  }
  DftDescriptor* inner = plan->inner;
  configure_inner(inner, d, true);
  inner->placement = d->placement;
  if (zor_dft_dims_copy(inner->working_batch, d->working_batch, false) != dft_ok ||
      zor_dft_dims_copy(inner->working_dims, d->working_dims, false) != dft_ok) {
    return dft_no_memory;
  }
  const DftDimRecord& peeled = inner->working_batch.records[--inner->working_batch.count];
  plan->count = peeled.n;
  plan->in_distance = peeled.step_in;
  plan->out_distance = peeled.step_out;
  if (const DftStatus status = inner->methods->recommit(inner); status != dft_ok) return status;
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

DftStatus md_decommit(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->owner != record) return dft_internal_error;
  d->compute_forward = d->compute_backward = nullptr;
  d->commit_state = dft_uncommitted;
  if (auto* plan = static_cast<DftSplitMdPlan*>(d->plan)) {
    if (plan->inners) {
      for (int i = 0; i < plan->inner_count; ++i) {
        if (plan->inners[i]) plan->inners[i]->destroy(plan->inners[i]);
      }
      zor_dft_free(plan->inners);
    }
    zor_dft_free(plan);
  }
  d->plan = nullptr;
  return dft_ok;
}

DftStatus md_commit(const DftBackendRecord* record, DftDescriptor* d) {
  if (d->domain != dft_complex || d->storage_complex != dft_split ||
      (d->flags & dft_flag_four_step_inner) || d->working_dims.count == 1) {
    return dft_declines;
  }
  take(record, d);
  if (!d->plan) d->plan = zor_dft_calloc(1, sizeof(DftSplitMdPlan));
  auto* plan = static_cast<DftSplitMdPlan*>(d->plan);
  if (!plan) return dft_no_memory;

  const std::int32_t rank = d->working_dims.count;
  if (!plan->inners || plan->inner_count < rank) {
    auto** grown = static_cast<DftDescriptor**>(zor_dft_calloc(rank, sizeof(DftDescriptor*)));
    if (!grown) return dft_no_memory;
    if (plan->inners) {
      std::memmove(grown, plan->inners, plan->inner_count * sizeof(DftDescriptor*));
      zor_dft_free(plan->inners);
    }
    plan->inners = grown;
  } else {
    for (int i = rank; i < plan->inner_count; ++i) {
      if (plan->inners[i]) plan->inners[i]->destroy(plan->inners[i]);
      plan->inners[i] = nullptr;
    }
  }
  plan->inner_count = rank;

  for (int i = 0; i < rank; ++i) {
    const DftDimRecord& dimension = d->working_dims.records[i];
    if (const DftStatus status = create_inner(plan->inners[i], d, dimension); status != dft_ok) {
      return status;
    }
    DftDescriptor* inner = plan->inners[i];
    configure_inner(inner, d, i == 0);
    inner->working_dims.records[0] = dimension;
    inner->working_dims.count = 1;
    if (zor_dft_dims_concat(inner->working_batch, d->working_dims, d->working_batch) != dft_ok) {
      return dft_no_memory;
    }
    inner->working_batch.records[i].n = 1;
    zor_dft_dims_drop_unit(inner->working_batch);
    const bool reads_input = d->placement == dft_not_in_place && i == 0;
    inner->placement = reads_input ? dft_not_in_place : dft_in_place;
    if (!reads_input) {
      inner->working_dims.records[0].step_in = inner->working_dims.records[0].step_out;
      for (int k = 0; k < inner->working_batch.count; ++k) {
        inner->working_batch.records[k].step_in = inner->working_batch.records[k].step_out;
      }
    }
    zor_dft_dims_sort(inner->working_batch);
    zor_dft_dims_merge(inner->working_batch);
    if (const DftStatus status = inner->methods->recommit(inner); status != dft_ok) return status;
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
