// The product on unpacked operands, without work memory: one frame for the direct products of
// every variant and the plain products of SSE2, with their orders of summation as traits.
//
// NN and NT update C in memory, one k-step at a time (8, then 4, 2 and 1), with alpha folded into
// the B values. TN and TT form each dot product whole and write C once, in the lanes of the
// member's dot products. Columns go in pairs, then the last one alone; the two passes may sum in
// different orders, so equal columns may differ in the last bit. Every load is unaligned and no
// element outside the operands is touched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "blas/kernels/kernels.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT::direct {

using namespace simd;
using Scalar = Lane<double>;

struct Operands {
  bool a_transposed, b_transposed;
  int m, n, k;
  double alpha, beta;
  const double* a;
  std::ptrdiff_t lda;
  const double* b;
  std::ptrdiff_t ldb;
  double* c;
  std::ptrdiff_t ldc;

  // op(A)(i, l) and op(B)(l, j).
  const double& at_a(int i, int l) const { return a_transposed ? a[l + i * lda] : a[i + l * lda]; }
  const double& at_b(int l, int j) const { return b_transposed ? b[j + l * ldb] : b[l + j * ldb]; }
  double* column_of_c(int j) const { return c + j * ldc; }
  // The rounded product of step l for C(i, j).
  double q(int i, int l, int j) const { return at_a(i, l) * at_b(l, j); }
};

inline Operands operands_of(const char* transa, const char* transb, const int* m, const int* n,
                            const int* k, const double* alpha, const double* a, const int* lda,
                            const double* b, const int* ldb, const double* beta, double* c,
                            const int* ldc) {
  const auto transposes = [](const char* letter) { return *letter != 'N' && *letter != 'n'; };
  return {
      transposes(transa), transposes(transb), *m, *n, *k, *alpha, *beta, a, *lda, b, *ldb, c, *ldc};
}

// Which columns of NN and NT take their row 0 apart in each 8-step, when the column lies 8 bytes
// past a 16-byte boundary and has at least 3 rows: the SSE members that align the rest of it.
enum class LoneRow { never, last_column, every_column };

// How a member sums; the AVX2 member is the reference.
struct Order {
  // Rows of a full vector, which take the block formula of an 8-step.
  int block_rows = 4;
  // The AVX member adds every product in turn.
  bool sequential = false;
  // The AVX-512 member chains the 8- and 4-steps of rows outside full vectors.
  bool chained_remainder = false;
  // The TN tail goes in vectors of four before single values.
  bool tail_in_fours = true;
  // The pairs of groups of the TT last column sum as ((q0 + q1) + q2) + q3, not q3 + q2 + q1 + q0.
  bool ascending_pairs = false;
  LoneRow lone_row = LoneRow::never;
};

// The products q(0) ... q(k - 1) added one after another to 0.
template <class Q>
double sequential(int k, Q q) {
  double s = 0.0;
  for (int l = 0; l < k; ++l) s += q(l);
  return s;
}

// x ⊕ q ⊕ r ... : each product added to the running value, fused where the variant fuses.
template <class U, class... Products>
ZOR_INLINE U chain(U sum, Products... products) {
  ((sum = sum + products), ...);
  return sum;
}

// The beta step of a column: zeros without reading C, nothing for 1, else one multiplication.
ZOR_INLINE void beta_step(double beta, double* column, int m) {
  if (beta == 0.0) {
    std::memset(column, 0, sizeof(double) * static_cast<std::size_t>(m));
  } else if (beta != 1.0) {
    for (int i = 0; i < m; ++i) column[i] = beta * column[i];
  }
}

enum class Pass { pair, last };

