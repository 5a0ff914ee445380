// Creation, the method table, the plan release and the destroy function.
#include "dft/interface/descriptor.h"

#include <algorithm>
#include <cstring>

#include "dft/cores/kernels.h"
#include "dft/interface/allocation.h"
#include "dft/interface/dims.h"

namespace zor::dft {
namespace {

// The offset and strides of one side: the input's or the output's.
struct Side {
  // Pointers to members let one template serve both sides; the side is a template argument, so
  // each instance has the plain function type that a method table slot needs.
  std::int32_t DftDescriptor::* offset;
  std::int32_t DftDimRecord::* step;
  std::uint32_t default_overflow;
};
constexpr Side input_side{&DftDescriptor::offset_in, &DftDimRecord::step_in,
                          dft_default_input_strides_overflow};
constexpr Side output_side{&DftDescriptor::offset_out, &DftDimRecord::step_out,
                           dft_default_output_strides_overflow};

template <const Side& S>
DftStatus get_strides(const DftDescriptor* d, std::int32_t* strides) {
  // Writes the offset and then one stride per dimension, fastest first, so the buffer needs one
  // word more than the rank.
  strides[0] = d->*S.offset;
  for (int k = 0; k < d->user_dims.count; ++k) strides[k + 1] = d->user_dims.records[k].*S.step;
  return dft_ok;
}

// New strides replace the defaults, whose overflow then no longer matters.
template <const Side& S>
DftStatus set_strides(DftDescriptor* d, const std::int32_t* strides) {
  // A plan is built for one layout, so it goes before the layout changes. This also destroys the
  // descriptors linked after this one, which is why the new strides are stored here alone and not
  // along the chain.
  d->release_plan(d);
  d->*S.offset = strides[0];
  for (int k = 0; k < d->user_dims.count; ++k) d->user_dims.records[k].*S.step = strides[k + 1];
  d->unaddressable &= ~S.default_overflow;
  return dft_ok;
}

DftStatus get_lengths(const DftDescriptor* d, std::int32_t* lengths) {
  for (int k = 0; k < d->user_dims.count; ++k) lengths[k] = d->user_dims.records[k].n;
  return dft_ok;
}

// Copies the raw field and adds no terminator; a caller that wants a C string must end it, as
// get_value does.
DftStatus get_name(const DftDescriptor* d, char* buffer, std::size_t size) {
  std::memcpy(buffer, d->name, std::min<std::size_t>(size, dft_name_bytes));
  return dft_ok;
}

DftStatus set_name(DftDescriptor* d, const char* text, std::size_t length, char fill) {
  // Text longer than the field is cut, and shorter text is padded: "abc" takes 3 bytes and the
  // other dft_name_bytes - 3 get the fill character. The plan does not depend on the name and
  // stays.
  const std::size_t copied = std::min<std::size_t>(length, dft_name_bytes);
  std::memcpy(d->name, text, copied);
  std::memset(d->name + copied, fill, dft_name_bytes - copied);
  return dft_ok;
}

DftStatus get_scale(const DftDescriptor* d, double* scale, std::int32_t parameter) {
  if (parameter == dft_param_scale_forward) {
    *scale = d->user_scale_forward;
  } else if (parameter == dft_param_scale_backward) {
    *scale = d->user_scale_backward;
  } else {
    return dft_inconsistent_configuration;
  }
  return dft_ok;
}

DftStatus set_scale(DftDescriptor* d, double scale, std::int32_t parameter) {
  double* stored = parameter == dft_param_scale_forward    ? &d->user_scale_forward
                   : parameter == dft_param_scale_backward ? &d->user_scale_backward
                                                           : nullptr;
  if (!stored) return dft_inconsistent_configuration;
  // Setting the value already stored keeps the plan and the commit; a different one drops both.
  if (!(scale == *stored)) d->release_plan(d);  // a NaN always differs
  *stored = scale;
  return dft_ok;
}

DftStatus copy(const DftDescriptor* from, DftDescriptor** result) {
  // Zeroed memory matters here: links, buffers, compute pointers and the owner are plan state that
  // is not carried over, and as nulls they make the copy's release_plan pass over them.
  auto* d = static_cast<DftDescriptor*>(zor_dft_calloc(1, sizeof(DftDescriptor)));
  if (!d) return dft_no_memory;
  d->alloc_ctx = from->alloc_ctx;
  d->precision = from->precision;
  d->domain = from->domain;
  // These pointers are shared with the source, not duplicated. The release and destroy functions
  // are in place before the first step that can fail.
  d->release_plan = from->release_plan;
  d->destroy = from->destroy;
  d->methods = from->methods;
  d->threading = from->threading;
  d->candidates = from->candidates;
  d->rank = from->rank;
  d->working_rank = from->working_rank;
  d->tag = from->tag;
  if (zor_dft_dims_copy(d->user_dims, from->user_dims, false) != dft_ok ||
      zor_dft_dims_copy(d->user_batch, from->user_batch, false) != dft_ok ||
      zor_dft_dims_copy(d->working_dims, from->working_dims, false) != dft_ok ||
      zor_dft_dims_copy(d->working_batch, from->working_batch, false) != dft_ok) {
    // Releases whichever arrays were already copied, together with the descriptor. The caller's
    // word has not been written yet and keeps its old value.
    zor_dft_descriptor_destroy(d);
    return dft_no_memory;
  }
  *result = d;
  d->ordering = from->ordering;
  d->storage_complex = from->storage_complex;
  d->storage_real = from->storage_real;
  d->storage_conjugate_even = from->storage_conjugate_even;
  d->packed_format = from->packed_format;
  d->placement = from->placement;
  d->transpose = from->transpose;
  d->workspace = from->workspace;
  d->options = from->options;
  d->offset_in = from->offset_in;
  d->offset_out = from->offset_out;
  d->distance_in = from->distance_in;
  d->distance_out = from->distance_out;
  d->transforms = from->transforms;
  d->array_count = from->array_count;
  d->thread_limit = from->thread_limit;
  d->user_threads = from->user_threads;
  d->user_scale_forward = from->user_scale_forward;
  d->user_scale_backward = from->user_scale_backward;
  d->batch_word3 = from->batch_word3;
  d->batch_word4 = from->batch_word4;
  d->unaddressable = from->unaddressable;
  // The copy has the settings but no plan, so it needs a commit of its own even when the source is
  // committed.
  d->commit_state = dft_uncommitted;
  return dft_ok;
}

// A word of the batch record: the transform count, a distance or a further word.
template <std::int32_t DftDimRecord::* Word>
DftStatus get_batch(const DftDescriptor* d, std::int32_t* value) {
  *value = d->user_batch.records[0].*Word;
  return dft_ok;
}

template <std::int32_t DftDimRecord::* Word>
DftStatus set_batch(DftDescriptor* d, std::int32_t value) {
  // Leaves plan and commit state alone; on the way from ZoreSetValue, set_scalar has already
  // marked the descriptor uncommitted. A distance of 0 is accepted here, since whether it is
  // usable depends on the count and placement, which the commit checks together.
  d->user_batch.records[0].*Word = value;
  return dft_ok;
}

DftStatus set_transform_count(DftDescriptor* d, std::int32_t value) {
  if (value == 0) return dft_inconsistent_configuration;
  return set_batch<&DftDimRecord::n>(d, value);
}

DftStatus get_thread_limit(const DftDescriptor* d, std::int32_t* value) {
  // After a commit the answer is the committed team size, capped by what the threading layer
  // offers now: 8 threads at commit and a maximum of 4 today give 4. Before a commit it is the
  // requested limit, where 0 means that none was set.
  if (d->commit_state == dft_committed) {
    *value = std::min(d->threads, d->threading->get_max_threads());
  } else {
    *value = d->threading->return_zero() ? 1 : d->thread_limit;
  }
  return dft_ok;
}

DftStatus set_thread_limit(DftDescriptor* d, std::int32_t value) {
  // A limit of 0 is valid and leaves the choice to the commit, which then asks the threading layer
  // for its maximum.
  if (value < 0) return dft_inconsistent_configuration;
  d->thread_limit = d->threading->return_zero() ? 1 : value;
  return dft_ok;
}

DftStatus get_rank(const DftDescriptor* d, std::int32_t* value) {
  *value = d->user_dims.count;
  return dft_ok;
}
int return_zero() { return 0; }

}  // namespace

// The entries are matched to the slots by position. Several neighbours have the same function
// type, so swapping two of them, such as input and output strides, still compiles but calls the
// wrong one. Being constinit, the table is ready before any dynamic initialisation runs.
constinit const DftMethodTable dft_methods = {
    zor_dft_descriptor_commit,
    zor_dft_descriptor_recommit,
    get_strides<input_side>,
    get_strides<output_side>,
    set_strides<input_side>,
    set_strides<output_side>,
    get_lengths,
    get_name,
    set_name,
    get_scale,
    set_scale,
    copy,
    get_batch<&DftDimRecord::step_in>,
    get_batch<&DftDimRecord::step_out>,
    get_batch<&DftDimRecord::n>,
    set_batch<&DftDimRecord::step_in>,
    set_batch<&DftDimRecord::step_out>,
    set_transform_count,
    get_thread_limit,
    set_thread_limit,
    get_rank,
    set_batch<&DftDimRecord::word3>,
    set_batch<&DftDimRecord::word4>,
    zor_dft_descriptor_destroy,
    return_zero,
    get_batch<&DftDimRecord::word3>,
    get_batch<&DftDimRecord::word4>,
};

DftStatus zor_dft_descriptor_create(DftDescriptor** handle, std::int32_t precision,
                                    std::int32_t domain, std::int32_t rank,
                                    const std::int32_t* lengths) {
  zor_dft_install_allocator(nullptr);
  auto* d = static_cast<DftDescriptor*>(zor_dft_calloc(1, sizeof(DftDescriptor)));
  if (!d) return dft_no_memory;
  // Set early so that a descriptor has its destroy function from the start. The release function
  // is still null if the next allocations fail, and destroy then skips the plan.
  d->destroy = zor_dft_descriptor_destroy;
  if (zor_dft_dims_alloc(d->user_dims, rank) != dft_ok ||
      zor_dft_dims_alloc(d->user_batch, 1) != dft_ok) {
    zor_dft_descriptor_destroy(d);
    return dft_no_memory;
  }
  // Default strides are the running products; one that leaves 32 bits cannot be stored.
  std::int64_t stride = 1;
  for (int k = 0; k < rank; ++k) {
    const auto step = static_cast<std::int32_t>(stride);
    // Lengths arrive fastest dimension first: 8, 16, 32 get the strides 1, 8, 128, the same on
    // both sides.
    d->user_dims.records[k] = {lengths[k], step, step, 0, 0};
    stride = std::min<std::int64_t>(stride * lengths[k], std::int64_t{1} << 40);
    // The product after the last dimension is no one's stride and is not tested. Lengths 65536,
    // 65536 pass, as the largest stride is 65536; a third dimension would need 2^32 and raises
    // both flags. Creation still succeeds: the commit refuses the descriptor unless the caller has
    // set strides by then.
    if (stride > INT32_MAX && k + 1 < rank) {
      d->unaddressable = dft_default_input_strides_overflow | dft_default_output_strides_overflow;
    }
  }
  // One transform with both distances 0. A caller that raises the count must set distances too,
  // because the commit refuses several transforms that are written to the same place.
  d->user_batch.records[0] = {1, 0, 0, 0, 0};

  // Fields not set below keep the zero from the allocation. A thread limit of 0 lets the commit
  // choose, and the candidate list stays null: whoever creates the descriptor must supply it,
  // since a commit without one ends in an error.
  d->rank = rank;
  d->alloc_ctx = nullptr;
  d->release_plan = zor_dft_descriptor_release_plan;
  d->methods = &dft_methods;
  d->threading = &ttl_interface;
  d->ordering = dft_ordered;
  d->storage_real = dft_split;
  d->packed_format = dft_cce_format;
  d->placement = dft_in_place;
  d->transpose = dft_no_transpose;
  d->workspace = dft_allow;
  d->options = 0;
  d->commit_state = dft_uncommitted;
  d->tag = dft_tag;
  d->user_threads = 1;
  d->user_scale_forward = 1.0;
  d->user_scale_backward = 1.0;
  d->precision = precision;
  d->domain = domain;
  d->storage_complex = dft_interleaved;
  d->storage_conjugate_even = dft_interleaved;

  // The handle is written only after these copies succeed, so a failed creation leaves the
  // caller's word as it was.
  if (zor_dft_dims_copy(d->working_dims, d->user_dims, false) != dft_ok ||
      zor_dft_dims_copy(d->working_batch, d->user_batch, false) != dft_ok) {
    zor_dft_descriptor_destroy(d);
    return dft_no_memory;
  }
  *handle = d;
  return dft_ok;
}

// Returns the descriptor to its uncommitted state while keeping the caller's settings, so that it
// can be committed again. Freed pointers are cleared, which lets it run again on a descriptor
// without a plan, as happens when destroy follows a change of strides.
void zor_dft_descriptor_release_plan(DftDescriptor* d) {
  if (d->next) {
    DftDescriptor* next = d->next;
    // Unlinked before it is destroyed. The linked descriptor's own release does the same with its
    // successor, so the whole chain goes.
    d->next = nullptr;
    next->destroy(next);
  }
  if (d->owner) {
    // The owner's decommit runs first, while the work sizes, buffers and kernel pointers of the
    // plan are still in place.
    if (d->owner->decommit) d->owner->decommit(d->owner, d);
    d->owner = nullptr;
  }
  if (d->fourstep_plan && d->fourstep_release) {
    d->fourstep_release(d);
    d->fourstep_plan = nullptr;
    d->fourstep_release = nullptr;
  }
  d->work_size = 0;
  d->dim_work_size = 0;
  d->bwd_input_perm = 0;
  release_specifications(d);
  for (void** buffer : {&d->aux_buffer_2, &d->aux_buffer_1}) {
    if (*buffer) zor_dft_free(*buffer);
    *buffer = nullptr;
  }
  d->commit_state = dft_uncommitted;
  d->compute_forward = nullptr;
  d->compute_backward = nullptr;
  // The dimension's kernels and the threaded four-step pair compute with what was just freed: a
  // backend that takes the descriptor next finds them empty unless it fills them itself.
  d->kernel1d_fwd_z = d->kernel1d_bwd_z = d->kernel1d_fwd_c = d->kernel1d_bwd_c = nullptr;
  d->kernel1d_fwd_d = d->kernel1d_bwd_d = d->kernel1d_fwd_s = d->kernel1d_bwd_s = nullptr;
  d->fourstep_fwd_z = d->fourstep_bwd_z = d->fourstep_fwd_c = d->fourstep_bwd_c = nullptr;
  d->accepted = nullptr;
  d->flags &= ~dft_flag_single_thread_path;
}

void zor_dft_descriptor_destroy(DftDescriptor* d) {
  // Accepts null and also half-built descriptors, which creation and copy pass here when memory
  // runs out. The plan goes before the dimension arrays, so its release still finds the descriptor
  // complete.
  if (!d) return;
  if (d->release_plan) d->release_plan(d);
  zor_dft_dims_free(d->user_dims);
  zor_dft_dims_free(d->user_batch);
  zor_dft_dims_free(d->working_dims);
  zor_dft_dims_free(d->working_batch);
  d->tag = 0;  // a stale handle is then refused
  zor_dft_free(d);
}

}  // namespace zor::dft
