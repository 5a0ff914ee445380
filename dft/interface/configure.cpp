// ZoreSetValue and ZoreGetValue.
#include <cstdarg>
#include <cstring>
#include <utility>

#include "dft/interface/descriptor.h"
#include "service/bounded.h"
#include "service/platform/export.h"
#include "service/version.h"

namespace zor::dft {
namespace {

// A layout value goes to the descriptor and to every descriptor linked after it.
template <class Store>
void store_in_chain(DftDescriptor* d, Store store) {
  for (; d; d = d->next) store(*d);
}

// Interleaved storage works at any rank and also resets the packed format to CCE, while
// complex-real storage is limited to rank 1. The two other known layouts are answered as
// unimplemented, so a caller can tell them from a meaningless value.
DftStatus set_conjugate_even_storage(DftDescriptor* head, std::int32_t value) {
  if (value == dft_real_complex || value == dft_split) return dft_unimplemented;
  if (value != dft_interleaved && value != dft_complex_real) {
    return dft_inconsistent_configuration;
  }
  for (DftDescriptor* d = head; d; d = d->next) {
    if (value == dft_complex_real && d->rank > 1) return dft_inconsistent_configuration;
    d->storage_conjugate_even = value;
    if (value == dft_interleaved) d->packed_format = dft_cce_format;
  }
  return dft_ok;
}

DftStatus set_scalar(DftDescriptor* d, std::int32_t parameter, std::int32_t value) {
  // Any change, rejected or not, leaves the descriptor to be committed again; the plan stays
  // until then.
  d->flags &= ~dft_flag_single_thread_path;
  // From here until the next commit, get_thread_limit reports the requested limit and no longer
  // the team size that the commit chose.
  d->commit_state = dft_uncommitted;
  d->compute_forward = nullptr;
  d->compute_backward = nullptr;
  d->accepted = nullptr;

  switch (parameter) {
    // The count, the distances and the thread limit go through the method table, which changes
    // this descriptor alone and not the ones linked after it.
    case dft_param_transform_count: return d->methods->set_transform_count(d, value);
    case dft_param_storage_complex:
      if (value == dft_complex_real || value == dft_real_complex) return dft_unimplemented;
      if (value != dft_interleaved && value != dft_split) return dft_inconsistent_configuration;
      store_in_chain(d, [&](DftDescriptor& m) { m.storage_complex = value; });
      return dft_ok;
    case dft_param_storage_real:
      if (value == dft_real_complex) return dft_unimplemented;
      if (value != dft_split) return dft_inconsistent_configuration;
      store_in_chain(d, [&](DftDescriptor& m) { m.storage_real = value; });
      return dft_ok;
    case dft_param_storage_conjugate_even: return set_conjugate_even_storage(d, value);
    case dft_param_placement:
      // Placement also decides how the next commit reads the layout: for an in-place complex
      // transform the output side follows the input side, and an overflow of the default output
      // strides is then ignored.
      if (value != dft_in_place && value != dft_not_in_place) {
        return dft_inconsistent_configuration;
      }
      store_in_chain(d, [&](DftDescriptor& m) { m.placement = value; });
      return dft_ok;
    case dft_param_distance_in: return d->methods->set_input_distance(d, value);
    case dft_param_distance_out: return d->methods->set_output_distance(d, value);
    case dft_param_workspace:
      if (value != dft_allow && value != dft_avoid) return dft_inconsistent_configuration;
      d->workspace = value;
      return dft_ok;
    case dft_param_ordering:
      // Backward-scrambled order is taken for complex transforms only. The value just above it is
      // recognised too, but answered as unimplemented and not as a bad configuration.
      if (value == dft_backward_scrambled && d->domain == dft_real) return dft_unimplemented;
      if (value == dft_backward_scrambled + 1) return dft_unimplemented;
      if (value != dft_ordered && value != dft_backward_scrambled) {
        return dft_inconsistent_configuration;
      }
      store_in_chain(d, [&](DftDescriptor& m) { m.ordering = value; });
      return dft_ok;
    case dft_param_packed_format:
      // CCE is accepted at any rank. The formats from CCS to PERM form a contiguous range of
      // values and are accepted for rank 1 only.
      if (value != dft_cce_format &&
          !(value >= dft_ccs_format && value <= dft_perm_format && d->rank <= 1)) {
        return dft_inconsistent_configuration;
      }
      store_in_chain(d, [&](DftDescriptor& m) { m.packed_format = value; });
      return dft_ok;
    case dft_param_user_threads:
      store_in_chain(d, [&](DftDescriptor& m) { m.user_threads = value; });
      return dft_ok;
    case dft_param_thread_limit: return d->methods->set_thread_limit(d, value);
    case dft_param_destroy_input:
      // The caller's allow or avoid becomes one option bit. With the bit set, the commit counts
      // the input of an out-of-place transform as written, and so refuses an input stride or
      // distance of 0 wherever the count is above 1.
      if (value == dft_allow) {
        d->options |= dft_option_destroy_input;
      } else if (value == dft_avoid) {
        d->options &= ~dft_option_destroy_input;
      } else {
        return dft_inconsistent_configuration;
      }
      return dft_ok;
    default: return dft_inconsistent_configuration;  // fixed at creation, read-only or unknown
  }
}

// Strides come slowest dimension first, after the offset; the records hold them fastest first.
void reverse_strides(std::int32_t* strides, int rank) {
  // Entry 0 is the offset and stays in place. For rank 3, {0, 128, 8, 1} becomes {0, 1, 8, 128}:
  // entries 1 and 3 swap, and the loop stops when both indices reach 2. Applying it twice restores
  // the order, so reading and writing share it.
  for (int low = 1, high = rank; low < high; ++low, --high) std::swap(strides[low], strides[high]);
}

// Takes at most one variadic argument, whose type depends on the parameter: double for a scale, a
// pointer for strides or a name, a 32-bit integer otherwise. A caller that passes another type
// breaks the va_arg contract, and nothing here can detect it.
DftStatus set_value(DftDescriptor* d, std::int32_t parameter, std::va_list arguments) {
  if (!has_tag(d)) return dft_bad_descriptor;
  if (parameter < 0 || parameter > dft_param_last) return dft_inconsistent_configuration;
  switch (parameter) {
    // These are refused before set_scalar runs, so the attempt leaves a committed descriptor
    // committed. Parameters that only set_scalar refuses do cost the commit.
    case dft_param_rank:
    case dft_param_lengths:
    case 6:
    case 16:
    case dft_param_version:
    case 24:
    case 25: return dft_inconsistent_configuration;
    case dft_param_scale_forward:
    case dft_param_scale_backward:
      // A float passed through the ellipsis is promoted to double, so reading a double is right
      // for single precision as well.
      return d->methods->set_scale(d, va_arg(arguments, double), parameter);
    case dft_param_strides_in:
    case dft_param_strides_out: {
      const auto* given = va_arg(arguments, const std::int32_t*);
      if (!given) return dft_inconsistent_configuration;
      std::int32_t strides[dft_max_rank + 1];
      // The caller's array must hold rank + 1 words, the offset and one stride per dimension.
      // Working on a local copy leaves that array unchanged by the reversal.
      std::memcpy(strides, given, (d->rank + 1) * sizeof *strides);
      reverse_strides(strides, d->rank);
      return parameter == dft_param_strides_in ? d->methods->set_input_strides(d, strides)
                                               : d->methods->set_output_strides(d, strides);
    }
    case dft_param_name: {
      const char* text = va_arg(arguments, const char*);
      if (!text) return dft_inconsistent_configuration;
      // The scan for the end of the text stops at 4096 characters; set_name then cuts it to the
      // size of the name field and fills the rest with zeros.
      return d->methods->set_name(d, text, zor_serv_strnlen_s(text, 4096), 0);
    }
    default: return set_scalar(d, parameter, va_arg(arguments, std::int32_t));
  }
}

DftStatus get_value(const DftDescriptor* d, std::int32_t parameter, void* result) {
  // Answered before the tag check, because the version does not depend on a descriptor. The result
  // must have room for dft_version_bytes, all of which are written.
  if (parameter == dft_param_version) {
    if (!result) return dft_inconsistent_configuration;
    auto* text = static_cast<char*>(result);
    std::memset(text, 0, dft_version_bytes);
    char version[dft_version_bytes] = {};
    zor_serv_version_string(version, dft_version_bytes);
    for (int at = 0; at < dft_version_bytes && version[at]; ++at) text[at] = version[at];
    text[dft_version_bytes - 1] = 0;
    return dft_ok;
  }
  if (!has_tag(d)) return dft_bad_descriptor;
  if (parameter < 0 || parameter > dft_param_last) return dft_inconsistent_configuration;

  auto* word = static_cast<std::int32_t*>(result);
  // Shared by the parameters that are one 32-bit word: a null result is refused here, so the cases
  // below need no check of their own.
  const auto field = [&](std::int32_t value) {
    if (!word) return dft_inconsistent_configuration;
    *word = value;
    return dft_ok;
  };
  switch (parameter) {
    case dft_param_domain: return field(d->domain);
    case dft_param_rank: return field(d->rank);
    case dft_param_precision: return field(d->precision);
    case dft_param_storage_complex: return field(d->storage_complex);
    case dft_param_storage_real: return field(d->storage_real);
    case dft_param_storage_conjugate_even: return field(d->storage_conjugate_even);
    case dft_param_placement: return field(d->placement);
    case dft_param_workspace: return field(d->workspace);
    case dft_param_ordering: return field(d->ordering);
    case dft_param_transpose: return field(d->transpose);
    case dft_param_packed_format: return field(d->packed_format);
    case dft_param_commit_status: return field(d->commit_state);
    case dft_param_user_threads: return field(d->user_threads);
    case dft_param_destroy_input:
      return field(d->options & dft_option_destroy_input ? dft_allow : dft_avoid);
    // The count and distances come from the caller's batch record, not from the working one that a
    // commit sorts and merges, so they read back as they were set.
    case dft_param_transform_count: return field(d->user_batch.records[0].n);
    case dft_param_distance_in: return field(d->user_batch.records[0].step_in);
    case dft_param_distance_out: return field(d->user_batch.records[0].step_out);
    case dft_param_thread_limit: {
      std::int32_t limit = 0;
      // The method computes its answer from the commit state and the threading layer, so the value
      // may differ from the one that was set.
      d->methods->get_thread_limit(d, &limit);
      return field(limit);
    }
    case dft_param_lengths: {
      std::int32_t lengths[dft_max_rank];
      if (const DftStatus status = d->methods->get_lengths(d, lengths); status != dft_ok) {
        return status;
      }
      if (!word) return dft_inconsistent_configuration;
      // The records hold the fastest dimension first and the caller expects the slowest first. At
      // rank 3, records of 8, 16 and 32 are returned as 32, 16, 8.
      for (int k = 0; k < d->rank; ++k) word[k] = lengths[d->rank - 1 - k];
      return dft_ok;
    }
    case dft_param_strides_in:
    case dft_param_strides_out: {
      std::int32_t strides[dft_max_rank + 1];
      const DftStatus status = parameter == dft_param_strides_in
                                   ? d->methods->get_input_strides(d, strides)
                                   : d->methods->get_output_strides(d, strides);
      if (status != dft_ok) return status;
      if (!word) return dft_inconsistent_configuration;
      // The strides are turned back to the caller's order in the local array, and the result is
      // written only after the status and null checks have passed.
      reverse_strides(strides, d->rank);
      std::memcpy(word, strides, (d->rank + 1) * sizeof *strides);
      return dft_ok;
    }
    case dft_param_scale_forward:
    case dft_param_scale_backward: {
      if (!result) return dft_inconsistent_configuration;
      double scale = 0;
      d->methods->get_scale(d, &scale, parameter);
      // The width of the result follows the precision: a single-precision descriptor writes a
      // float, any other a double. The caller's variable must match, although ZoreSetValue takes a
      // double in both cases.
      if (d->precision == dft_single) {
        *static_cast<float*>(result) = static_cast<float>(scale);
      } else {
        *static_cast<double*>(result) = scale;
      }
      return dft_ok;
    }
    case dft_param_name: {
      if (!result) return dft_inconsistent_configuration;
      auto* text = static_cast<char*>(result);
      d->methods->get_name(d, text, dft_name_bytes);
      // A name that fills the whole field is stored without a terminator, so its last character
      // gives way to the zero here.
      text[dft_name_bytes - 1] = 0;
      return dft_ok;
    }
    default: return dft_inconsistent_configuration;
  }
}

}  // namespace
}  // namespace zor::dft

using namespace zor::dft;

ZOR_EXPORT int ZoreSetValue(ZoreDescriptorHandle descriptor, int parameter, ...) {
  std::va_list arguments;
  va_start(arguments, parameter);
  // set_value returns from many places; keeping va_start and va_end in this wrapper pairs them on
  // every path.
  const DftStatus status = set_value(dft_of(descriptor), parameter, arguments);
  va_end(arguments);
  return status;
}

ZOR_EXPORT int ZoreGetValue(ZoreDescriptorHandle descriptor, int parameter, ...) {
  std::va_list arguments;
  va_start(arguments, parameter);
  // Every parameter is read into a pointer, so the argument can be fetched before the parameter or
  // the descriptor is checked.
  void* result = va_arg(arguments, void*);
  va_end(arguments);
  return get_value(dft_of(descriptor), parameter, result);
}
