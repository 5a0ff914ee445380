// The recombination of an even real length n = 2m with the complex transform of half its length.
//
// Forward: with Z the transform of z[j] = x[2j] + i x[2j + 1], X[k] = E + w^k O, where
// E = (Z[k] + conj Z[m - k]) / 2 and O = (Z[k] - conj Z[m - k]) / 2i, for k and m - k together.
// Inverse: the reverse step without the halves, so that the inverse transform of length m gives
// n x. Tables hold entries k = 1, 2, ... in blocks: (A, A', B, B') of k and k + 1 in blocks of two,
// (A, B) of each k in blocks of one.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "primitives/pair_runs.h"
#include "primitives/variant_kernels.h"
#include "simd/memory.h"
#include "simd/pack.h"
#include "simd/shuffle.h"
#include "simd/staging.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using namespace simd;
using namespace pair_runs;

// The two values of entry k of a recombination table.
template <int Block, class T>
void table_entry(const T* table, std::ptrdiff_t k, T& first, T& second) {
  const std::ptrdiff_t block = (k - 1) / Block;
  const std::ptrdiff_t lane = (k - 1) % Block;
  first = table[2 * Block * block + lane];
  second = table[2 * Block * block + Block + lane];
}

// Where part `second` of the table entry that lane l takes lies from the run's first entry.
template <class V, int Block>
struct Entries {
  static constexpr int offset(int lane, int second) {
    const int entry = order<V>(lane);
    return entry / Block * 2 * Block + entry % Block + second * Block;
  }
};

// Whether the lanes of a part draw on the 16-byte blocks of its first and last lanes alone.
template <class V, int Block>
constexpr bool from_two_blocks(int second) {
  constexpr int B = block_lanes<V>;
  for (int lane = 0; lane < V::lanes; ++lane) {
    const int block = Entries<V, Block>::offset(lane, second) / B;
    if (block != Entries<V, Block>::offset(0, second) / B &&
        block != Entries<V, Block>::offset(V::lanes - 1, second) / B) {
      return false;
    }
  }
  return true;
}

// Entries k ... k + G - 1 of a table, from those of k on, in the runs' order, k - 1 a multiple of
// Block: G / Block whole blocks. Where the order would take a lane across 16-byte blocks, as
// double's does, the two 16-byte blocks that a part's lanes come from are broadcast and the lanes
// taken within blocks.
template <class V, int Block, bool Blocked = blocked_order<V>, class T>
ZOR_INLINE Run<V> load_entries(const T* from) {
  if constexpr (!Blocked) {
    const V low = V::load(from), high = V::load(from + V::lanes);
    return {evens<Block>(low, high), odds<Block>(low, high)};
  } else {
    constexpr int B = block_lanes<V>;
    const auto part = [&](auto second) ZOR_INLINED {
      constexpr int s = decltype(second)();
      constexpr auto offset = [](int lane) { return Entries<V, Block>::offset(lane, s); };
      if constexpr (within_blocks<V>(offset)) {
        return permute(V::load(from), V::load(from + V::lanes), offset);
      } else {
        static_assert(from_two_blocks<V, Block>(s));
        constexpr int first = Entries<V, Block>::offset(0, s) / B;
        constexpr int last = Entries<V, Block>::offset(V::lanes - 1, s) / B;
        return permute(load_to_every_block<V>(from + first * B),
                       load_to_every_block<V>(from + last * B), [](int lane) {
                         // GCC 12 takes B from the function's scope as a capture.
                         constexpr int b = block_lanes<V>;
                         const int at = Entries<V, Block>::offset(lane, s);
                         return (at / b == first ? 0 : V::lanes) + lane / b * b + at % b;
                       });
      }
    };
    return {part(std::integral_constant<int, 0>{}), part(std::integral_constant<int, 1>{})};
  }
}

// The forward step of the values a + ib of k and g + ih of m - k, with the coefficients
// A = cos(2 pi k / n) / 2 and B = 1/2 - sin(2 pi k / n) / 2 of k.
struct ForwardStep {
  template <class L>
  ZOR_INLINE void operator()(L a, L b, L g, L h, L A, L B, Run<L>& low, Run<L>& high) const {
    const L s = b + h;
    const L t = a - g;
    const L t1 = s * A + rounded(B * t);
    const L t2 = s * B - rounded(A * t);
    low = {g + t1, t2 - h};
    high = {a - t1, t2 - b};
  }
};

