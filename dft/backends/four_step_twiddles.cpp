// The twiddle products of the four-step backend's first pass. A row of Z meets one chirp entry
// T[j1] throughout and the entries of its frequencies in vectors; a block of columns meets one
// T[k2] a row of the block and the entries of its columns in vectors. Either way every value takes
// the same three products in the same order, so a value rounds alike in a vector and in a tail.
#include "dft/backends/four_step_backend.h"
#include "simd/complex.h"
#include "simd/memory.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

template <class T>
using Vector = simd::Pack<T>;

// Complex values in a vector.
template <class T>
inline constexpr int values_of = Vector<T>::lanes / 2;

// Q v with P = a b and Q = conj(P) s, for a = T[k2], b = T[j1] and s = T[j1 + k2]: the operands
// stay in this order, since the product rounds its parts unevenly.
template <class V>
ZOR_INLINE V twiddled(V v, V a, V b, V s) {
  return simd::multiply(simd::multiply(simd::flip_imaginary(simd::multiply(a, b)), s), v);
}

// `count` complex values: a whole vector, or its first values with the others zero.
template <bool Whole, class T>
ZOR_INLINE Vector<T> load(const T* from, int count) {
  if constexpr (Whole) {
    return Vector<T>::load(from);
  } else {
    return simd::load_first<Vector<T>>(from, 2 * count);
  }
}

template <bool Whole, class T>
ZOR_INLINE void store(T* to, Vector<T> value, int count) {
  if constexpr (Whole) {
    simd::store(to, value);
  } else {
    simd::store_first(to, value, 2 * count);
  }
}

template <class T>
ZOR_INLINE Vector<T> broadcast(const T* entry) {
  return simd::broadcast_pair<Vector<T>>(entry[0], entry[1]);
}

template <class T>
void row(T* line, const T* chirp, std::ptrdiff_t j1, std::ptrdiff_t n2) {
  constexpr int values = values_of<T>;
  const Vector<T> b = broadcast(chirp + 2 * j1);
  const T* const s = chirp + 2 * j1;
  const auto step = [&]<bool Whole>(std::ptrdiff_t k2, int count) ZOR_INLINED {
    T* const at = line + 2 * k2;
    const Vector<T> v = load<Whole>(at, count);
    store<Whole>(at,
                 twiddled(v, load<Whole>(chirp + 2 * k2, count), b, load<Whole>(s + 2 * k2, count)),
                 count);
  };
  std::ptrdiff_t k2 = 0;
  for (; k2 + values <= n2; k2 += values) step.template operator()<true>(k2, values);
  if (k2 < n2) step.template operator()<false>(k2, static_cast<int>(n2 - k2));
}

// The columns' entries T[j1 + a] stay in registers through the rows of the block.
template <bool Whole, class T>
ZOR_INLINE void columns_of(T* block, std::ptrdiff_t stride, const T* chirp, std::ptrdiff_t j1,
                           int count, std::ptrdiff_t n2) {
  constexpr int values = values_of<T>;
  constexpr int vectors = 64 / simd::vector_bytes;
  const auto in_vector = [&](int i) {
    const int left = count - i * values;
    return Whole || left > values ? values : left;
  };
  Vector<T> b[vectors] = {};
  const int used = (count + values - 1) / values;
  ZOR_UNROLL
  for (int i = 0; i < vectors; ++i) {
    if (i < used) b[i] = load<Whole>(chirp + 2 * (j1 + i * values), in_vector(i));
  }
  for (std::ptrdiff_t k2 = 0; k2 < n2; ++k2) {
    const Vector<T> a = broadcast(chirp + 2 * k2);
    const T* const s = chirp + 2 * (j1 + k2);
    T* const at = block + 2 * k2 * stride;
    ZOR_UNROLL
    for (int i = 0; i < vectors; ++i) {
      if (i < used) {
        const int c = in_vector(i);
        const Vector<T> v = load<Whole>(at + 2 * i * values, c);
        store<Whole>(at + 2 * i * values, twiddled(v, a, b[i], load<Whole>(s + 2 * i * values, c)),
                     c);
      }
    }
  }
}

template <class T>
void columns(T* block, std::ptrdiff_t stride, const T* chirp, std::ptrdiff_t j1,
             std::ptrdiff_t count, std::ptrdiff_t n2) {
  constexpr int group = 64 / (2 * sizeof(T));
  if (count == group) {
    columns_of<true>(block, stride, chirp, j1, group, n2);
  } else {
    columns_of<false>(block, stride, chirp, j1, static_cast<int>(count), n2);
  }
}

template <class T>
constexpr DftFourStepTwiddles<T> twiddles_of = {row<T>, columns<T>};

}  // namespace

template <>
constinit const DftFourStepTwiddles<float> four_step_twiddles_by_precision<float>::value =
    twiddles_of<float>;
template <>
constinit const DftFourStepTwiddles<double> four_step_twiddles_by_precision<double>::value =
    twiddles_of<double>;

}  // namespace zor::dft::ZOR_VARIANT
