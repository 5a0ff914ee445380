// The frames of the double engine's codelets: the batch loops around one network, for either
// direction. A network takes the R values of one transform, one complex value per 128-bit vector,
// and gives its R outputs in natural order; the frame loads all R values of a transform before it
// stores the first output, so that in place equals out of place. Unaligned loads and stores
// throughout; a count below 1 touches nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "butterflies/rows.h"
#include "dft/engine/double_nodes.h"
#include "simd/pack.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace engine_frame {

using Lane = simd::Pack<double, 16>;
template <int N>
using Values = butterflies::Rows<Lane, N>;

ZOR_INLINE Lane load(const DftZ* at) { return Lane::load(&at->re); }
ZOR_INLINE void store(DftZ* at, Lane value) { simd::store(&at->re, value); }

// Transform t's values from base + j step, its outputs to base' + k step'.
template <int R, class Network>
ZOR_INLINE void transform(const DftZ* from, std::ptrdiff_t from_step, DftZ* to,
                          std::ptrdiff_t to_step) {
  Values<R> x;
  ZOR_UNROLL
  for (int j = 0; j < R; ++j) x[j] = load(from + j * from_step);
  const Values<R> y = Network::template apply<R>(x);
  ZOR_UNROLL
  for (int k = 0; k < R; ++k) store(to + k * to_step, y[k]);
}

// In place: element j of transform t at data[offset + t d + j s].
template <int R, class Network>
DftStatus notw_ip(const DftStageNode* node, DftZ* data, DftArenaTop* /*workspace*/,
                  std::int32_t offset, std::int32_t count) {
  if (count < 1) return dft_ok;
  const std::ptrdiff_t stride = node->stride, distance = node->distance;
  DftZ* base = data + offset;
  for (std::int32_t t = 0; t < count; ++t, base += distance) {
    transform<R, Network>(base, stride, base, stride);
  }
  return dft_ok;
}

// Out of place: x_j of transform t at src[src_offset + t di + j si], y_k to
// dst[dst_offset + t do + k so].
template <int R, class Network>
DftStatus notw_oop(const DftStageOopNode* node, DftZ* dst, const DftZ* src,
                   DftArenaTop* /*workspace*/, std::int32_t src_offset, std::int32_t count,
                   std::int32_t dst_offset) {
  if (count < 1) return dft_ok;
  const std::ptrdiff_t in_stride = node->in_stride, in_distance = node->in_distance;
  const std::ptrdiff_t out_stride = node->out_stride, out_distance = node->out_distance;
  const DftZ* from = src + src_offset;
  DftZ* to = dst + dst_offset;
  for (std::int32_t t = 0; t < count; ++t, from += in_distance, to += out_distance) {
    transform<R, Network>(from, in_stride, to, out_stride);
  }
  return dft_ok;
}

// Direct codelets. Column layout: element j of transform t at src[src_offset + t + j S_in];
// row layout: at src[src_offset + t S_in + j]; the outputs likewise with S_out.
enum class DirectLayout { columns, rows };

template <DirectLayout L, int N, class Network>
DftStatus direct(const DftDirectLeaf* leaf, DftZ* dst, const DftZ* src, DftArenaTop* /*ignored*/,
                 std::int32_t src_offset, std::int32_t count, std::int32_t dst_offset) {
  if (count < 1) return dft_ok;
  const std::ptrdiff_t in_step = leaf->in_step, out_step = leaf->out_step;
  constexpr bool columns = L == DirectLayout::columns;
  const std::ptrdiff_t from_step = columns ? in_step : 1, to_step = columns ? out_step : 1;
  const std::ptrdiff_t from_next = columns ? 1 : in_step, to_next = columns ? 1 : out_step;
  const DftZ* from = src + src_offset;
  DftZ* to = dst + dst_offset;
  for (std::int32_t t = 0; t < count; ++t, from += from_next, to += to_next) {
    transform<N, Network>(from, from_step, to, to_step);
  }
  return dft_ok;
}

// The twiddled codelets: eight kinds, per butterfly (tw) or per column of one twiddle set (twcol),
// in place or out of place, in set a or set b.
enum class TwiddleKind {
  tw_ip_a,
  twcol_ip_a,
  tw_oop_a,
  twcol_oop_a,
  tw_ip_b,
  twcol_ip_b,
  tw_oop_b,
  twcol_oop_b,
};

constexpr unsigned kind_bit(TwiddleKind kind) { return 1u << static_cast<int>(kind); }

