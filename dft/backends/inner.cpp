/*
 * Turns a shape into a committed descriptor: creation puts it in the plan's word, the shape's
 * fields then replace its defaults, and a commit or recommit comes last. A failure returns at once
 * and destroys nothing, so the owner of the words must still release them, those built before the
 * failing one included. Release nulls the word, so releasing it again, or releasing one never
 * built, does nothing.
 */
#include "dft/backends/inner.h"

#include "dft/interface/dims.h"

namespace zor::dft {

DftStatus zor_dft_inner_build(DftDescriptor** word, Variant variant, std::int32_t precision,
                              std::int32_t domain, const DftInnerShape& shape) {
  if (const DftStatus status =
          zor_dft_create_1d(word, variant, precision, domain, shape.length, shape.alloc_ctx);
      status != dft_ok) {
    return status;
  }
  DftDescriptor* d = *word;
  const DftMethodTable& m = *d->methods;
  if (shape.scales_of) {
    d->user_scale_forward = shape.scales_of->user_scale_forward;
    d->user_scale_backward = shape.scales_of->user_scale_backward;
  }
  // Taken after the pair above, so a source for one direction wins over scales_of in that
  // direction.
  if (shape.forward_scale_of) d->user_scale_forward = shape.forward_scale_of->user_scale_forward;
  if (shape.backward_scale_of)
    d->user_scale_backward = shape.backward_scale_of->user_scale_backward;
  if (shape.storage_conjugate_even) d->storage_conjugate_even = shape.storage_conjugate_even;
  if (shape.packed_format) d->packed_format = shape.packed_format;
  if (shape.name) {
    if (const DftStatus status = m.set_name(d, shape.name, dft_name_bytes, ' '); status != dft_ok) {
      return status;
    }
  }
  const std::int32_t strides_in[] = {0, shape.stride_in};
  const std::int32_t strides_out[] = {0, shape.stride_out};
  DftStatus status = m.set_input_strides(d, strides_in);
  // Each setter runs only if those before it succeeded, which keeps the first failure's status.
  if (status == dft_ok) status = m.set_output_strides(d, strides_out);
  if (status == dft_ok) status = m.set_transform_count(d, shape.transforms);
  if (status == dft_ok) status = m.set_input_distance(d, shape.distance_in);
  if (status == dft_ok) status = m.set_output_distance(d, shape.distance_out);
  if (status != dft_ok) return status;
  d->thread_limit = shape.thread_limit;
  d->user_threads = shape.user_threads;
  if (shape.candidates) d->candidates = shape.candidates;
  d->placement = shape.placement;
  d->storage_complex = shape.storage_complex;
  // Added by OR, so flag bits set at creation survive.
  d->flags |= shape.flags;
  if (!shape.working_dims && !shape.working_batch) return m.commit(d);
  // A nonzero result from either copy ends the build before the recommit; an array not given is
  // left untouched here.
  if ((shape.working_dims && zor_dft_dims_copy(d->working_dims, *shape.working_dims, false)) ||
      (shape.working_batch && zor_dft_dims_copy(d->working_batch, *shape.working_batch, false))) {
    return dft_no_memory;
  }
  return m.recommit(d);
}

void zor_dft_inner_release(DftDescriptor** word) {
  if (DftDescriptor* d = *word) d->destroy(d);
  *word = nullptr;
}

DftStatus zor_dft_inner_build_all(std::span<const DftPlannedInner> inners, Variant variant,
                                  std::int32_t precision, std::int32_t domain) {
  for (const DftPlannedInner& inner : inners) {
    if (inner.shape.transforms == 0) continue;
    if (const DftStatus status =
            zor_dft_inner_build(inner.word, variant, precision, domain, inner.shape);
        status != dft_ok) {
      return status;
    }
  }
  return dft_ok;
}

void zor_dft_inner_release_all(std::initializer_list<DftDescriptor**> words) {
  // The words may be null, but the pointers to them may not, since each is dereferenced.
  for (DftDescriptor** word : words) zor_dft_inner_release(word);
}

}  // namespace zor::dft
