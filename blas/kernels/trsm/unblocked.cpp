// The triangular solve by plain substitution, for triangles whose diagonal holds a subnormal
// number: their reciprocals would overflow. Every step divides by the diagonal itself. Only the
// dot products of the side-left transposed cases are grouped, in a way of each variant's own,
// and AVX2 fuses its updates.
#include <cstdint>
#include <cstring>

#include "blas/kernels/trsm/parts.h"
#include "service/parameter_error.h"
#include "service/variant.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

// How the dot products of side left with op(A) = A' are grouped.
enum class DotOrder {
  sixteen,       // from 16 terms on, in 16 partial sums
  eight,         // from 8 terms on, in 8 partial sums
  eight_peeled,  // the same from the first 16-byte boundary of B, when B has one
  lanes,         // 4 x 4 fused partial sums over groups of 16, then 4 plain ones over groups of 4
  wide_lanes,    // 8 fused partial sums from zero, over groups of 32 in four sets; t added last
};

constexpr DotOrder dot_order = this_variant == Variant::v1   ? DotOrder::wide_lanes
                               : this_variant == Variant::v2 ? DotOrder::lanes
                               : this_variant == Variant::v3 ? DotOrder::sixteen
                               : this_variant == Variant::v5 ? DotOrder::eight_peeled
                               : this_variant == Variant::v6 ? DotOrder::eight_peeled
                                                             : DotOrder::eight;

// AVX-512 and AVX2 fuse their column updates and the main stage of their dot products.
constexpr bool fuses = this_variant <= Variant::v2;

double subtract_product(double from, double a, double b) {
  if constexpr (fuses) {
    return __builtin_fma(-a, b, from);
  } else {
    return from - a * b;
  }
}

// (s[0] + s[2]) + (s[1] + s[3]) over four lanes.
double sum_lanes(const double* s) { return (s[0] + s[2]) + (s[1] + s[3]); }

// t - the sum of a[k] x[k] over k < length, in the groups of AVX2.
[[maybe_unused]] double subtract_dot_in_lanes(double t, const double* a, const double* x,
                                              int length) {
  int k = 0;
  if (length >= 16) {
    double sums[4][4] = {{t}};
    for (; k + 16 <= length; k += 16) {
      for (int v = 0; v < 4; ++v) {
        for (int l = 0; l < 4; ++l) {
          sums[v][l] = __builtin_fma(-x[k + 4 * v + l], a[k + 4 * v + l], sums[v][l]);
        }
      }
    }
    double lanes[4];
    for (int l = 0; l < 4; ++l) lanes[l] = (sums[0][l] + sums[1][l]) + (sums[2][l] + sums[3][l]);
    t = sum_lanes(lanes);
  }
  if (k + 4 <= length) {
    double sums[4] = {t};
    for (; k + 4 <= length; k += 4) {
      for (int l = 0; l < 4; ++l) sums[l] -= x[k + l] * a[k + l];
    }
    t = sum_lanes(sums);
  }
  for (; k < length; ++k) t -= x[k] * a[k];
  return t;
}

// t - the sum of a[k] x[k] over k < length, in the lanes of AVX-512.
[[maybe_unused]] double subtract_dot_in_wide_lanes(double t, const double* a, const double* x,
                                                   int length) {
  double lanes[8] = {};
  int k = 0;
  if (length >= 32) {
    double sets[4][8] = {};
    for (; k + 32 <= length; k += 32) {
      for (int set = 0; set < 4; ++set) {
        for (int l = 0; l < 8; ++l) {
          const int term = k + 8 * set + l;
          sets[set][l] = __builtin_fma(-x[term], a[term], sets[set][l]);
        }
      }
    }
    for (int l = 0; l < 8; ++l) lanes[l] = (sets[0][l] + sets[1][l]) + (sets[2][l] + sets[3][l]);
  }
  for (; k < length; ++k) lanes[k % 8] = __builtin_fma(-x[k], a[k], lanes[k % 8]);
  const double sum = ((lanes[0] + lanes[4]) + (lanes[2] + lanes[6])) +
                     ((lanes[1] + lanes[5]) + (lanes[3] + lanes[7]));
  return sum + t;
}

// Sum s[0] + ... + s[7] or + s[15], in a tree.
template <int Sums>
double combine(const double* s) {
  if constexpr (Sums == 16) {
    double w[4];
    for (int l = 0; l < 4; ++l) w[l] = (s[l] + s[4 + l]) + (s[8 + l] + s[12 + l]);
    return (w[0] + w[2]) + (w[1] + w[3]);
  } else {
    return ((s[0] + s[2]) + (s[4] + s[6])) + ((s[1] + s[3]) + (s[5] + s[7]));
  }
}

