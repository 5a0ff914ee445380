// The kernel driver of the SSSE3 record A and its kernel for an odd last row, whose sums go by
// pairs of steps: column pairs with an even and an odd sum of step pairs, the last column of an
// odd count with pair sums spread over eight (B packed) or four partial sums.
#include "blas/kernels/packed/record_kernel.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

struct Row {
  const double* a;
  const double* b;
  std::ptrdiff_t b_stride;
  BPath path;
  int paired;  // columns in pairs

  double b_at(int l, int j) const {
    switch (path) {
      case BPath::packed: {
        const double* panel = b + j / 2 * b_stride;
        return j < paired ? panel[4 * (l / 2) + 2 * (j % 2) + l % 2] : panel[l];
      }
      case BPath::plain: return b[l + j * b_stride];
      default: return b[j + l * b_stride];
    }
  }
  // The row's values lie at positions 4q and 4q + 1 of each step pair q.
  double product(int l, int j) const { return a[4 * (l / 2) + l % 2] * b_at(l, j); }
};

double column_pair_rule(const Row& p, int j, int pairs) {
  if (pairs < 2) {
    double s = 0.0;
    for (int q = 0; q < pairs; ++q) s = (s + p.product(2 * q, j)) + p.product(2 * q + 1, j);
    return s;
  }
  const int even_pairs = pairs / 2 * 2;
  double sums[2] = {};
  for (int q = 0; q < even_pairs; ++q) {
    sums[q % 2] = (sums[q % 2] + p.product(2 * q, j)) + p.product(2 * q + 1, j);
  }
  double s = sums[0] + sums[1];
  if (pairs % 2 == 1) s = (s + p.product(2 * even_pairs, j)) + p.product(2 * even_pairs + 1, j);
  return s;
}

double single_column_rule(const Row& p, int j, int pairs, bool packed) {
  const auto pair_sum = [&](int q) { return p.product(2 * q, j) + p.product(2 * q + 1, j); };
  double s = 0.0;
  int q = 0;
  if (pairs >= 8) {
    const int blocked = pairs / 8 * 8;
    const int count = packed ? 8 : 4;
    double sums[8] = {};
    for (; q < blocked; ++q) sums[q % count] += pair_sum(q);
    s = packed ? ((sums[0] + sums[2]) + (sums[4] + sums[6])) +
                     ((sums[1] + sums[3]) + (sums[5] + sums[7]))
               : (sums[0] + sums[2]) + (sums[1] + sums[3]);
  }
  for (; q < pairs; ++q) s += pair_sum(q);
  return s;
}

}  // namespace

void zor_blas_dgemm_micro_a(const char*, const char* transb, const int* m, const int* n,
                            const int* k, const double*, const double* a, const int*,
                            const double* b, const int* sb, const double* beta, double* c,
                            const int* ldc, DgemmBForm form) {
  if (*m <= 0 || *n <= 0) return;
  const bool packed = form == DgemmBForm::packed;
  const BPath path = b_path(form, transb);
  const Row p{a, b, *sb, path, *n / 2 * 2};
  const int depth = *k;
  // In the packed form the depth is even; in place an odd last step comes after the pairs.
  const int pairs = packed ? (depth + 1) / 2 : depth / 2;
  const bool odd_step = !packed && depth % 2 == 1;
  const bool stores = *beta == 0.0;
  for (int j = 0; j < *n; ++j) {
    double s =
        j < p.paired ? column_pair_rule(p, j, pairs) : single_column_rule(p, j, pairs, packed);
    if (odd_step) s += p.product(depth - 1, j);
    double& to = c[j * std::ptrdiff_t{*ldc}];
    to = stores ? s : s + to;
  }
}

void zor_blas_dgemm_record_kernel_a(const char* transa, const char* transb, const int* m,
                                    const int* n, const int* k, const double* alpha,
                                    const double* a, const int* sa, const double* b, const int* sb,
                                    const double* beta, double* c, const int* ldc, void* work,
                                    DgemmBForm form) {
  DgemmMainKernel* const main =
      form == DgemmBForm::packed ? &zor_blas_dgemm_micro_asm1_a : &zor_blas_dgemm_micro_asm2_a;
  drive_record_rows(2, main, &zor_blas_dgemm_micro_a, transa, transb, m, n, k, alpha, a, sa, b, sb,
                    beta, c, ldc, work, form);
}

}  // namespace zor::blas::ZOR_VARIANT
