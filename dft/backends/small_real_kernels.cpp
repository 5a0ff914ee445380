// The blocks of the small real backend: a register holds one element of each of the block's
// transforms. The work areas hold split vectors, the real parts of an element's lanes followed by
// their imaginary parts. The forward second pass writes its spectrum to a work area rather than
// to the output, which the recombination then writes once, each element of all the blocks at
// once: strided rows of a power-of-two distance share their cache sets and would not stay there
// between the two. The backward outputs leave the work areas in the order of their elements.
#include <array>
#include <utility>

#include "butterflies/split.h"
#include "dft/backends/small_real.h"
#include "dft/codelets/small_real_frame.h"
#include "simd/memory.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using butterflies::Split;
using butterflies::TwiddleOrder;

template <class T>
using W = simd::Pack<T>;

template <class T>
constexpr int lanes = W<T>::lanes;

template <class T>
ZOR_INLINE Split<W<T>> load_split(const T* at) {
  return {W<T>::load(at), W<T>::load(at + lanes<T>)};
}

template <class T>
ZOR_INLINE void store_split(T* at, Split<W<T>> z) {
  simd::store(at, z.re);
  simd::store(at + lanes<T>, z.im);
}

// An element of the spectrum as interleaved pairs, and back.
template <class T>
ZOR_INLINE void store_pairs(T* at, W<T> re, W<T> im) {
  simd::store(at, simd::interleave_low(re, im));
  simd::store(at + lanes<T>, simd::interleave_high(re, im));
}

template <class T>
ZOR_INLINE Split<W<T>> load_pairs(const T* at) {
  const W<T> low = W<T>::load(at), high = W<T>::load(at + lanes<T>);
  return {simd::evens(low, high), simd::odds(low, high)};
}

// Blocks q = 0 ... blocks - 1 lie L transforms apart; each pass runs over all of them before the
// next, so that the rows of the arrays that blocks share in a cache line are used together. Block
// q's half-length sequence is work area q, its spectrum area blocks + q.
// The first pass over one column of a block: the two-array codelet of length A on rows `in_step`
// scalars apart, then its outputs r >= `from` times the twiddles at `twiddles` + 2 r `step` (by
// the entry forward, by its conjugate backward), into split entries `out_step` scalars apart.
// The codelet and the twiddle products of the table's codelet, in one pass over the rows.
template <class T, butterflies::Sign S, int A>
void first_pass(const T* re, const T* im, std::ptrdiff_t in_step, T* out, std::ptrdiff_t out_step,
                const T* twiddles, std::ptrdiff_t step, int from) {
  using V = W<T>;
  butterflies::Rows<Split<V>, A> x;
  ZOR_UNROLL
  for (int k = 0; k < A; ++k) x[k] = {V::load(re + k * in_step), V::load(im + k * in_step)};
  butterflies::Rows<Split<V>, A> y = small_real::split_network<S, A>(x);
  ZOR_UNROLL
  for (int r = 0; r < A; ++r) {
    if (r >= from) {
      const T* entry = twiddles + 2 * r * step;
      y[r] = butterflies::twiddle<TwiddleOrder::cosine_fused, butterflies::opposite(S)>(
          y[r], entry[0], entry[1]);
    }
    store_split(out + r * out_step, y[r]);
  }
}

template <class T, butterflies::Sign S>
using FirstPass = void(const T* re, const T* im, std::ptrdiff_t in_step, T* out,
                       std::ptrdiff_t out_step, const T* twiddles, std::ptrdiff_t step, int from);

// Entry a for the lengths 1 to 16.
template <class T, butterflies::Sign S>
constexpr auto first_passes = []<int... A>(std::integer_sequence<int, A...>) {
  return std::array<FirstPass<T, S>*, 17>{nullptr, &first_pass<T, S, A + 1>...};
}(std::make_integer_sequence<int, 16>{});

