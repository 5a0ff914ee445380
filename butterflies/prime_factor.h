// Composite lengths n = A B from transforms of their factors.
//
// Prime factor (A and B coprime, no twiddles): group g holds x_((A g + B i) mod n), i = 0 ... A-1;
// each group takes an A-point transform, each output index k across the groups a B-point one, and
// output q of that lands at the K with K = k mod A and K = q mod B.
//
// Cooley-Tukey (decimation in time): column j holds x_(j + B r), r = 0 ... A-1; each column takes
// an A-point transform, output k of column j is multiplied by w^(jk), and the B-point transform
// across the columns gives X_(k + A m) as its output m.
#pragma once

#include <type_traits>

#include "butterflies/rows.h"

namespace zor::butterflies {

// The index K < A B with K = k mod A and K = q mod B, at [k][q].
template <int A, int B>
inline constexpr auto crt_indices = [] {
  std::array<std::array<int, B>, A> indices{};
  for (int index = 0; index < A * B; ++index) indices[index % A][index % B] = index;
  return indices;
}();

inline namespace ZOR_VARIANT {

// first(Constant<g>{}, group) and second(column), or second(Constant<k>{}, column) where the
// second stage's network depends on the output index k of the first, give the rows of the two
// stages.
template <int A, int B, class V, class First, class Second>
ZOR_INLINE Rows<V, A * B> prime_factor(const Rows<V, A * B>& x, First first, Second second) {
  constexpr int n = A * B;
  Rows<Rows<V, A>, B> stage;
  unrolled<B>([&](auto g) ZOR_INLINED {
    Rows<V, A> group;
    ZOR_UNROLL
    for (int i = 0; i < A; ++i) group[i] = x[(A * g + B * i) % n];
    stage[g] = first(g, group);
  });
  Rows<V, n> y;
  unrolled<A>([&](auto k) ZOR_INLINED {
    Rows<V, B> column;
    ZOR_UNROLL
    for (int g = 0; g < B; ++g) column[g] = stage[g][k];
    Rows<V, B> z;
    if constexpr (std::is_invocable_v<Second, Constant<0>, const Rows<V, B>&>) {
      z = second(k, column);
    } else {
      z = second(column);
    }
    ZOR_UNROLL
    for (int q = 0; q < B; ++q) y[crt_indices<A, B>[k][q]] = z[q];
  });
  return y;
}

// first(column), twiddle(j, k, value) for j, k > 0, and second(row).
template <int A, int B, class V, class First, class Twiddle, class Second>
ZOR_INLINE Rows<V, A * B> cooley_tukey(const Rows<V, A * B>& x, First first, Twiddle twiddle,
                                       Second second) {
  Rows<Rows<V, A>, B> columns;
  ZOR_UNROLL
  for (int j = 0; j < B; ++j) {
    Rows<V, A> column;
    ZOR_UNROLL
    for (int r = 0; r < A; ++r) column[r] = x[j + B * r];
    columns[j] = first(column);
  }
  Rows<V, A * B> y;
  ZOR_UNROLL
  for (int k = 0; k < A; ++k) {
    Rows<V, B> row;
    ZOR_UNROLL
    for (int j = 0; j < B; ++j) row[j] = j && k ? twiddle(j, k, columns[j][k]) : columns[j][k];
    const Rows<V, B> z = second(row);
    ZOR_UNROLL
    for (int m = 0; m < B; ++m) y[k + A * m] = z[m];
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
