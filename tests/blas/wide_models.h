// Scalar models of the AVX-512 orders of the matrix-vector product and of the direct product's dot
// products: every lane a scalar, every step fused or rounded as the order states. The vector code
// must give their bits.
#pragma once

#include <algorithm>

#include "blas/kernels/dgemv_orders.h"
#include "blas/kernels/direct/frame.h"

namespace zor::test::ZOR_VARIANT::gemv_model {

using namespace blas::ZOR_VARIANT::gemv;

struct Eight {
  double lane[8] = {};
};

// The upper four lanes onto the lower four, then the upper two of those, then the last two.
inline double folded(Eight e) {
  for (int width = 4; width >= 1; width /= 2) {
    for (int l = 0; l < width; ++l) e.lane[l] = e.lane[l] + e.lane[l + width];
  }
  return e.lane[0];
}

inline void wide_beta_pass(const Problem& p, int length) {
  if (p.beta == 1.0) return;
  if (p.incy != 0) {
    for (int i = 0; i < length; ++i) p.y_at(i) = p.beta == 0.0 ? 0.0 : p.beta * p.y_at(i);
    return;
  }
  if (p.beta == 0.0) {
    p.y[0] = 0.0;
    return;
  }
  // beta to the power of the length: four factors a lane per 32, then masked steps of eight.
  Eight power;
  std::fill_n(power.lane, 8, 1.0);
  int factor = 0;
  for (; factor + 32 <= length; factor += 32) {
    for (double& lane : power.lane) {
      for (int times = 0; times < 4; ++times) lane = lane * p.beta;
    }
  }
  for (; factor < length; factor += 8) {
    for (int l = 0; l < std::min(8, length - factor); ++l) power.lane[l] = power.lane[l] * p.beta;
  }
  for (int width = 4; width >= 1; width /= 2) {
    for (int l = 0; l < width; ++l) power.lane[l] = power.lane[l] * power.lane[l + width];
  }
  p.y[0] = p.y[0] * power.lane[0];
}

inline void wide_not_transposed(const Problem& p) {
  const int c4 = p.n / 4 * 4;
  const auto scaled = [&](int j) { return p.alpha * p.x_at(j); };
  if (p.incx == 1 && p.incy == 1) {
    // Every row fuses the products of the columns in their order, in steps and masked steps alike.
    for (int j = 0; j < p.n; ++j) {
      const double t = scaled(j);
      const double* c = p.column(j);
      for (int i = 0; i < p.m; ++i) p.y[i] = fused(c[i], t, p.y[i]);
    }
    return;
  }
  for (int j = 0; j < p.n; j += j < c4 ? 4 : 1) {
    const int count = j < c4 ? 4 : 1;
    double t[4];
    const double* c[4];
    for (int k = 0; k < count; ++k) t[k] = scaled(j + k), c[k] = p.column(j + k);
    const auto chain = [&](double sum, int i) {
      for (int k = 0; k < count; ++k) sum = fused(c[k][i], t[k], sum);
      return sum;
    };
    if (p.incy != 0) {
      const int stepped = p.m >= 16 ? p.m / 16 * 16 : 0;
      for (int i = 0; i < p.m; ++i) {
        double& y = p.y_at(i);
        if (count == 1 || i < stepped) {
          y = chain(y, i);
        } else {
          y = fused(c[0][i], t[0], fused(c[2][i], t[2], y)) + fused(c[1][i], t[1], c[3][i] * t[3]);
        }
      }
      continue;
    }
    // Into y(1): rows 1-8 and 17-24 of a step of 32 to one accumulator, 9-16 and 25-32 to the
    // other; the two joined before the masked rest continues in the first.
    Eight first, second;
    int i = 0;
    for (; i + 32 <= p.m; i += 32) {
      for (int v = 0; v < 4; ++v) {
        Eight& sums = v % 2 ? second : first;
        for (int l = 0; l < 8; ++l) sums.lane[l] = chain(sums.lane[l], i + 8 * v + l);
      }
    }
    for (int l = 0; l < 8; ++l) first.lane[l] = first.lane[l] + second.lane[l];
    for (; i < p.m; i += 8) {
      for (int l = 0; l < std::min(8, p.m - i); ++l) first.lane[l] = chain(first.lane[l], i + l);
    }
    p.y[0] = p.y[0] + folded(first);
  }
}

// Rows 2 to m of column j on top of its first product: `block` rows a full step into as many
// accumulators of eight (by the position of the step's vectors), joined, then masked steps.
inline double wide_column_sum(const Problem& p, int j, int block) {
  const double* c = p.column(j);
  Eight sums[4];
  sums[0].lane[0] = p.x_at(0) * c[0];
  const int r = p.m - 1;
  int i = 0;
  for (; i + block <= r; i += block) {
    for (int v = 0; v < block / 8; ++v) {
      for (int l = 0; l < 8; ++l) {
        const int row = 1 + i + 8 * v + l;
        sums[v].lane[l] = fused(p.x_at(row), c[row], sums[v].lane[l]);
      }
    }
  }
  Eight sum;
  for (int l = 0; l < 8; ++l) {
    sum.lane[l] = block == 8
                      ? sums[0].lane[l]
                      : (sums[0].lane[l] + sums[1].lane[l]) + (sums[2].lane[l] + sums[3].lane[l]);
  }
  for (; i < r; i += 8) {
    for (int l = 0; l < std::min(8, r - i); ++l) {
      sum.lane[l] = fused(p.x_at(1 + i + l), c[1 + i + l], sum.lane[l]);
    }
  }
  return folded(sum);
}

inline void wide_transposed(const Problem& p) {
  const int c4 = p.n / 4 * 4;
  const auto finish = [&](int j, double s) { p.y_at(j) = fused(p.alpha, s, p.y_at(j)); };
  for (int j = 0; j < c4; j += 4) {
    double s[4];
    for (int k = 0; k < 4; ++k) s[k] = wide_column_sum(p, j + k, 8);
    for (int k = 0; k < 4; ++k) finish(j + k, s[k]);
  }
  for (int j = c4; j < p.n; ++j) finish(j, wide_column_sum(p, j, 32));
}

}  // namespace zor::test::ZOR_VARIANT::gemv_model

