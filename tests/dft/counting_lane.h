// A lane that counts what the networks do with it: each addition or subtraction of two values,
// and each product, rounded or fused into a sum, as on a variant that does not fuse. A turn by i
// moves and flips, so it counts nothing.
#pragma once

#include "butterflies/rows.h"
#include "tests/dft/small_codelet_cases.h"

namespace zor::dft::test::counting {

inline OperationCount counted;

struct Lane {
  using Scalar = double;
};

struct Product {
  Lane value;
};

inline Lane operator+(Lane, Lane) { return ++counted.additions, Lane{}; }
inline Lane operator-(Lane, Lane) { return ++counted.additions, Lane{}; }
inline Lane operator-(Lane) { return {}; }
inline Product operator*(double, Lane value) { return {value}; }
inline Product operator*(Lane, Lane value) { return {value}; }
inline Lane rounded(Product) { return ++counted.multiplications, Lane{}; }
inline Lane operator+(Product p, Lane v) { return rounded(p) + v; }
inline Lane operator+(Lane v, Product p) { return v + rounded(p); }
inline Lane operator-(Product p, Lane v) { return rounded(p) - v; }
inline Lane operator-(Lane v, Product p) { return v - rounded(p); }

template <butterflies::Sign>
Lane quarter_turn(Lane value) {
  return value;
}

}  // namespace zor::dft::test::counting
