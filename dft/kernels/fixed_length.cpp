// The length-168 and length-96 kernels of AVX2 and AVX. One text for both variants and both
// precisions: where AVX2 fuses a product into the sum that takes it, AVX rounds the product first,
// and the two networks that differ in form on AVX (the 7-point transforms, the rotations of the
// split radix) take cosines and sines where AVX2 takes ratio or tangent chains.
#include "dft/kernels/fixed_length.h"

#include <type_traits>

#include "butterflies/batched.h"
#include "butterflies/conjugate_pair.h"
#include "simd/inline.h"
#include "simd/memory.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using butterflies::forward;
using butterflies::Rows;
using butterflies::Sign;

template <class T>
struct FixedFactors {
  static constexpr T half = static_cast<T>(0.5L);
  static constexpr T h = static_cast<T>(0.866025403784438646763723170753L);  // sqrt(3) / 2
  // 7, as cosines and sines: cos(2 pi / 7), -cos(4 pi / 7), -cos(6 pi / 7); sin(2 pi k / 7).
  static constexpr T c2 = static_cast<T>(0.623489801858733530525004884004L);
  static constexpr T minus_c4 = static_cast<T>(0.222520933956314404288902564497L);
  static constexpr T minus_c6 = static_cast<T>(0.900968867902419126236102319507L);
  static constexpr T s2 = static_cast<T>(0.781831482468029808708444526674L);
  static constexpr T s4 = static_cast<T>(0.974927912181823607018131682994L);
  static constexpr T s6 = static_cast<T>(0.433883739117558120475768332848L);
};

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

// ---- 96.

// Hands a half spectrum's entries to real(k, a_k), for k = 0 and L / 2, and to pair(k, a_k, b_k).
template <class Real, class Pair>
struct SpectrumPut {
  const Real& real_entry;
  const Pair& pair_entry;
  template <class V>
  ZOR_INLINE void real(int k, V a) {
    real_entry(k, a);
  }
  template <class V>
  ZOR_INLINE void pair(int k, V a, V b) {
    pair_entry(k, a, b);
  }
};

// The 32-point half spectrum of the rows x[0 ... 31], each entry handed on as it forms.
template <class V, class X, class Real, class Pair>
ZOR_INLINE void half_spectrum_32(const X& x, const Real& real, const Pair& pair) {
  using C = butterflies::TangentFactors<typename V::Scalar>;
  using Form =
      std::conditional_t<simd::fuses, butterflies::TangentRotations, butterflies::SineRotations>;
  SpectrumPut<Real, Pair> put{real, pair};
  butterflies::merge_half_spectra<32, 32, 0, 1, C, Form>(x, put);
}

// Output (64 r + 33 q) mod 96 of the prime-factor split is output q of the r-th 32-point transform.
constexpr int n96_output(int r, int q) { return (64 * r + 33 * q) % 96; }

// Rows m = 0 ... 31 formed from the inputs where a network first reads them: row(m, x0, x1, x2)
// of the 3-point column x((3 m + 32 a) mod 96), a = 0, 1, 2.
template <class V, class Load, class Row>
struct ColumnRows {
  const Load& x;
  const Row& row;
  ZOR_INLINE V operator[](int m) const {
    const int p = 3 * m % 96;
    return row(m, x(p), x((p + 32) % 96), x((p + 64) % 96));
  }
};

// One group: the 3-point transforms of x((3 m + 32 a) mod 96) over a, whose sums s, centres
// x0 - (x1 + x2) / 2 and differences x1 - x2 take one 32-point half spectrum each; the outputs of
// the second and third transforms join the centres' and the differences' spectra, the latter times
// sqrt(3)/2, and every turn by i is taken in the last step. x(j) reads input j; emit(k, value)
// takes output k, each once, after every input has been read. The first transform's outputs go
// as the sums' spectrum forms, the others' as the centres' spectrum forms against the
// differences' kept whole.
//
// With Twice, the inputs are read twice, so that no column's three values wait for a network:
// first for the differences, then for the sums and the centres, the sums going straight into their
// network and the centres kept for the last one; the second reading ends before the first output
// is written. Where a vector gathers more than two transforms, reading is dear, and the 3-point
// transforms are formed once, from one reading, before the networks.
template <Sign S, bool Twice, class V, class Load, class Emit>
ZOR_INLINE void ninety_six(const Load& x, Emit&& emit) {
  using C = FixedFactors<typename V::Scalar>;
  const V half = splat<V>(C::half), k = splat<V>(C::h);
  const auto pair = [&](int r1, int q1, int r2, int q2, V c, V t) ZOR_INLINED {
    const V turned = butterflies::quarter_turn<S>(t);
    emit(n96_output(r1, q1), c + turned);
    emit(n96_output(r2, q2), c - turned);
  };
  butterflies::HalfSpectrum<32, V> hd;
  const auto differences = [&](const auto& rows) ZOR_INLINED {
    half_spectrum_32<V>(
        rows, [&](int q, V value) ZOR_INLINED { hd.a[q] = value; },
        [&](int q, V c, V t) ZOR_INLINED {
          hd.a[q] = c;
          hd.b[q] = t;
        });
  };
  const auto sums = [&](const auto& rows) ZOR_INLINED {
    half_spectrum_32<V>(
        rows, [&](int q, V value) ZOR_INLINED { emit(n96_output(0, q), value); },
        [&](int q, V c, V t) ZOR_INLINED { pair(0, q, 0, 32 - q, c, t); });
  };
  Rows<V, 32> a;
  if constexpr (Twice) {
    const auto difference = [](int, V, V x1, V x2) ZOR_INLINED { return x1 - x2; };
    differences(ColumnRows<V, Load, decltype(difference)>{x, difference});
    // Without it the first reading's values would be kept for the second, all 64 at once.
    __asm__ volatile("" : : : "memory");
    const auto sum = [&](int m, V x0, V x1, V x2) ZOR_INLINED {
      const V u = x1 + x2;
      a[m] = x0 - half * u;
      return x0 + u;
    };
    sums(ColumnRows<V, Load, decltype(sum)>{x, sum});
  } else {
    Rows<V, 32> s, d;
    ZOR_UNROLL
    for (int m = 0; m < 32; ++m) {
      const int p = 3 * m % 96;
      const V x0 = x(p), x1 = x((p + 32) % 96), x2 = x((p + 64) % 96);
      const V u = x1 + x2;
      s[m] = x0 + u;
      a[m] = x0 - half * u;
      d[m] = x1 - x2;
    }
    sums(s);
    differences(d);
  }
  half_spectrum_32<V>(
      a, [&](int q, V c) ZOR_INLINED { pair(1, q, 2, (32 - q) % 32, c, rounded(k * hd.a[q])); },
      [&](int q, V c, V t) ZOR_INLINED {
        pair(1, q, 2, 32 - q, c - k * hd.b[q], t + k * hd.a[q]);
        pair(1, 32 - q, 2, q, c + k * hd.b[q], k * hd.a[q] - t);
      });
}

