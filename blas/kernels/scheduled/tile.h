// The register tile of the blocked products: rows of packed A in vectors, times single values of B.
//
// Every element of C has one sum, which starts at +0 and takes its products one at a time, each
// rounded; the tile only decides which sums are in flight together. A tile of several panels of A
// or several columns keeps a dozen sums going, where one panel alone would wait on the adder.
#pragma once

#include <cstddef>

#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT::tile {

using namespace simd;

// Where the tile reads its operands. Row vector r holds the rows of a[r] + step * a_step; column c
// is the value b[c] + step * b_step.
template <int Rows, int Columns>
struct Sources {
  const double* a[Rows];
  std::ptrdiff_t a_step;
  const double* b[Columns];
  std::ptrdiff_t b_step;
};

template <class V, int Rows, int Columns>
struct Sums {
  V value[Rows][Columns];
};

template <class V, int Rows, int Columns>
ZOR_INLINE void add_step(Sums<V, Rows, Columns>& sums, const Sources<Rows, Columns>& from,
                         const int (&step)[Rows]) {
  V a[Rows];
  ZOR_UNROLL
  for (int r = 0; r < Rows; ++r) a[r] = V::load(from.a[r] + step[r] * from.a_step);
  ZOR_UNROLL
  for (int c = 0; c < Columns; ++c) {
    ZOR_UNROLL
    for (int r = 0; r < Rows; ++r) {
      const V b = V::broadcast(from.b[c][step[r] * from.b_step]);
      sums.value[r][c] = sums.value[r][c] + rounded(a[r] * b);
    }
  }
}

// The sums over k steps. Bit r of `crossed` takes row vector r in the crossed order; k is then a
// multiple of 4.
template <class V, int Rows, int Columns, unsigned crossed = 0>
ZOR_INLINE Sums<V, Rows, Columns> chain(const Sources<Rows, Columns>& from, int k) {
  Sums<V, Rows, Columns> sums{};
  if constexpr (crossed == 0) {
    const auto at = [&](int l) ZOR_INLINED {
      int step[Rows];
      ZOR_UNROLL
      for (int r = 0; r < Rows; ++r) step[r] = l;
      add_step(sums, from, step);
    };
    // Two steps a turn, for fewer loop instructions among the arithmetic.
    int l = 0;
    for (; l + 2 <= k; l += 2) {
      at(l);
      at(l + 1);
    }
    if (l < k) at(l);
  } else {
    constexpr int crossing[4] = {0, 2, 1, 3};
    for (int l = 0; l < k; l += 4) {
      ZOR_UNROLL
      for (int s = 0; s < 4; ++s) {
        int step[Rows];
        ZOR_UNROLL
        for (int r = 0; r < Rows; ++r) step[r] = l + ((crossed >> r) & 1 ? crossing[s] : s);
        add_step(sums, from, step);
      }
    }
  }
  return sums;
}

// How a finished sum reaches C.
enum class Update { store, add, scale };

// The first `rows` lanes of a sum into a column of C: s, s + C, or s + C beta.
template <Update update, class V>
ZOR_INLINE void put(double* c, V sum, int rows, double beta) {
  if constexpr (update == Update::store) {
    store_first(c, sum, rows);
  } else if (rows == V::lanes) {
    const V old = V::load(c);
    store(c, update == Update::add ? sum + old : sum + rounded(old * V::broadcast(beta)));
  } else {
    const V old = load_first<V>(c, rows);
    store_first(c, update == Update::add ? sum + old : sum + rounded(old * V::broadcast(beta)),
                rows);
  }
}

}  // namespace zor::blas::ZOR_VARIANT::tile
