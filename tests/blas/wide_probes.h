// The orders of the AVX-512 direct products and matrix-vector product: the vector code, and its
// scalar models. Compiled for AVX-512 itself and for AVX2, where the same templates run on
// narrower vectors.
#pragma once

#include "blas/kernels/kernels.h"
#include "tests/support/variants.h"

namespace zor::test {

struct WideProbes {
  blas::DgemmFunction *direct, *direct_model;
  // Two columns for transa "N", two or three columns of A^T B for "T".
  blas::DgemmFunction *thin, *thin_model;
  // The matrix-vector product, without its quick returns.
  blas::DgemvKernel *gemv, *gemv_model;
};

namespace v1 {
extern const WideProbes wide_probes;
}
namespace v2 {
extern const WideProbes wide_probes;
}

// AVX-512's own build when the test poses as it, otherwise the AVX2 build; null when this
// processor runs neither.
inline const WideProbes* wide_probes() {
  if (zor_serv_processor_variant() == Variant::v1) return &v1::wide_probes;
  return processor_runs(Variant::v2) ? &v2::wide_probes : nullptr;
}

}  // namespace zor::test
