/*
 * Supplies the random operands, the scalar models of the kernels' arithmetic and the comparison
 * that the level-3 tests share. The models repeat the order of the fused steps, because results
 * are compared bit by bit and another order would round differently. splits_in_block() decides
 * from the panel layout whether chain() is to sum in halves.
 */
#include "tests/blas/level3_support.h"

#include <cstring>

#include "tests/support/numerics.h"

namespace zor::test {
namespace {

// The size of the panel that holds index `at` of a block of `extent`, panels of `full` first.
int panel_of(int at, int extent, int full) {
  // With extent 15 and full 12, index 11 is in the panel of 12, indices 12 and 13 in one of 2, and
  // index 14 in one of 1.
  const int whole = extent / full * full;
  if (at < whole) return full;
  int offset = at - whole;
  for (int size = 16; size >= 1; size /= 2) {
    if (size >= full || !((extent - whole) & size)) continue;
    if (offset < size) return size;
    offset -= size;
  }
  return 0;
}

}  // namespace

Matrix::Matrix(int rows, int columns, int ld, unsigned seed)
    : rows(rows),
      columns(columns),
      ld(ld),
      values(random_values<double>(static_cast<std::size_t>(ld) * std::max(columns, 1), seed)) {}

Operand random_operand(int rows, int columns, bool transposed, unsigned seed, int padding) {
  const int stored_rows = transposed ? columns : rows;
  const int stored_columns = transposed ? rows : columns;
  return {Matrix(stored_rows, stored_columns, stored_rows + padding, seed), transposed};
}

double folded(double value, double factor) {
  if (factor == 1.0) return value;
  // A negation and not a product, so that a NaN has its sign flipped like any other value.
  if (factor == -1.0) return -value;
  return value * factor;
}

double chain(const Operand& a, const Operand& b, int i, int j, int first, int last, bool split,
             double a_factor) {
  const auto term = [&](int t, double sum) {
    return std::fma(folded(a(i, t), a_factor), b(t, j), sum);
  };
  double sum = 0.0;
  int t = first;
  if (split) {
    double odd = 0.0;
    for (; t + 4 <= last; t += 4) {
      sum = term(t, sum);
      odd = term(t + 1, odd);
      sum = term(t + 2, sum);
      odd = term(t + 3, odd);
    }
    // The halves join before the leftover steps, which continue on the joined sum. For 7 steps, 0
    // and 2 are added to 1 and 3, then 4, 5 and 6 follow.
    sum = sum + odd;
  }
  for (; t < last; ++t) sum = term(t, sum);
  return sum;
}

bool splits_in_block(const Level3& framework, int row, int rows, int column, int columns) {
  return framework.variant == Variant::v2 && panel_of(row, rows, framework.mr) <= 4 &&
         panel_of(column, columns, framework.nr) == 2;
}

testing::AssertionResult same_values(const std::vector<double>& actual,
                                     const std::vector<double>& expected) {
  if (actual.size() != expected.size()) return testing::AssertionFailure() << "sizes differ";
  for (std::size_t at = 0; at < actual.size(); ++at) {
    // Any two NaNs match whatever their payload; all other values must agree in every bit, so -0
    // differs from +0.
    if (std::isnan(actual[at]) && std::isnan(expected[at])) continue;
    if (std::memcmp(&actual[at], &expected[at], sizeof(double)) != 0) {
      return testing::AssertionFailure() << "at " << at << ": " << actual[at] << " instead of "
                                         << expected[at] << " (" << actual.size() << " values)";
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace zor::test
