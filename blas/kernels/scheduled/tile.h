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
// is the value b[c] + step * b_step, or, duplicated, the vector of copies of it that lies there.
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

template <bool duplicated, class V, int Rows, int Columns>
ZOR_INLINE void add_step(Sums<V, Rows, Columns>& sums, const Sources<Rows, Columns>& from,
                         const int (&step)[Rows]) {
  V a[Rows];
  ZOR_UNROLL
  for (int r = 0; r < Rows; ++r) a[r] = V::load(from.a[r] + step[r] * from.a_step);
  ZOR_UNROLL
  for (int c = 0; c < Columns; ++c) {
    ZOR_UNROLL
    for (int r = 0; r < Rows; ++r) {
      const double* at = from.b[c] + step[r] * from.b_step;
      const V b = duplicated ? V::load(at) : V::broadcast(*at);
      sums.value[r][c] = sums.value[r][c] + rounded(a[r] * b);
    }
  }
}

// The sums over k steps. Bit r of `crossed` takes row vector r in the crossed order; k is then a
// multiple of 4.
template <class V, int Rows, int Columns, unsigned crossed = 0, bool duplicated = false>
ZOR_INLINE Sums<V, Rows, Columns> chain(const Sources<Rows, Columns>& from, int k) {
  Sums<V, Rows, Columns> sums{};
  if constexpr (crossed == 0) {
    const auto at = [&](int l) ZOR_INLINED {
      int step[Rows];
      ZOR_UNROLL
      for (int r = 0; r < Rows; ++r) step[r] = l;
      add_step<duplicated>(sums, from, step);
    };
    // Two steps a turn, for fewer loop instructions among the arithmetic, where products have a
    // destination of their own. SSE's products overwrite an operand, and the copies that two steps
    // then keep live outgrow the registers: a sum goes to memory on every turn.
    if constexpr (vector_bytes < 32) {
      for (int l = 0; l < k; ++l) at(l);
    } else {
      const int pairs = k / 2;
      for (int p = 0; p < pairs; ++p) {
        at(2 * p);
        at(2 * p + 1);
      }
      if (k > 2 * pairs) at(k - 1);
    }
  } else {
    // Each row vector takes its four steps of a group before the next, which keeps few values
    // live between the two orders.
    constexpr int crossing[4] = {0, 2, 1, 3};
    for (int l = 0; l < k; l += 4) {
      ZOR_UNROLL
      for (int r = 0; r < Rows; ++r) {
        ZOR_UNROLL
        for (int s = 0; s < 4; ++s) {
          const int at = l + ((crossed >> r) & 1 ? crossing[s] : s);
          const V a = V::load(from.a[r] + at * from.a_step);
          ZOR_UNROLL
          for (int c = 0; c < Columns; ++c) {
            const double* b = from.b[c] + at * from.b_step;
            sums.value[r][c] =
                sums.value[r][c] + rounded(a * (duplicated ? V::load(b) : V::broadcast(*b)));
          }
        }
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
