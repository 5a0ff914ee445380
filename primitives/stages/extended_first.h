// The AVX-512 untwiddled first stages of radices 3, 5 to 9, 11 to 14 and 16 (butterflies/fused.h),
// written for any width of vector so that narrower variants can run them in the tests.
//
// For entry e < count, column j < columns and output k < R, work[(e columns + j) R + k] is the
// R-point DFT of src[list[e] + stride (j + columns t)], t < R: plain interleaved values for every
// column count. A vector holds one complex value per lane and each lane is one stream: the entries
// where they lie far apart (stride > count), the columns of the one entry of a two-stage plan, or
// else neighbouring source positions, whose results the inverse of the list sends to their
// entries' blocks. Loads of the positions and columns are contiguous; the tails are masked. A
// count or column count of 0 writes nothing. Source and work do not overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "butterflies/fused.h"
#include "primitives/stages/tail.h"
#include "simd/memory.h"

namespace zor::primitives::ZOR_VARIANT::extended {

using butterflies::Rows;

// Complex values per vector.
template <class V>
inline constexpr int values = V::lanes / 2;

// The entries whose blocks the inverse list can hold: a block of the plans has at most 2000
// points, and an entry at least 6. The gathers serve any larger count.
inline constexpr std::int32_t listed_entries = 2000 / 6 + 1;

// The R outputs of each of the n active lanes as one run of R values from out(lane).
template <int R, class V, class Out>
ZOR_INLINE void store_runs(const Rows<V, R>& y, int n, Out out) {
  using T = typename V::Scalar;
  constexpr int L = values<V>;
  if constexpr (L == 1) {
    T* to = out(0);
    ZOR_UNROLL
    for (int k = 0; k < R; ++k) simd::store(to + 2 * k, y[k]);
  } else {
    alignas(64) T lanes[R][2 * L];
    ZOR_UNROLL
    for (int k = 0; k < R; ++k) simd::store(lanes[k], y[k]);
    for (int q = 0; q < n; ++q) {
      T* to = out(q);
      ZOR_UNROLL
      for (int k = 0; k < R; ++k) std::memcpy(to + 2 * k, &lanes[k][2 * q], 2 * sizeof(T));
    }
  }
}

// Value n of lane q < n from src[list[q] + offset], the others zero.
template <class V>
ZOR_INLINE V gather_values(const typename V::Scalar* src, const std::uint32_t* list, int n,
                           std::ptrdiff_t offset) {
  using T = typename V::Scalar;
  alignas(64) T x[V::lanes] = {};
  for (int q = 0; q < n; ++q) std::memcpy(&x[2 * q], src + 2 * (list[q] + offset), 2 * sizeof(T));
  return V::load(x);
}

template <class V, int R, butterflies::Sign S>
void first_stage(const typename V::Scalar* src, std::int32_t stride, typename V::Scalar* work,
                 std::int32_t columns, std::int32_t count, const std::uint32_t* list) {
  constexpr int L = values<V>;
  if (count <= 0 || columns <= 0) return;
  const std::ptrdiff_t s = stride, g = columns, point = s * g, block = g * R;
  // The butterfly of R vectors of n lanes, loaded by in(t), and the runs of its lanes.
  const auto lanes = [&](int n, auto in, auto out) ZOR_INLINED {
    Rows<V, R> x;
    ZOR_UNROLL
    for (int t = 0; t < R; ++t) x[t] = in(t);
    store_runs<R>(butterflies::fused_network<R, S>(x), n, out);
  };

  if (stride > count || count > listed_entries) {
    // Entries in lanes: each lane gathered from its own entry.
    for (std::int32_t i = 0; i < count; i += L) {
      const int n = count - i < L ? count - i : L;
      for (std::ptrdiff_t j = 0; j < g; ++j) {
        lanes(
            n, [&](int t) { return gather_values<V>(src, list + i, n, s * j + point * t); },
            [&](int q) { return work + 2 * ((i + q) * block + j * R); });
      }
    }
  } else if (count == 1) {
    // Columns in lanes: the one entry starts at src.
    for (std::ptrdiff_t j = 0; j < g; j += L) {
      const int n = g - j < L ? static_cast<int>(g - j) : L;
      lanes(
          n, [&](int t) { return load_part<V>(src + 2 * (j + point * t), 2 * n); },
          [&](int q) { return work + 2 * (j + q) * R; });
    }
  } else {
    // Source positions in lanes; the inverse of the list gives each position's block.
    std::int32_t blocks[listed_entries];
    for (std::int32_t e = 0; e < count; ++e) blocks[list[e]] = e * static_cast<std::int32_t>(block);
    for (std::ptrdiff_t j = 0; j < g; ++j) {
      for (std::int32_t p = 0; p < count; p += L) {
        const int n = count - p < L ? count - p : L;
        lanes(
            n, [&](int t) { return load_part<V>(src + 2 * (p + s * j + point * t), 2 * n); },
            [&](int q) { return work + 2 * (blocks[p + q] + j * R); });
      }
    }
  }
}

}  // namespace zor::primitives::ZOR_VARIANT::extended
