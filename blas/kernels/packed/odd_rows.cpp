// The kernel driver of the SSE4.2 panel layout and its kernel for an odd last row. The SSSE3
// record B runs the same code, except that with a plain B in place its odd row starts its pairs of
// steps at a 16-byte boundary of the column, which regroups the sum.
#include <cstdint>

#include "blas/kernels/packed/record_kernel.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr bool aligns_plain_b = this_variant == Variant::v5;

struct Row {
  const double* a;
  const double* b;
  std::ptrdiff_t b_stride;
  BPath path;
  int columns;

  const double* b_address(int l, int j) const {
    switch (path) {
      case BPath::packed: {
        // The last panel of one or two columns is two wide.
        const int whole = columns / 4 * 4;
        const int width = j >= whole && columns - whole <= 2 ? 2 : 4;
        return b + j / 4 * b_stride + width * l + j % 4;
      }
      case BPath::plain: return b + l + j * b_stride;
      default: return b + j + l * b_stride;
    }
  }
  double product(int l, int j) const { return a[2 * l] * *b_address(l, j); }
};

double sequential(const Row& p, int j, int k) {
  double s = 0.0;
  for (int l = 0; l < k; ++l) s += p.product(l, j);
  return s;
}

// Even and odd steps apart from step `lead`; with lead 1 step 0 goes first into the even sum.
double pair_rule(const Row& p, int j, int k, int lead) {
  if (lead < 0 || k < lead + 2) return sequential(p, j, k);
  double even = 0.0, odd = 0.0;
  if (lead == 1) even += p.product(0, j);
  const int end = lead + (k - lead) / 2 * 2;
  for (int l = lead; l < end; ++l) ((l - lead) % 2 == 0 ? even : odd) += p.product(l, j);
  double s = even + odd;
  if ((k - lead) % 2 == 1) s += p.product(k - 1, j);
  return s;
}

// Eight sums by step modulo 8 from step `lead`, combined in a tree, then the tail one by one.
double single_rule(const Row& p, int j, int k, int lead) {
  if (lead < 0 || k < 8 || k < lead + 8) return sequential(p, j, k);
  double q[8] = {};
  if (lead == 1) q[0] += p.product(0, j);
  const int end = lead + (k - lead) / 8 * 8;
  for (int l = lead; l < end; ++l) q[(l - lead) % 8] += p.product(l, j);
  double s = ((q[0] + q[2]) + (q[4] + q[6])) + ((q[1] + q[3]) + (q[5] + q[7]));
  for (int l = end; l < k; ++l) s += p.product(l, j);
  return s;
}

// The step at which the SSSE3 row starts its pairs: 0 at a 16-byte boundary, 1 past one, and -1
// (one at a time) for an address that is not a multiple of 8.
int lead_of(const Row& p, int j) {
  if (!aligns_plain_b || p.path != BPath::plain) return 0;
  const auto address = reinterpret_cast<std::uintptr_t>(p.b_address(0, j));
  if (address % 8 != 0) return -1;
  return address % 16 == 0 ? 0 : 1;
}

}  // namespace

void zor_blas_dgemm_micro(const char*, const char* transb, const int* m, const int* n, const int* k,
                          const double*, const double* a, const int*, const double* b,
                          const int* sb, const double* beta, double* c, const int* ldc,
                          DgemmBForm form) {
  if (*m <= 0 || *n <= 0) return;
  const BPath path = b_path(form, transb);
  const Row p{a, b, *sb, path, *n};
  const bool stores = *beta == 0.0;
  const int grouped = *n / 4 * 4;
  for (int j = 0; j < *n; ++j) {
    // A group of four starts its pairs where its last column does.
    const double s = j < grouped ? pair_rule(p, j, *k, lead_of(p, j / 4 * 4 + 3))
                                 : single_rule(p, j, *k, lead_of(p, j));
    double& to = c[j * std::ptrdiff_t{*ldc}];
    to = stores ? s : s + to;
  }
}

void zor_blas_dgemm_record_kernel(const char* transa, const char* transb, const int* m,
                                  const int* n, const int* k, const double* alpha, const double* a,
                                  const int* sa, const double* b, const int* sb, const double* beta,
                                  double* c, const int* ldc, void* work, DgemmBForm form) {
  DgemmMainKernel* const main =
      form == DgemmBForm::packed ? &zor_blas_dgemm_micro_asm1 : &zor_blas_dgemm_micro_asm2;
  drive_record_rows(2, main, &zor_blas_dgemm_micro, transa, transb, m, n, k, alpha, a, sa, b, sb,
                    beta, c, ldc, work, form);
}

}  // namespace zor::blas::ZOR_VARIANT