// The radices whose table is held twice: legs of group A (a bit per leg), and the kinds that
// read group A from the second copy and the other legs from the first; the remaining kinds read
// the other way round. Both copies hold the same values.
struct DoubledTable {
  int radix;
  std::uint64_t group_a;
  unsigned kinds_reading_a_second;
};

constexpr std::uint64_t legs(std::initializer_list<int> list) {
  std::uint64_t mask = 0;
  for (const int leg : list) mask |= std::uint64_t{1} << leg;
  return mask;
}

constexpr std::uint64_t multiples_of_four(int radix) {
  std::uint64_t mask = 0;
  for (int leg = 4; leg < radix; leg += 4) mask |= std::uint64_t{1} << leg;
  return mask;
}

using enum TwiddleKind;
inline constexpr DoubledTable doubled_tables[] = {
    {6, legs({3}),
     kind_bit(tw_ip_a) | kind_bit(twcol_ip_a) | kind_bit(tw_oop_a) | kind_bit(twcol_oop_a) |
         kind_bit(twcol_ip_b) | kind_bit(twcol_oop_b)},
    {9, legs({1, 2}), kind_bit(tw_oop_a) | kind_bit(tw_oop_b)},
    {13, legs({1, 5, 8, 12}), kind_bit(tw_ip_b) | kind_bit(twcol_oop_b)},
    {15, legs({3, 6, 9, 12}),
     kind_bit(twcol_ip_a) | kind_bit(tw_oop_a) | kind_bit(twcol_oop_a) | kind_bit(twcol_ip_b) |
         kind_bit(tw_oop_b)},
    {25, legs({1, 2, 3, 4}),
     kind_bit(tw_ip_a) | kind_bit(tw_oop_a) | kind_bit(twcol_ip_b) | kind_bit(tw_oop_b) |
         kind_bit(twcol_oop_b)},
    {32, multiples_of_four(32), kind_bit(tw_ip_a) | kind_bit(tw_oop_a) | kind_bit(twcol_oop_b)},
    {64, multiples_of_four(64), kind_bit(twcol_ip_a) | kind_bit(twcol_ip_b)},
};

constexpr bool has_doubled_table(int radix) {
  for (const DoubledTable& table : doubled_tables) {
    if (table.radix == radix) return true;
  }
  return false;
}

// Whether leg j of kind K and radix R reads the second copy.
constexpr bool reads_second_copy(TwiddleKind kind, int radix, int leg) {
  for (const DoubledTable& table : doubled_tables) {
    if (table.radix != radix) continue;
    const bool in_a = (table.group_a >> leg & 1) != 0;
    const bool a_second = (table.kinds_reading_a_second & kind_bit(kind)) != 0;
    return in_a == a_second;
  }
  return false;
}

// The bytes of T sets of R - 1 entries of 32 bytes, up to a multiple of 256: where the second
// copy begins.
constexpr std::ptrdiff_t copy_bytes(std::int32_t sets, int radix) {
  return static_cast<std::ptrdiff_t>(
      zor_dft_arena_align(static_cast<std::size_t>(sets) * (radix - 1) * 32, dft_arena_piece));
}

// An entry (a, b, c, d) turns v = (re, im) into (a re + c im, b im + d re): two lane-wise
// products and their sum.
struct Entry {
  Lane direct;
  Lane crossed;
};

ZOR_INLINE Entry entry(const double* at) { return {Lane::load(at), Lane::load(at + 2)}; }

ZOR_INLINE Lane twiddled(Lane value, const Entry& w) {
  return rounded(value * w.direct) + rounded(simd::swap(value) * w.crossed);
}

template <TwiddleKind K, int R>
ZOR_INLINE butterflies::Rows<Entry, R> set_of(const double* table, std::int32_t set,
                                              std::ptrdiff_t second_copy) {
  butterflies::Rows<Entry, R> entries;
  const std::byte* first =
      reinterpret_cast<const std::byte*>(table) + static_cast<std::ptrdiff_t>(set) * (R - 1) * 32;
  ZOR_UNROLL
  for (int j = 1; j < R; ++j) {
    const std::byte* at = first + (j - 1) * 32 + (reads_second_copy(K, R, j) ? second_copy : 0);
    entries[j] = entry(reinterpret_cast<const double*>(at));
  }
  return entries;
}

// One butterfly: legs 1 to R - 1 twiddled, the network, the outputs in natural order.
template <int R, class Network>
ZOR_INLINE void butterfly(const DftZ* from, std::ptrdiff_t from_step, DftZ* to,
                          std::ptrdiff_t to_step, const butterflies::Rows<Entry, R>& w) {
  Values<R> t;
  t[0] = load(from);
  ZOR_UNROLL
  for (int j = 1; j < R; ++j) t[j] = twiddled(load(from + j * from_step), w[j]);
  const Values<R> y = Network::template apply<R>(t);
  ZOR_UNROLL
  for (int k = 0; k < R; ++k) store(to + k * to_step, y[k]);
}