// A step whose outputs are then scaled by `factor`, each part one rounded product.
template <class Step, class T>
struct ScaledStep {
  Step step;
  T factor;

  template <class L>
  ZOR_INLINE void operator()(L a, L b, L g, L h, L A, L B, Run<L>& low, Run<L>& high) const {
    step(a, b, g, h, A, B, low, high);
    const L f = L::broadcast(factor);
    low = {rounded(f * low.re), rounded(f * low.im)};
    high = {rounded(f * high.re), rounded(f * high.im)};
  }
};

// The forward recombination from planes. 32-byte double vectors read a run and write it back
// without moving lanes across their 16-byte halves, where Zen 3 has one port for such moves: the
// mirrors' halves are exchanged by loading each to both halves, the table's entries likewise, and
// the interleaved pairs go out by halves.
template <class V>
constexpr bool whole_halves = V::bytes == 32 && sizeof(typename V::Scalar) == sizeof(double);

// The G values from `at` on, lane l holding value G - 1 - l.
template <class V, class T>
ZOR_INLINE V load_reversed(const T* at) {
  if constexpr (whole_halves<V>) {
    return permute(load_to_every_block<V>(at + 2), load_to_every_block<V>(at),
                   [](int lane) { return lane < 2 ? 1 - lane : V::lanes + 5 - lane; });
  } else {
    return reverse(V::load(at));
  }
}

// Entries k ... k + G - 1 of a table in blocks of Block, from those of k on, k - 1 a multiple of
// Block, in the natural order.
template <class V, int Block, class T>
ZOR_INLINE Run<V> load_natural_entries(const T* from) {
  if constexpr (whole_halves<V> && Block == 2) {
    const auto part = [from](int second) ZOR_INLINED {
      return permute(load_to_every_block<V>(from + 2 * second),
                     load_to_every_block<V>(from + 4 + 2 * second),
                     [](int lane) { return lane < 2 ? lane : V::lanes + lane; });
    };
    return {part(0), part(1)};
  } else {
    return load_entries<V, Block, false>(from);
  }
}

// The G pairs of a run in the natural order into the 2G scalars at `to`, backwards if Mirrored.
// 32-byte double: pairs 1 and 2 lie in different halves of the planes and go out as one whole
// vector, pairs 0 and 3 as its halves; backwards, no two pairs that adjoin in memory lie in
// different halves in the right order, and all four go out by halves, two and two, which the
// compiler would otherwise join across the halves.
template <bool Mirrored, class V, class T>
ZOR_INLINE void store_pairs(T* to, Run<V> run) {
  if constexpr (whole_halves<V>) {
    // Pairs a and b of the planes' lanes into the low and the high half.
    const auto pairs = [&](auto a, auto b) ZOR_INLINED {
      return permute(run.re, run.im, [](int lane) {
        return (lane < 2 ? decltype(a)() : decltype(b)()) + (lane % 2 ? V::lanes : 0);
      });
    };
    using std::integral_constant;
    if constexpr (!Mirrored) {
      const V ends = pairs(integral_constant<int, 0>{}, integral_constant<int, 3>{});
      store(to + 2, pairs(integral_constant<int, 1>{}, integral_constant<int, 2>{}));
      store(to, low_half(ends));
      store(to + 6, high_half(ends));
    } else {
      const V even = pairs(integral_constant<int, 0>{}, integral_constant<int, 2>{});
      const V odd = pairs(integral_constant<int, 1>{}, integral_constant<int, 3>{});
      store(to + 6, low_half(even));
      store(to + 2, high_half(even));
      keep_in_memory(*to);
      store(to + 4, low_half(odd));
      store(to, high_half(odd));
    }
  } else {
    store_natural<Mirrored>(to, run);
  }
}

// The half-length values that a recombination reads and the pairs that it writes: interleaved
// pairs, read and written in the runs' order, or planes of real and imaginary parts written out
// as pairs in the natural order. A run is values k ... k + G - 1, its mirrors m - k ... m - k - G +
// 1, from offset `mirror` = m - k - G + 1 on.
template <class T>
struct InterleavedPairs {
  const T* src;
  T* dst;

