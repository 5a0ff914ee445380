// The length-168 kernels of AVX2 and AVX, and the table of both fixed lengths. One text for both
// variants and both precisions: where AVX2 fuses a product into the sum that takes it, AVX rounds
// the product first, and the 7-point transforms take cosines and sines on AVX where AVX2 takes
// ratio chains.
#include "dft/kernels/fixed_length.h"

#include "butterflies/batched.h"
#include "dft/kernels/fixed_length_96.h"
#include "simd/inline.h"
#include "simd/memory.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using butterflies::forward;
using butterflies::Rows;
using butterflies::Sign;

template <class V>
ZOR_INLINE V splat(typename V::Scalar value) {
  return V::broadcast(value);
}

// i x, exactly.
template <class V>
ZOR_INLINE V times_i(V x) {
  return simd::flip_real(simd::swap(x));
}

// ---- 168.

// The 12-point transform of a column in prime-factor form 3 x 4: the 3-point transforms of the
// rows (4 a + 3 b) mod 12 leave their sqrt(3)/2 for the 4-point level, which takes it on the sums
// and differences of their differences.
template <Sign S, class V>
ZOR_INLINE Rows<V, 12> twelve(const Rows<V, 12>& z) {
  using C = FixedFactors<typename V::Scalar>;
  constexpr int rows[4][3] = {{0, 4, 8}, {3, 7, 11}, {6, 10, 2}, {9, 1, 5}};
  const V half = splat<V>(C::half), h = splat<V>(C::h);
  V s[4], u[4], d[4];
  ZOR_UNROLL
  for (int b = 0; b < 4; ++b) {
    const V t0 = z[rows[b][0]], t1 = z[rows[b][1]], t2 = z[rows[b][2]];
    const V pair = t1 + t2;
    s[b] = t0 + pair;
    u[b] = t0 - half * pair;
    d[b] = S == forward ? t2 - t1 : t1 - t2;
  }
  const V p = d[0] + d[2], r = d[1] + d[3];
  const V g = u[0] + u[2], hh = u[1] + u[3], e = u[0] - u[2], f = u[1] - u[3];
  const V q = rounded(h * (d[0] - d[2])), w = rounded(h * (d[1] - d[3]));
  const V s02 = s[0] + s[2], s13 = s[1] + s[3], t02 = s[0] - s[2];
  const V t13 = times_i(s[1] - s[3]);
  const V gh = g + hh, g_h = g - hh;
  const V pr = times_i(p + r), rp = times_i(r - p);
  const V ew = e + w, e_w = e - w, qf = times_i(q - f), q_f = times_i(q + f);
  Rows<V, 12> y;
  y[0] = s02 + s13;
  y[6] = s02 - s13;
  y[9] = S == forward ? t02 - t13 : t02 + t13;
  y[3] = S == forward ? t02 + t13 : t02 - t13;
  y[4] = gh + h * pr;
  y[8] = gh - h * pr;
  y[2] = g_h + h * rp;
  y[10] = g_h - h * rp;
  y[1] = S == forward ? ew + qf : e_w + q_f;
  y[11] = S == forward ? ew - qf : e_w - q_f;
  y[7] = S == forward ? e_w + q_f : ew + qf;
  y[5] = S == forward ? e_w - q_f : ew - qf;
  return y;
}

// Columns 0 ... count - 1 of 12 rows `stride` apart, in vectors of `Bytes`; column c's results go
// to dst[c distance + 2 m], m = 0 ... 11.
template <Sign S, class T, int Bytes>
void n168_column_pass(const T* src, T* dst, std::int32_t stride, std::int32_t count,
                      std::int32_t distance) {
  using V = simd::Pack<T, Bytes>;
  constexpr int step = V::lanes / 2;
  for (std::int32_t c = 0; c < count; c += step) {
    Rows<V, 12> z;
    ZOR_UNROLL
    for (int t = 0; t < 12; ++t)
      z[t] = V::load(src + 2 * std::ptrdiff_t{c} + std::ptrdiff_t{t} * stride);
    const Rows<V, 12> y = twelve<S>(z);
    T* to = dst + std::ptrdiff_t{c} * distance;
    ZOR_UNROLL
    for (int m = 0; m < 12; ++m) simd::store_strided<2>(to + 2 * m, y[m], distance);
  }
}

