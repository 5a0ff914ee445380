// The error bound of a factor plan on the running variant's interleaved stages.
#pragma once

#include <cmath>

#include "primitives/kernels.h"
#include "tests/support/numerics.h"

namespace zor::test {

// 3 u sqrt(log2 n), and more where the first stage to run (the plan's last record) takes a radix
// of 17 or more by the radix table's matrix: in double precision on AVX-512 the matrix holds the
// roots of the unreduced angles, up to about 2e-13 off, so each output of such a stage of radix r
// moves by at most 2e-13 sqrt(r) of the norm.
template <class T>
double plan_tolerance(const primitives::VrxFactorPlan& plan, int n, bool by_matrix) {
  const int radix = plan.stages[plan.last_stage + 1].radix;
  const bool coarse = sizeof(T) == 8 && by_matrix && radix >= 17;
  return transform_tolerance<T>(3, n) + (coarse ? 2e-13 * std::sqrt(radix) : 0.0);
}

// The same for the running variant's own kernels.
template <class T>
double plan_tolerance(const primitives::VrxFactorPlan& plan, int n) {
  return plan_tolerance<T>(plan, n, primitives::vrx_kernels<T>.get()->radix_matrix);
}

}  // namespace zor::test
