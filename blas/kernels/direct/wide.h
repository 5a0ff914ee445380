// The dot products of the AVX-512 direct product and of its two- and three-column cases, whose
// accumulators have eight lanes: lane p collects the inner indices l with l mod 8 = p. They are
// written on lanes of scalars, each step fused or rounded as stated, so that any variant can run
// and check them; the AVX-512 variant compiles them into its vectors.
#pragma once

#include "blas/kernels/direct/frame.h"

namespace zor::blas::ZOR_VARIANT::direct {

constexpr int wide = 8;

struct Lanes {
  double lane[wide] = {};

  // lane p ⊕ a[p] b[p] for the first `count` lanes; the others keep their values.
  ZOR_INLINE void fuse(const double* a, const double* b, int count = wide) {
    for (int p = 0; p < count; ++p) lane[p] = __builtin_fma(a[p], b[p], lane[p]);
  }
  ZOR_INLINE Lanes operator+(const Lanes& other) const {
    Lanes sum;
    for (int p = 0; p < wide; ++p) sum.lane[p] = lane[p] + other.lane[p];
    return sum;
  }
  // ((x0 + x4) + (x2 + x6)) + ((x1 + x5) + (x3 + x7)).
  ZOR_INLINE double reduced() const {
    return ((lane[0] + lane[4]) + (lane[2] + lane[6])) +
           ((lane[1] + lane[5]) + (lane[3] + lane[7]));
  }
  // ((x0 + x4) + (x1 + x5)) + ((x2 + x6) + (x3 + x7)).
  ZOR_INLINE double reduced_in_pairs() const {
    return ((lane[0] + lane[4]) + (lane[1] + lane[5])) +
           ((lane[2] + lane[6]) + (lane[3] + lane[7]));
  }
};

// The k values from l on, fused in steps of eight and a partial last one.
ZOR_INLINE void fuse_rest(Lanes& sum, const double* a, const double* b, int l, int k) {
  for (; l < k; l += wide) sum.fuse(a + l, b + l, std::min(wide, k - l));
}

// TN: op(A) row i is column i of A, op(B) column j is column j of B.
inline void wide_pair_tn(const Operands& p, int i, int j) {
  const double* a = p.a + i * p.lda;
  const double* b0 = p.b + j * p.ldb;
  const double* b1 = b0 + p.ldb;
  const int k32 = p.k / 32 * 32;
  Lanes first, second, other;
  for (int l = 0; l < k32; l += 32) {
    for (int h = 0; h < 4; ++h) {
      (h % 2 ? second : first).fuse(a + l + wide * h, b0 + l + wide * h);
      other.fuse(a + l + wide * h, b1 + l + wide * h);
    }
  }
  Lanes sum = first + second;
  fuse_rest(sum, a, b0, k32, p.k);
  fuse_rest(other, a, b1, k32, p.k);
  dot_update(p, i, j, sum.reduced());
  dot_update(p, i, j + 1, other.reduced());
}

inline void wide_last_tn(const Operands& p, int i, int j) {
  const double* a = p.a + i * p.lda;
  const double* b = p.b + j * p.ldb;
  double s;
  if (i < p.m / 4 * 4) {
    const int k8 = p.k / wide * wide;
    Lanes sum;
    for (int l = 0; l < k8; l += wide) sum.fuse(a + l, b + l);
    s = sum.reduced();
    if (k8 < p.k) {
      Lanes rest;
      rest.lane[0] = s;
      rest.fuse(a + k8, b + k8, p.k - k8);
      s = rest.reduced();
    }
  } else {
    const int k32 = p.k / 32 * 32;
    Lanes sums[4];
    for (int l = 0; l < k32; l += 32) {
      for (int h = 0; h < 4; ++h) sums[h].fuse(a + l + wide * h, b + l + wide * h);
    }
    Lanes sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    fuse_rest(sum, a, b, k32, p.k);
    s = sum.reduced();
  }
  dot_update(p, i, j, s);
}

// TT: column j of op(B) is row j of B. The tail of k mod 4 values: one partial step, reduced.
inline double wide_tt_tail(const Operands& p, int i, int j, double s) {
  const int k4 = p.k / 4 * 4;
  if (k4 == p.k) return s;
  double a[wide], b[wide];
  for (int l = k4; l < p.k; ++l) a[l - k4] = p.at_a(i, l), b[l - k4] = p.at_b(l, j);
  Lanes rest;
  rest.fuse(a, b, p.k - k4);
  return s + rest.reduced();
}

inline void wide_pair_tt(const Operands& p, int i, int j) {
  const int groups = p.k / 4;
  const int blocked = groups / wide * wide;
  for (int column = j; column < j + 2; ++column) {
    // Lane q of a block of eight groups takes group q; the partials add up block after block.
    Lanes sums;
    for (int g = 0; g < blocked; ++g) {
      const Group group = group_of(p, i, column, g);
      sums.lane[g % wide] += chain(rounded(group.q[3]), group.q[2], group.q[1], group.q[0]).native;
    }
    double s = sums.reduced();
    for (int g = blocked; g < groups; ++g) s = s + partial_from_second(group_of(p, i, column, g));
    dot_update(p, i, column, wide_tt_tail(p, i, column, s));
  }
}

inline void wide_last_tt(const Operands& p, int i, int j) {
  const int groups = p.k / 4;
  const int blocked = groups / wide * wide;
  // Two running sums of two lanes: X takes groups 0, 1, 4 and 5 of each block, Y groups 2, 3, 6, 7.
  double x[2] = {}, y[2] = {};
  for (int g = 0; g < blocked; ++g) {
    double* sums = g % 4 < 2 ? x : y;
    sums[g % 2] += partial_from_second(group_of(p, i, j, g));
  }
  if (blocked > 0) x[0] = x[0] + y[0], x[1] = x[1] + y[1];
  int g = blocked;
  for (; g + 2 <= groups; g += 2) {
    for (int lane = 0; lane < 2; ++lane) {
      const Group group = group_of(p, i, j, g + lane);
      x[lane] += chain(rounded(group.q[3]), group.q[2], group.q[1], group.q[0]).native;
    }
  }
  const double last = g < groups ? partial_from_second(group_of(p, i, j, g)) : 0.0;
  dot_update(p, i, j, wide_tt_tail(p, i, j, (x[0] + x[1]) + last));
}

// The AVX-512 member: the column updates of the frame, and these dot products.
template <Order order>
void wide_product(const Operands& p) {
  if (p.m <= 0 || p.n <= 0) return;
  if (!p.a_transposed) return product<order>(p);
  const int paired = p.n / 2 * 2;
  for (int j = 0; j < paired; j += 2) {
    for (int i = 0; i < p.m; ++i) p.b_transposed ? wide_pair_tt(p, i, j) : wide_pair_tn(p, i, j);
  }
  if (paired < p.n) {
    for (int i = 0; i < p.m; ++i) {
      p.b_transposed ? wide_last_tt(p, i, paired) : wide_last_tn(p, i, paired);
    }
  }
}

// Two columns of C := alpha A B + beta C, with C the accumulator: beta C, or +0 when beta is 0,
// then A(i, l) (alpha B(l, j)) fused in for l = 0, 1, ... in turn.
inline void two_columns(int m, int k, double alpha, const double* a, std::ptrdiff_t lda,
                        const double* b, std::ptrdiff_t ldb, double beta, double* c,
                        std::ptrdiff_t ldc) {
  for (int j = 0; j < 2; ++j) {
    double* column = c + j * ldc;
    for (int i = 0; i < m; ++i) column[i] = beta == 0.0 ? 0.0 : beta * column[i];
    for (int l = 0; l < k; ++l) {
      const double scaled = alpha * b[l + j * ldb];
      const double* a_column = a + l * lda;
      for (int i = 0; i < m; ++i) column[i] = __builtin_fma(a_column[i], scaled, column[i]);
    }
  }
}

// One element of the transposed-A column groups: steps of 32, then 16, 8 and a partial one. The
// first two columns of a group sum each step from its last vector; the third fuses straight in.
inline double column_group_dot(const double* a, const double* b, int k, bool third) {
  Lanes sum;
  int l = 0;
  for (; l + 32 <= k; l += 32) {
    if (third) {
      for (int h = 0; h < 4; ++h) sum.fuse(a + l + wide * h, b + l + wide * h);
    } else {
      Lanes step;
      for (int p = 0; p < wide; ++p) step.lane[p] = a[l + 24 + p] * b[l + 24 + p];
      for (int h = 2; h >= 0; --h) step.fuse(a + l + wide * h, b + l + wide * h);
      sum = sum + step;
    }
  }
  fuse_rest(sum, a, b, l, k);
  return sum.reduced_in_pairs();
}

inline void column_groups(int m, int n, int k, double alpha, const double* a, std::ptrdiff_t lda,
                          const double* b, std::ptrdiff_t ldb, double beta, double* c,
                          std::ptrdiff_t ldc) {
  const auto group = [&](int start, int width) {
    for (int column = 0; column < width; ++column) {
      const double* b_column = b + (start + column) * ldb;
      double* c_column = c + (start + column) * ldc;
      for (int i = 0; i < m; ++i) {
        const double s = column_group_dot(a + i * lda, b_column, k, column == 2);
        c_column[i] = __builtin_fma(alpha, s, beta == 0.0 ? 0.0 : beta * c_column[i]);
      }
    }
  };
  int start = 0;
  for (int pairs = (3 - n % 3) % 3; pairs > 0; --pairs, start += 2) group(start, 2);
  for (; start < n; start += 3) group(start, 3);
}

}  // namespace zor::blas::ZOR_VARIANT::direct
