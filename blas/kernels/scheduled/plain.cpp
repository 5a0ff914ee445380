// The plain product on unpacked operands of the SSE2 and reproducible variants: the fallback of
// their drivers, without work memory.
//
// TT and TN form each element as a dot product and apply alpha and beta at the end; NT and NN
// scale a column of C by beta and add its rank-one terms in step order. The SSE2 member anchors its
// paired loops on a 16-byte boundary of the operand that it reads along: a vector 8 bytes past one
// takes its first product alone, which regroups the sum. The reproducible member never does.
#include <cstdint>

#include "blas/kernels/direct/frame.h"
#include "blas/kernels/scheduled/sse2.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using direct::Operands;
using direct::sequential;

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

// Both passes sum alike: rows in fours pair the steps when B is not transposed.
void dot_product(const Operands& o, int i, int j) {
  const double* b_column = o.b + j * o.ldb;  // contiguous when B is not transposed
  const int fours = o.b_transposed ? 0 : o.m / 4 * 4;
  const auto product = [&](int l) { return o.q(i, l, j); };
  const double s =
      i < fours ? two_lanes(o.k, lead_of(b_column), product)
                : eight_lanes(o.k, lead_of(o.b_transposed ? o.a + i * o.lda : b_column), product);
  direct::dot_update(o, i, j, s);
}

void dot_pair(const Operands& o, int i, int j) {
  dot_product(o, i, j);
  dot_product(o, i, j + 1);
}

using PlainDots = direct::Dots<dot_pair, dot_pair, dot_product, dot_product>;

// Every step in order; the SSE2 member aligns every column for its 8-steps by taking row 0 alone.
constexpr direct::Order order{
    .sequential = true,
    .lone_row = anchors ? direct::LoneRow::every_column : direct::LoneRow::never};

}  // namespace

void zor_blas_dgemm_plain(const char* transa, const char* transb, const int* m, const int* n,
                          const int* k, const double* alpha, const double* a, const int* lda,
                          const double* b, const int* ldb, const double* beta, double* c,
                          const int* ldc) {
  direct::product<order, PlainDots>(
      direct::operands_of(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc));
}

}  // namespace zor::blas::ZOR_VARIANT
