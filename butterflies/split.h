// Complex values as a vector of real parts and a vector of imaginary parts.
//
// They take the arithmetic of simd::Pack part by part, so that every network serves split data as
// it serves interleaved data; a turn by i only exchanges the parts.
#pragma once

#include "butterflies/radix.h"
#include "butterflies/roots.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

template <simd::IsPack W>
struct Split {
  using Scalar = typename W::Scalar;
  using Part = W;
  W re;
  W im;
};

template <simd::IsPack W>
struct FactorOf<Split<W>> {
  using Type = W;
};

// A real factor, the same for both parts, times a split value; not yet rounded.
template <simd::IsPack W>
struct SplitProduct {
  W factor;
  Split<W> value;
};

template <simd::IsPack W>
struct ProductOf<Split<W>> {
  using Type = SplitProduct<W>;
};

template <class W>
ZOR_INLINE Split<W> operator+(Split<W> left, Split<W> right) {
  return {left.re + right.re, left.im + right.im};
}

template <class W>
ZOR_INLINE Split<W> operator-(Split<W> left, Split<W> right) {
  return {left.re - right.re, left.im - right.im};
}

template <class W>
ZOR_INLINE Split<W> operator-(Split<W> value) {
  return {-value.re, -value.im};
}

template <class W>
ZOR_INLINE SplitProduct<W> operator*(W factor, Split<W> value) {
  return {factor, value};
}

template <class W>
ZOR_INLINE SplitProduct<W> operator*(typename W::Scalar factor, Split<W> value) {
  return {W::broadcast(factor), value};
}

template <class W>
ZOR_INLINE Split<W> rounded(SplitProduct<W> product) {
  return {rounded(product.factor * product.value.re), rounded(product.factor * product.value.im)};
}

template <class W>
ZOR_INLINE Split<W> operator+(SplitProduct<W> product, Split<W> addend) {
  return {product.factor * product.value.re + addend.re,
          product.factor * product.value.im + addend.im};
}

template <class W>
ZOR_INLINE Split<W> operator+(Split<W> addend, SplitProduct<W> product) {
  return product + addend;
}

template <class W>
ZOR_INLINE Split<W> operator-(SplitProduct<W> product, Split<W> subtrahend) {
  return {product.factor * product.value.re - subtrahend.re,
          product.factor * product.value.im - subtrahend.im};
}

template <class W>
ZOR_INLINE Split<W> operator-(Split<W> minuend, SplitProduct<W> product) {
  return {minuend.re - product.factor * product.value.re,
          minuend.im - product.factor * product.value.im};
}

template <Sign S, class W>
ZOR_INLINE Split<W> quarter_turn(Split<W> value) {
  if constexpr (S == forward) {
    return {value.im, -value.re};
  } else {
    return {-value.im, value.re};
  }
}

template <Sign S, class W>
ZOR_INLINE SplitProduct<W> quarter_turn(SplitProduct<W> product) {
  return {product.factor, quarter_turn<S>(product.value)};
}

// z (cos + sign i sin) with a cosine and a sine for each lane.
template <TwiddleOrder O, Sign S, class W>
ZOR_INLINE Split<W> twiddle(Split<W> z, W cosines, W sines) {
  // Forward: re cos + im sin, im cos - re sin.
  constexpr bool add = S == forward;
  if constexpr (O == TwiddleOrder::rounded) {
    const W cosine_re = rounded(cosines * z.re), cosine_im = rounded(cosines * z.im);
    const W sine_im = rounded(sines * z.im), sine_re = rounded(sines * z.re);
    return {add ? cosine_re + sine_im : cosine_re - sine_im,
            add ? cosine_im - sine_re : cosine_im + sine_re};
  } else if constexpr (O == TwiddleOrder::cosine_fused || (O == TwiddleOrder::mixed && !add)) {
    const W sine_im = rounded(sines * z.im);
    const W sine_re = rounded(sines * z.re);
    return {add ? cosines * z.re + sine_im : cosines * z.re - sine_im,
            add ? cosines * z.im - sine_re : cosines * z.im + sine_re};
  } else if constexpr (O == TwiddleOrder::mixed) {
    const W sine_im = rounded(sines * z.im);
    const W cosine_im = rounded(cosines * z.im);
    return {cosines * z.re + sine_im, cosine_im - sines * z.re};
  } else {
    const W cosine_re = rounded(cosines * z.re);
    const W cosine_im = rounded(cosines * z.im);
    return {add ? sines * z.im + cosine_re : cosine_re - sines * z.im,
            add ? cosine_im - sines * z.re : sines * z.re + cosine_im};
  }
}

template <TwiddleOrder O, Sign S, class W>
ZOR_INLINE Split<W> twiddle(Split<W> z, typename W::Scalar cosine, typename W::Scalar sine) {
  return twiddle<O, S>(z, W::broadcast(cosine), W::broadcast(sine));
}

// The same with `negated_sines` holding -sin for each lane, taken as stored: forward
// re cos - (-sin) im and im cos + (-sin) re, the product of the other direction by -sin.
template <TwiddleOrder O, Sign S, class W>
ZOR_INLINE Split<W> twiddle_by_negated_sines(Split<W> z, W cosines, W negated_sines) {
  static_assert(O != TwiddleOrder::mixed);  // Its fused products change with the direction.
  return twiddle<O, opposite(S)>(z, cosines, negated_sines);
}

// 8 = 2 x 4 by radix 2 in time: the 4-point transforms E of the even and O of the odd points,
// then every value times its twiddle as a vector of eight lanes stores it, the cosine product
// rounded and the sine product fused: E and O_0 by 1 + 0i with zero sines, O_1 to O_3 by w8^k;
// then E_k + O_k and E_k - O_k.
template <Sign S, class W>
ZOR_INLINE Rows<Split<W>, 8> eight_point_in_time(const Rows<Split<W>, 8>& x) {
  using T = typename W::Scalar;
  using V = Split<W>;
  constexpr T h = OctantRoots<T>::cosine[8];
  constexpr bool add = S == forward;
  Rows<V, 4> even = four_point<S>(x[0], x[2], x[4], x[6]);
  Rows<V, 4> odd = four_point<S>(x[1], x[3], x[5], x[7]);
  const auto unit = [](V z) ZOR_INLINED {
    const W zero = W::broadcast(T(0));
    return add ? V{zero * z.im + z.re, zero * z.re + z.im}
               : V{z.re - zero * z.im, z.im - zero * z.re};
  };
  ZOR_UNROLL
  for (V& value : even) value = unit(value);
  odd[0] = unit(odd[0]);
  odd[1] = twiddle<TwiddleOrder::sine_fused, S>(odd[1], h, h);
  odd[2] = twiddle<TwiddleOrder::sine_fused, S>(odd[2], T(0), T(1));
  odd[3] = twiddle<TwiddleOrder::sine_fused, S>(odd[3], -h, h);
  Rows<V, 8> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) y[k] = even[k] + odd[k], y[k + 4] = even[k] - odd[k];
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
