// The plain product on unpacked operands of the SSE2 and reproducible variants: the fallback of
// their drivers, without work memory.
//
// TT and TN form each element as a dot product and apply alpha and beta at the end; NT and NN
// scale a column of C by beta and add its rank-one terms in step order. The SSE2 member anchors its
// paired loops on a 16-byte boundary of the operand that it reads along: a vector 8 bytes past one
// takes its first product alone, which regroups the sum. The reproducible member never does.
#include <cstdint>

#include "blas/kernels/scheduled/sse2.h"
#include "blas/kernels/unpacked.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using namespace unpacked;

constexpr bool anchors = this_variant == Variant::v6;

// The step that leads the paired loops: 0, 1 after a lone first product, or -1 for one at a time.
int lead_of(const double* vector) {
  if (!anchors) return 0;
  const auto address = reinterpret_cast<std::uintptr_t>(vector);
  if (address % 8 != 0) return -1;
  return address % 16 == 0 ? 0 : 1;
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

}  // namespace

void zor_blas_dgemm_plain(const char* transa, const char* transb, const int* m, const int* n,
                          const int* k, const double* alpha, const double* a, const int* lda,
                          const double* b, const int* ldb, const double* beta, double* c,
                          const int* ldc) {
  const Operands o = operands_of(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  if (o.n < 1 || o.m < 1) return;
  if (o.a_plain) {
    // The SSE2 member aligns every column for its 8-steps by taking row 0 alone.
    column_updates(o, [](int, const double* column) { return anchors && lead_of(column) == 1; });
  } else {
    dot_products(o);
  }
}

}  // namespace zor::blas::ZOR_VARIANT
