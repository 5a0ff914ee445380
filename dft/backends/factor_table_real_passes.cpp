// The recombination passes of the AVX-512 factor-table real transforms. They walk the spectrum
// from both ends toward the middle: the pairs k ... k + v - 1 in one vector (v = 4 in double, 8 in
// single), their mirrors m - k - v + 1 ... m - k in another with the complex values reversed, and
// one load of W per group; the pairs that do not fill a vector go one at a time through the same
// formulas. Each group is read whole before it is written, so the passes work in place; at
// k = m / 2 both formulas give the same value, and the mirror's is written last. No product is
// fused, so the vectors and the single pairs round alike.
#include "dft/backends/factor_table_real.h"
#include "simd/memory.h"

namespace zor::dft::v1 {
namespace {

using simd::duplicate_imaginary;
using simd::duplicate_real;
using simd::flip_imaginary;
using simd::flip_real;
using simd::rounded;
using simd::swap;

// X[k] and X[m - k] from a = Z[k] and c = Z[m - k] with W^k:
//   A = 0.5 (a + conj c),  B = -0.5 i (a - conj c) = 0.5 (Im d, -Re d) for d = a - conj c,
//   W B = (wr Br - wi Bi, wr Bi + wi Br),  X[k] = A + W B,  X[m - k] = conj(A - W B).
template <class V>
ZOR_INLINE void forward_pair(V a, V c, V w, V& at_k, V& at_mirror) {
  const V half = V::broadcast(0.5);
  const V sum = rounded(half * (a + flip_imaginary(c)));
  const V b = rounded(half * flip_imaginary(swap(a - flip_imaginary(c))));
  const V wb =
      rounded(duplicate_real(w) * b) + rounded(duplicate_imaginary(w) * flip_real(swap(b)));
  at_k = sum + wb;
  at_mirror = flip_imaginary(sum - wb);
}

// Y[k] and Y[m - k] from a = X[k] and c = X[m - k] with W^k:
//   P = a + conj c,  Q = a - conj c,  C = conj(W) Q = (wr Qr + wi Qi, wr Qi - wi Qr),
//   Y[k] = P + i C,  Y[m - k] = conj(P - i C).
template <class V>
ZOR_INLINE void backward_pair(V a, V c, V w, V& at_k, V& at_mirror) {
  const V p = a + flip_imaginary(c);
  const V q = a - flip_imaginary(c);
  const V turned =
      rounded(duplicate_real(w) * q) + rounded(duplicate_imaginary(w) * flip_imaginary(swap(q)));
  const V i_turned = flip_real(swap(turned));
  at_k = p + i_turned;
  at_mirror = flip_imaginary(p - i_turned);
}

// The pairs k ... k + Values - 1, which fill V.
template <class V, int Values, bool Forward, class T>
ZOR_INLINE void step(const T* from, T* to, const T* w, std::int32_t m, std::int32_t k) {
  const auto reversed = [](V v) ZOR_INLINED {
    if constexpr (Values > 1) {
      return simd::reverse<2>(v);
    } else {
      return v;
    }
  };
  const std::ptrdiff_t mirror = m - k - Values + 1;
  const V a = V::load(from + 2 * std::ptrdiff_t{k});
  const V c = reversed(V::load(from + 2 * mirror));
  const V twiddle = V::load(w + 2 * (std::ptrdiff_t{k} - 1));
  V at_k;
  V at_mirror;
  if constexpr (Forward) {
    forward_pair(a, c, twiddle, at_k, at_mirror);
  } else {
    backward_pair(a, c, twiddle, at_k, at_mirror);
  }
  simd::store(to + 2 * std::ptrdiff_t{k}, at_k);
  simd::store(to + 2 * mirror, reversed(at_mirror));
}

// One pair by the formulas of the vectors, written out.
template <bool Forward, class T>
ZOR_INLINE void single_pair(const T* from, T* to, const T* w, std::int32_t m, std::int32_t k) {
  const T* at = from + 2 * std::ptrdiff_t{k};
  const T* mirror = from + 2 * (std::ptrdiff_t{m} - k);
  const T ar = at[0], ai = at[1], cr = mirror[0], ci = mirror[1];
  const T wr = w[2 * (std::ptrdiff_t{k} - 1)], wi = w[2 * (std::ptrdiff_t{k} - 1) + 1];
  T kr, ki, mr, mi;
  if constexpr (Forward) {
    const T sr = T(0.5) * (ar + cr), si = T(0.5) * (ai - ci);
    const T br = T(0.5) * (ai + ci), bi = T(0.5) * -(ar - cr);
    const T pr = wr * br - wi * bi, pi = wr * bi + wi * br;
    kr = sr + pr;
    ki = si + pi;
    mr = sr - pr;
    mi = -(si - pi);
  } else {
    const T pr = ar + cr, pi = ai - ci;
    const T qr = ar - cr, qi = ai + ci;
    const T tr = wr * qr + wi * qi, ti = wr * qi - wi * qr;
    kr = pr - ti;
    ki = pi + tr;
    mr = pr + ti;
    mi = -(pi - tr);
  }
  T* to_k = to + 2 * std::ptrdiff_t{k};
  T* to_mirror = to + 2 * (std::ptrdiff_t{m} - k);
  to_k[0] = kr;
  to_k[1] = ki;
  to_mirror[0] = mr;
  to_mirror[1] = mi;
}

template <bool Forward, class T>
void pairs(const T* from, T* to, const T* w, std::int32_t m) {
  using V = simd::Pack<T>;
  constexpr int values = V::lanes / 2;
  std::int32_t k = 1;
  for (; k + values - 1 <= m / 2; k += values) step<V, values, Forward>(from, to, w, m, k);
  for (; k <= m / 2; ++k) single_pair<Forward>(from, to, w, m, k);
}

}  // namespace

template <class T>
void tabrad_real_forward_pass(T* z, const T* w, std::int32_t m) {
  const T re0 = z[0];
  const T im0 = z[1];
  pairs<true>(z, z, w, m);
  z[0] = re0 + im0;
  z[1] = 0;
  z[2 * m] = re0 - im0;
  z[2 * m + 1] = 0;
}

template <class T>
void tabrad_real_backward_pass(const T* x, T* y, const T* w, std::int32_t m) {
  // The imaginary parts of X[0] and X[m] are not read.
  const T first = x[0];
  const T last = x[2 * m];
  pairs<false>(x, y, w, m);
  y[0] = first + last;
  y[1] = first - last;
}

template void tabrad_real_forward_pass<double>(double*, const double*, std::int32_t);
template void tabrad_real_forward_pass<float>(float*, const float*, std::int32_t);
template void tabrad_real_backward_pass<double>(const double*, double*, const double*,
                                                std::int32_t);
template void tabrad_real_backward_pass<float>(const float*, float*, const float*, std::int32_t);

}  // namespace zor::dft::v1
