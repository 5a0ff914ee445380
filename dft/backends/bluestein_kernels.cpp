// The products of the Bluestein passes. Whole vectors of complex values while they fill, then one
// value at a time with the same formulas and roundings.
#include "dft/backends/bluestein.h"
#include "simd/complex.h"
#include "simd/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using simd::rounded;

template <class V, int Values, class T>
ZOR_INLINE V load_values(const T* p) {
  if constexpr (Values * 2 == V::lanes) {
    return V::load(p);
  } else {
    return simd::load_first<V>(p, 2 * Values);
  }
}

template <class V, int Values, class T>
ZOR_INLINE void store_values(T* p, V v) {
  if constexpr (Values * 2 == V::lanes) {
    simd::store(p, v);
  } else {
    simd::store_first(p, v, 2 * Values);
  }
}

// body.template operator()<V, Values>(k) for the values k ... k + Values - 1.
template <class T, class Body>
ZOR_INLINE void each(std::ptrdiff_t first, std::ptrdiff_t end, Body body) {
  using V = simd::Pack<T>;
  constexpr int values = V::lanes / 2;
  std::ptrdiff_t k = first;
  for (; k + values <= end; k += values) body.template operator()<V, values>(k);
  for (; k < end; ++k) body.template operator()<simd::Pack<T, 16>, 1>(k);
}

template <class V>
ZOR_INLINE V product(V a, V b, bool conjugate) {
  return conjugate ? simd::multiply_conjugate(a, b) : simd::multiply(a, b);
}

template <class T>
void multiply(const T* x, const T* z, T* w, std::ptrdiff_t first, std::ptrdiff_t end,
              bool conjugate) {
  each<T>(first, end, [&]<class V, int Values>(std::ptrdiff_t k) ZOR_INLINED {
    const V a = load_values<V, Values>(x + 2 * k);
    const V b = load_values<V, Values>(z + 2 * k);
    store_values<V, Values>(w + 2 * k, product(a, b, conjugate));
  });
}

template <class T>
void multiply_reals(const T* reals, const T* z, T* w, std::ptrdiff_t first, std::ptrdiff_t end) {
  each<T>(first, end, [&]<class V, int Values>(std::ptrdiff_t k) ZOR_INLINED {
    const V x =
        simd::permute(simd::load_first<V>(reals + k, Values), [](int lane) { return lane / 2; });
    store_values<V, Values>(w + 2 * k, rounded(x * load_values<V, Values>(z + 2 * k)));
  });
}

template <class T>
void multiply_spectrum(const T* x, const T* z, T* w, std::ptrdiff_t n, std::ptrdiff_t first,
                       std::ptrdiff_t end) {
  using One = simd::Pack<T, 16>;
  for (std::ptrdiff_t k = first; k < end; ++k) {
    const bool mirrored = k > n / 2;
    const One stored = simd::load_first<One>(x + 2 * (mirrored ? n - k : k), 2);
    const One value = mirrored ? simd::flip_imaginary(stored) : stored;
    simd::store_first(w + 2 * k,
                      simd::multiply_conjugate(value, simd::load_first<One>(z + 2 * k, 2)), 2);
  }
}

template <class T>
void scale_product(const T* w, const T* z, T* y, T s, std::ptrdiff_t first, std::ptrdiff_t end,
                   bool conjugate) {
  each<T>(first, end, [&]<class V, int Values>(std::ptrdiff_t k) ZOR_INLINED {
    const V p =
        product(load_values<V, Values>(w + 2 * k), load_values<V, Values>(z + 2 * k), conjugate);
    store_values<V, Values>(y + 2 * k, rounded(V::broadcast(s) * p));
  });
}

template <class T>
void scale_real_part(const T* w, const T* z, T* reals, T s, std::ptrdiff_t first,
                     std::ptrdiff_t end) {
  using One = simd::Pack<T, 16>;
  for (std::ptrdiff_t k = first; k < end; ++k) {
    const One p = simd::multiply_conjugate(simd::load_first<One>(w + 2 * k, 2),
                                           simd::load_first<One>(z + 2 * k, 2));
    reals[k] = rounded(One::broadcast(s) * p)[0];
  }
}

template <class T>
constexpr DftBluesteinKernels<T> kernels_of = {multiply<T>, multiply_reals<T>, multiply_spectrum<T>,
                                               scale_product<T>, scale_real_part<T>};

}  // namespace

template <>
constinit const DftBluesteinKernels<float> bluestein_kernels_by_precision<float>::value =
    kernels_of<float>;
template <>
constinit const DftBluesteinKernels<double> bluestein_kernels_by_precision<double>::value =
    kernels_of<double>;

}  // namespace zor::dft::ZOR_VARIANT
