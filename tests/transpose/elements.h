// What the copies should make of an element, for comparing their results.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "service/dispatch.h"
#include "transpose/complex.h"

namespace zor::transpose::test {

template <class T>
bool identical(Complex<T> a, Complex<T> b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The same bits, but any NaN for a NaN: a product's NaN depends on the order of its operands.
template <class T>
bool same_value(Complex<T> a, Complex<T> b) {
  const auto part = [](T x, T y) {
    return std::isnan(x) ? std::isnan(y) : std::memcmp(&x, &y, sizeof x) == 0;
  };
  return part(b.re, a.re) && part(b.im, a.im);
}

inline bool fuses() {
  const Variant v = zor_serv_processor_variant();
  return v == Variant::v1 || v == Variant::v2;
}

// alpha x with x.im alpha.im and x.im alpha.re rounded first, the rest fused where the variant
// fuses.
template <class T>
Complex<T> model_scaled(Complex<T> x, Complex<T> alpha) {
  const T re_cross = x.im * alpha.im;
  const T im_cross = x.im * alpha.re;
  if (fuses()) return {std::fma(x.re, alpha.re, -re_cross), std::fma(x.re, alpha.im, im_cross)};
  return {x.re * alpha.re - re_cross, x.re * alpha.im + im_cross};
}

// A quiet NaN with a payload of its own.
template <class T>
T nan_with_payload() {
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  return std::bit_cast<T>(std::bit_cast<Bits>(std::numeric_limits<T>::quiet_NaN()) | 1);
}

// Distinct values, with an infinite imaginary part at 2, a NaN at 1 and a negative zero at 3.
template <class T>
std::vector<Complex<T>> numbered(std::size_t count) {
  std::vector<Complex<T>> a(count);
  for (std::size_t k = 0; k < count; ++k) {
    a[k] = {T(std::sin(0.37 * k + 0.1)), T(std::cos(1.3 * k))};
  }
  if (count > 3) {
    a[1].im = nan_with_payload<T>();
    a[2].im = std::numeric_limits<T>::infinity();
    a[3].re = T(-0.0);
  }
  return a;
}

}  // namespace zor::transpose::test
