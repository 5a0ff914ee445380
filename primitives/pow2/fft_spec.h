// The record of a power-of-two transform of 2^order points, and the tables it is built from.
//
// A record is a header followed by its tables, at the first 64-byte boundary of the caller's
// memory. Small orders carry no tables: their transforms sample the static quarter-wave sine table
// at call time. Larger orders keep the bit-reversal table right after the header and the stage
// twiddles, then the real tables, each from a 64-byte boundary.
//
// Large orders keep, from the header end, the bit-reversal data (a pair list of square blocks, or
// the table of the smaller large orders), the stage twiddles of the innermost rows and one level
// table per level of the plan below (`outer`, the top level first), innermost level first.
//
// Stage twiddles: the radix-4 stages of length L = 4R, 16R, ... up to the transform's length
// (R = 4 for even orders, 8 for odd), back to back; stage L holds w^k, w^2k, w^3k of
// w = exp(-2 pi i / L) for k < L/4, in groups of g = min(G, L/4) consecutive k laid out as
// re w^k, im w^k, re w^2k, im w^2k, re w^3k, im w^3k, each g values long. G is the variant's.
// Where the variant closes odd orders with a radix-2 stage, their radix-4 stages run from 16 to
// half the length, and the radix-2 stage follows: w^k for k < N/2 in groups of G, re then im.
#pragma once

#include <cstdint>

#include "primitives/pow2/bands.h"
#include "primitives/status.h"

