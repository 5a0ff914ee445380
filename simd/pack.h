// Vectors of floats or doubles and their arithmetic.
//
// A product is not rounded until it is used. Added to a vector it is one fused step on the variants
// that fuse and two roundings on the others; rounded(a * b) is a plain product everywhere. The sum
// of two products does not compile: the author must say which of them is rounded.
#pragma once

#ifndef ZOR_VARIANT
#error "Vector code is compiled once for each variant; list this source in zor_variant_sources."
#endif

#include <immintrin.h>

#include <cstdint>

#include "simd/inline.h"

namespace zor::simd {
inline namespace ZOR_VARIANT {

#if defined(__AVX512F__)
inline constexpr int register_bytes = 64;
#elif defined(__AVX__)
inline constexpr int register_bytes = 32;
#else
inline constexpr int register_bytes = 16;
#endif

// v1 of the emulated build runs on AVX2: its packs are 64 bytes, two registers each.
#ifdef ZOR_AVX512_ON_AVX2
inline constexpr int vector_bytes = 64;
#else
inline constexpr int vector_bytes = register_bytes;
#endif

#ifdef __FMA__
inline constexpr bool fuses = true;
#else
inline constexpr bool fuses = false;
#endif

inline constexpr int vector_registers = sizeof(void*) == 4 ? 8 : vector_bytes == 64 ? 32 : 16;

namespace detail {

template <class T, int Bytes, bool OneLane = Bytes == sizeof(T)>
struct Register {
  typedef T Type __attribute__((vector_size(Bytes)));
  typedef T InMemory __attribute__((vector_size(Bytes), aligned(1), may_alias));
};

template <class T, int Bytes>
struct Register<T, Bytes, true> {
  using Type = T;
  typedef T InMemory __attribute__((aligned(1), may_alias));
};

}  // namespace detail

// Bytes is 16, 32 or 64, or sizeof(T) for a single lane: scalar code then shares the formulas, and
// the rounding, of the vector code. Pack{} is zero.
template <class T, int Bytes = vector_bytes>
struct Pack {
  static_assert(Bytes == sizeof(T) || (Bytes >= 16 && Bytes <= vector_bytes));

  using Scalar = T;
  using Native = typename detail::Register<T, Bytes>::Type;
  static constexpr int bytes = Bytes;
  static constexpr int lanes = Bytes / sizeof(T);

  Native native;

  ZOR_INLINE static Pack broadcast(T value) { return {value - Native{}}; }

  // Any alignment will do. memory.h has the partial and strided forms.
  ZOR_INLINE static Pack load(const T* from) {
    return {*reinterpret_cast<const typename detail::Register<T, Bytes>::InMemory*>(from)};
  }

  ZOR_INLINE T operator[](int lane) const {
    if constexpr (lanes == 1) {
      return native;
    } else {
      return native[lane];
    }
  }
};

template <class T>
using Lane = Pack<T, sizeof(T)>;

template <class V>
concept IsPack = std::is_same_v<V, Pack<typename V::Scalar, V::bytes>>;

// The vector of half the width; below 16 bytes, the single lane.
template <IsPack V>
using Half = Pack<typename V::Scalar, (V::bytes > 16 ? V::bytes / 2 : sizeof(typename V::Scalar))>;

namespace detail {

// A pack wider than a register is held in two; what the vector extension does not express is
// applied to each half.
template <IsPack V>
constexpr bool in_halves = V::bytes > register_bytes;

template <IsPack V>
struct Halves {
  Half<V> low;
  Half<V> high;
};

template <IsPack V>
ZOR_INLINE Halves<V> halves(V value) {
  return __builtin_bit_cast(Halves<V>, value);
}

template <IsPack V>
ZOR_INLINE V whole(Half<V> low, Half<V> high) {
  return __builtin_bit_cast(V, Halves<V>{low, high});
}

}  // namespace detail

template <IsPack V>
ZOR_INLINE void store(typename V::Scalar* to, V value) {
  using InMemory = typename detail::Register<typename V::Scalar, V::bytes>::InMemory;
  *reinterpret_cast<InMemory*>(to) = value.native;
}

template <IsPack V>
ZOR_INLINE V operator+(V left, V right) {
  return {left.native + right.native};
}

template <IsPack V>
ZOR_INLINE V operator-(V left, V right) {
  return {left.native - right.native};
}

namespace detail {

// GCC rewrites the negation of a fused result, -(a b + c), as -a b - c, which differs from it
// when a b + c is exactly zero: the one gives -0, the other +0. Hiding where the value came from
// keeps the negation as written.
template <IsPack V>
ZOR_INLINE V opaque(V value) {
#if defined(__GNUC__) && !defined(__clang__)
  if constexpr (in_halves<V>) {
    Halves<V> parts = halves(value);
    asm("" : "+v"(parts.low.native), "+v"(parts.high.native));
    return whole<V>(parts.low, parts.high);
  } else {
    asm("" : "+v"(value.native));
  }
#endif
  return value;
}

}  // namespace detail

template <IsPack V>
ZOR_INLINE V operator-(V value) {
  return {-detail::opaque(value).native};
}

template <IsPack V>
ZOR_INLINE V operator/(V left, V right) {
  return {left.native / right.native};
}

template <IsPack V>
struct Product {
  V left;
  V right;
};

template <IsPack V>
ZOR_INLINE Product<V> operator*(V left, V right) {
  return {left, right};
}

template <IsPack V>
ZOR_INLINE Product<V> operator*(typename V::Scalar factor, V value) {
  return {V::broadcast(factor), value};
}

template <IsPack V>
ZOR_INLINE Product<V> operator*(V value, typename V::Scalar factor) {
  return {value, V::broadcast(factor)};
}

template <IsPack V>
ZOR_INLINE V rounded(Product<V> product) {
  return {product.left.native * product.right.native};
}

namespace detail {

template <IsPack V>
ZOR_INLINE V multiply_in_order(Product<V> product) {
  constexpr bool single = sizeof(typename V::Scalar) == 4;
  typename V::Native left = product.left.native;
  const typename V::Native right = product.right.native;
#ifdef __AVX__
  typename V::Native result;
  if constexpr (V::lanes == 1 && single) {
    asm("vmulss %2, %1, %0" : "=v"(result) : "v"(left), "v"(right));
  } else if constexpr (V::lanes == 1) {
    asm("vmulsd %2, %1, %0" : "=v"(result) : "v"(left), "v"(right));
  } else if constexpr (single) {
    asm("vmulps %2, %1, %0" : "=v"(result) : "v"(left), "v"(right));
  } else {
    asm("vmulpd %2, %1, %0" : "=v"(result) : "v"(left), "v"(right));
  }
  return {result};
#else
  if constexpr (V::lanes == 1 && single) {
    asm("mulss %1, %0" : "+x"(left) : "x"(right));
  } else if constexpr (V::lanes == 1) {
    asm("mulsd %1, %0" : "+x"(left) : "x"(right));
  } else if constexpr (single) {
    asm("mulps %1, %0" : "+x"(left) : "x"(right));
  } else {
    asm("mulpd %1, %0" : "+x"(left) : "x"(right));
  }
  return {left};
#endif
}

}  // namespace detail

// The rounded product with the NaN of `left` where both factors are NaN: the processor returns its
// first operand's, and a compiler, for which a product commutes, takes them in either order. A pack
// held in two registers is multiplied by halves.
template <IsPack V>
ZOR_INLINE V rounded_in_order(Product<V> product) {
  if constexpr (detail::in_halves<V>) {
    const detail::Halves<V> left = detail::halves(product.left);
    const detail::Halves<V> right = detail::halves(product.right);
    return detail::whole<V>(rounded_in_order(Product<Half<V>>{left.low, right.low}),
                            rounded_in_order(Product<Half<V>>{left.high, right.high}));
  } else {
    return detail::multiply_in_order(product);
  }
}

namespace detail {

// a * b + c with one rounding. Defined on the variants that fuse.
template <IsPack V>
V fused(V a, V b, V c);

#ifdef __FMA__
template <IsPack V>
ZOR_INLINE V fused(V a, V b, V c) {
  constexpr bool single = sizeof(typename V::Scalar) == 4;
  if constexpr (V::lanes == 1 && single) {
    return {__builtin_fmaf(a.native, b.native, c.native)};
  } else if constexpr (V::lanes == 1) {
    return {__builtin_fma(a.native, b.native, c.native)};
  } else if constexpr (V::bytes == 16 && single) {
    return {_mm_fmadd_ps(a.native, b.native, c.native)};
  } else if constexpr (V::bytes == 16) {
    return {_mm_fmadd_pd(a.native, b.native, c.native)};
  } else if constexpr (V::bytes == 32 && single) {
    return {_mm256_fmadd_ps(a.native, b.native, c.native)};
  } else if constexpr (V::bytes == 32) {
    return {_mm256_fmadd_pd(a.native, b.native, c.native)};
  } else if constexpr (in_halves<V>) {
    const Halves<V> x = halves(a), y = halves(b), z = halves(c);
    return whole<V>(fused(x.low, y.low, z.low), fused(x.high, y.high, z.high));
  } else if constexpr (single) {
    return {_mm512_fmadd_ps(a.native, b.native, c.native)};
  } else {
    return {_mm512_fmadd_pd(a.native, b.native, c.native)};
  }
}
#endif

}  // namespace detail

template <IsPack V>
ZOR_INLINE V operator+(Product<V> product, V addend) {
  if constexpr (fuses) {
    return detail::fused(product.left, product.right, addend);
  } else {
    return rounded(product) + addend;
  }
}

template <IsPack V>
ZOR_INLINE V operator+(V addend, Product<V> product) {
  return product + addend;
}

template <IsPack V>
ZOR_INLINE V operator-(Product<V> product, V subtrahend) {
  if constexpr (fuses) {
    return detail::fused(product.left, product.right, -subtrahend);
  } else {
    return rounded(product) - subtrahend;
  }
}

template <IsPack V>
ZOR_INLINE V operator-(V minuend, Product<V> product) {
  if constexpr (fuses) {
    return detail::fused(V{-product.left.native}, product.right, minuend);
  } else {
    return minuend - rounded(product);
  }
}

template <IsPack V>
ZOR_INLINE Product<V> operator-(Product<V> product) {
  return {V{-product.left.native}, product.right};
}

// The term is a vector or a product.
template <IsPack V, class Term>
ZOR_INLINE V& operator+=(V& sum, Term term) {
  return sum = sum + term;
}

template <IsPack V, class Term>
ZOR_INLINE V& operator-=(V& sum, Term term) {
  return sum = sum - term;
}

namespace detail {

template <IsPack V>
using Bits = typename Register<
    std::conditional_t<sizeof(typename V::Scalar) == 4, std::int32_t, std::int64_t>,
    V::bytes>::Type;

template <IsPack V>
ZOR_INLINE Bits<V> bits_of(V value) {
  return __builtin_bit_cast(Bits<V>, value.native);
}

template <IsPack V>
ZOR_INLINE V from_bits(Bits<V> bits) {
  return {__builtin_bit_cast(typename V::Native, bits)};
}

}  // namespace detail

// Negates the lanes in which `signs` holds -0.0; its other lanes hold +0.0.
template <IsPack V>
ZOR_INLINE V flip(V value, V signs) {
  return detail::from_bits<V>(detail::bits_of(value) ^ detail::bits_of(signs));
}

template <IsPack V>
ZOR_INLINE V abs(V value) {
  return detail::from_bits<V>(detail::bits_of(value) & ~detail::bits_of(V::broadcast(-0.0)));
}

// `inside` in lanes first to last - 1, `outside` in the others; the bounds may lie beyond the
// lanes.
template <IsPack V>
ZOR_INLINE V select_lanes(int first, int last, V inside, V outside) {
  if constexpr (V::lanes == 1) {
    return first <= 0 && last > 0 ? inside : outside;
  } else {
    using Index = detail::Bits<V>;
    Index lane{};
    for (int at = 0; at < V::lanes; ++at) lane[at] = at;
    const Index chosen = (lane >= Index{} + first) & (lane < Index{} + last);
    return {chosen ? inside.native : outside.native};
  }
}

// Gives `right` in the lanes where either is NaN.
template <IsPack V>
ZOR_INLINE V max(V left, V right) {
  return {left.native > right.native ? left.native : right.native};
}

}  // namespace ZOR_VARIANT
}  // namespace zor::simd