// The 7-point transform in cosines and sines, each product rounded and the sums grouped as
// written; the sine sums of the differences' transform are grouped otherwise than the sums'.
template <Sign S, bool Sums, class V>
ZOR_INLINE Rows<V, 7> seven_by_sines(const Rows<V, 7>& y) {
  using C = FixedFactors<typename V::Scalar>;
  const V c2 = splat<V>(C::c2), c4 = splat<V>(C::minus_c4), c6 = splat<V>(C::minus_c6);
  const V s2 = splat<V>(C::s2), s4 = splat<V>(C::s4), s6 = splat<V>(C::s6);
  V a[4], b[4];
  ZOR_UNROLL
  for (int t = 1; t <= 3; ++t) a[t] = y[t] + y[7 - t], b[t] = y[7 - t] - y[t];
  const auto p = [](V k, V x) ZOR_INLINED { return rounded(k * x); };
  V r[4], t[4];
  r[1] = ((y[0] - p(c4, a[2])) - p(c6, a[3])) + p(c2, a[1]);
  r[2] = ((y[0] - p(c4, a[1])) - p(c6, a[2])) + p(c2, a[3]);
  r[3] = ((y[0] - p(c6, a[1])) - p(c4, a[3])) + p(c2, a[2]);
  if constexpr (Sums) {
    t[1] = (p(s2, b[1]) + p(s4, b[2])) + p(s6, b[3]);
    t[2] = (-p(s2, b[3]) - p(s6, b[2])) + p(s4, b[1]);
    t[3] = (p(s4, b[3]) - p(s2, b[2])) + p(s6, b[1]);
  } else {
    t[1] = (p(s6, b[3]) + p(s4, b[2])) + p(s2, b[1]);
    t[2] = (p(s4, b[1]) - p(s6, b[2])) - p(s2, b[3]);
    t[3] = (p(s4, b[3]) - p(s2, b[2])) + p(s6, b[1]);
  }
  Rows<V, 7> x;
  x[0] = y[0] + (a[1] + (a[2] + a[3]));
  ZOR_UNROLL
  for (int m = 1; m <= 3; ++m) {
    const V turned = times_i(S == forward ? t[m] : -t[m]);
    x[m] = r[m] + turned;
    x[7 - m] = r[m] - turned;
  }
  return x;
}

// 14 = 2 x 7 in prime-factor form: the 7-point transforms of the pairs' sums and differences.
template <Sign S, class V>
ZOR_INLINE Rows<V, 14> fourteen(const Rows<V, 14>& y) {
  if constexpr (simd::fuses) {
    return butterflies::batched_fourteen<S, V>(y);
  } else {
    return butterflies::two_by_odd<7>(
        y, [](const Rows<V, 7>& z) ZOR_INLINED { return seven_by_sines<S, true>(z); },
        [](const Rows<V, 7>& z) ZOR_INLINED { return seven_by_sines<S, false>(z); });
  }
}

// Columns first ... end - 1 of 14 rows: rows 1 to 13 times the table's twiddles (their conjugates
// backward), then the 14-point transform down each column.
template <Sign S, class T>
void n168_twiddled_pass(const T* src, T* dst, const T* twiddles, std::int32_t stride_in,
                        std::int32_t stride_out, std::int32_t first, std::int32_t end) {
  using V = simd::Pack<T, 32>;
  constexpr int group = pow2_group<T>;
  for (std::int32_t c = first; c < end; c += group) {
    const T* from = src + 2 * std::ptrdiff_t{c - first};
    const T* w = twiddles + std::ptrdiff_t{4} * 13 * c;
    Rows<V, 14> y;
    y[0] = V::load(from);
    ZOR_UNROLL
    for (int j = 1; j < 14; ++j) {
      const V z = V::load(from + std::ptrdiff_t{j} * stride_in);
      const T* block = w + 4 * group * (j - 1);
      const V p = rounded(simd::swap(z) * V::load(block + 2 * group));
      y[j] = S == forward ? z * V::load(block) - p : z * V::load(block) + p;
    }
    const Rows<V, 14> x = fourteen<S>(y);
    T* to = dst + 2 * std::ptrdiff_t{c - first};
    ZOR_UNROLL
    for (int q = 0; q < 14; ++q) simd::store(to + std::ptrdiff_t{q} * stride_out, x[q]);
  }
}

template <class T>
constexpr DftFixedLengthKernels<T> kernels_of() {
  using butterflies::backward;
  DftFixedLengthKernels<T> k{};
  k.n168_columns = {n168_column_pass<forward, T, 32>, n168_column_pass<backward, T, 32>};
  if constexpr (n168_columns<T> < 14) {
    k.n168_rest = {n168_column_pass<forward, T, 16>, n168_column_pass<backward, T, 16>};
  }
  k.n168_twiddled = {n168_twiddled_pass<forward, T>, n168_twiddled_pass<backward, T>};
  k.n96_kernel = {n96_kernel<forward, T>, n96_kernel<backward, T>};
  k.n96_outofplace = {n96_outofplace<forward, T>, n96_outofplace<backward, T>};
  k.n96_inplace = {n96_inplace<forward, T>, n96_inplace<backward, T>};
  return k;
}

}  // namespace

template <>
constinit const DftFixedLengthKernels<double> fixed_length_kernels_by_precision<double>::value =
    kernels_of<double>();
template <>
constinit const DftFixedLengthKernels<float> fixed_length_kernels_by_precision<float>::value =
    kernels_of<float>();

}  // namespace zor::dft::ZOR_VARIANT