// Groups of transforms, element j of each read at offset in_at(j) and output k written at
// out_at(k) from the transform's start.
template <Sign S, class T, class InAt, class OutAt>
ZOR_INLINE void n96_groups(const T* src, T* dst, std::int32_t count, std::int32_t dist_in,
                           std::int32_t dist_out, const InAt& in_at, const OutAt& out_at) {
  using V = simd::Pack<T, 32>;
  constexpr int group = pow2_group<T>;
  for (std::int32_t t = 0; t < count; t += group) {
    const T* from = src + std::ptrdiff_t{t} * dist_in;
    T* to = dst + std::ptrdiff_t{t} * dist_out;
    ninety_six<S, group == 2, V>(
        [&](int j) ZOR_INLINED { return simd::load_strided<V, 2>(from + in_at(j), dist_in); },
        [&](int k, V y) ZOR_INLINED { simd::store_strided<2>(to + out_at(k), y, dist_out); });
  }
}

template <Sign S, class T>
ZOR_INLINE void n96_transforms(const T* src, T* dst, std::int32_t stride_in,
                               std::int32_t stride_out, std::int32_t count, std::int32_t dist_in,
                               std::int32_t dist_out) {
  if (count <= 0) return;
  // Adjacent elements, the common case: every offset is a constant of its address.
  if (stride_in == 2 && stride_out == 2) {
    const auto adjacent = [](int j) ZOR_INLINED { return std::ptrdiff_t{2} * j; };
    return n96_groups<S>(src, dst, count, dist_in, dist_out, adjacent, adjacent);
  }
  // Other strides: the elements' offsets, made once per call by eight short chains of sums (one
  // long chain would hold up the first loads, and AVX2 has no 64-bit products) and then read from
  // the frame: formed again for each group, they would take the registers that the network needs,
  // which the empty statement below, after which the table is as good as unknown, prevents.
  std::ptrdiff_t in_at[96], out_at[96];
  in_at[0] = out_at[0] = 0;
  for (int j = 1; j < 8; ++j) {
    in_at[j] = in_at[j - 1] + stride_in;
    out_at[j] = out_at[j - 1] + stride_out;
  }
  for (int j = 8; j < 96; ++j) {
    in_at[j] = in_at[j - 8] + 8 * std::ptrdiff_t{stride_in};
    out_at[j] = out_at[j - 8] + 8 * std::ptrdiff_t{stride_out};
  }
  __asm__ volatile("" : : "r"(in_at), "r"(out_at) : "memory");
  n96_groups<S>(
      src, dst, count, dist_in, dist_out, [&](int j) ZOR_INLINED { return in_at[j]; },
      [&](int k) ZOR_INLINED { return out_at[k]; });
}

// The kernel and its second instance, which the out-of-place path calls, share the text.
template <Sign S, class T>
void n96_kernel(const T* src, T* dst, std::int32_t stride_in, std::int32_t stride_out,
                std::int32_t count, std::int32_t dist_in, std::int32_t dist_out) {
  n96_transforms<S>(src, dst, stride_in, stride_out, count, dist_in, dist_out);
}

template <Sign S, class T>
void n96_outofplace(const T* src, T* dst, std::int32_t stride_in, std::int32_t stride_out,
                    std::int32_t count, std::int32_t dist_in, std::int32_t dist_out) {
  n96_transforms<S>(src, dst, stride_in, stride_out, count, dist_in, dist_out);
}

template <Sign S, class T>
void n96_inplace(T* data, std::int32_t stride, std::int32_t count, std::int32_t distance) {
  n96_kernel<S>(data, data, stride, stride, count, distance, distance);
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
DftFixedLengthKernels<double> fixed_length_kernels<double> = kernels_of<double>();
template <>
DftFixedLengthKernels<float> fixed_length_kernels<float> = kernels_of<float>();

}  // namespace zor::dft::ZOR_VARIANT