// The half-length transform of each block, z[i + b r] = `source`(q, i)'s rows r: the first pass
// into work area `first_area` + q, the second, by the two-array codelet of length b that
// `second`(row, to) calls, from there into the other area of the block. The twiddles are the
// direction's; where they scale by one, the first outputs of each column keep their values.
template <class T, butterflies::Sign S, class Source, class Second>
ZOR_INLINE void half_length_passes(const DftSmallRealPlan& plan, T* work, int blocks,
                                   int first_area, const T* twiddles, bool scale_is_one,
                                   const Source& source, const Second& second) {
  constexpr int L = lanes<T>;
  const int a = plan.first, b = plan.second;
  const std::ptrdiff_t area = 2 * std::ptrdiff_t{L} * plan.half;
  const auto area_of = [&](int index) { return work + index * area; };
  FirstPass<T, S>* first = first_passes<T, S>[a];
  for (int i = 0; i < b; ++i) {
    for (int q = 0; q < blocks; ++q) {
      const auto [re, im, step] = source(q, i);
      first(re, im, step, area_of(first_area + q) + 2 * L * i, 2 * L * b, twiddles + 2 * i, b,
            scale_is_one);
    }
  }
  // Z[r + a q'] into entry r + a q' of the other area.
  for (int r = 0; r < a; ++r) {
    for (int q = 0; q < blocks; ++q) {
      second(area_of(first_area + q) + 2 * L * r * b, area_of(blocks - first_area + q) + 2 * L * r);
    }
  }
}

// The rows of a first pass's column: its real and imaginary parts and the distance of the rows.
template <class T>
struct ColumnSource {
  const T* re;
  const T* im;
  std::ptrdiff_t step;
};

template <class T>
void forward_blocks(const DftSmallRealPlan& plan, const T* in, T* out, T* work, int blocks) {
  constexpr int L = lanes<T>;
  using V = W<T>;
  const DftSmallRealCodeletTables<T>& codelets = dft_small_real_codelets<T>;
  const std::ptrdiff_t is = plan.stride_in, os = plan.stride_out;
  const int m = plan.half, a = plan.first, b = plan.second;
  const std::ptrdiff_t area = 2 * std::ptrdiff_t{L} * m;
  const auto* twiddles = static_cast<const T*>(plan.forward_twiddles);
  const auto element = [&](int q, int k) { return out + 2 * L * q + 2 * k * os; };
  if (m == 1) {
    for (int q = 0; q < blocks; ++q) {
      const V x0 = V::load(in + L * q), x1 = V::load(in + L * q + is);
      if (plan.forward_scale_is_one) {
        store_pairs(element(q, 0), x0 + x1, V{});
        store_pairs(element(q, 1), x0 - x1, V{});
      } else {
        const T s = twiddles[0];
        const V p = rounded(s * x1);
        store_pairs(element(q, 0), s * x0 + p, V{});
        store_pairs(element(q, 1), s * x0 - p, V{});
      }
    }
    return;
  }
  // z[i + b r] = x[2 (i + b r)] + i x[2 (i + b r) + 1], its transform into the spectrum's area.
  DftSmallRealForward<T>* second = codelets.split_forward[small_real_entry(b)];
  half_length_passes<T, butterflies::forward>(
      plan, work, blocks, 0, twiddles, plan.forward_scale_is_one,
      [&](int q, int i) {
        const T* even = in + L * q + 2 * i * is;
        return ColumnSource<T>{even, even + is, 2 * is * b};
      },
      [&](const T* row, T* to) { second(row, row + L, L, to, to + L, a * L, L / 2, 1); });
  // The pairs (k, m - k) of the half-length spectrum Z into X[k] and X[m - k], straight to the
  // output, the blocks' rows side by side.
  const auto* factors = static_cast<const T*>(plan.forward_recombination);
  const auto entry = [&](int q, int k) {
    return load_split(work + (blocks + q) * area + 2 * L * k);
  };
  for (int q = 0; q < blocks; ++q) {
    const Split<V> z0 = entry(q, 0);
    store_pairs(element(q, 0), z0.re + z0.im, V{});
    store_pairs(element(q, m), z0.re - z0.im, V{});
  }
  for (int k = 1; 2 * k < m; ++k) {
    const V rho = V::broadcast(factors[2 * k]), sigma = V::broadcast(factors[2 * k + 1]);
    for (int q = 0; q < blocks; ++q) {
      const Split<V> A = entry(q, k), B = entry(q, m - k);
      const V p = A.im + B.im, d = A.re - B.re;
      const V u = p * rho + rounded(d * sigma);
      const V v = rounded(p * sigma) - d * rho;
      store_pairs(element(q, k), B.re + u, v - B.im);
      store_pairs(element(q, m - k), A.re - u, v - A.im);
    }
  }
  if (m % 2 == 0) {
    for (int q = 0; q < blocks; ++q) {
      const Split<V> middle = entry(q, m / 2);
      store_pairs(element(q, m / 2), middle.re, -middle.im);
    }
  }
}