  template <class V>
  ZOR_INLINE Run<V> run(std::ptrdiff_t k) const {
    return load_parts<V, false>(src + 2 * k);
  }
  template <class V>
  ZOR_INLINE Run<V> mirrors(std::ptrdiff_t mirror) const {
    return load_parts<V, true>(src + 2 * mirror);
  }
  template <class V, int Block>
  ZOR_INLINE Run<V> entries(const T* from) const {
    return load_entries<V, Block>(from);
  }
  template <class V>
  ZOR_INLINE void put(std::ptrdiff_t k, Run<V> low, std::ptrdiff_t mirror, Run<V> high) const {
    store_parts<V, false>(dst + 2 * k, low);
    store_parts<V, true>(dst + 2 * mirror, high);
  }
  ZOR_INLINE T re(std::ptrdiff_t k) const { return src[2 * k]; }
  ZOR_INLINE T im(std::ptrdiff_t k) const { return src[2 * k + 1]; }
};

template <class T>
struct PlanesPairs {
  const T* re_of;
  const T* im_of;
  T* dst;

  template <class V>
  ZOR_INLINE Run<V> run(std::ptrdiff_t k) const {
    return {V::load(re_of + k), V::load(im_of + k)};
  }
  template <class V>
  ZOR_INLINE Run<V> mirrors(std::ptrdiff_t mirror) const {
    return {load_reversed<V>(re_of + mirror), load_reversed<V>(im_of + mirror)};
  }
  template <class V, int Block>
  ZOR_INLINE Run<V> entries(const T* from) const {
    return load_natural_entries<V, Block>(from);
  }
  template <class V>
  ZOR_INLINE void put(std::ptrdiff_t k, Run<V> low, std::ptrdiff_t mirror, Run<V> high) const {
    store_pairs<false>(dst + 2 * k, low);
    store_pairs<true>(dst + 2 * mirror, high);
  }
  ZOR_INLINE T re(std::ptrdiff_t k) const { return re_of[k]; }
  ZOR_INLINE T im(std::ptrdiff_t k) const { return im_of[k]; }
};

// The pairs k, m - k of both recombinations for k = 1 ... (m - 1) / 2, each by `step` on the
// values a + ib of k and g + ih of m - k and its table entry: G at a time, then one at a time.
// Where m is a multiple of 2G the vectors run up to k = m/2, whose entry the tables' last block
// holds; the caller rewrites the middle value after them.
template <int Block, class V, class T, class Pairs, class Step>
ZOR_INLINE void recombine_run(Pairs pairs, std::int32_t m, const T* table, Step step,
                              std::ptrdiff_t k) {
  const std::ptrdiff_t mirror = m - k - V::lanes + 1;
  const Run<V> x = pairs.template run<V>(k), y = pairs.template mirrors<V>(mirror);
  const Run<V> w = pairs.template entries<V, Block>(table + 2 * (k - 1));
  Run<V> low, high;
  step(x.re, x.im, y.re, y.im, w.re, w.im, low, high);
  pairs.put(k, low, mirror, high);
}

template <int Block, class T, class Pairs, class Step>
ZOR_INLINE void recombine_pairs(Pairs pairs, std::int32_t m, const T* table, Step step) {
  using V = Pack<T>;
  constexpr int G = V::lanes;
  const std::ptrdiff_t last = m % (2 * G) == 0 ? m / 2 : (m - 1) / 2;
  std::ptrdiff_t k = 1;
  for (; k <= last - G + 1; k += G) recombine_run<Block, V>(pairs, m, table, step, k);
  for (; k <= (m - 1) / 2; ++k) {
    using L = Lane<T>;
    const std::ptrdiff_t j = m - k;
    T first, second;
    table_entry<Block>(table, k, first, second);
    Run<L> low, high;
    step(L{pairs.re(k)}, L{pairs.im(k)}, L{pairs.re(j)}, L{pairs.im(j)}, L{first}, L{second}, low,
         high);
    pairs.dst[2 * k] = low.re[0];
    pairs.dst[2 * k + 1] = low.im[0];
    pairs.dst[2 * j] = high.re[0];
    pairs.dst[2 * j + 1] = high.im[0];
  }
}

}  // namespace

