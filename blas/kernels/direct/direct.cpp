/*
 * Gathers the pointer arguments into one Operands value and runs it through the frame and
 * summation order fixed at compile time by the variant.
 */
#include "blas/kernels/direct/wide.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr direct::Order order_of(Variant variant) {
  switch (variant) {
    case Variant::v1: return {.block_rows = 8, .chained_remainder = true};
    // For k = 23, dot_tail adds the last seven products singly, not as one vector of four and
    // three singles.
    case Variant::v3: return {.sequential = true, .tail_in_fours = false, .ascending_pairs = true};
    default: return {};
  }
}

}  // namespace

void zor_blas_dgemm_direct(const char* transa, const char* transb, const int* m, const int* n,
                           const int* k, const double* alpha, const double* a, const int* lda,
                           const double* b, const int* ldb, const double* beta, double* c,
                           const int* ldc) {
  const direct::Operands operands =
      direct::operands_of(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  // Outside a template the discarded branch is still checked, so both products must be declared in
  // every variant.
  if constexpr (this_variant == Variant::v1) {
    direct::wide_product<order_of(this_variant)>(operands);
  } else {
    direct::product<order_of(this_variant)>(operands);
  }
}

}  // namespace zor::blas::ZOR_VARIANT
