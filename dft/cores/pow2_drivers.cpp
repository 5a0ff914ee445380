#include "dft/cores/pow2_drivers.h"

#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#include "dft/interface/allocation.h"
#include "dft/kernels/pow2_single.h"
#include "dft/kernels/pow2_single_table.h"

namespace zor::dft {
namespace {

constexpr std::int32_t block_length = 512;
constexpr std::int32_t group_length = 16384;
constexpr std::int32_t strip_length = 256;
constexpr std::int32_t mid_block_length = 1024;
constexpr std::int32_t longest_order = 27;
constexpr std::int32_t longest_other_length = 1 << 25;

// log2 n; no values are of order 0, with nothing but the two leading words in their table.
std::int32_t order_of(std::int32_t n) { return n > 0 ? std::countr_zero(std::uint32_t(n)) : 0; }

// The words that the kernels take by address; the scale lies inside the record, as the backward
// final pass loads 16 bytes from it.
struct Words {
  std::int32_t n;
  std::int32_t order;
  std::int32_t whole_levels;  // order - 14
  std::int32_t mid_levels;    // order - 10
  std::int32_t mid_head_chunks;
  std::int32_t unit = 1;
  std::int32_t zero = 0;
  std::int32_t block = block_length;
  std::int32_t group = group_length;
  std::int32_t strip = strip_length;
  std::int32_t block_levels = 9;
  std::int32_t group_levels = 5;
  std::int32_t mid_block_levels = 10;
  std::int32_t mid_half = mid_block_length;
  std::int32_t mid_chunks = 2;
  std::int32_t index = 0;
  float scale;
  float after_scale[3] = {};
};

Words words_of(const DftDescriptor* d, float scale) {
  const std::int32_t order = order_of(d->length);
  return {.n = d->length,
          .order = order,
          .whole_levels = order - 14,
          .mid_levels = order - 10,
          .mid_head_chunks = d->length / mid_block_length,
          .scale = scale};
}

struct Regions {
  float* triples;
  float* constants;
  float* pairs;
};

float* table_of(const DftDescriptor* d) {
  return reinterpret_cast<float*>(pow2_table_base(d->aux_buffer_1, zor_serv_processor_variant()));
}

Regions regions_of(const DftDescriptor* d) {
  float* t = table_of(d);
  const std::ptrdiff_t n = d->length;
  // T, T + 6n bytes and T + 6n + 64 bytes.
  return {t, t + 3 * n / 2, t + 3 * n / 2 + 16};
}

float* column_of(const void* in, void* out, std::int32_t n) {
  if (in != out) std::memmove(out, in, std::size_t(n) * 8);
  return static_cast<float*>(out);
}

}  // namespace

bool pow2_drivers_serve(std::int32_t length) {
  return length > 32768 && length <= (1 << longest_order) &&
         std::has_single_bit(std::uint32_t(length));
}

DftStatus zor_dft_pow2_commit_s(DftDescriptor* d, DftDescriptor* owner) {
  const bool power_of_two = std::has_single_bit(std::uint32_t(d->length));
  if (d->length > (power_of_two ? 1 << longest_order : longest_other_length)) {
    return dft_dimension_too_large;
  }
  const Variant variant = zor_serv_processor_variant();
  d->aux_buffer_1 = zor_dft_alloc(pow2_table_bytes(d->length, variant),
                                  static_cast<int>(pow2_table_alignment(variant)));
  if (!d->aux_buffer_1) {
    // The owner's release destroys the chain by its links down to this dimension; the dimensions
    // after it, whose link is cleared here, go first.
    if (DftDescriptor* rest = std::exchange(d->next, nullptr)) rest->destroy(rest);
    owner->release_plan(owner);
    return dft_no_memory;
  }
  const std::int32_t order = order_of(d->length);
  zor_dft_pow2_twiddles_s(&order, d->aux_buffer_1, variant);
  d->dim_work_size = 0;
  return dft_ok;
}

namespace {

// Orders 15 and above. Bit reversal; the nine levels of blocks 0 to 31; the five of group 0;
// then, group by group, the nine levels of its blocks and its own five; last the levels across
// groups, with the scale.
void blocked_backward(const DftPow2SingleKernels& k, float* x, const DftDescriptor* d, Words& w) {
  const Regions t = regions_of(d);
  k.bitrev_large(x, &w.n, &w.unit, t.triples);
  k.large_pass1_bwd(x, &w.block, t.triples, t.constants, &w.block_levels);
  for (w.index = 1; w.index < 32; ++w.index) {
    k.large_block_bwd(x + 2 * block_length * w.index, &w.block, t.triples, &w.block_levels,
                      &w.index);
  }
  k.large_pass2_bwd(x, &w.block, t.pairs, &w.strip, &w.group_levels);
  for (std::int32_t j = 1; j < w.n / group_length; ++j) {
    for (w.index = 32 * j; w.index < 32 * j + 32; ++w.index) {
      k.large_block_bwd(x + 2 * block_length * w.index, &w.block, t.triples, &w.block_levels,
                        &w.index);
    }
    w.index = j;
    k.large_block2_bwd(x + 2 * group_length * j, &w.block, t.pairs, &w.strip, &w.group_levels,
                       &w.index);
  }
  k.large_fin_bwd(x, &w.group, t.pairs, &w.strip, &w.whole_levels, &w.scale);
}

// The mirror image: the levels across groups with the scale; group 0's five levels and the nine
// of its blocks; each further group's five and its blocks' nine; the bit reversal last.
void blocked_forward(const DftPow2SingleKernels& k, float* x, const DftDescriptor* d, Words& w) {
  const Regions t = regions_of(d);
  k.large_pass1_fwd(x, &w.n, t.pairs, &w.strip, &w.whole_levels, &w.scale);
  k.large_pass2_fwd(x, &w.group, t.pairs, &w.strip, &w.group_levels);
  k.large_pass3_fwd(x, &w.block, t.triples, t.constants, &w.block_levels);
  for (w.index = 1; w.index < 32; ++w.index) {
    k.large_block_fwd(x + 2 * block_length * w.index, &w.block, t.triples, &w.block_levels,
                      &w.index);
  }
  for (std::int32_t j = 1; j < w.n / group_length; ++j) {
    w.index = j;
    k.large_block2_fwd(x + 2 * group_length * j, &w.group, t.pairs, &w.strip, &w.group_levels,
                       &w.index);
    for (w.index = 32 * j; w.index < 32 * j + 32; ++w.index) {
      k.large_block_fwd(x + 2 * block_length * w.index, &w.block, t.triples, &w.block_levels,
                        &w.index);
    }
  }
  k.bitrev_large(x, &w.n, &w.unit, t.triples);
}

// What the two directions do alike: orders 7 to 12 run the direction's medium kernel through its
// buffer, had before the column is touched; an empty column needs nothing, and one value is only
// scaled. No status for the orders that the direction's own sequence takes.
std::optional<DftStatus> medium_or_trivial(const void* in, void* out, const DftDescriptor* d,
                                           Words& w, DftPow2Medium* medium) {
  if (w.order >= 7 && w.order <= 12) {
    const DftScratch buffer(std::size_t(w.n) * 8);
    if (buffer.failed()) return dft_no_memory;
    medium(column_of(in, out, w.n), &w.order, table_of(d), reinterpret_cast<float*>(buffer.get()),
           &w.scale);
    return dft_ok;
  }
  if (w.n == 0) return dft_ok;
  if (w.n == 1) {
    float* x = column_of(in, out, w.n);
    x[0] *= w.scale;
    x[1] *= w.scale;
    return dft_ok;
  }
  return std::nullopt;
}

}  // namespace

// By the order: n = 1 only scales; up to 6 the bit reversal and the small kernel; 7 to 12 the
// medium kernel through its buffer; 13 and 14 the bit reversal, the 1024-value blocks and the
// levels across them; from 15 the blocked scheme.
DftStatus zor_dft_pow2_backward_s(const void* in, void* out, DftDescriptor* d, void* /*work*/) {
  const DftPow2SingleKernels& k = *pow2_single_kernels;
  Words w = words_of(d, d->scale_backward_f);
  if (const std::optional<DftStatus> done = medium_or_trivial(in, out, d, w, k.medium_bwd)) {
    return *done;
  }
  float* x = column_of(in, out, w.n);
  const void* t = table_of(d);
  if (w.order <= 6) {
    k.bitrev_small(x, &w.n, &w.unit, t);
    k.small_bwd(x, &w.order, t, &w.scale);
  } else if (w.order <= 14) {
    k.bitrev_large(x, &w.n, &w.unit, t);
    for (std::int32_t b = 0; b < w.n / mid_block_length; ++b) {
      k.mid_block_bwd(x + 2 * mid_block_length * b, &w.mid_block_levels, t, &w.scale);
    }
    k.mid_fin_bwd(x, &w.mid_half, &w.mid_chunks, t, &w.strip, &w.mid_levels);
  } else {
    blocked_backward(k, x, d, w);
  }
  return dft_ok;
}

DftStatus zor_dft_pow2_forward_s(const void* in, void* out, DftDescriptor* d, void* /*work*/) {
  const DftPow2SingleKernels& k = *pow2_single_kernels;
  Words w = words_of(d, d->scale_forward_f);
  if (const std::optional<DftStatus> done = medium_or_trivial(in, out, d, w, k.medium_fwd)) {
    return *done;
  }
  float* x = column_of(in, out, w.n);
  const void* t = table_of(d);
  if (w.order <= 6) {
    k.small_fwd(x, &w.order, &w.unit, t, &w.scale);
    k.bitrev_small(x, &w.n, &w.unit, t);
  } else if (w.order <= 14) {
    k.mid_head_fwd(x, &w.zero, &w.n, &w.mid_levels, t, &w.mid_head_chunks, &w.strip, &w.unit,
                   &w.unit);
    for (std::int32_t b = 0; b < w.n / mid_block_length; ++b) {
      k.mid_block_fwd(x + 2 * mid_block_length * b, &w.mid_block_levels, &w.unit, t, &w.scale);
    }
    k.bitrev_large(x, &w.n, &w.unit, t);
  } else {
    blocked_forward(k, x, d, w);
  }
  return dft_ok;
}

}  // namespace zor::dft