namespace zor::test::ZOR_VARIANT::direct_model {

using namespace blas::ZOR_VARIANT::direct;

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
  direct_model::fuse_rest(sum, a, b0, k32, p.k);
  direct_model::fuse_rest(other, a, b1, k32, p.k);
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
    direct_model::fuse_rest(sum, a, b, k32, p.k);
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
    dot_update(p, i, column, direct_model::wide_tt_tail(p, i, column, s));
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
  dot_update(p, i, j, direct_model::wide_tt_tail(p, i, j, (x[0] + x[1]) + last));
}

// The AVX-512 member: the column updates of the frame, and these dot products.
template <Order order>
void wide_product(const Operands& p) {
  if (p.m <= 0 || p.n <= 0) return;
  if (!p.a_transposed) return product<order>(p);
  const int paired = p.n / 2 * 2;
  for (int j = 0; j < paired; j += 2) {
    for (int i = 0; i < p.m; ++i)
      p.b_transposed ? direct_model::wide_pair_tt(p, i, j) : direct_model::wide_pair_tn(p, i, j);
  }
  if (paired < p.n) {
    for (int i = 0; i < p.m; ++i) {
      p.b_transposed ? direct_model::wide_last_tt(p, i, paired)
                     : direct_model::wide_last_tn(p, i, paired);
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
  direct_model::fuse_rest(sum, a, b, l, k);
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
        const double s = direct_model::column_group_dot(a + i * lda, b_column, k, column == 2);
        c_column[i] = __builtin_fma(alpha, s, beta == 0.0 ? 0.0 : beta * c_column[i]);
      }
    }
  };
  int start = 0;
  for (int pairs = (3 - n % 3) % 3; pairs > 0; --pairs, start += 2) group(start, 2);
  for (; start < n; start += 3) group(start, 3);
}

}  // namespace zor::test::ZOR_VARIANT::direct_model