// Coefficients A and B of the forward step.
template <class T, int Block>
void real_post(T* data, std::int32_t m, const T* coefficients) {
  const T z0re = data[0], z0im = data[1];
  const T middle_re = m % 2 == 0 ? data[m] : T{}, middle_im = m % 2 == 0 ? data[m + 1] : T{};
  data[0] = z0re + z0im;
  data[1] = z0re - z0im;
  recombine_pairs<Block>(InterleavedPairs<T>{data, data}, m, coefficients, ForwardStep{});
  if (m % 2 == 0) {
    data[m] = middle_re;
    data[m + 1] = -middle_im;
  }
}

// The vectors of real_post's pairs from k = from to k < to, from = 1 modulo the vector's lanes,
// in place; the pairs are independent, so the runs of a whole may go in any order. The ends,
// value 0 and the middle, are the caller's.
template <class T, int Block>
void real_post_runs(T* data, std::int32_t m, const T* coefficients, std::ptrdiff_t from,
                    std::ptrdiff_t to, T factor) {
  const auto runs = [&](auto step) ZOR_INLINED {
    for (std::ptrdiff_t k = from; k < to; k += Pack<T>::lanes) {
      recombine_run<Block, Pack<T>>(InterleavedPairs<T>{data, data}, m, coefficients, step, k);
    }
  };
  if (factor == T(1)) {
    runs(ForwardStep{});
  } else {
    runs(ScaledStep<ForwardStep, T>{{}, factor});
  }
}

// real_post from the values of the half-length transform as planes of real and imaginary parts
// into dst: a run's values and its mirrors are whole vectors of the planes, so that only the
// mirrors' reversal and the outputs' interleaving move lanes. The loop is real_post's.
template <class T, int Block>
void real_post_planes(const T* re, const T* im, T* dst, std::int32_t m, const T* coefficients) {
  recombine_pairs<Block>(PlanesPairs<T>{re, im, dst}, m, coefficients, ForwardStep{});
  dst[0] = re[0] + im[0];
  dst[1] = re[0] - im[0];
  if (m % 2 == 0) {
    dst[m] = re[m / 2];
    dst[m + 1] = -im[m / 2];
  }
}

// Twiddles w^k = (cos(2 pi k / n), -sin(2 pi k / n)); src may be dst.
template <class T, int Block>
void real_pre(const T* src, T* dst, std::int32_t m, const T* twiddles) {
  const T x0 = src[0], xm = src[1];
  const T middle_re = m % 2 == 0 ? 2 * src[m] : T{}, middle_im = m % 2 == 0 ? -2 * src[m + 1] : T{};
  recombine_pairs<Block>(InterleavedPairs<T>{src, dst}, m, twiddles,
                         []<class L>(L a, L b, L g, L h, L wr, L wi, Run<L>& low, Run<L>& high) {
                           const L s = b + h;
                           const L t = a - g;
                           const L u = t * wi - rounded(wr * s);
                           // The AVX-512 copy rounds the other product first.
                           L v;
                           if constexpr (vector_bytes == 64) {
                             v = wi * s + rounded(wr * t);
                           } else {
                             v = t * wr + rounded(wi * s);
                           }
                           const L sum = a + g;
                           const L difference = b - h;
                           low = {sum + u, difference + v};
                           high = {sum - u, v - difference};
                         });
  dst[0] = x0 + xm;
  dst[1] = x0 - xm;
  if (m % 2 == 0) {
    dst[m] = middle_re;
    dst[m + 1] = middle_im;
  }
}

template void real_post<float, 1>(float*, std::int32_t, const float*);
template void real_post<float, 2>(float*, std::int32_t, const float*);
template void real_post<double, 2>(double*, std::int32_t, const double*);
template void real_post_runs<double, 2>(double*, std::int32_t, const double*, std::ptrdiff_t,
                                        std::ptrdiff_t, double);
template void real_post_planes<double, 2>(const double*, const double*, double*, std::int32_t,
                                          const double*);
template void real_pre<float, 1>(const float*, float*, std::int32_t, const float*);
template void real_pre<float, 2>(const float*, float*, std::int32_t, const float*);
template void real_pre<double, 2>(const double*, double*, std::int32_t, const double*);

}  // namespace zor::primitives::ZOR_VARIANT
