// The plain product on unpacked operands of the SSE2 and reproducible variants: the fallback of
// their drivers, without work memory.
//
// TT and TN form each element as a dot product and apply alpha and beta at the end; NT and NN
// scale a column of C by beta and add its rank-one terms in step order. The SSE2 member anchors its
// paired loops on a 16-byte boundary of the operand that it reads along: a vector 8 bytes past one
// takes its first product alone, which regroups the sum. The reproducible member never does.
#include <cstdint>
#include <cstring>

#include "blas/kernels/scheduled/sse2.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr bool anchors = this_variant == Variant::v6;

// The step that leads the paired loops: 0, 1 after a lone first product, or -1 for one at a time.
int lead_of(const double* vector) {
  if (!anchors) return 0;
  const auto address = reinterpret_cast<std::uintptr_t>(vector);
  if (address % 8 != 0) return -1;
  return address % 16 == 0 ? 0 : 1;
}

template <class Product>
double sequential(int k, Product p) {
  double s = 0.0;
  for (int l = 0; l < k; ++l) s += p(l);
  return s;
}

// Eight sums by step modulo 8 from the lead, combined as a tree, then the tail.
template <class Product>
double eight_lanes(int k, int lead, Product p) {
  if (lead < 0 || k < 8 + lead) return sequential(k, p);
  double s[8] = {};
  if (lead == 1) s[0] = p(0);
  const int end = lead + (k - lead) / 8 * 8;
  for (int l = lead; l < end; ++l) s[(l - lead) % 8] += p(l);
  double sum = ((s[0] + s[2]) + (s[4] + s[6])) + ((s[1] + s[3]) + (s[5] + s[7]));
  for (int l = end; l < k; ++l) sum += p(l);
  return sum;
}

// An even and an odd sum from the lead, then the last product of an odd count.
template <class Product>
double two_lanes(int k, int lead, Product p) {
  if (lead < 0 || k < 2 + lead) return sequential(k, p);
  double s[2] = {};
  if (lead == 1) s[0] = p(0);
  const int end = lead + (k - lead) / 2 * 2;
  for (int l = lead; l < end; ++l) s[(l - lead) % 2] += p(l);
  double sum = s[0] + s[1];
  for (int l = end; l < k; ++l) sum += p(l);
  return sum;
}

struct Operands {
  bool a_plain, b_plain;
  int m, n, k;
  double alpha, beta;
  const double* a;
  std::ptrdiff_t lda;
  const double* b;
  std::ptrdiff_t ldb;
  double* c;
  std::ptrdiff_t ldc;

  double op_a(int i, int l) const { return a_plain ? a[i + l * lda] : a[l + i * lda]; }
  double op_b(int l, int j) const { return b_plain ? b[l + j * ldb] : b[j + l * ldb]; }
};

void dot_update(const Operands& o, int i, int j, double s) {
  double& to = o.c[i + j * o.ldc];
  to = o.beta == 0.0 ? s * o.alpha : to * o.beta + s * o.alpha;
}

void dot_products(const Operands& o) {
  for (int j = 0; j < o.n; ++j) {
    const double* b_column = o.b + j * o.ldb;  // contiguous when B is not transposed
    const int fours = o.b_plain ? o.m / 4 * 4 : 0;
    for (int i = 0; i < o.m; ++i) {
      const auto product = [&](int l) { return o.op_a(i, l) * o.op_b(l, j); };
      double s;
      if (i < fours) {
        s = two_lanes(o.k, lead_of(b_column), product);
      } else {
        s = eight_lanes(o.k, lead_of(o.b_plain ? b_column : o.a + i * o.lda), product);
      }
      dot_update(o, i, j, s);
    }
  }
}

void column_updates(const Operands& o) {
  const int k4 = o.k / 4 * 4;
  for (int j = 0; j < o.n; ++j) {
    double* column = o.c + j * o.ldc;
    if (o.beta == 0.0) {
      if (o.m > 0) std::memset(column, 0, sizeof(double) * static_cast<std::size_t>(o.m));
    } else if (o.beta != 1.0) {
      for (int i = 0; i < o.m; ++i) column[i] *= o.beta;
    }
    // The SSE2 member aligns the column for its 8-steps by taking row 0 alone, in two halves.
    const bool lone_row = anchors && o.m >= 3 && lead_of(column) == 1;
    int l = 0;
    for (; l + 8 <= k4; l += 8) {
      double t[8];
      double scaled[8];
      for (int s = 0; s < 8; ++s) scaled[s] = o.alpha * o.op_b(l + s, j);
      int first = 0;
      if (lone_row) {
        for (int s = 0; s < 8; ++s) t[s] = o.op_a(0, l + s) * scaled[s];
        column[0] = (((t[4] + t[5]) + t[6]) + t[7]) + ((((column[0] + t[0]) + t[1]) + t[2]) + t[3]);
        first = 1;
      }
      // Every other element takes the steps in order; rows innermost, so that they go in vectors.
      for (int s = 0; s < 8; ++s) {
        const double* a_column = o.a + (l + s) * o.lda;
        for (int i = first; i < o.m; ++i) column[i] += a_column[i] * scaled[s];
      }
    }
    for (; l < o.k; ++l) {
      const double scaled = o.alpha * o.op_b(l, j);
      const double* a_column = o.a + l * o.lda;
      for (int i = 0; i < o.m; ++i) column[i] += a_column[i] * scaled;
    }
  }
}

}  // namespace

void zor_blas_dgemm_plain(const char* transa, const char* transb, const int* m, const int* n,
                          const int* k, const double* alpha, const double* a, const int* lda,
                          const double* b, const int* ldb, const double* beta, double* c,
                          const int* ldc) {
  const auto plain = [](const char* letter) { return *letter == 'N' || *letter == 'n'; };
  const Operands o{plain(transa), plain(transb), *m, *n, *k, *alpha, *beta, a, *lda, b, *ldb, c,
                   *ldc};
  if (o.n < 1 || o.m < 1) return;
  if (o.a_plain) {
    column_updates(o);
  } else {
    dot_products(o);
  }
}

}  // namespace zor::blas::ZOR_VARIANT