constexpr bool in_place(TwiddleKind kind) {
  return kind == tw_ip_a || kind == twcol_ip_a || kind == tw_ip_b || kind == twcol_ip_b;
}

// Butterfly b (tw) or column c (twcol) at offset + b step + j leg stride on each side.
template <TwiddleKind K, int R, class Network, class Leaf>
ZOR_INLINE void twiddled_loop(const Leaf* leaf, DftZ* to, const DftZ* from, std::int32_t count,
                              std::int32_t set, std::ptrdiff_t out_leg, std::ptrdiff_t out_step) {
  const std::ptrdiff_t in_leg = leaf->in_stride_word(), in_step = leaf->in_step_word();
  const std::ptrdiff_t second = has_doubled_table(R) ? copy_bytes(leaf->count, R) : 0;
  constexpr bool columns =
      K == twcol_ip_a || K == twcol_oop_a || K == twcol_ip_b || K == twcol_oop_b;
  if constexpr (columns) {
    const butterflies::Rows<Entry, R> w = set_of<K, R>(leaf->twiddles, set, second);
    for (std::int32_t c = 0; c < count; ++c, from += in_step, to += out_step) {
      butterfly<R, Network>(from, in_leg, to, out_leg, w);
    }
  } else {
    for (std::int32_t b = 0; b < count; ++b, from += in_step, to += out_step) {
      butterfly<R, Network>(from, in_leg, to, out_leg, set_of<K, R>(leaf->twiddles, b, second));
    }
  }
}

// The leaves' words as the codelets read them: leg stride (8), butterfly or column stride (9).
struct InPlaceLeaf {
  const DftTwiddleLeaf* leaf;
  const double* twiddles;
  std::int32_t count;
  std::ptrdiff_t in_stride_word() const { return leaf->stride; }
  std::ptrdiff_t in_step_word() const { return leaf->step; }
};

struct OutOfPlaceLeaf {
  const DftTwiddleLeafOop* leaf;
  const double* twiddles;
  std::int32_t count;
  std::ptrdiff_t in_stride_word() const { return leaf->in_stride; }
  std::ptrdiff_t in_step_word() const { return leaf->in_step; }
};

template <TwiddleKind K, int R, class Network>
DftStatus tw_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* /*ignored*/,
                std::int32_t offset) {
  if (leaf->count < 1) return dft_ok;
  const InPlaceLeaf words{leaf, leaf->twiddles, leaf->count};
  twiddled_loop<K, R, Network>(&words, data + offset, data + offset, leaf->count, 0, leaf->stride,
                               leaf->step);
  return dft_ok;
}

template <TwiddleKind K, int R, class Network>
DftStatus twcol_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* /*ignored*/,
                   std::int32_t offset, std::int32_t count, std::int32_t set) {
  if (count < 1) return dft_ok;
  const InPlaceLeaf words{leaf, leaf->twiddles, leaf->count};
  twiddled_loop<K, R, Network>(&words, data + offset, data + offset, count, set, leaf->stride,
                               leaf->step);
  return dft_ok;
}

template <TwiddleKind K, int R, class Network>
DftStatus tw_oop(const DftTwiddleLeafOop* leaf, DftZ* output, const DftZ* input,
                 DftArenaTop* /*ignored*/, std::int32_t in_offset, std::int32_t out_offset) {
  if (leaf->count < 1) return dft_ok;
  const OutOfPlaceLeaf words{leaf, leaf->twiddles, leaf->count};
  twiddled_loop<K, R, Network>(&words, output + out_offset, input + in_offset, leaf->count, 0,
                               leaf->out_stride, leaf->out_step);
  return dft_ok;
}

template <TwiddleKind K, int R, class Network>
DftStatus twcol_oop(const DftTwiddleLeafOop* leaf, DftZ* output, const DftZ* input,
                    DftArenaTop* /*ignored*/, std::int32_t in_offset, std::int32_t count,
                    std::int32_t out_offset, std::int32_t set) {
  if (count < 1) return dft_ok;
  const OutOfPlaceLeaf words{leaf, leaf->twiddles, leaf->count};
  twiddled_loop<K, R, Network>(&words, output + out_offset, input + in_offset, count, set,
                               leaf->out_stride, leaf->out_step);
  return dft_ok;
}

}  // namespace engine_frame
}  // namespace ZOR_VARIANT
}  // namespace zor::dft
