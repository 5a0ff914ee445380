// The frame that the unpacked products of the SSE variants share: the operands as the caller
// gives them, and the column updates of NN and NT, which take every step in order on each element
// of C after scaling it by beta, with alpha folded into B.
#pragma once

#ifndef ZOR_VARIANT
#error "This header belongs to the sources compiled for each variant."
#endif

#include <cstddef>
#include <cstring>

namespace zor::blas::ZOR_VARIANT::unpacked {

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
  double q(int i, int l, int j) const { return op_a(i, l) * op_b(l, j); }
};

inline Operands operands_of(const char* transa, const char* transb, const int* m, const int* n,
                            const int* k, const double* alpha, const double* a, const int* lda,
                            const double* b, const int* ldb, const double* beta, double* c,
                            const int* ldc) {
  const auto plain = [](const char* letter) { return *letter == 'N' || *letter == 'n'; };
  return {plain(transa), plain(transb), *m, *n, *k, *alpha, *beta, a, *lda, b, *ldb, c, *ldc};
}

template <class Q>
double sequential(int k, Q q) {
  double s = 0.0;
  for (int l = 0; l < k; ++l) s += q(l);
  return s;
}

// A finished dot product into C; beta = 0 does not read C.
inline void dot_update(const Operands& o, int i, int j, double s) {
  double& to = o.c[i + j * o.ldc];
  to = o.beta == 0.0 ? s * o.alpha : o.beta * to + o.alpha * s;
}

// NN and NT. Steps go eight at a time while four-step groups last. Where lone_row(j, column) says
// so, row 0 of the column sums each eight steps apart, as the member that aligns the rest of the
// column does: the last four products, then the column's value and the first four.
template <class LoneRow>
void column_updates(const Operands& o, LoneRow lone_row) {
  const int k4 = o.k / 4 * 4;
  for (int j = 0; j < o.n; ++j) {
    double* column = o.c + j * o.ldc;
    if (o.beta == 0.0) {
      std::memset(column, 0, sizeof(double) * static_cast<std::size_t>(o.m));
    } else if (o.beta != 1.0) {
      for (int i = 0; i < o.m; ++i) column[i] = o.beta * column[i];
    }
    const bool alone = o.m >= 3 && lone_row(j, column);
    int l = 0;
    for (; l + 8 <= k4; l += 8) {
      double scaled[8];
      for (int s = 0; s < 8; ++s) scaled[s] = o.alpha * o.op_b(l + s, j);
      int first = 0;
      if (alone) {
        double q[8];
        for (int s = 0; s < 8; ++s) q[s] = o.op_a(0, l + s) * scaled[s];
        column[0] = (((q[4] + q[5]) + q[6]) + q[7]) + ((((column[0] + q[0]) + q[1]) + q[2]) + q[3]);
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

}  // namespace zor::blas::ZOR_VARIANT::unpacked