namespace zor::primitives {

// The kinds of record, by precision.
enum class VrxFftKind : std::int32_t {
  none = 0,
  complex_single = 4,
  split_single = 5,
  real_single = 6,
  complex_double = 7,
  split_double = 8,
  real_double = 9,
};

template <class T>
struct VrxFftSpec {
  VrxFftKind kind;
  std::int32_t order;
  std::int32_t fwd_scaled;
  std::int32_t inv_scaled;
  T scale;  // 0 when neither direction is scaled
  std::int32_t hint;
  std::int32_t work_bytes;  // without slack; 0 when no work buffer is needed
  std::int32_t reserved[3];
  const std::uint32_t* bitrev;  // 2 bitrev(i) over order - 2 bits, and a final 0
  const T* stage_twiddles;
  const void* unused[2];
  const T* real_fwd;  // the recombination coefficients of real records
  const T* real_inv;  // the twiddles of the inverse recombination
  std::int32_t reserved_tail[3];
  const T* outer[sizeof(T) == 8 ? 4 : 3];  // the level tables of a large order
};

// How a variant splits a large order n: 2^A[n] rows of 2^(n - A[n]) values, transformed in cache
// when n - A[n] is at most the in-cache limit and split the same way otherwise, then combined by
// A[n] / 2 radix-4 passes over batches of 2^B[n] values (2^A rows by 2^(B - A) columns).
struct VrxPow2LargePlan {
  std::int32_t in_cache_limit;
  std::int32_t pair_list_from;  // below, the bit-reversal table of the order serves
  std::int32_t block_order;     // b of the pair list's blocks of 2^b x 2^b elements
  std::int32_t group;           // the lanes of a level-table record
  std::int32_t copy_from;       // out of place from this order: copy, then reverse in place
  std::int32_t real_long_from;  // from this real order the real tables take two levels
  std::int8_t outer[31];        // A by order
  std::int8_t batch[31];        // B by order
  // Up to this complex order the in-cache tables are the radix-8 engine's pass twiddles of the
  // variant's lanes, and above it up to the in-cache limit, and for the rows of the large orders,
  // those of its upper level in chunks of `upper_chunk`; not the radix-4 stage twiddles. Its
  // large orders combine by radix-8 passes. 0 where the variant has no such engine.
  std::int32_t radix8_to = 0;
  std::int32_t upper_chunk = 0;
  // The orders that carry no tables or the real ones alone, and each kind's largest.
  VrxPow2Bands bands = {};
};

// The radix of a combine pass with `left` radix-2 stages of its level to go: 4 where the variant
// has no radix-8 engine, and for the last two, four or six stages.
constexpr int vrx_pow2_combine_radix(const VrxPow2LargePlan& plan, std::int32_t left) {
  return plan.radix8_to && left != 2 && left != 4 && left != 6 ? 8 : 4;
}

// A plan from its thresholds and the first order, A and B of each range of its split table.
struct VrxPow2SplitRange {
  std::int32_t from, outer, batch;
};
template <int Ranges>
constexpr VrxPow2LargePlan vrx_pow2_large_plan(std::int32_t in_cache_limit,
                                               std::int32_t pair_list_from,
                                               std::int32_t block_order, std::int32_t group,
                                               std::int32_t copy_from, std::int32_t real_long_from,
                                               const VrxPow2SplitRange (&ranges)[Ranges]) {
  VrxPow2LargePlan plan{in_cache_limit, pair_list_from, block_order, group,
                        copy_from,      real_long_from, {},          {}};
  for (const VrxPow2SplitRange& range : ranges) {
    for (std::int32_t order = range.from; order <= 30; ++order) {
      plan.outer[order] = static_cast<std::int8_t>(range.outer);
      plan.batch[order] = static_cast<std::int8_t>(range.batch);
    }
  }
  return plan;
}

// The orders that sample the static sine table rather than one of their own, and the largest
// order that any query takes as an order at all.
template <class T>
struct VrxFftOrders {
  static constexpr std::int32_t static_source = 10;
  static constexpr std::int32_t any_limit = 30;
};

// The highest order of a kind under a variant's plan.
constexpr std::int32_t vrx_pow2_kind_limit(const VrxPow2LargePlan& plan, bool real) {
  return real ? plan.bands.limit_real : plan.bands.limit_complex;
}

// A quarter wave sin(2 pi j / 2^order), j = 0 ... 2^order / 4.
template <class T>
struct VrxSineSource {
  const T* sine;
  std::int32_t order;
};

// sin(2 pi k / 1024), k = 0 ... 256, from the platform's sine.
template <class T>
const T* vrx_pow2_static_sine();

// How a variant lays out its stage twiddles: the group G, and whether odd orders end in a
// radix-2 stage.
struct VrxPow2StageLayout {
  std::int32_t group;
  bool radix2_last;
};

// The values of stage twiddles up to 2^order, and of one real table.
constexpr std::int64_t vrx_pow2_stage_values(std::int32_t order, VrxPow2StageLayout layout) {
  const std::int64_t n = std::int64_t{1} << order;
  const bool halves = layout.radix2_last && order % 2;
  std::int64_t values = halves ? n : 0;
  for (std::int64_t L = order % 2 && !halves ? 32 : 16; L <= (halves ? n / 2 : n); L *= 4) {
    values += 3 * L / 2;
  }
  return values;
}
constexpr std::int64_t vrx_pow2_real_values(std::int32_t order) {
  const std::int64_t q = ((std::int64_t{1} << order) + 3) / 4;
  return 4 * ((q + 1) / 2);
}

// The builders; each writes at `memory` (already aligned as its table requires) and returns the
// end of what it wrote.
std::uint32_t* vrx_pow2_build_bitrev(std::int32_t order, std::uint32_t* memory);
// The pair list of an order with blocks of 2^b x 2^b elements: 2^(order - 2b) block offsets
// 2^b rev(i), then over the 2b - 2 middle bits of an in-block index the pairs (4i, 4 rev i) for
// i < rev i, a 0, the self-reversed 4i from the list's end downward, and a final 0.
std::uint32_t* vrx_pow2_build_pair_list(std::int32_t order, std::int32_t block_order,
                                        std::uint32_t* memory);
template <class T>
T* vrx_pow2_build_sine(std::int32_t order, T* memory);
template <class T>
T* vrx_pow2_build_stage_twiddles(std::int32_t order, VrxSineSource<T> source,
                                 VrxPow2StageLayout layout, T* memory);
// The twiddles of the radix-8 passes after a first pass of radix 2^first_order, one segment per
// pass back to back: a pass of radix R (8, or 4 for the last two orders of two) that makes
// transforms of length L holds, for each group of `group` values j < L/R and t = 1 ... R - 1, the
// cosines and then the negated sines of w^(t j), w = exp(-2 pi i / L). Single-precision tables
// open with a block of 128 bytes that the passes skip. Claims 2^order complex values, or more
// where the lead block outweighs the first pass's group; returns the end of what it claims.
template <class T>
constexpr std::int64_t vrx_pow2_pass_lead_values = sizeof(T) == 4 ? 128 / sizeof(T) : 0;
// Whether the pass twiddles after a first pass of radix `group` fit the N + 1 complex values that
// a record allots its in-cache tables: the segments hold 2 (N - group) values after the lead
// block, and the allotment rounded to 64 bytes leaves 64 bytes past 2 N.
template <class T>
constexpr bool vrx_pow2_pass_twiddles_fit(std::int32_t group) {
  return static_cast<std::int64_t>(sizeof(T)) * (vrx_pow2_pass_lead_values<T> - 2 * group) <= 64;
}
template <class T>
T* vrx_pow2_build_pass_twiddles(std::int32_t order, VrxSineSource<T> source,
                                std::int32_t first_order, std::int32_t group, T* memory);

// The radix of the radix-8 engine's upper level after the length 2^d (from the first pass's
// d = 2) of a transform of 2^order points: in double 8 at odd orders but at d = 8 and where two
// or four bits are left, in single 8 only at d = 4 of odd orders; 4 otherwise.
template <class T>
constexpr int vrx_pow2_upper_radix(std::int32_t order, std::int32_t d) {
  if constexpr (sizeof(T) == 4) {
    return order % 2 && d == 4 ? 8 : 4;
  } else {
    return order % 2 == 0 || order - d == 2 || order - d == 4 || d == 8 ? 4 : 8;
  }
}
// The upper level's twiddles: for each pass of that schedule, of radix R at span s, the powers
// w^(t j) of w = exp(-2 pi i / (R s)), j < s, in chunks of c = min(`chunk`, s) consecutive j,
// each chunk holding for t = 1 ... R - 1 the c cosines and then the c negated sines. Claims
// 2^order complex values.
template <class T>
T* vrx_pow2_build_upper_twiddles(std::int32_t order, VrxSineSource<T> source, std::int32_t chunk,
                                 T* memory);
// The forward coefficients (0.5 re w^k, 0.5 + 0.5 im w^k) and the inverse twiddles w^k of
// w = exp(-2 pi i / 2^order), k = 1, 2, ..., in blocks of two (A, A', B, B').
template <class T>
T* vrx_pow2_build_real_coefficients(std::int32_t order, VrxSineSource<T> source, T* memory);
template <class T>
T* vrx_pow2_build_real_twiddles(std::int32_t order, VrxSineSource<T> source, T* memory);

// The real tables of the long real orders, both alike: w^r of r = 1 ... F in groups of G real
// parts and G imaginary parts (G of the plan), then w^(F j) of j = 0 ... N/4F - 1 as (re, im); w^k
// of k = F j + r is the product of two entries.
template <class T>
constexpr std::int64_t vrx_pow2_fine_twiddles = sizeof(T) == 8 ? 512 : 1024;
template <class T>
constexpr std::int64_t vrx_pow2_long_real_values(std::int32_t order) {
  return 2 *
         (vrx_pow2_fine_twiddles<T> + (std::int64_t{1} << order) / 4 / vrx_pow2_fine_twiddles<T>);
}
template <class T>
T* vrx_pow2_build_long_real_twiddles(std::int32_t order, VrxSineSource<T> source,
                                     std::int32_t group, T* memory);

// The tables of the orders whose records carry none, built once from the static sine table: the
// bit-reversal table and stage twiddles of a complex order 2 ... small_complex, for a group G of
// 2, 4, 8 or 16 (4 also with the radix-2 close), and the real tables of a real order up to
// small_real, of the widest bands of the precision.
template <class T>
struct VrxPow2SmallTables {
  const T* twiddles;
  const std::uint32_t* bitrev;
};
template <class T>
VrxPow2SmallTables<T> vrx_pow2_small_tables(std::int32_t order, VrxPow2StageLayout layout);
template <class T>
const T* vrx_pow2_small_real_table(std::int32_t order, bool forward);

// The size query, init and work-buffer query of a kind (VrxStorage order: complex, split, real);
// `layout` is that of the stage twiddles, `plan` the variant's split of the large orders.
template <class T>
VrxStatus vrx_pow2_get_size(int storage, std::int32_t order, std::int32_t flag,
                            std::int32_t* spec_bytes, std::int32_t* init_bytes,
                            std::int32_t* work_bytes, const VrxPow2LargePlan& plan);
template <class T>
VrxStatus vrx_pow2_init(int storage, void** slot, std::int32_t order, std::int32_t flag,
                        std::int32_t hint, void* memory, void* init_buffer,
                        VrxPow2StageLayout layout, const VrxPow2LargePlan& plan);
template <class T>
VrxStatus vrx_pow2_get_buffer_size(int storage, const void* spec, std::int32_t* bytes);

}  // namespace zor::primitives
