// The dot products of the AVX-512 direct product and of its two- and three-column cases, whose
// accumulators have eight lanes: lane p collects the inner indices l with l mod 8 = p. Masked
// steps take what is left of k.
#pragma once

#include "blas/kernels/direct/frame.h"
#include "blas/kernels/eight.h"

namespace zor::blas::ZOR_VARIANT::direct {

// sum ⊕ a b in the first `count` lanes; the others keep their values.
template <class W>
ZOR_INLINE W fuse_first(W sum, W a, W b, int count) {
  return keep_first(count, a * b + sum, sum);
}

// The k values from l on, fused in steps of eight and a partial last one.
template <class W>
ZOR_INLINE W fuse_rest(W sum, const double* a, const double* b, int l, int k) {
  for (; l < k; l += W::lanes) {
    const int count = std::min(W::lanes, k - l);
    sum = fuse_first(sum, W::load_first(a + l, count), W::load_first(b + l, count), count);
  }
  return sum;
}

// TN: op(A) row i is column i of A, op(B) column j is column j of B.
template <class W>
void wide_pair_tn(const Operands& p, int i, int j) {
  const double* a = p.a + i * p.lda;
  const double* b0 = p.b + j * p.ldb;
  const double* b1 = b0 + p.ldb;
  const int k32 = p.k / 32 * 32;
  W first{}, second{}, other{};
  for (int l = 0; l < k32; l += 32) {
    ZOR_UNROLL
    for (int h = 0; h < 4; ++h) {
      const int at = l + W::lanes * h;
      const W values = W::load(a + at);
      W& half = h % 2 ? second : first;
      half = values * W::load(b0 + at) + half;
      other = values * W::load(b1 + at) + other;
    }
  }
  dot_update(p, i, j, folded(fuse_rest(first + second, a, b0, k32, p.k)));
  dot_update(p, i, j + 1, folded(fuse_rest(other, a, b1, k32, p.k)));
}

template <class W>
void wide_last_tn(const Operands& p, int i, int j) {
  const double* a = p.a + i * p.lda;
  const double* b = p.b + j * p.ldb;
  double s;
  if (i < p.m / 4 * 4) {
    const int k8 = p.k / W::lanes * W::lanes;
    W sum{};
    for (int l = 0; l < k8; l += W::lanes) sum = W::load(a + l) * W::load(b + l) + sum;
    s = folded(sum);
    if (k8 < p.k) s = folded(fuse_rest(W::load_first(&s, 1), a, b, k8, p.k));
  } else {
    const int k32 = p.k / 32 * 32;
    W sums[4] = {};
    for (int l = 0; l < k32; l += 32) {
      ZOR_UNROLL
      for (int h = 0; h < 4; ++h) {
        const int at = l + W::lanes * h;
        sums[h] = W::load(a + at) * W::load(b + at) + sums[h];
      }
    }
    s = folded(fuse_rest((sums[0] + sums[1]) + (sums[2] + sums[3]), a, b, k32, p.k));
  }
  dot_update(p, i, j, s);
}

// TT: column j of op(B) is row j of B. The tail of k mod 4 values: one partial step, reduced.
template <class W>
double wide_tt_tail(const Operands& p, int i, int j, double s) {
  const int k4 = p.k / 4 * 4, count = p.k - k4;
  if (count == 0) return s;
  const W a = W::load_first(p.a + i * p.lda + k4, count);
  const W b = W::gather(p.b + j + k4 * p.ldb, p.ldb, count);
  return s + folded(fuse_first(W{}, a, b, count));
}

// Product t of the groups of four k values from group g on, one group a lane: U's lanes take
// groups g, g + 1, ...
template <class U>
struct GroupProducts {
  U a[4], b[4];

