// The length-96 kernels of AVX2 and AVX, in one text for both variants and both precisions: the
// rotations of the split radix take tangents where the variant fuses and cosines and sines on AVX.
#include "dft/kernels/fixed_length_96.h"

#include <type_traits>

#include "butterflies/conjugate_pair.h"
#include "dft/kernels/fixed_length.h"
#include "simd/inline.h"
#include "simd/memory.h"
#include "simd/shuffle.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using butterflies::forward;
using butterflies::Rows;
using butterflies::Sign;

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
  const V half = V::broadcast(C::half), k = V::broadcast(C::h);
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

}  // namespace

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

// The instances that the table in fixed_length.cpp takes: every member in both directions and
// both precisions.
#define ZOR_N96_MEMBERS(S, T)                                                                \
  template void n96_kernel<S, T>(const T*, T*, std::int32_t, std::int32_t, std::int32_t,     \
                                 std::int32_t, std::int32_t);                                \
  template void n96_outofplace<S, T>(const T*, T*, std::int32_t, std::int32_t, std::int32_t, \
                                     std::int32_t, std::int32_t);                            \
  template void n96_inplace<S, T>(T*, std::int32_t, std::int32_t, std::int32_t);
#define ZOR_N96_DIRECTIONS(T) ZOR_N96_MEMBERS(forward, T) ZOR_N96_MEMBERS(butterflies::backward, T)
ZOR_N96_DIRECTIONS(double)
ZOR_N96_DIRECTIONS(float)
#undef ZOR_N96_DIRECTIONS
#undef ZOR_N96_MEMBERS

}  // namespace zor::dft::ZOR_VARIANT
