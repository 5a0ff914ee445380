// What the scalar models of the power-of-two networks share: complex values whose sums and
// differences are one rounding per part, the turn by -+i, and the roots of the records, read from
// the same quarter-wave sine table by the same symmetries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "primitives/pow2/fft_spec.h"

namespace zor::test::pow2_model {

template <class T>
struct C {
  T re, im;
};
template <class T>
C<T> operator+(C<T> a, C<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
C<T> operator-(C<T> a, C<T> b) {
  return {a.re - b.re, a.im - b.im};
}

// -i z forward, +i z backward; no arithmetic.
template <class T>
C<T> turn(C<T> z, bool forward) {
  return forward ? C<T>{z.im, -z.re} : C<T>{-z.im, z.re};
}

// w^k of length 2^log_length from the quarter-wave sine table of 2^order, as the records' roots.
template <class T>
struct Roots {
  explicit Roots(int order) : order(std::max(order, primitives::VrxFftOrders<T>::static_source)) {
    if (order > primitives::VrxFftOrders<T>::static_source) {
      own.resize((std::size_t{1} << order) / 4 + 1);
      primitives::vrx_pow2_build_sine(order, own.data());
    }
    sine = own.empty() ? primitives::vrx_pow2_static_sine<T>() : own.data();
  }
  C<T> of(std::int64_t k, int log_length) const {
    const std::int64_t j = k << (order - log_length), Q = (std::int64_t{1} << order) / 4;
    if (j <= Q) return {sine[Q - j], -sine[j]};
    if (j <= 2 * Q) return {-sine[j - Q], -sine[2 * Q - j]};
    if (j <= 3 * Q) return {-sine[3 * Q - j], sine[j - 2 * Q]};
    return {sine[j - 3 * Q], sine[4 * Q - j]};
  }
  int order;
  std::vector<T> own;
  const T* sine;
};

inline std::size_t reverse(std::size_t i, int bits) {
  std::size_t r = 0;
  for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
  return r;
}

}  // namespace zor::test::pow2_model
