// Eight doubles: the rows and accumulators of the AVX-512 orders. There they are one vector; on the
// narrower variants they are two or four of theirs, so that those orders run, and are checked,
// where AVX-512 is missing. Lane l of part p is lane p * V::lanes + l of the eight.
#pragma once

#include <algorithm>
#include <cstddef>

#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {

template <class V = simd::Pack<double, std::min(64, simd::vector_bytes)>>
struct Eight {
  static constexpr int lanes = 8;
  static constexpr int parts = lanes / V::lanes;
  static constexpr int width = V::lanes;

  V part[parts];

  ZOR_INLINE static Eight broadcast(double value) {
    Eight result;
    ZOR_UNROLL
    for (int p = 0; p < parts; ++p) result.part[p] = V::broadcast(value);
    return result;
  }

  ZOR_INLINE static Eight load(const double* from) {
    Eight result;
    ZOR_UNROLL
    for (int p = 0; p < parts; ++p) result.part[p] = V::load(from + p * width);
    return result;
  }

  // The first `count` lanes, 0 <= count <= 8; the others are zero, and nothing else is read.
  ZOR_INLINE static Eight load_first(const double* from, int count) {
    Eight result;
    ZOR_UNROLL
    for (int p = 0; p < parts; ++p) {
      result.part[p] =
          simd::load_first<V>(from + p * width, std::clamp(count - p * width, 0, width));
    }
    return result;
  }

  // Lane l from from[l * stride], for the first `count` lanes; the others are zero.
  ZOR_INLINE static Eight gather(const double* from, std::ptrdiff_t stride, int count = lanes) {
    Eight result;
    if (count == lanes) {
      ZOR_UNROLL
      for (int p = 0; p < parts; ++p)
        result.part[p] = simd::load_strided<V>(from + p * width * stride, stride);
      return result;
    }
    double values[lanes] = {};
    for (int l = 0; l < count; ++l) values[l] = from[l * stride];
    return load(values);
  }

  ZOR_INLINE void store(double* to) const {
    ZOR_UNROLL
    for (int p = 0; p < parts; ++p) simd::store(to + p * width, part[p]);
  }

  ZOR_INLINE void store_first(double* to, int count) const {
    ZOR_UNROLL
    for (int p = 0; p < parts; ++p) {
      simd::store_first(to + p * width, part[p], std::clamp(count - p * width, 0, width));
    }
  }

  ZOR_INLINE void scatter(double* to, std::ptrdiff_t stride, int count = lanes) const {
    if (count == lanes) {
      ZOR_UNROLL
      for (int p = 0; p < parts; ++p) simd::store_strided(to + p * width * stride, part[p], stride);
      return;
    }
    double values[lanes];
    store(values);
    for (int l = 0; l < count; ++l) to[l * stride] = values[l];
  }

  ZOR_INLINE double operator[](int lane) const { return part[lane / width][lane % width]; }
};

template <class V>
struct EightProduct {
  Eight<V> left, right;
};

template <class V>
ZOR_INLINE Eight<V> operator+(Eight<V> left, Eight<V> right) {
  ZOR_UNROLL
  for (int p = 0; p < Eight<V>::parts; ++p) left.part[p] = left.part[p] + right.part[p];
  return left;
}

template <class V>
ZOR_INLINE EightProduct<V> operator*(Eight<V> left, Eight<V> right) {
  return {left, right};
}

template <class V>
ZOR_INLINE Eight<V> rounded(EightProduct<V> product) {
  Eight<V> result;
  ZOR_UNROLL
  for (int p = 0; p < Eight<V>::parts; ++p) {
    result.part[p] = rounded(product.left.part[p] * product.right.part[p]);
  }
  return result;
}

// Fused where the variant fuses, as for the vectors themselves.
template <class V>
ZOR_INLINE Eight<V> operator+(EightProduct<V> product, Eight<V> addend) {
  ZOR_UNROLL
  for (int p = 0; p < Eight<V>::parts; ++p) {
    addend.part[p] = product.left.part[p] * product.right.part[p] + addend.part[p];
  }
  return addend;
}

template <class V>
ZOR_INLINE Eight<V> operator+(Eight<V> addend, EightProduct<V> product) {
  return product + addend;
}

// The lanes below `count` from `updated`, the others from `kept`: a masked step.
template <class V>
ZOR_INLINE Eight<V> keep_first(int count, Eight<V> updated, Eight<V> kept) {
  if (count >= Eight<V>::lanes) return updated;
  static constexpr double index[Eight<V>::lanes] = {0, 1, 2, 3, 4, 5, 6, 7};
  const auto bound = V::broadcast(count).native;
  ZOR_UNROLL
  for (int p = 0; p < Eight<V>::parts; ++p) {
    const auto below = V::load(index + p * V::lanes).native < bound;
    kept.part[p].native = below ? updated.part[p].native : kept.part[p].native;
  }
  return kept;
}

namespace detail {

template <class V, class Combine>
ZOR_INLINE double folded_pack(V value, Combine combine) {
  if constexpr (V::lanes == 1) {
    return value.native;
  } else if constexpr (V::lanes == 2) {
    return combine(simd::Lane<double>{value[0]}, simd::Lane<double>{value[1]}).native;
  } else {
    return folded_pack(combine(simd::low_half(value), simd::high_half(value)), combine);
  }
}

}  // namespace detail

// The upper four lanes combined onto the lower four, then the upper two of those onto the lower
// two, then the last two: ((x0 + x4) + (x2 + x6)) + ((x1 + x5) + (x3 + x7)) for a sum.
template <class V, class Combine>
ZOR_INLINE double folded(Eight<V> value, Combine combine) {
  if constexpr (Eight<V>::parts == 1) {
    return detail::folded_pack(value.part[0], combine);
  } else {
    constexpr int half = Eight<V>::parts / 2;
    V combined[half];
    ZOR_UNROLL
    for (int p = 0; p < half; ++p) combined[p] = combine(value.part[p], value.part[p + half]);
    if constexpr (half == 1) {
      return detail::folded_pack(combined[0], combine);
    } else {
      return detail::folded_pack(combine(combined[0], combined[1]), combine);
    }
  }
}

template <class V>
ZOR_INLINE double folded(Eight<V> value) {
  return folded(value, [](auto left, auto right) ZOR_INLINED { return left + right; });
}

// ((x0 + x4) + (x1 + x5)) + ((x2 + x6) + (x3 + x7)).
template <class V>
ZOR_INLINE double folded_in_pairs(Eight<V> value) {
  double x[Eight<V>::lanes];
  value.store(x);
  return ((x[0] + x[4]) + (x[1] + x[5])) + ((x[2] + x[6]) + (x[3] + x[7]));
}

}  // namespace zor::blas::ZOR_VARIANT