// Block q's recombined input is work area q, its first pass's output area blocks + q, and its
// output again area q.
template <class T>
void backward_blocks(const DftSmallRealPlan& plan, const T* in, T* out, T* work, int blocks) {
  constexpr int L = lanes<T>;
  using V = W<T>;
  const DftSmallRealCodeletTables<T>& codelets = dft_small_real_codelets<T>;
  const std::ptrdiff_t is = plan.stride_in, os = plan.stride_out;
  const int m = plan.half, a = plan.first, b = plan.second;
  const std::ptrdiff_t area = 2 * std::ptrdiff_t{L} * m;
  // V[k] = (Y[k] + conj Y[m - k]) + i (Y[k] - conj Y[m - k]) conj(w^k): twice the half-length
  // spectrum. The imaginary parts of Y[0] and Y[m] are not read.
  // Each pair of elements of all the blocks in turn.
  const auto* factors = static_cast<const T*>(plan.backward_recombination);
  const auto element = [&](int q, int k) { return load_pairs(in + 2 * L * q + 2 * k * is); };
  const auto entry = [&](int q, int k) { return work + q * area + 2 * L * k; };
  for (int q = 0; q < blocks; ++q) {
    const V first = element(q, 0).re, last = element(q, m).re;
    store_split(entry(q, 0), Split<V>{first + last, first - last});
  }
  for (int k = 1; 2 * k < m; ++k) {
    const V alpha = V::broadcast(factors[2 * k]), beta = V::broadcast(factors[2 * k + 1]);
    for (int q = 0; q < blocks; ++q) {
      const Split<V> A = element(q, k), B = element(q, m - k);
      const V q1 = A.re - B.re, q2 = A.im + B.im;
      const V p1 = A.re + B.re, p2 = A.im - B.im;
      const V g = q1 * beta - rounded(alpha * q2);
      const V h = q1 * alpha + rounded(beta * q2);
      store_split(entry(q, k), Split<V>{p1 + g, p2 + h});
      store_split(entry(q, m - k), Split<V>{p1 - g, h - p2});
    }
  }
  if (m % 2 == 0 && m > 1) {
    for (int q = 0; q < blocks; ++q) {
      const Split<V> middle = element(q, m / 2);
      store_split(entry(q, m / 2), Split<V>{middle.re + middle.re, -(middle.im + middle.im)});
    }
  }
  // Its transform into the first pass's area and back, z[r + a q'] into the real elements
  // 2 (r + a q') and 2 (r + a q') + 1; then to the output in order, the blocks' rows side by side.
  DftSmallRealBackward<T>* second = codelets.split_backward[small_real_entry(b)];
  half_length_passes<T, butterflies::backward>(
      plan, work, blocks, blocks, static_cast<const T*>(plan.backward_twiddles),
      plan.backward_scale_is_one,
      [&](int q, int i) {
        const T* from = work + q * area + 2 * L * i;
        return ColumnSource<T>{from, from + L, 2 * L * b};
      },
      [&](const T* row, T* to) { second(row, row + L, L, to, to + L, a * L, L / 2); });
  for (int e = 0; e < 2 * m; ++e) {
    for (int q = 0; q < blocks; ++q) {
      simd::store(out + L * q + e * os, V::load(work + q * area + L * e));
    }
  }
}

template <class T>
constexpr DftSmallRealKernels<T> kernels_of() {
  if constexpr (simd::vector_bytes < 32) {
    return {};
  } else {
    return {lanes<T>, forward_blocks<T>, backward_blocks<T>};
  }
}

}  // namespace

template <>
constinit const DftSmallRealKernels<float> dft_small_real_kernels_by_precision<float>::value =
    kernels_of<float>();
template <>
constinit const DftSmallRealKernels<double> dft_small_real_kernels_by_precision<double>::value =
    kernels_of<double>();

}  // namespace zor::dft::ZOR_VARIANT
