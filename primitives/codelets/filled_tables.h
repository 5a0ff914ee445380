// The three codelet tables of a variant, filled alike in both precisions.
//
// A precision names its transforms in `Members<T>`: the traits of its networks, the complex
// transforms of lengths 1 to 16, 32 and 64 (and 128), and the split transforms of the powers of
// two. The split transforms of other lengths and all the real ones are common to both.
#pragma once

#include "butterflies/split.h"
#include "primitives/codelets/family_b.h"
#include "primitives/codelets/real.h"
#include "primitives/codelets/real_b.h"
#include "primitives/codelets/tables.h"

namespace zor::primitives::ZOR_VARIANT::codelets {

// Defined for T = double and float, each in the source of its precision:
//   using Traits = ...;
//   template <Sign S, int N, class Scale> static void complex(const T* src, T* dst, Scale);
//   template <Sign S, int N, class Scale>
//   static void split_power(const T* src_re, const T* src_im, T* dst_re, T* dst_im, Scale);
//   static constexpr int orders;  // of the complex and split rows of the order table
// where the scale is a T or Unscaled.
template <class T>
struct Members;

// The SSE variants stop at 32 points in complex and split data; the real rows stop at 32.
inline constexpr int complex_codelet_orders = simd::vector_bytes > 16 ? 7 : 6;
inline constexpr int real_codelet_orders = 6;

constexpr bool power_of_two(int n) { return (n & (n - 1)) == 0; }

// The transforms that the tables of one precision reach, those that `Own` names as Members<T>
// does and the others common to both precisions.
template <class T, class Own = Members<T>>
struct Transforms {
  using Scalar = T;

  template <Sign S, int N, class Scale>
  static ZOR_INLINE void complex(const T* src, T* dst, Scale scale) {
    Own::template complex<S, N>(src, dst, scale);
  }

  // The complex transforms by columns, one to each complex lane of their register.
  template <int N>
  static constexpr bool has_complex_lanes = Own::template by_columns<N>;

  template <Sign S, int N>
  static ZOR_INLINE void complex_lanes(const T* src, std::ptrdiff_t src_stride, T* dst,
                                       std::ptrdiff_t dst_stride, std::ptrdiff_t groups) {
    Own::template complex<S, N>(SideBySide<const T>{src, src_stride, groups},
                                SideBySide<T>{dst, dst_stride, groups}, Unscaled{});
  }

  template <Sign S, int N, class Scale>
  static ZOR_INLINE void split(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                               Scale scale) {
    if constexpr (power_of_two(N)) {
      Own::template split_power<S, N>(src_re, src_im, dst_re, dst_im, scale);
    } else {
      split_small_transform<FamilyB<T>, S, N>(src_re, src_im, dst_re, dst_im, scale);
    }
  }

  template <Sign S, int N, bool WholeSource, class Scale>
  static ZOR_INLINE void real(const T* src, T* dst, Scale scale) {
    if constexpr (power_of_two(N)) {
      real_transform<typename Own::Traits, S, N, WholeSource>(src, dst, scale);
    } else {
      real_small_transform<FamilyB<T>, S, N>(src, dst, scale);
    }
  }

  // The real transforms of a power of two, one row to each lane of a vector: N / lanes square
  // blocks of each side are transposed on the way in and out.
  using Lanes = simd::Pack<T, simd::vector_bytes>;
  template <int N>
  static constexpr bool has_real_lanes = power_of_two(N) && N >= 4 && N % Lanes::lanes == 0 &&
                                         !(N == 32 && Own::Traits::real_by_half_complex);

  template <Sign S, int N>
  static ZOR_INLINE void real_lanes(const T* src, std::ptrdiff_t src_stride, T* dst,
                                    std::ptrdiff_t dst_stride) {
    constexpr int lanes = Lanes::lanes;
    Rows<Lanes, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; j += lanes) {
      Lanes block[lanes];
      ZOR_UNROLL
      for (int k = 0; k < lanes; ++k) block[k] = Lanes::load(src + k * src_stride + j);
      simd::transpose(block);
      ZOR_UNROLL
      for (int k = 0; k < lanes; ++k) x[j + k] = block[k];
    }
    const Rows<Lanes, N> y =
        RealPowers<T, Lanes>::template network<typename Own::Traits, S, N>(x, Unscaled{});
    ZOR_UNROLL
    for (int j = 0; j < N; j += lanes) {
      Lanes block[lanes];
      ZOR_UNROLL
      for (int k = 0; k < lanes; ++k) block[k] = y[j + k];
      simd::transpose(block);
      ZOR_UNROLL
      for (int k = 0; k < lanes; ++k) store(dst + k * dst_stride + j, block[k]);
    }
  }
};

// Whether the real backward member of the order table takes X_0 and X_(N/2) from the destination,
// so that the row table needs a twin that reads them from the source.
template <class T, int N>
inline constexpr bool backward_reads_destination =
    N == 32 && Members<T>::Traits::real_by_half_complex;

// The members as the tables hold them, running the transforms of M, which names them and its
// Scalar as Transforms<T> does.
template <class M, Sign S, int N, class T = typename M::Scalar>
void complex_codelet(const T* src, T* dst) {
  M::template complex<S, N>(src, dst, Unscaled{});
}

template <class M, Sign S, int N, class T = typename M::Scalar>
void complex_scaled_codelet(const T* src, T* dst, T scale) {
  M::template complex<S, N>(src, dst, scale);
}

template <class M, Sign S, int N, class T = typename M::Scalar>
void split_codelet(const T* src_re, const T* src_im, T* dst_re, T* dst_im) {
  M::template split<S, N>(src_re, src_im, dst_re, dst_im, Unscaled{});
}

