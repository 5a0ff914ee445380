// The recombination passes of the half-length real backend. The ascending elements k fill the
// vectors in order, the descending ones h - k with their complex values reversed; a pass ends
// with single values, which take the same formulas and roundings.
#include "dft/backends/half_length.h"
#include "simd/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using simd::duplicate_imaginary;
using simd::duplicate_real;
using simd::flip_imaginary;
using simd::flip_real;
using simd::rounded;
using simd::swap;

template <class V>
struct Sums {
  V s;  // B + conj(A): (Br + Ar, Bi - Ai)
  V e;  // i (conj(A) - B): (Ai + Bi, Ar - Br)
};

template <class V>
ZOR_INLINE Sums<V> sums(V a, V b) {
  return {b + flip_imaginary(a), swap(a) + flip_imaginary(swap(b))};
}

// X[k] and X[h - k] from the values at k and h - k, with W(k) and W(h - k):
//   re X[k] = (Sr + u Er - v Ei) / 2,       im X[k] = (Si + u Ei + v Er) / 2
//   re X[h - k] = (Sr + u' Er + v' Ei) / 2, im X[h - k] = (-Si + v' Er - u' Ei) / 2
template <class V>
ZOR_INLINE void forward_pair(V a, V b, V w, V mirror_w, V& at_k, V& at_mirror) {
  const auto [s, e] = sums(a, b);
  const V half = V::broadcast(0.5);
  at_k =
      rounded(half * ((duplicate_real(w) * e + s) + duplicate_imaginary(w) * flip_real(swap(e))));
  const V first = mirror_w * duplicate_real(e) + flip_imaginary(s);
  at_mirror = rounded(half * (first + swap(mirror_w) * flip_imaginary(duplicate_imaginary(e))));
}

// 2 Z[k] and 2 Z[h - k] from X[k] and X[h - k]:
//   re 2 Z[k] = Sr - (u Er + v Ei),         im 2 Z[k] = Si - (u Ei - v Er)
//   re 2 Z[h - k] = Sr - (u' Er - v' Ei),   im 2 Z[h - k] = -Si + (u' Ei + v' Er)
template <class V>
ZOR_INLINE void backward_pair(V a, V b, V w, V mirror_w, V& at_k, V& at_mirror) {
  const auto [s, e] = sums(a, b);
  const V p = rounded(duplicate_real(w) * e) + duplicate_imaginary(w) * flip_imaginary(swap(e));
  at_k = s - p;
  const V q =
      rounded(duplicate_real(mirror_w) * e) + duplicate_imaginary(mirror_w) * flip_real(swap(e));
  at_mirror = flip_imaginary(s) + flip_real(q);
}

// The pairs k ... k + Values - 1 in one vector V, whose lanes they fill or begin.
template <class V, int Values, bool Forward, class T>
ZOR_INLINE void step(const T* from, T* to, const T* twiddles, std::ptrdiff_t h, std::ptrdiff_t k) {
  constexpr bool whole = Values * 2 == V::lanes;
  const auto load = [](const T* p) ZOR_INLINED {
    if constexpr (whole) {
      return V::load(p);
    } else {
      return simd::load_first<V>(p, 2 * Values);
    }
  };
  const auto reversed = [](V v) ZOR_INLINED {
    if constexpr (Values > 1) {
      return simd::reverse<2>(v);
    } else {
      return v;
    }
  };
  const std::ptrdiff_t mirror = h - k - Values + 1;
  const V b = load(from + 2 * k);
  const V a = reversed(load(from + 2 * mirror));
  const V w = load(twiddles + 2 * k);
  const V mirror_w = reversed(load(twiddles + 2 * mirror));
  V at_k;
  V at_mirror;
  if constexpr (Forward) {
    forward_pair(a, b, w, mirror_w, at_k, at_mirror);
  } else {
    backward_pair(a, b, w, mirror_w, at_k, at_mirror);
  }
  // Element k first: the middle pair of an even h ends with its mirror's value.
  if constexpr (whole) {
    simd::store(to + 2 * k, at_k);
    simd::store(to + 2 * mirror, reversed(at_mirror));
  } else {
    simd::store_first(to + 2 * k, at_k, 2 * Values);
    simd::store_first(to + 2 * mirror, reversed(at_mirror), 2 * Values);
  }
}

// Pairs first .. last from `from` into `to`: vectors of whole complex values while they fill,
// then one value at a time.
template <class T, bool Forward>
void pass(const T* from, T* to, const T* twiddles, std::ptrdiff_t h, std::ptrdiff_t first,
          std::ptrdiff_t last) {
  using V = simd::Pack<T>;
  constexpr int values = V::lanes / 2;
  std::ptrdiff_t k = first;
  for (; k + values - 1 <= last; k += values) step<V, values, Forward>(from, to, twiddles, h, k);
  for (; k <= last; ++k) step<simd::Pack<T, 16>, 1, Forward>(from, to, twiddles, h, k);
}

template <class T>
void forward(T* z, const T* twiddles, std::ptrdiff_t h, std::ptrdiff_t first, std::ptrdiff_t last) {
  pass<T, true>(z, z, twiddles, h, first, last);
}

template <class T>
void backward(const T* x, T* z, const T* twiddles, std::ptrdiff_t h, std::ptrdiff_t first,
              std::ptrdiff_t last) {
  pass<T, false>(x, z, twiddles, h, first, last);
}

template <class T>
constexpr DftHalfLengthKernels<T> kernels_of = {forward<T>, backward<T>};

}  // namespace

template <>
constinit const DftHalfLengthKernels<float> half_length_kernels_by_precision<float>::value =
    kernels_of<float>;
template <>
constinit const DftHalfLengthKernels<double> half_length_kernels_by_precision<double>::value =
    kernels_of<double>;

}  // namespace zor::dft::ZOR_VARIANT
