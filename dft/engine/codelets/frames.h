// The loops of the engine's codelets around one network: where element j of transform t, or input
// j of butterfly b, is read and output k written, and which twiddle record meets which input.
//
// One transform or butterfly per iteration, all its inputs loaded before the first store, so that
// any form may work in place. Every address is formed in pointer-sized arithmetic from signed
// element offsets; nothing depends on the alignment of the data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "butterflies/rows.h"
#include "dft/engine/codelets/codelets.h"
#include "simd/pack.h"

namespace zor::dft::ZOR_VARIANT {
namespace engine {

using butterflies::Rows;
using butterflies::Sign;
using Pair = simd::Pack<double, 16>;

constexpr Sign sign_of(DftDirection direction) {
  return direction == DftDirection::forward ? butterflies::forward : butterflies::backward;
}

ZOR_INLINE Pair load(const DftZ* at) { return Pair::load(&at->re); }
ZOR_INLINE void store(DftZ* at, Pair value) { simd::store(&at->re, value); }

// A network of N points for the frames: `Network::template run<S, N>(rows)`.
template <int N, class Network, Sign S>
ZOR_INLINE void transform(const DftZ* in, std::ptrdiff_t in_stride, DftZ* out,
                          std::ptrdiff_t out_stride) {
  Rows<Pair, N> x;
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) x[j] = load(in + j * in_stride);
  const Rows<Pair, N> y = Network::template run<S, N>(x);
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) store(out + k * out_stride, y[k]);
}

// The untwiddled forms. In place: element j of transform t at offset + t d + j s.
template <int N, class Network, DftDirection D>
ZOR_INLINE DftStatus notw_ip(const DftStageNode* node, DftZ* data, DftArenaTop* /*workspace*/,
                             std::int32_t offset, std::int32_t count) {
  if (count < 1) return dft_ok;
  const std::ptrdiff_t stride = node->stride, distance = node->distance;
  DftZ* at = data + offset;
  for (std::int32_t t = 0; t < count; ++t, at += distance) {
    transform<N, Network, sign_of(D)>(at, stride, at, stride);
  }
  return dft_ok;
}

template <int N, class Network, DftDirection D>
ZOR_INLINE DftStatus notw_oop(const DftStageOopNode* node, DftZ* dst, const DftZ* src,
                              DftArenaTop* /*workspace*/, std::int32_t src_offset,
                              std::int32_t count, std::int32_t dst_offset) {
  if (count < 1) return dft_ok;
  const std::ptrdiff_t in_stride = node->in_stride, in_distance = node->in_distance;
  const std::ptrdiff_t out_stride = node->out_stride, out_distance = node->out_distance;
  const DftZ* in = src + src_offset;
  DftZ* out = dst + dst_offset;
  for (std::int32_t t = 0; t < count; ++t, in += in_distance, out += out_distance) {
    transform<N, Network, sign_of(D)>(in, in_stride, out, out_stride);
  }
  return dft_ok;
}

// The direct forms: columns (set a), transforms one element apart and the steps the element
// strides; rows (set b), elements contiguous and the steps the distances between transforms.
template <int N, class Network, DftDirection D, DftCodeletSet Set>
ZOR_INLINE DftStatus direct(const DftDirectLeaf* node, DftZ* dst, const DftZ* src,
                            DftArenaTop* /*workspace*/, std::int32_t src_offset, std::int32_t count,
                            std::int32_t dst_offset) {
  if (count < 1) return dft_ok;
  constexpr bool rows = Set == DftCodeletSet::b;
  const std::ptrdiff_t in_step = node->in_step, out_step = node->out_step;
  const std::ptrdiff_t in_stride = rows ? 1 : in_step, out_stride = rows ? 1 : out_step;
  const std::ptrdiff_t in_advance = rows ? in_step : 1, out_advance = rows ? out_step : 1;
  const DftZ* in = src + src_offset;
  DftZ* out = dst + dst_offset;
  for (std::int32_t t = 0; t < count; ++t, in += in_advance, out += out_advance) {
    transform<N, Network, sign_of(D)>(in, in_stride, out, out_stride);
  }
  return dft_ok;
}

// The twiddled kinds. A group is a kind (per butterfly or per column), a placement and a set; for
// a doubled table each group reads some records from the second copy, `second` holding bit j - 1
// for the record of input j.
enum class Kind { butterfly, column };
enum class Placement { in_place, out_of_place };

template <Kind K, Placement P, DftCodeletSet Set>
struct Group {
  static constexpr Kind kind = K;
  static constexpr Placement placement = P;
  static constexpr DftCodeletSet set = Set;
};

// The cosine half (re w, re w) and the sine half (-im w, im w) of the records of one set.
template <int N>
struct TwiddleSet {
  Pair cosine[N];
  Pair sine[N];
};