// One k-step of `Steps` products on the C values `sum`; `block` says whether the rows fill a
// vector.
template <Order order, Pass pass, int Steps, class U>
ZOR_INLINE U k_step(U sum, const Product<U> (&q)[Steps], bool block) {
  if constexpr (order.sequential || Steps <= 2) {
    return [&]<int... t>(std::integer_sequence<int, t...>) ZOR_INLINED {
      return chain(sum, q[t]...);
    }(std::make_integer_sequence<int, Steps>{});
  } else if constexpr (Steps == 4) {
    if (block || order.chained_remainder) return chain(sum, q[0], q[1], q[2], q[3]);
    return chain(sum, q[2], q[0]) + chain(rounded(q[3]), q[1]);
  } else {
    if (block) {
      return (chain(sum, q[6], q[4]) + chain(rounded(q[7]), q[5])) +
             (chain(rounded(q[2]), q[0]) + chain(rounded(q[3]), q[1]));
    }
    if constexpr (order.chained_remainder) {
      return chain(sum, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
    } else if constexpr (pass == Pass::pair) {
      const U half = chain(sum, q[2], q[0]) + chain(rounded(q[3]), q[1]);
      return chain(half, q[6], q[4]) + chain(rounded(q[7]), q[5]);
    } else {
      return (chain(sum, q[5], q[7]) + chain(rounded(q[4]), q[6])) +
             (chain(rounded(q[1]), q[3]) + chain(rounded(q[0]), q[2]));
    }
  }
}

// One k-step from kk over the columns j .. j + Columns - 1. A lone row 0 (one column) sums the
// last four products, then the column's value and the first four.
template <Order order, Pass pass, int Columns, int Steps>
ZOR_INLINE void column_update_step(const Operands& p, int j, int kk, bool lone_row = false) {
  // Rows of a full block take the block formula, whatever the width of the vectors that carry them.
  using V = Pack<double, std::min(order.block_rows * 8, vector_bytes)>;
  double scaled_b[Columns][Steps];
  for (int column = 0; column < Columns; ++column) {
    for (int t = 0; t < Steps; ++t) scaled_b[column][t] = p.alpha * p.at_b(kk + t, j + column);
  }
  const double* a = p.a + kk * p.lda;
  const int block_end = p.m / order.block_rows * order.block_rows;
  int i = 0;
  if constexpr (Steps == 8 && Columns == 1) {
    if (lone_row) {
      Product<Scalar> q[Steps];
      for (int t = 0; t < Steps; ++t) q[t] = Scalar{a[t * p.lda]} * Scalar{scaled_b[0][t]};
      double& to = p.column_of_c(j)[0];
      to = (chain(rounded(q[4]), q[5], q[6], q[7]) + chain(Scalar{to}, q[0], q[1], q[2], q[3]))
               .native;
      i = 1;
    }
  }
  for (; i + V::lanes <= block_end; i += V::lanes) {
    V a_values[Steps];
    for (int t = 0; t < Steps; ++t) a_values[t] = V::load(a + i + t * p.lda);
    for (int column = 0; column < Columns; ++column) {
      Product<V> q[Steps];
      for (int t = 0; t < Steps; ++t) q[t] = a_values[t] * V::broadcast(scaled_b[column][t]);
      double* to = p.column_of_c(j + column) + i;
      store(to, k_step<order, pass>(V::load(to), q, true));
    }
  }
  for (; i < p.m; ++i) {
    for (int column = 0; column < Columns; ++column) {
      Product<Scalar> q[Steps];
      for (int t = 0; t < Steps; ++t) {
        q[t] = Scalar{a[i + t * p.lda]} * Scalar{scaled_b[column][t]};
      }
      double* to = p.column_of_c(j + column) + i;
      *to = k_step<order, pass>(Scalar{*to}, q, false).native;
    }
  }
}

template <Order order, Pass pass>
bool takes_row_alone(const Operands& p, int j) {
  const bool rule = order.lone_row == LoneRow::every_column ||
                    (order.lone_row == LoneRow::last_column && pass == Pass::last);
  return rule && p.m >= 3 && reinterpret_cast<std::uintptr_t>(p.column_of_c(j)) % 16 == 8;
}

template <Order order, Pass pass, int Columns>
void column_update(const Operands& p, int j) {
  for (int column = 0; column < Columns; ++column)
    beta_step(p.beta, p.column_of_c(j + column), p.m);
  const bool lone_row = Columns == 1 && takes_row_alone<order, pass>(p, j);
  const int k4 = p.k / 4 * 4;
  int kk = 0;
  for (; kk + 8 <= k4; kk += 8) column_update_step<order, pass, Columns, 8>(p, j, kk, lone_row);
  if (k4 % 8 == 4) column_update_step<order, pass, Columns, 4>(p, j, k4 - 4);
  if (p.k - k4 >= 2) column_update_step<order, pass, Columns, 2>(p, j, k4);
  if ((p.k - k4) % 2 == 1) column_update_step<order, pass, Columns, 1>(p, j, p.k - 1);
}

// The update of C with a whole dot product s.
ZOR_INLINE void dot_update(const Operands& p, int i, int j, double s) {
  double& c = p.column_of_c(j)[i];
  if (p.beta == 0.0) {
    c = p.alpha * s;
  } else {
    c = (Scalar{p.beta} * Scalar{c} + rounded(Scalar{p.alpha} * Scalar{s})).native;
  }
}

// The frame's own dot products run on vectors of four, Four = Pack<double, 32>, a template
// argument so that the 16-byte variants can share the rest of the frame.
template <class Four>
ZOR_INLINE double pairs_sum(Four x) {
  return (x[0] + x[2]) + (x[1] + x[3]);
}

// The TN tail from l: vectors of four with rounded products into a vector that starts as (s, 0,
// 0, 0), then single values, every product rounded.
template <Order order, class Four = Pack<double, 32>>
ZOR_INLINE double dot_tail(double s, const double* a, const double* b, int l, int k) {
  if constexpr (order.tail_in_fours) {
    if (l + 4 <= k) {
      Four x = load_first<Four, 1>(&s);
      for (; l + 4 <= k; l += 4) x = x + rounded(Four::load(a + l) * Four::load(b + l));
      s = pairs_sum(x);
    }
  }
  for (; l < k; ++l) s = s + a[l] * b[l];
  return s;
}

// TN: row i of op(A) is column i of A, and column j of op(B) is column j of B.
template <Order order, class Four = Pack<double, 32>>
void dot_pair_tn(const Operands& p, int i, int j) {
  const double* a = p.a + i * p.lda;
  const double* b0 = p.b + j * p.ldb;
  const double* b1 = b0 + p.ldb;
  const int k16 = p.k / 16 * 16;
  Four first{}, second{}, other{};
  for (int l = 0; l < k16; l += 16) {
    for (int h = 0; h < 4; ++h) {
      const Four values = Four::load(a + l + 4 * h);
      Four& half = h % 2 ? second : first;
      half = half + values * Four::load(b0 + l + 4 * h);
      other = other + rounded(values * Four::load(b1 + l + 4 * h));
    }
  }
  dot_update(p, i, j, dot_tail<order, Four>(pairs_sum(first + second), a, b0, k16, p.k));
  dot_update(p, i, j + 1, dot_tail<order, Four>(pairs_sum(other), a, b1, k16, p.k));
}

template <Order order, class Four = Pack<double, 32>>
void dot_last_tn(const Operands& p, int i, int j) {
  const double* a = p.a + i * p.lda;
  const double* b = p.b + j * p.ldb;
  double s;
  if (i < p.m / 4 * 4) {
    // Rows in fours share the B vectors: one accumulator each, then single values, all fused.
    const int k4 = p.k / 4 * 4;
    Four sum{};
    for (int l = 0; l < k4; l += 4) sum = sum + Four::load(a + l) * Four::load(b + l);
    s = pairs_sum(sum);
    for (int l = k4; l < p.k; ++l) s = (Scalar{s} + Scalar{a[l]} * Scalar{b[l]}).native;
  } else {
    const int k16 = p.k / 16 * 16;
    Four sums[4]{};
    for (int l = 0; l < k16; l += 16) {
      for (int h = 0; h < 4; ++h) {
        sums[h] = sums[h] + Four::load(a + l + 4 * h) * Four::load(b + l + 4 * h);
      }
    }
    s = dot_tail<order, Four>(pairs_sum((sums[0] + sums[1]) + (sums[2] + sums[3])), a, b, k16, p.k);
  }
  dot_update(p, i, j, s);
}

// TT: column j of op(B) is row j of B. The four products of group g, by position.
struct Group {
  Product<Scalar> q[4];
};

ZOR_INLINE Group group_of(const Operands& p, int i, int j, int g) {
  const double* a = p.a + i * p.lda + 4 * g;
  const double* b = p.b + j + 4 * g * p.ldb;
  Group group;
  for (int t = 0; t < 4; ++t) group.q[t] = Scalar{a[t]} * Scalar{b[t * p.ldb]};
  return group;
}

// q1 ⊕ q0 ⊕ q2 ⊕ q3, q1 rounded.
ZOR_INLINE double partial_from_second(const Group& g) {
  return chain(rounded(g.q[1]), g.q[0], g.q[2], g.q[3]).native;
}

ZOR_INLINE double tt_tail(const Operands& p, int i, int j, double s) {
  for (int l = p.k / 4 * 4; l < p.k; ++l) s = s + p.at_a(i, l) * p.at_b(l, j);
  return s;
}

template <Order order>
void dot_pair_tt(const Operands& p, int i, int j) {
  const int groups = p.k / 4;
  for (int column = j; column < j + 2; ++column) {
    double s = 0;
    for (int g = 0; g < groups; ++g) {
      const Group group = group_of(p, i, column, g);
      s = s + chain(rounded(group.q[2]), group.q[3], group.q[1], group.q[0]).native;
    }
    dot_update(p, i, column, tt_tail(p, i, column, s));
  }
}

template <Order order>
void dot_last_tt(const Operands& p, int i, int j) {
  const int groups = p.k / 4;
  const int blocked = groups / 8 * 8;
  double s = 0;
  if (blocked > 0) {
    // Four running sums over blocks of eight groups: X0, X1, Y0, Y1 take groups 0 and 4, 1 and 5,
    // 2 and 6, 3 and 7 of each block.
    double sums[4] = {};
    for (int g = 0; g < blocked; ++g) sums[g % 4] += partial_from_second(group_of(p, i, j, g));
    s = (sums[0] + sums[2]) + (sums[1] + sums[3]);
  }
  int g = blocked;
  if (g + 2 <= groups) {
    double lanes[2] = {s, 0};
    for (; g + 2 <= groups; g += 2) {
      for (int lane = 0; lane < 2; ++lane) {
        const Group group = group_of(p, i, j, g + lane);
        const Scalar partial = order.ascending_pairs
                                   ? chain(rounded(group.q[0]), group.q[1], group.q[2], group.q[3])
                                   : chain(rounded(group.q[3]), group.q[2], group.q[1], group.q[0]);
        lanes[lane] += partial.native;
      }
    }
    s = lanes[0] + lanes[1];
  }
  if (g < groups) s = partial_from_second(group_of(p, i, j, g)) + s;
  dot_update(p, i, j, tt_tail(p, i, j, s));
}

// The dot products of TN and TT as a policy of the frame: each pair forms C(i, j) and C(i, j + 1),
// each last the element of the last column of an odd count.
template <auto pair_tn, auto pair_tt, auto last_tn, auto last_tt>
struct Dots {
  static void pair(const Operands& p, int i, int j) {
    p.b_transposed ? pair_tt(p, i, j) : pair_tn(p, i, j);
  }
  static void last(const Operands& p, int i, int j) {
    p.b_transposed ? last_tt(p, i, j) : last_tn(p, i, j);
  }
};

template <Order order>
using FrameDots =
    Dots<dot_pair_tn<order>, dot_pair_tt<order>, dot_last_tn<order>, dot_last_tt<order>>;

template <Order order, class Dots = FrameDots<order>>
void product(const Operands& p) {
  if (p.m <= 0 || p.n <= 0) return;
  const int paired = p.n / 2 * 2;
  if (!p.a_transposed) {
    for (int j = 0; j < paired; j += 2) {
      if constexpr (order.lone_row == LoneRow::every_column) {
        column_update<order, Pass::pair, 1>(p, j);
        column_update<order, Pass::pair, 1>(p, j + 1);
      } else {
        column_update<order, Pass::pair, 2>(p, j);
      }
    }
    if (paired < p.n) column_update<order, Pass::last, 1>(p, paired);
    return;
  }
  for (int j = 0; j < paired; j += 2) {
    for (int i = 0; i < p.m; ++i) Dots::pair(p, i, j);
  }
  if (paired < p.n) {
    for (int i = 0; i < p.m; ++i) Dots::last(p, i, paired);
  }
}

}  // namespace zor::blas::ZOR_VARIANT::direct
