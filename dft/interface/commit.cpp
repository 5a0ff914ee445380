// The commit: working arrays from the caller's, then a walk over the candidate list.
#include "dft/interface/dims.h"
#include "service/platform/export.h"

namespace zor::dft {
namespace {

// An in-place real transform keeps its spectrum where its real data was: one side's offset,
// strides and distance must be twice the other's, in the 32 bits of the records.
bool doubles(std::int32_t larger, std::int32_t smaller) {
  return static_cast<std::uint32_t>(larger) == 2u * static_cast<std::uint32_t>(smaller);
}

bool in_place_real_layout_fits(const DftDescriptor* d, bool output_doubles) {
  const auto fits = [&](std::int32_t in, std::int32_t out) {
    return output_doubles ? doubles(out, in) : doubles(in, out);
  };
  if (!fits(d->offset_in, d->offset_out)) return false;
  for (int k = 1; k < d->working_dims.count; ++k) {
    const DftDimRecord& r = d->working_dims.records[k];
    if (!fits(r.step_in, r.step_out)) return false;
  }
  const DftDimRecord& batch = d->working_batch.records[0];
  return static_cast<std::uint32_t>(batch.n) <= 1 || fits(batch.step_in, batch.step_out);
}

bool is_power_of_two(std::uint32_t n) { return n && (n & (n - 1)) == 0; }

// Elements that lie at one place of a side that the transform writes would overwrite one another:
// several transforms that all start there, or the values of one dimension at a stride of 0. No
// order of them gives a defined result, and on a team they race. A side is written when it is
// the output, or the input that the caller lets serve as scratch or that is the output too. An
// in-place complex transform's output follows its input.
bool overlaps_itself(const DftDescriptor* d) {
  const bool in_place = d->placement == dft_in_place;
  const bool input_written = in_place || (d->options & dft_option_destroy_input);
  const bool output_apart = !(in_place && d->domain == dft_complex);
  const auto collides = [&](const DftDimRecord& r) {
    return r.n > 1 && ((input_written && r.step_in == 0) || (output_apart && r.step_out == 0));
  };
  for (int k = 0; k < d->user_dims.count; ++k) {
    if (collides(d->user_dims.records[k])) return true;
  }
  return collides(d->user_batch.records[0]);
}

DftStatus commit_walk(DftDescriptor* d) {
  const DftDimRecord& first = d->working_dims.records[0];
  if (d->placement == dft_in_place && d->domain == dft_real &&
      d->storage_conjugate_even == dft_interleaved && first.step_in == 1 && first.step_out == 1 &&
      !in_place_real_layout_fits(d, true) && !in_place_real_layout_fits(d, false)) {
    return dft_inconsistent_configuration;
  }
  d->threads = d->thread_limit;
  if (d->threads == 0) d->threads = d->threading->get_max_threads();
  d->dynamic = d->threading->get_dynamic();

  // A backend that could not have its memory keeps that status through the records that decline
  // after it: the shape was taken and could not be built, which is no configuration error.
  DftStatus status = dft_declines;
  bool out_of_memory = false;
  for (DftCandidateList record = d->candidates; record && *record; ++record) {
    status = (*record)->commit(*record, d);
    if (status == dft_ok) {
      d->accepted = *record;
      return dft_ok;
    }
    out_of_memory = out_of_memory || status == dft_no_memory;
    if (status != dft_declines && ((*record)->options & dft_backend_failure_ends_walk)) {
      return status;
    }
  }
  if (status != dft_declines) return status;
  if (out_of_memory) return dft_no_memory;

  const DftDimRecord& user_first = d->user_dims.records[0];
  const auto length = static_cast<std::uint32_t>(d->length);
  if (d->working_dims.count == 1 && user_first.step_in != 1 && user_first.step_out != 1 &&
      d->precision == dft_double && length > (is_power_of_two(length) ? 1u << 26 : 1u << 24)) {
    return dft_dimension_too_large;
  }
  return dft_inconsistent_configuration;
}

}  // namespace

DftStatus zor_dft_descriptor_commit(DftDescriptor* d) {
  const bool in_place = d->placement == dft_in_place && d->domain == dft_complex;
  if (zor_dft_dims_copy(d->working_dims, d->user_dims, in_place) != dft_ok ||
      zor_dft_dims_copy(d->working_batch, d->user_batch, in_place) != dft_ok) {
    return dft_no_memory;
  }
  // Default strides that did not fit their records address nothing that the caller meant.
  const std::uint32_t unaddressable =
      d->unaddressable & (in_place ? dft_default_input_strides_overflow : ~0u);
  if (unaddressable) return dft_dimension_too_large;
  if (overlaps_itself(d)) return dft_inconsistent_configuration;
  if (d->domain == dft_complex) {
    zor_dft_dims_sort(d->working_dims);
    zor_dft_dims_drop_unit(d->working_dims);
    zor_dft_dims_sort(d->working_batch);
    zor_dft_dims_drop_unit(d->working_batch);
    zor_dft_dims_merge(d->working_batch);
  }
  return zor_dft_descriptor_recommit(d);
}

DftStatus zor_dft_descriptor_recommit(DftDescriptor* d) {
  d->working_rank = d->working_dims.count;
  const DftDimRecord& first = d->working_dims.records[0];
  d->length = first.n;
  d->stride_in = first.step_in;
  d->stride_out = first.step_out;
  take_batch(d, d->working_batch.records[0]);
  take_user_scales(d, d);
  return commit_walk(d);
}

}  // namespace zor::dft

using namespace zor::dft;

ZOR_EXPORT int ZoreCommitDescriptor(ZoreDescriptorHandle handle) {
  DftDescriptor* d = dft_of(handle);
  if (!has_tag(d)) return dft_bad_descriptor;
  if (!d->methods->commit) return dft_internal_error;
  return d->methods->commit(d);
}
