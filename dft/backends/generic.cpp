/*
 * Turns a descriptor's dimension records into a linked chain, one member a dimension with the head
 * as dimension 0, and derives from it the choices that follow. The prologue creates the members,
 * then fills their sizes, then spreads the scale and the configuration. The cache test and the
 * threaded four-step attempt read lengths that the prologue sets, so they must run after it.
 */
#include "dft/backends/generic.h"

#include <algorithm>
#include <cstdint>

#include "dft/backends/four_step.h"
#include "dft/interface/allocation.h"

namespace zor::dft {
namespace {

// The guard keeps zero from __builtin_clz, whose result is undefined there. For 1000 it counts 22
// leading zeros and gives 9.
std::int32_t floor_log2(std::int32_t n) {
  if (n <= 0) return -1;
  return 31 - __builtin_clz(static_cast<std::uint32_t>(n));
}

// The fields of one dimension that the per-variant commits and the compute entries read.
void describe_dimension(DftDescriptor* member, const DftDimRecord& record) {
  member->length = record.n;
  member->stride_in = record.step_in;
  member->stride_out = record.step_out;
  // A power of two shares no bit with its predecessor: 8 & 7 is 0 and gives 0, while 12 & 11 is 8
  // and gives 1.
  member->kernel_flag = (record.n & (record.n - 1)) != 0 ? 1 : 0;
  member->log2_length = floor_log2(record.n);
}

// Running sizes are products of lengths that the 32-bit fields must hold.
bool times_into(std::int32_t& product, std::int32_t factor) {
  // After an overflow the product holds the wrapped value, so callers must stop on false.
  return !__builtin_mul_overflow(product, factor, &product);
}

}  // namespace

DftStatus zor_dft_commit_prologue(DftDescriptor* d) {
  const int rank = d->working_dims.count;
  const DftDimRecord* records = d->working_dims.records;
  d->working_rank = rank;
  DftDescriptor* current = d;
  for (int k = 1; k < rank; ++k) {
    // The chain must end at the current member; a link already set is refused, not overwritten.
    if (current->next) return dft_internal_error;
    const std::int32_t length = records[k].n;
    if (const DftStatus status =
            zor_dft_descriptor_create(&current->next, d->precision, d->domain, 1, &length);
        status != dft_ok) {
      // Members created so far stay linked to the head.
      return status;
    }
    current->next->alloc_ctx = d->alloc_ctx;
    current->next->parent = current;
    current = current->next;
  }

  describe_dimension(d, records[0]);
  d->dim_index = 0;
  // Only dimension 0 is halved. Lengths 8 and 6 give 5 here, then running sizes of 48 and 30.
  d->length_half = records[0].n / 2 + 1;
  std::int32_t running = records[0].n;
  std::int32_t running_half = d->length_half;
  int k = 1;
  for (DftDescriptor* member = d->next; member; member = member->next, ++k) {
    describe_dimension(member, records[k]);
    member->dim_index = k;
    member->working_rank = rank;
    member->length_half = records[k].n;
    if (!times_into(running, records[k].n) || !times_into(running_half, records[k].n)) {
      return dft_dimension_too_large;
    }
    member->running_size = running;
    member->running_size_half = running_half;
  }
  d->running_size = running;
  d->running_size_half = running_half;

  std::int32_t max_length = 1;
  for (int j = 0; j < rank; ++j) max_length = std::max(max_length, records[j].n);

  // The transform's scaling is applied once, in its shortest dimension longer than 1.
  DftDescriptor* carrier = d;
  // The strict comparison below gives ties to the earlier dimension: 8, 4, 4 picks the second. If
  // every length is 1, the head carries the scale.
  std::int32_t shortest = INT32_MAX;
  for (DftDescriptor* member = d; member; member = member->next) {
    member->max_length = max_length;
    member->scale_forward = member->scale_backward = 1.0;
    member->scale_forward_f = member->scale_backward_f = 1.0f;
    if (member->length > 1 && member->length < shortest) {
      shortest = member->length;
      carrier = member;
    }
  }
  take_user_scales(carrier, d);

  const DftDimRecord batch = d->working_batch.records[0];
  // The walk includes the head, which needs take_batch too; its other assignments copy a field
  // onto itself.
  for (DftDescriptor* member = d; member; member = member->next) {
    take_batch(member, batch);
    member->ordering = d->ordering;
    member->user_threads = d->user_threads;
    member->storage_real = d->storage_real;
    member->options = d->options;
    member->storage_complex = d->storage_complex;
    member->placement = d->placement;
    member->packed_format = d->packed_format;
    member->storage_conjugate_even = d->storage_conjugate_even;
    member->workspace = d->workspace;
  }
  return dft_ok;
}

namespace {

// Whether every prime factor of `size` is among the given odd ones or 2.
bool is_smooth(std::int64_t size, std::initializer_list<std::int64_t> odd_factors) {
  while (size > 1 && size % 2 == 0) size /= 2;
  // Each factor is divided out completely before the next, so 9 after 3 finds nothing left. With 3
  // alone, 360 falls to 45 and then 5, and fails.
  for (const std::int64_t factor : odd_factors) {
    while (size > 1 && size % factor == 0) size /= factor;
  }
  return size == 1;
}

}  // namespace

bool zor_dft_cache_flag(const DftDescriptor* d, DftCreation creation, std::int64_t element_bytes) {
  const std::int64_t level1 = std::max<std::int64_t>(d->threading->cache_size(1), 32768);
  const std::int64_t last = std::max<std::int64_t>(d->threading->cache_size(0), 1048576);
  const std::int64_t n0 = d->length;
  if (creation == DftCreation::one_dimensional || d->working_rank == 1) {
    // The length counts squared here: at 16 bytes and a 1 MiB cache, 256 gives false and 257 true.
    return element_bytes * n0 * n0 > last;
  }
  std::int64_t size = element_bytes * n0;
  for (const DftDescriptor* member = d->next; member; member = member->next) {
    size *= member->length;
    if (size > last) return true;
  }
  if (size < level1) return false;
  // From here the answer depends on the factors of the byte count, and fewer are tolerated as it
  // grows. With a 32768-byte level 1, 81920 (2^14 * 5) gives false in the second band, but 114688
  // (2^14 * 7) gives true in the last.
  if (size < 2 * level1 && is_smooth(size, {3, 5, 7, 9, 11})) return false;
  if (size < 3 * level1 && is_smooth(size, {3, 5})) return false;
  if (size >= 4 * level1) return true;
  return !is_smooth(size, {3});
}

void zor_dft_try_threaded_four_step(DftDescriptor* d) {
  if (d->threads < 2 || d->storage_complex != dft_interleaved || d->stride_in != 1 ||
      d->stride_out != 1 || d->transforms != 1 || d->log2_length < 11) {
    return;
  }
  const bool single = d->precision == dft_single;
  const DftStatus status =
      single ? zor_dft_fourstep_commit<float>(d) : zor_dft_fourstep_commit<double>(d);
  // The failure isn't reported; the caller goes on to its variant commit with the entries it
  // cleared beforehand.
  if (status != dft_ok) return;
  if (single) {
    d->fourstep_fwd_c = zor_dft_fourstep_compute_forward<float>;
    d->fourstep_bwd_c = zor_dft_fourstep_compute_backward<float>;
  } else {
    d->fourstep_fwd_z = zor_dft_fourstep_compute_forward<double>;
    d->fourstep_bwd_z = zor_dft_fourstep_compute_backward<double>;
  }
}

}  // namespace zor::dft
