// What the copies and transpositions do to one element: move it, flip the sign of its imaginary
// part, or multiply it by alpha, on its own or after the flip.
#pragma once

#include "simd/complex.h"
#include "transpose/complex.h"

namespace zor::transpose::ZOR_VARIANT {

template <class T>
ZOR_INLINE bool is_one(Complex<T> alpha) {
  return alpha.re == T(1) && alpha.im == T(0);
}

// alpha x, with x.im alpha.im and x.im alpha.re rounded first.
template <class T>
ZOR_INLINE Complex<T> scaled(Complex<T> x, Complex<T> alpha) {
  return simd::multiply(alpha, x);
}

// The sign bit of the imaginary part, whatever it holds.
template <class T>
ZOR_INLINE Complex<T> conj(Complex<T> x) {
  return {x.re, -x.im};
}

template <class T>
struct Copy {
  ZOR_INLINE Complex<T> operator()(Complex<T> x) const { return x; }
};
template <class T>
struct Conjugate {
  ZOR_INLINE Complex<T> operator()(Complex<T> x) const { return conj(x); }
};
template <class T>
struct Scale {
  Complex<T> alpha;
  ZOR_INLINE Complex<T> operator()(Complex<T> x) const { return scaled(x, alpha); }
};
template <class T>
struct ScaleConjugate {
  Complex<T> alpha;
  ZOR_INLINE Complex<T> operator()(Complex<T> x) const { return scaled(conj(x), alpha); }
};

}  // namespace zor::transpose::ZOR_VARIANT