template <int N, std::uint64_t Second>
ZOR_INLINE TwiddleSet<N - 1> load_set(const double* table, std::ptrdiff_t set,
                                      std::ptrdiff_t copy_bytes) {
  TwiddleSet<N - 1> w;
  const double* first = table + set * (N - 1) * 4;
  ZOR_UNROLL
  for (int j = 0; j < N - 1; ++j) {
    const double* record = first + 4 * j;
    if (Second >> j & 1) record += copy_bytes / 8;
    w.cosine[j] = Pair::load(record);
    w.sine[j] = Pair::load(record + 2);
  }
  return w;
}

// t = (re w, re w) x + (-im w, im w) swap(x) = w x, the two products rounded.
ZOR_INLINE Pair twiddled(Pair x, Pair cosine, Pair sine) {
  return rounded(cosine * x) + rounded(sine * simd::swap(x));
}

template <int N, class Network, Sign S>
ZOR_INLINE void butterfly(const DftZ* in, std::ptrdiff_t in_stride, DftZ* out,
                          std::ptrdiff_t out_stride, const TwiddleSet<N - 1>& w) {
  Rows<Pair, N> t;
  t[0] = load(in);
  ZOR_UNROLL
  for (int j = 1; j < N; ++j)
    t[j] = twiddled(load(in + j * in_stride), w.cosine[j - 1], w.sine[j - 1]);
  const Rows<Pair, N> y = Network::template run<S, N>(t);
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) store(out + k * out_stride, y[k]);
}

// The geometry of either leaf: the in-place leaf's input fields serve its output as well.
struct Geometry {
  std::ptrdiff_t in_stride, in_step, out_stride, out_step;
  std::int32_t count;
};

ZOR_INLINE Geometry geometry(const DftTwiddleLeaf* leaf) {
  return {leaf->stride, leaf->step, leaf->stride, leaf->step, leaf->count};
}

ZOR_INLINE Geometry geometry(const DftTwiddleLeafOop* leaf) {
  return {leaf->in_stride, leaf->in_step, leaf->out_stride, leaf->out_step, leaf->count};
}

template <int N, class Network, Sign S, std::uint64_t Second, class Leaf>
ZOR_INLINE DftStatus per_butterfly(const Leaf* leaf, DftZ* dst, const DftZ* src) {
  const Geometry g = geometry(leaf);
  if (g.count <= 0) return dft_ok;
  const std::ptrdiff_t copy_bytes = dft_engine_twiddle_copy_bytes(N, g.count);
  for (std::int32_t b = 0; b < g.count; ++b, src += g.in_step, dst += g.out_step) {
    const TwiddleSet<N - 1> w = load_set<N, Second>(leaf->twiddles, b, copy_bytes);
    butterfly<N, Network, S>(src, g.in_stride, dst, g.out_stride, w);
  }
  return dft_ok;
}

template <int N, class Network, Sign S, std::uint64_t Second, class Leaf>
ZOR_INLINE DftStatus per_column(const Leaf* leaf, DftZ* dst, const DftZ* src, std::int32_t columns,
                                std::int32_t set) {
  if (columns <= 0) return dft_ok;
  const Geometry g = geometry(leaf);
  const std::ptrdiff_t copy_bytes = Second ? dft_engine_twiddle_copy_bytes(N, g.count) : 0;
  const TwiddleSet<N - 1> w = load_set<N, Second>(leaf->twiddles, set, copy_bytes);
  for (std::int32_t c = 0; c < columns; ++c, src += g.in_step, dst += g.out_step) {
    butterfly<N, Network, S>(src, g.in_stride, dst, g.out_stride, w);
  }
  return dft_ok;
}

template <int N, class Network, DftDirection D, std::uint64_t Second>
ZOR_INLINE DftStatus tw_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* /*scratch*/,
                           std::int32_t start) {
  return per_butterfly<N, Network, sign_of(D), Second>(leaf, data + start, data + start);
}

template <int N, class Network, DftDirection D, std::uint64_t Second>
ZOR_INLINE DftStatus twcol_ip(const DftTwiddleLeaf* leaf, DftZ* data, DftArenaTop* /*scratch*/,
                              std::int32_t start, std::int32_t columns, std::int32_t set) {
  return per_column<N, Network, sign_of(D), Second>(leaf, data + start, data + start, columns, set);
}

template <int N, class Network, DftDirection D, std::uint64_t Second>
ZOR_INLINE DftStatus tw_oop(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                            DftArenaTop* /*scratch*/, std::int32_t src_start,
                            std::int32_t dst_start) {
  return per_butterfly<N, Network, sign_of(D), Second>(leaf, dst + dst_start, src + src_start);
}

template <int N, class Network, DftDirection D, std::uint64_t Second>
ZOR_INLINE DftStatus twcol_oop(const DftTwiddleLeafOop* leaf, DftZ* dst, const DftZ* src,
                               DftArenaTop* /*scratch*/, std::int32_t src_start,
                               std::int32_t columns, std::int32_t dst_start, std::int32_t set) {
  return per_column<N, Network, sign_of(D), Second>(leaf, dst + dst_start, src + src_start, columns,
                                                    set);
}

}  // namespace engine
}  // namespace zor::dft::ZOR_VARIANT
