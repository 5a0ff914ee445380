// The residual of one element of a triangular solve against its bound from the error analysis of
// substitution: |sum of the terms - target| <= 4 (count + 2) u (|target| + sum of |terms|).
#pragma once

#include <cmath>

#include "tests/support/numerics.h"

namespace zor::test {

struct SolveResidual {
  long double value;
  long double bound;
};

// The `count` terms are those of one element of op(A) X or X op(A); `target` is alpha B there.
template <class Term>
SolveResidual solve_residual(long double target, int count, Term term) {
  long double residual = -target;
  long double magnitude = std::fabs(target);
  for (int k = 0; k < count; ++k) {
    const long double t = term(k);
    residual += t;
    magnitude += std::fabs(t);
  }
  return {std::fabs(residual), 4 * (count + 2) * unit_roundoff<double> * magnitude};
}

}  // namespace zor::test
