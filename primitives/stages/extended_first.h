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

// The R outputs of each of the n active lanes as one run of R values from out(lane): squares of
// L outputs of the L lanes are transposed, so that each lane's outputs k ... k + L - 1 leave in one
// vector; the last square stores only the outputs that exist.
template <int R, class V, class Out>
ZOR_INLINE void store_runs(const Rows<V, R>& y, int n, Out out) {
  constexpr int L = values<V>;
  if constexpr (L == 1) {
    typename V::Scalar* to = out(0);
    ZOR_UNROLL
    for (int k = 0; k < R; ++k) simd::store(to + 2 * k, y[k]);
  } else {
    ZOR_UNROLL
    for (int k = 0; k < R; k += L) {
      V square[L];
      ZOR_UNROLL
      for (int i = 0; i < L; ++i) square[i] = k + i < R ? y[k + i] : V{};
      simd::transpose<2>(square);
      constexpr int whole = 2 * L;
      const int scalars = R - k < L ? 2 * (R - k) : whole;
      for (int q = 0; q < n; ++q) store_part(out(q) + 2 * k, square[q], scalars);
    }
  }
}

// Complex value q of the vector from at(q).
template <class V, class At>
ZOR_INLINE V gather_values(At at, int first = 0) {
  if constexpr (V::bytes > 16) {
    using H = simd::Half<V>;
    return simd::join(gather_values<H>(at, first), gather_values<H>(at, first + values<H>));
  } else if constexpr (values<V> == 1) {
    return V::load(at(first));
  } else {
    return simd::shuffle<0, 1, 4, 5>(simd::load_first<V>(at(first), 2),
                                     simd::load_first<V>(at(first + 1), 2));
  }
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
      // A lane past the n active ones repeats lane 0, whose results are not stored.
      const typename V::Scalar* entry[L];
      for (int q = 0; q < L; ++q)
        entry[q] = src + 2 * static_cast<std::ptrdiff_t>(list[i + (q < n ? q : 0)]);
      for (std::ptrdiff_t j = 0; j < g; ++j) {
        lanes(
            n,
            [&](int t) {
              const std::ptrdiff_t at = 2 * (s * j + point * t);
              return gather_values<V>([&](int q) { return entry[q] + at; });
            },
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