  ZOR_INLINE GroupProducts(const Operands& p, int i, int j, int g) {
    const double* column = p.a + i * p.lda + 4 * g;
    const double* row = p.b + j + 4 * g * p.ldb;
    ZOR_UNROLL
    for (int t = 0; t < 4; ++t) {
      a[t] = load_lanes(column + t, 4);
      b[t] = load_lanes(row + t * p.ldb, 4 * p.ldb);
    }
  }
  static ZOR_INLINE U load_lanes(const double* from, std::ptrdiff_t stride) {
    if constexpr (requires { U::gather(from, stride); }) {
      return U::gather(from, stride);
    } else {
      return load_strided<U>(from, stride);
    }
  }
  // q3 ⊕ q2 ⊕ q1 ⊕ q0, q3 rounded.
  ZOR_INLINE U from_last() const {
    return a[0] * b[0] + (a[1] * b[1] + (a[2] * b[2] + rounded(a[3] * b[3])));
  }
  // q1 ⊕ q0 ⊕ q2 ⊕ q3, q1 rounded.
  ZOR_INLINE U from_second() const {
    return a[3] * b[3] + (a[2] * b[2] + (a[0] * b[0] + rounded(a[1] * b[1])));
  }
};

template <class W>
void wide_pair_tt(const Operands& p, int i, int j) {
  const int groups = p.k / 4;
  const int blocked = groups / W::lanes * W::lanes;
  for (int column = j; column < j + 2; ++column) {
    // Lane q of a block of eight groups takes group q; the partials add up block after block.
    W sums{};
    for (int g = 0; g < blocked; g += W::lanes) {
      sums = sums + GroupProducts<W>(p, i, column, g).from_last();
    }
    double s = folded(sums);
    for (int g = blocked; g < groups; ++g) s = s + partial_from_second(group_of(p, i, column, g));
    dot_update(p, i, column, wide_tt_tail<W>(p, i, column, s));
  }
}

template <class W>
void wide_last_tt(const Operands& p, int i, int j) {
  using Two = Pack<double, 16>;
  const int groups = p.k / 4;
  const int blocked = groups / 8 * 8;
  // Two running sums of two lanes: X takes groups 0, 1, 4 and 5 of each block, Y groups 2, 3, 6, 7.
  Two x{}, y{};
  for (int g = 0; g < blocked; g += 2) {
    Two& sums = g % 4 < 2 ? x : y;
    sums = sums + GroupProducts<Two>(p, i, j, g).from_second();
  }
  if (blocked > 0) x = x + y;
  int g = blocked;
  for (; g + 2 <= groups; g += 2) x = x + GroupProducts<Two>(p, i, j, g).from_last();
  const double last = g < groups ? partial_from_second(group_of(p, i, j, g)) : 0.0;
  dot_update(p, i, j, wide_tt_tail<W>(p, i, j, (x[0] + x[1]) + last));
}

template <class W>
using WideDots = Dots<wide_pair_tn<W>, wide_pair_tt<W>, wide_last_tn<W>, wide_last_tt<W>>;

// The AVX-512 member: the column updates of the frame, and these dot products.
template <Order order, class W = Eight<>>
void wide_product(const Operands& p) {
  product<order, WideDots<W>>(p);
}

// Two columns of C := alpha A B + beta C, with C the accumulator: beta C, or +0 when beta is 0,
// then A(i, l) (alpha B(l, j)) fused in for l = 0, 1, ... in turn.
template <class W = Eight<>>
void two_columns(int m, int k, double alpha, const double* a, std::ptrdiff_t lda, const double* b,
                 std::ptrdiff_t ldb, double beta, double* c, std::ptrdiff_t ldc) {
  for (int j = 0; j < 2; ++j) {
    double* column = c + j * ldc;
    for (int i = 0; i < m; i += W::lanes) {
      const int count = std::min(W::lanes, m - i);
      W sum{};
      if (beta != 0.0) sum = rounded(W::broadcast(beta) * W::load_first(column + i, count));
      for (int l = 0; l < k; ++l) {
        const double scaled = alpha * b[l + j * ldb];
        sum = W::load_first(a + i + l * lda, count) * W::broadcast(scaled) + sum;
      }
      sum.store_first(column + i, count);
    }
  }
}

// One element of the transposed-A column groups: steps of 32, then 16, 8 and a partial one. The
// first two columns of a group sum each step from its last vector; the third fuses straight in.
template <class W>
double column_group_dot(const double* a, const double* b, int k, bool third) {
  W sum{};
  int l = 0;
  for (; l + 32 <= k; l += 32) {
    const auto q = [&](int h) {
      return W::load(a + l + W::lanes * h) * W::load(b + l + W::lanes * h);
    };
    if (third) {
      ZOR_UNROLL
      for (int h = 0; h < 4; ++h) sum = q(h) + sum;
    } else {
      sum = sum + (q(0) + (q(1) + (q(2) + rounded(q(3)))));
    }
  }
  return folded_in_pairs(fuse_rest(sum, a, b, l, k));
}

template <class W = Eight<>>
void column_groups(int m, int n, int k, double alpha, const double* a, std::ptrdiff_t lda,
                   const double* b, std::ptrdiff_t ldb, double beta, double* c,
                   std::ptrdiff_t ldc) {
  const auto group = [&](int start, int width) {
    for (int column = 0; column < width; ++column) {
      const double* b_column = b + (start + column) * ldb;
      double* c_column = c + (start + column) * ldc;
      for (int i = 0; i < m; ++i) {
        const double s = column_group_dot<W>(a + i * lda, b_column, k, column == 2);
        c_column[i] = __builtin_fma(alpha, s, beta == 0.0 ? 0.0 : beta * c_column[i]);
      }
    }
  };
  int start = 0;
  for (int pairs = (3 - n % 3) % 3; pairs > 0; --pairs, start += 2) group(start, 2);
  for (; start < n; start += 3) group(start, 3);
}

}  // namespace zor::blas::ZOR_VARIANT::direct
