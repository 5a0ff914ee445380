// The blocks of the small real backend: a register holds one element of each of the block's
// transforms. The work areas hold split vectors, the real parts of an element's lanes followed by
// their imaginary parts; the output of the forward second pass takes that form too, in place of
// the interleaved vectors that the recombination then writes over it.
#include "butterflies/split.h"
#include "dft/backends/small_real.h"
#include "dft/codelets/small_real.h"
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

// z times the table's entry (forward sign) or its conjugate (backward sign).
template <butterflies::Sign S, class T>
ZOR_INLINE void twiddle_entry(T* at, const T* entry) {
  store_split(
      at, butterflies::twiddle<TwiddleOrder::cosine_fused, S>(load_split(at), entry[0], entry[1]));
}

template <class T>
void forward_block(const DftSmallRealPlan& plan, const T* in, T* out, T* work) {
  constexpr int L = lanes<T>;
  using V = W<T>;
  const DftSmallRealCodeletTables<T>& codelets = dft_small_real_codelets<T>;
  const std::ptrdiff_t is = plan.stride_in, os = plan.stride_out;
  const int m = plan.half, a = plan.first, b = plan.second;
  const auto* twiddles = static_cast<const T*>(plan.forward_twiddles);
  const auto element = [&](int k) { return out + 2 * k * os; };
  if (m == 1) {
    const V x0 = V::load(in), x1 = V::load(in + is);
    if (plan.forward_scale_is_one) {
      store_pairs(element(0), x0 + x1, V{});
      store_pairs(element(1), x0 - x1, V{});
    } else {
      const T s = twiddles[0];
      const V p = rounded(s * x1);
      store_pairs(element(0), s * x0 + p, V{});
      store_pairs(element(1), s * x0 - p, V{});
    }
    return;
  }
  // z[i + b r] = x[2 (i + b r)] + i x[2 (i + b r) + 1], transformed over r into entries i + b r.
  DftSmallRealForward<T>* first = codelets.split_forward[small_real_entry(a)];
  for (int i = 0; i < b; ++i) {
    T* entry = work + 2 * L * i;
    const T* even = in + 2 * i * is;
    if (a >= 2) {
      first(even, even + is, static_cast<std::int32_t>(is * b), entry, entry + L, b * L, L / 2, 1);
    } else {
      store_split(entry, Split<V>{V::load(even), V::load(even + is)});
    }
    for (int r = plan.forward_scale_is_one; r < a; ++r) {
      twiddle_entry<butterflies::backward>(work + 2 * L * (i + b * r), twiddles + 2 * (r * b + i));
    }
  }
  DftSmallRealForward<T>* second = codelets.split_forward[small_real_entry(b)];
  for (int r = 0; r < a; ++r) {
    second(work + 2 * L * r * b, work + 2 * L * r * b + L, L, element(r), element(r) + L,
           static_cast<std::int32_t>(a * os), L / 2, 1);
  }
  // The pairs (k, m - k) of the half-length spectrum Z into X[k] and X[m - k].
  const auto* factors = static_cast<const T*>(plan.forward_recombination);
  const Split<V> z0 = load_split(element(0));
  for (int k = 1; 2 * k < m; ++k) {
    const Split<V> A = load_split(element(k)), B = load_split(element(m - k));
    const V rho = V::broadcast(factors[2 * k]), sigma = V::broadcast(factors[2 * k + 1]);
    const V p = A.im + B.im, d = A.re - B.re;
    const V u = p * rho + rounded(d * sigma);
    const V v = rounded(p * sigma) - d * rho;
    store_pairs(element(k), B.re + u, v - B.im);
    store_pairs(element(m - k), A.re - u, v - A.im);
  }
  store_pairs(element(0), z0.re + z0.im, V{});
  store_pairs(element(m), z0.re - z0.im, V{});
  if (m % 2 == 0) {
    const Split<V> middle = load_split(element(m / 2));
    store_pairs(element(m / 2), middle.re, -middle.im);
  }
}

template <class T>
void backward_block(const DftSmallRealPlan& plan, const T* in, T* out, T* work) {
  constexpr int L = lanes<T>;
  using V = W<T>;
  const DftSmallRealCodeletTables<T>& codelets = dft_small_real_codelets<T>;
  const std::ptrdiff_t is = plan.stride_in, os = plan.stride_out;
  const int m = plan.half, a = plan.first, b = plan.second;
  const auto element = [&](int k) { return in + 2 * k * is; };
  // V[k] = (Y[k] + conj Y[m - k]) + i (Y[k] - conj Y[m - k]) conj(w^k): twice the half-length
  // spectrum. The imaginary parts of Y[0] and Y[m] are not read.
  T* recombined = work + 2 * L * m;
  const auto entry = [&](int k) { return recombined + 2 * L * k; };
  {
    const V first = load_pairs(element(0)).re, last = load_pairs(element(m)).re;
    store_split(entry(0), Split<V>{first + last, first - last});
  }
  const auto* factors = static_cast<const T*>(plan.backward_recombination);
  for (int k = 1; 2 * k < m; ++k) {
    const Split<V> A = load_pairs(element(k)), B = load_pairs(element(m - k));
    const V alpha = V::broadcast(factors[2 * k]), beta = V::broadcast(factors[2 * k + 1]);
    const V q1 = A.re - B.re, q2 = A.im + B.im;
    const V p1 = A.re + B.re, p2 = A.im - B.im;
    const V g = q1 * beta - rounded(alpha * q2);
    const V h = q1 * alpha + rounded(beta * q2);
    store_split(entry(k), Split<V>{p1 + g, p2 + h});
    store_split(entry(m - k), Split<V>{p1 - g, h - p2});
  }
  if (m % 2 == 0 && m > 1) {
    const Split<V> middle = load_pairs(element(m / 2));
    store_split(entry(m / 2), Split<V>{middle.re + middle.re, -(middle.im + middle.im)});
  }
  const auto* twiddles = static_cast<const T*>(plan.backward_twiddles);
  T* const transformed = a >= 2 ? work : recombined;
  DftSmallRealBackward<T>* first = codelets.split_backward[small_real_entry(a)];
  for (int i = 0; i < b; ++i) {
    T* at = transformed + 2 * L * i;
    if (a >= 2) first(entry(i), entry(i) + L, b * L, at, at + L, b * L, L / 2);
    for (int r = plan.backward_scale_is_one; r < a; ++r) {
      twiddle_entry<butterflies::forward>(at + 2 * L * b * r, twiddles + 2 * (r * b + i));
    }
  }
  // z[r + a q] into the real elements 2 (r + a q) and 2 (r + a q) + 1.
  DftSmallRealBackward<T>* second = codelets.split_backward[small_real_entry(b)];
  for (int r = 0; r < a; ++r) {
    T* row = transformed + 2 * L * r * b;
    second(row, row + L, L, out + 2 * r * os, out + (2 * r + 1) * os,
           static_cast<std::int32_t>(a * os), L / 2);
  }
}

template <class T>
constexpr DftSmallRealKernels<T> kernels_of() {
  if constexpr (simd::vector_bytes < 32) {
    return {};
  } else {
    return {lanes<T>, forward_block<T>, backward_block<T>};
  }
}

}  // namespace

template <>
constinit DftSmallRealKernels<float> dft_small_real_kernels<float> = kernels_of<float>();
template <>
constinit DftSmallRealKernels<double> dft_small_real_kernels<double> = kernels_of<double>();

}  // namespace zor::dft::ZOR_VARIANT