template <class M, Sign S, int N, class T = typename M::Scalar>
void split_scaled_codelet(const T* src_re, const T* src_im, T* dst_re, T* dst_im, T scale) {
  M::template split<S, N>(src_re, src_im, dst_re, dst_im, scale);
}

template <class M, Sign S, int N, bool WholeSource = false, class T = typename M::Scalar>
void real_codelet(const T* src, T* dst) {
  M::template real<S, N, WholeSource>(src, dst, Unscaled{});
}

template <class M, Sign S, int N, class T = typename M::Scalar>
void real_lanes_codelet(const T* src, std::ptrdiff_t src_stride, T* dst,
                        std::ptrdiff_t dst_stride) {
  M::template real_lanes<S, N>(src, src_stride, dst, dst_stride);
}

template <class M, Sign S, int N, class T = typename M::Scalar>
void complex_lanes_codelet(const T* src, std::ptrdiff_t src_stride, T* dst,
                           std::ptrdiff_t dst_stride, std::ptrdiff_t groups) {
  M::template complex_lanes<S, N>(src, src_stride, dst, dst_stride, groups);
}

template <class M, Sign S, int N, class T = typename M::Scalar>
void real_scaled_codelet(const T* src, T* dst, T scale) {
  M::template real<S, N, false>(src, dst, scale);
}

// The four complex rows of one table at one slot, forward and backward, scaled and not, of
// length N; the same for the split rows and for the real rows.
template <class M, int N, class Rows>
constexpr void fill_complex(Rows& table, int slot) {
  using butterflies::backward;
  using butterflies::forward;
  table.complex_fwd_scaled[slot] = complex_scaled_codelet<M, forward, N>;
  table.complex_fwd[slot] = complex_codelet<M, forward, N>;
  table.complex_bwd_scaled[slot] = complex_scaled_codelet<M, backward, N>;
  table.complex_bwd[slot] = complex_codelet<M, backward, N>;
}

template <class M, int N, class Rows>
constexpr void fill_split(Rows& table, int slot) {
  using butterflies::backward;
  using butterflies::forward;
  table.split_fwd_scaled[slot] = split_scaled_codelet<M, forward, N>;
  table.split_fwd[slot] = split_codelet<M, forward, N>;
  table.split_bwd_scaled[slot] = split_scaled_codelet<M, backward, N>;
  table.split_bwd[slot] = split_codelet<M, backward, N>;
}

template <class M, int N, class Rows>
constexpr void fill_real(Rows& table, int slot) {
  using butterflies::backward;
  using butterflies::forward;
  table.real_fwd_scaled[slot] = real_scaled_codelet<M, forward, N>;
  table.real_fwd[slot] = real_codelet<M, forward, N>;
  table.real_bwd_scaled[slot] = real_scaled_codelet<M, backward, N>;
  table.real_bwd[slot] = real_codelet<M, backward, N>;
}

// The twelve rows of one table at one slot: complex, split and real of length N.
template <class T, int N, class Rows>
constexpr void fill_slot(Rows& table, int slot) {
  fill_complex<Transforms<T>, N>(table, slot);
  fill_split<Transforms<T>, N>(table, slot);
  if constexpr (N < 1 << real_codelet_orders) fill_real<Transforms<T>, N>(table, slot);
}

template <class T>
constexpr VrxCdlDftTable<T> dft_table() {
  VrxCdlDftTable<T> table{};
  unrolled<vrx_codelet_lengths>([&](auto at) { fill_slot<T, at + 1>(table, at); });
  return table;
}

template <class T>
constexpr VrxCdlFftTable<T> fft_table() {
  VrxCdlFftTable<T> table{};
  table.complex_orders = Members<T>::orders;
  table.split_orders = Members<T>::orders;
  table.real_orders = real_codelet_orders;
  unrolled<Members<T>::orders>([&](auto order) { fill_slot<T, 1 << order>(table, order); });
  return table;
}

template <class T, int N>
constexpr void fill_row_slot(VrxCdlRowTable<T>& table, int slot) {
  using butterflies::backward;
  using butterflies::forward;
  using M = Transforms<T>;
  table.complex.forward[slot] = complex_codelet<M, forward, N>;
  table.complex.backward[slot] = complex_codelet<M, backward, N>;
  table.real.forward[slot] = real_codelet<M, forward, N>;
  table.real.backward[slot] = real_codelet<M, backward, N, backward_reads_destination<T, N>>;
  if constexpr (M::template has_real_lanes<N>) {
    table.real_lanes.forward[slot] = real_lanes_codelet<M, forward, N>;
    table.real_lanes.backward[slot] = real_lanes_codelet<M, backward, N>;
  }
}

// Lengths 1 to 16 and 32, unscaled; the complex transforms side by side of every order that has
// them.
template <class T>
constexpr VrxCdlRowTable<T> row_table() {
  using butterflies::backward;
  using butterflies::forward;
  using M = Transforms<T>;
  VrxCdlRowTable<T> table{};
  table.real_lanes.lanes = M::Lanes::lanes;
  unrolled<vrx_codelet_lengths>([&](auto at) { fill_row_slot<T, at + 1>(table, at); });
  fill_row_slot<T, 32>(table, 31);
  unrolled<Members<T>::orders>([&](auto order) {
    if constexpr (M::template has_complex_lanes<1 << order>) {
      table.complex_lanes.lanes[order] = Members<T>::template lanes<1 << order>;
      table.complex_lanes.forward[order] = complex_lanes_codelet<M, forward, 1 << order>;
      table.complex_lanes.backward[order] = complex_lanes_codelet<M, backward, 1 << order>;
    }
  });
  return table;
}

}  // namespace zor::primitives::ZOR_VARIANT::codelets