// t - the sum of a[k] x[k] over k < length.
double subtract_dot(double t, const double* a, const double* x, int length) {
  if constexpr (dot_order == DotOrder::wide_lanes) {
    return subtract_dot_in_wide_lanes(t, a, x, length);
  } else if constexpr (dot_order == DotOrder::lanes) {
    return subtract_dot_in_lanes(t, a, x, length);
  } else {
    constexpr int sums = dot_order == DotOrder::sixteen ? 16 : 8;
    int start = 0;
    bool grouped = length >= sums;
    if constexpr (dot_order == DotOrder::eight_peeled) {
      const auto address = reinterpret_cast<std::uintptr_t>(x);
      start = address % 16 == 0 ? 0 : 1;
      grouped = address % 8 == 0 && length >= start + sums;
    }
    int k = 0;
    if (grouped) {
      for (; k < start; ++k) t -= a[k] * x[k];
      double s[sums] = {t};
      const int end = start + (length - start) / sums * sums;
      for (; k < end; k += sums) {
        for (int r = 0; r < sums; ++r) s[r] -= a[k + r] * x[k + r];
      }
      t = combine<sums>(s);
    }
    for (; k < length; ++k) t -= a[k] * x[k];
    return t;
  }
}

void subtract(int m, double* column, const double* source, double factor) {
  for (int i = 0; i < m; ++i) column[i] = subtract_product(column[i], source[i], factor);
}

void scale(int m, double* column, double factor) {
  for (int i = 0; i < m; ++i) column[i] *= factor;
}

void divide(int m, double* column, double divisor) {
  for (int i = 0; i < m; ++i) column[i] /= divisor;
}

}  // namespace

int trsm_diagonal_subnormal(int count, const double* x, std::ptrdiff_t stride) {
  constexpr std::uint64_t exponent = 0x7ffull << 52;
  constexpr std::uint64_t fraction = (1ull << 52) - 1;
  bool found = false;
  for (int i = 0; i < count; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, x + i * stride, sizeof bits);
    found |= (bits & exponent) == 0 && (bits & fraction) != 0;
  }
  return found;
}

void trsm_unblocked(const char* side, const char* uplo, const char* transa, const char* diag,
                    const int* m_argument, const int* n_argument, const double* alpha_argument,
                    const double* a, const int* lda_argument, double* b, const int* ldb_argument) {
  const bool left = zor_serv_lsame(side, "L");
  const bool upper = zor_serv_lsame(uplo, "U");
  const bool transposed = !zor_serv_lsame(transa, "N");
  const bool unit = !zor_serv_lsame(diag, "N");
  const int m = *m_argument;
  const int n = *n_argument;
  if (m == 0 || n == 0) return;
  const double alpha = *alpha_argument;
  const std::ptrdiff_t lda = *lda_argument;
  const std::ptrdiff_t ldb = *ldb_argument;
  const auto column = [&](int j) { return b + j * ldb; };
  const auto element = [&](int i, int k) { return a[i + k * lda]; };
  if (alpha == 0) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) column(j)[i] = 0;
    }
    return;
  }
  const auto scale_column = [&](int j) {
    if (alpha != 1) scale(m, column(j), alpha);
  };
  const auto divide_column = [&](int j) {
    if (!unit) divide(m, column(j), element(j, j));
  };

  if (left && !transposed) {
    for (int j = 0; j < n; ++j) {
      scale_column(j);
      double* x = column(j);
      for (int step = 0; step < m; ++step) {
        const int k = upper ? m - 1 - step : step;
        if (!unit) x[k] /= element(k, k);
        if (upper) {
          subtract(k, x, a + k * lda, x[k]);
        } else {
          subtract(m - 1 - k, x + k + 1, a + k + 1 + k * lda, x[k]);
        }
      }
    }
  } else if (left) {
    for (int j = 0; j < n; ++j) {
      double* x = column(j);
      for (int step = 0; step < m; ++step) {
        const int i = upper ? step : m - 1 - step;
        const int first = upper ? 0 : i + 1;
        const int length = upper ? i : m - 1 - i;
        double t = subtract_dot(x[i] * alpha, a + first + i * lda, x + first, length);
        if (!unit) t /= element(i, i);
        x[i] = t;
      }
    }
  } else if (!transposed) {
    for (int step = 0; step < n; ++step) {
      const int j = upper ? step : n - 1 - step;
      scale_column(j);
      const int first = upper ? 0 : j + 1;
      const int end = upper ? j : n;
      for (int k = first; k < end; ++k) subtract(m, column(j), column(k), element(k, j));
      divide_column(j);
    }
  } else {
    for (int step = 0; step < n; ++step) {
      const int k = upper ? n - 1 - step : step;
      divide_column(k);
      const int first = upper ? 0 : k + 1;
      const int end = upper ? k : n;
      for (int j = first; j < end; ++j) subtract(m, column(j), column(k), element(j, k));
      scale_column(k);
    }
  }
}

// The framework's unblocked solve of its TRSM operation.
void zor_blas_level3_trsm_kernel(const char* side, const char* uplo, const char* transa,
                                 const char* diag, const int* m, const int* n, const double* alpha,
                                 const double* a, const int* lda, double* b, const int* ldb) {
  trsm_unblocked(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}

}  // namespace zor::blas::ZOR_VARIANT
