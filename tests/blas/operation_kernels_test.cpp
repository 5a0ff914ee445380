// The operation kernels of SYMM, SYRK, SYR2K, GEMMT and TRMM through the kernel-by-operation
// entry, against a plain reference, with NaN wherever an operation must not read.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/blas/level3_support.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace blas;

// A NaN survives the sums and products it enters, so a single forbidden read shows up in the
// result.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Parameters that an operation does not have are passed as null. Neither side_code nor uplo_code
// is set here, so a test that depends on a code has to fill it in itself.
BlasLevel3Op record(std::int32_t operation, const char* side, const char* uplo, const char* trans,
                    const char* transb, const char* diag, double alpha, double beta) {
  BlasLevel3Op op{};
  op.side = side;
  op.uplo = uplo;
  op.diag = diag;
  op.transa = trans;
  op.transb = transb;
  op.alpha = alpha;
  op.beta = beta;
  op.operation = operation;
  return op;
}

// The operand points into the storage of `x`, so the matrix must outlive it and its values must
// not be reallocated meanwhile. The sizes are given separately because the tests pass those of the
// operation, which differ from the stored shape when the matrix is transposed.
BlasLevel3Operand operand(Matrix& x, int rows, int columns) {
  return plain_operand(x.values.data(), rows, columns, x.ld);
}

// The diagonal belongs to both triangles.
bool in_triangle(bool upper, int i, int j) { return upper ? i <= j : i >= j; }

// Writes `value` over the triangle that is not `upper`'s (strictly off the diagonal).
void fill_other_triangle(Matrix& x, bool upper, double value) {
  for (int j = 0; j < x.columns; ++j) {
    for (int i = 0; i < x.rows; ++i) {
      if (i != j && !in_triangle(upper, i, j)) x(i, j) = value;
    }
  }
}

// A triangular matrix whose other triangle, and whose diagonal when it is a unit one, hold NaN:
// what a triangular product must not read.
Matrix guarded_triangle(int order, int ld, bool upper, bool unit, unsigned seed) {
  Matrix a(order, order, ld, seed);
  fill_other_triangle(a, upper, nan);
  if (unit) {
    for (int p = 0; p < order; ++p) a(p, p) = nan;
  }
  return a;
}

// alpha op(A) B from the left or alpha B op(A) from the right, m x n at b.rows apart, in long
// double: the other triangle of A counts as zeros and a unit diagonal as ones.
std::vector<long double> trmm_model(const Matrix& a, const Matrix& b, int m, int n, bool left,
                                    bool upper, bool transposed, bool unit, double alpha) {
  const int order = left ? m : n;
  // Takes indices of op(A). A transpose swaps them first, so the triangle test below is made on
  // the stored position and `upper` keeps meaning the stored triangle.
  const auto tri = [&](int i, int j) -> long double {
    if (transposed) std::swap(i, j);
    // Returns before a(i, i) is touched: guarded_triangle puts NaN on a unit diagonal, and the
    // model must not pick it up either.
    if (i == j) return unit ? 1.0L : a(i, i);
    return in_triangle(upper, i, j) ? a(i, j) : 0.0L;
  };
  // Columns lie b.rows apart, not m, because expect_result indexes by the rows of the matrix it
  // checks. With m = 0 and one row of storage the single row stays zero and is not compared.
  std::vector<long double> expected(static_cast<std::size_t>(b.rows) * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      long double sum = 0;
      for (int p = 0; p < order; ++p) sum += left ? tri(i, p) * b(p, j) : b(i, p) * tri(p, j);
      expected[i + static_cast<std::size_t>(j) * b.rows] = alpha * sum;
    }
  }
  return expected;
}

// Unlike ==, this tells -0 from +0 and lets a NaN match itself, which the NaN-filled triangles
// need when they are checked for being untouched.
bool same_bits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// Compares C with the expected values where `wanted`, and with its old bits elsewhere.
template <class Wanted>
void expect_result(const Matrix& c, const Matrix& old, const std::vector<long double>& expected,
                   Wanted wanted, double tolerance, const std::string& what) {
  // Walks rows x columns of the matrix. `expected` has c.rows values per column, whatever the
  // leading dimension of `c`, so callers must build it with that stride.
  for (int j = 0; j < c.columns; ++j) {
    for (int i = 0; i < c.rows; ++i) {
      if (wanted(i, j)) {
        // Where `wanted` is false the expected value is not looked at, so a reference may hold NaN
        // there.
        const long double e = expected[i + static_cast<std::size_t>(j) * c.rows];
        EXPECT_NEAR(c(i, j), static_cast<double>(e), tolerance) << what << " at " << i << ", " << j;
      } else {
        EXPECT_TRUE(same_bits(c(i, j), old(i, j))) << what << " touched " << i << ", " << j;
      }
    }
  }
}

struct TriangleCase {
  std::int32_t operation;  // SYRK, SYR2K, GEMMT or a half of a rank-2k update
  const char* uplo;
  const char* trans;
  const char* transb;  // GEMMT only
  // n is the order of C and k the depth of the sum. With k = 0 there is no product and only the
  // scaling by beta is left.
  int n, k;
  double beta;
};

// SYRK, SYR2K and GEMMT, and the two halves of a rank-2k update, on one triangle of C.
TEST(Level3OperationKernels, TriangleUpdatesMatchTheReference) {
  ZOR_NEEDS_LEVEL3(framework);
  std::vector<TriangleCase> cases;
  for (const int n : {1, 2, 3, 6, 9, 18}) {
    for (const int k : {0, 1, 3, 4, 7, 15, 16, 17, 31, 32, 33, 50}) {
      // Keeps the run short: orders 9 and 18 skip the depths 16, 32 and 50, which are left to the
      // orders up to 6. Depths 0 and 4 stay for all orders.
      if ((n > 6) && (k % 2 == 0) && k > 4) continue;
      // Spreads the three kinds of beta over the sizes instead of multiplying the cases: n = 2, k
      // = 1 gives 0; n = 1, k = 0 gives 1; n = 1, k = 1 gives -0.75.
      const double beta = (n + k) % 3 == 0 ? 0.0 : (n + k) % 3 == 1 ? 1.0 : -0.75;
      // One letter of each pair is in lower case, so both spellings go through the entry.
      for (const char* uplo : {"U", "l"}) {
        for (const char* trans : {"N", "t"}) {
          cases.push_back({operation_syrk, uplo, trans, nullptr, n, k, beta});
          cases.push_back({operation_syr2k, uplo, trans, nullptr, n, k, beta});
          cases.push_back({operation_rank2k_first, uplo, trans, nullptr, n, k, beta});
          cases.push_back({operation_rank2k_second, uplo, trans, nullptr, n, k, beta});
          // Only GEMMT has a second trans letter, so each n, k, uplo and trans gives six cases:
          // four with a null transb and two of GEMMT.
          for (const char* transb : {"N", "T"}) {
            cases.push_back({operation_gemmt, uplo, trans, transb, n, k, beta});
          }
        }
      }
    }
  }
  unsigned seed = 100;
  for (const TriangleCase& t : cases) {
    // Comparing with the capital alone is enough because the lists above spell upper as "U" and no
    // transpose as "N".
    const bool upper = *t.uplo == 'U';
    const bool ta = *t.trans != 'N';
    const bool tb = t.transb && *t.transb != 'N';
    // A depth of zero still gets one row or column of storage, while the operand below is told the
    // true k.
    const int depth = std::max(t.k, 1);
    // A and B as stored: n x k when read as stored, k x n transposed.
    Matrix a(ta ? depth : t.n, ta ? t.n : depth, (ta ? depth : t.n) + 2, ++seed);
    Matrix b(tb ? t.n : depth, tb ? depth : t.n, (tb ? t.n : depth) + 1, ++seed);
    // Outside GEMMT, B is stored in the shape of A and follows A's trans letter, so the matrix
    // built above for GEMMT is replaced.
    if (t.operation != operation_gemmt) b = Matrix(a.rows, a.columns, a.ld, ++seed);
    Matrix c(t.n, t.n, t.n + 3, ++seed);
    fill_other_triangle(c, upper, nan);
    // A zero beta must overwrite C without reading it. The NaN diagonal would survive a plain
    // multiplication, since 0 times NaN is NaN.
    if (t.beta == 0.0) {
      for (int j = 0; j < t.n; ++j) c(j, j) = nan;
    }
    const Matrix old = c;
    const double alpha = 1.25;
    const auto op_a = [&](int i, int l) -> long double { return ta ? a(l, i) : a(i, l); };
    // B as the rank-2k operations read it, with the trans letter of A; op_b below is B as GEMMT
    // reads it, with a letter of its own.
    const auto other = [&](int i, int l) -> long double { return ta ? b(l, i) : b(i, l); };
    const auto op_b = [&](int l, int j) -> long double { return tb ? b(j, l) : b(l, j); };
    // The whole square is computed for simplicity. Outside the triangle the values may be NaN
    // through the scaled C, but expect_result passes over them.
    std::vector<long double> expected(static_cast<std::size_t>(t.n) * t.n);
    for (int j = 0; j < t.n; ++j) {
      for (int i = 0; i < t.n; ++i) {
        long double sum = 0;
        for (int l = 0; l < t.k; ++l) {
          // The two halves add up to SYR2K: the first sums op(A) times the transpose of op(B), the
          // second the same with A and B exchanged. On one triangle they differ, so each needs its
          // own reference.
          switch (t.operation) {
            case operation_syrk: sum += op_a(i, l) * op_a(j, l); break;
            case operation_syr2k: sum += op_a(i, l) * other(j, l) + other(i, l) * op_a(j, l); break;
            case operation_rank2k_first: sum += op_a(i, l) * other(j, l); break;
            case operation_rank2k_second: sum += other(i, l) * op_a(j, l); break;
            default: sum += op_a(i, l) * op_b(l, j); break;
          }
        }
        // C has not been through the kernel yet, so c(i, j) is still the old value. The zero case
        // is kept apart because multiplying would bring in the NaN from the diagonal.
        const long double scaled =
            t.beta == 0.0 ? 0.0L : t.beta * static_cast<long double>(c(i, j));
        expected[i + static_cast<std::size_t>(j) * t.n] = alpha * sum + scaled;
      }
    }
    const BlasLevel3Op op =
        record(t.operation, nullptr, t.uplo, t.trans, t.transb, nullptr, alpha, t.beta);
    // The sizes are those of the factors in the product, n x k and k x n, whichever way A and B
    // are stored; the trans letters in the record tell the kernel how to read them.
    const BlasLevel3Operand a_operand = operand(a, t.n, t.k);
    const BlasLevel3Operand b_operand = operand(b, t.k, t.n);
    const BlasLevel3Operand c_operand = operand(c, t.n, t.n);
    framework->kernel_by_op(op, a_operand, b_operand, &c_operand);
    // The tolerance grows with the number of products summed, and the added one keeps it above
    // zero when k is 0. For k = 50 it is 5.1e-12.
    expect_result(
        c, old, expected, [&](int i, int j) { return in_triangle(upper, i, j); }, 1e-13 * (t.k + 1),
        "operation " + std::to_string(t.operation) + " " + t.uplo + t.trans +
            (t.transb ? t.transb : "") + " n " + std::to_string(t.n) + " k " + std::to_string(t.k));
  }
}

// A symmetric A of the given order from its `upper` triangle, NaN in the other.
Matrix symmetric_source(int order, bool upper, unsigned seed) {
  Matrix a(order, order, order + 1, seed);
  fill_other_triangle(a, upper, nan);
  return a;
}

TEST(Level3OperationKernels, SymmetricProductsMatchTheReference) {
  ZOR_NEEDS_LEVEL3(framework);
  unsigned seed = 300;
  for (const char* side : {"L", "r"}) {
    // The case of the letters is mixed the other way round from the triangle test, with a small u
    // and a capital L.
    for (const char* uplo : {"u", "L"}) {
      for (const int m : {1, 2, 3, 4, 5, 6, 17, 33, 40}) {
        for (const int n : {1, 3, 18}) {
          for (const double beta : {0.0, 1.0, 0.5}) {
            const bool left = *side == 'L';
            const bool upper = *uplo == 'u';
            const int order = left ? m : n;
            const Matrix a = symmetric_source(order, upper, ++seed);
            Matrix b(m, n, m + 2, ++seed);
            Matrix c(m, n, m + 1, ++seed);
            // With a zero beta one NaN in C is enough to catch a kernel that multiplies instead of
            // overwriting.
            if (beta == 0.0) c(0, 0) = nan;
            const Matrix old = c;
            // Reflects an index pair that falls in the triangle not stored. For upper storage
            // sym(4, 1) reads a(1, 4), so the NaN at a(4, 1) never enters the reference.
            const auto sym = [&](int i, int j) -> long double {
              return (upper ? i <= j : i >= j) ? a(i, j) : a(j, i);
            };
            // Computed before the kernel runs, while `c` still holds its old values.
            std::vector<long double> expected(static_cast<std::size_t>(m) * n);
            for (int j = 0; j < n; ++j) {
              for (int i = 0; i < m; ++i) {
                long double sum = 0;
                for (int p = 0; p < order; ++p) {
                  sum += left ? sym(i, p) * b(p, j) : b(i, p) * sym(p, j);
                }
                expected[i + static_cast<std::size_t>(j) * m] =
                    -1.5 * sum + (beta == 0.0 ? 0.0L : beta * static_cast<long double>(c(i, j)));
              }
            }
            // `operand` takes a matrix that can be written to, and `a` is const, so the kernel
            // gets a copy.
            Matrix a_copy = a;
            const BlasLevel3Op op =
                record(operation_symm, side, uplo, nullptr, nullptr, nullptr, -1.5, beta);
            const BlasLevel3Operand c_operand = operand(c, m, n);
            framework->kernel_by_op(op, operand(a_copy, order, order), operand(b, m, n),
                                    &c_operand);
            expect_result(
                c, old, expected, [](int, int) { return true; }, 1e-13 * order,
                std::string("SYMM ") + side + uplo + " m " + std::to_string(m) + " n " +
                    std::to_string(n) + " beta " + std::to_string(beta));
          }
        }
      }
    }
  }
}

TEST(Level3OperationKernels, TriangularProductsMatchTheReference) {
  ZOR_NEEDS_LEVEL3(framework);
  unsigned seed = 500;
  for (const char* side : {"L", "r"}) {
    for (const char* uplo : {"U", "l"}) {
      for (const char* trans : {"N", "T"}) {
        for (const char* diag : {"N", "U"}) {
          // m = 0 is an empty product: nothing of B may change, whichever side A is on.
          for (const int m : {0, 1, 2, 5, 16, 17, 33, 40}) {
            for (const int n : {1, 4, 19}) {
              const bool left = *side == 'L';
              const bool upper = *uplo == 'U';
              const bool unit = *diag == 'U';
              const int order = left ? m : n;
              // On the left with m = 0 the triangle has order 0, but one element is still stored
              // so that there is an address to pass.
              const int size = std::max(order, 1);
              Matrix a = guarded_triangle(size, size + 2, upper, unit, ++seed);
              Matrix b(std::max(m, 1), n, std::max(m, 1) + 1, ++seed);
              const Matrix old = b;
              // The product overwrites B, so the model works from the copy taken before the call.
              const std::vector<long double> expected =
                  trmm_model(a, old, m, n, left, upper, *trans == 'T', unit, 0.75);
              const BlasLevel3Op op =
                  record(operation_trmm, side, uplo, trans, nullptr, diag, 0.75, 1.0);
              // TRMM has no C: the third operand is null and the result lands in `b`.
              framework->kernel_by_op(op, operand(a, order, order), operand(b, m, n), nullptr);
              // For m = 0 the test i < m holds nowhere, and the one stored row of B must then keep
              // its bits.
              expect_result(
                  b, old, expected, [&](int i, int) { return i < m; }, 1e-13 * (order + 1),
                  std::string("TRMM ") + side + uplo + trans + diag + " m " + std::to_string(m) +
                      " n " + std::to_string(n));
            }
          }
        }
      }
    }
  }
}

// Without alpha nothing but C is read; a zero beta never reads C; the trans letters of GEMMT are
// checked only once there is a product to form.
TEST(Level3OperationKernels, ZeroScalarsAndUnknownLettersReadNothing) {
  ZOR_NEEDS_LEVEL3(framework);
  const int n = 5;
  // All operands are NaN, so reading any of them spoils the zeros expected below.
  Matrix nans(n, n, n, 1);
  for (double& v : nans.values) v = nan;
  for (const std::int32_t operation :
       {operation_syrk, operation_syr2k, operation_gemmt, operation_symm}) {
    Matrix c = nans;
    // The letter Q is no valid trans. With alpha at 0 no product is formed, and the call must
    // still clear C instead of rejecting the letter.
    const BlasLevel3Op op = record(operation, "L", "U", "Q", "Q", nullptr, 0.0, 0.0);
    const BlasLevel3Operand c_operand = operand(c, n, n);
    framework->kernel_by_op(op, operand(nans, n, n), operand(nans, n, n), &c_operand);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        // SYMM writes all of C. The other three write the upper triangle only, so below the
        // diagonal the NaN has to remain.
        if (operation == operation_symm || i <= j) {
          // The zeros are compared by bits, so a -0 would fail.
          EXPECT_TRUE(same_bits(c(i, j), 0.0)) << operation << " at " << i << ", " << j;
        } else {
          EXPECT_TRUE(std::isnan(c(i, j)));
        }
      }
    }
  }
  Matrix b = nans;
  // With a zero alpha TRMM has to store zeros in B rather than scale it, as 0 times NaN would stay
  // NaN.
  framework->kernel_by_op(record(operation_trmm, "L", "U", "N", nullptr, "N", 0.0, 1.0),
                          operand(nans, n, n), operand(b, n, n), nullptr);
  for (const double v : b.values) EXPECT_TRUE(same_bits(v, 0.0));

  // An unknown trans letter leaves the triangle of GEMMT as it was.
  Matrix a(n, n, n, 2);
  Matrix c(n, n, n, 3);
  const Matrix old = c;
  const BlasLevel3Operand c_operand = operand(c, n, n);
  // Here alpha is 1, so the letters count, and C is one that this entry does not take for GEMMT.
  // The zero beta sharpens the check: scaling before the letter is looked at would clear the
  // triangle.
  framework->kernel_by_op(record(operation_gemmt, nullptr, "U", "N", "C", nullptr, 1.0, 0.0),
                          operand(a, n, n), operand(a, n, n), &c_operand);
  EXPECT_EQ(c.values, old.values);
}

// The products of a zero element of B are skipped on side left as stored, so the infinity in A
// stays out of the result; side right applies every element of A.
TEST(Level3OperationKernels, TrmmSkipsZeroElementsOfBOnlyOnTheLeft) {
  ZOR_NEEDS_LEVEL3(framework);
  const int n = 3;
  Matrix a(n, n, n, 4);
  // A(0, 2) enters row 0 of the result times B(2, j). In column 0 that factor is the zero set
  // below, and infinity times zero would give NaN unless the product is skipped.
  a(0, 2) = std::numeric_limits<double>::infinity();
  Matrix b(n, n, n, 5);
  b(2, 0) = 0.0;
  framework->kernel_by_op(record(operation_trmm, "L", "U", "N", nullptr, "N", 1.0, 1.0),
                          operand(a, n, n), operand(b, n, n), nullptr);
  EXPECT_TRUE(std::isfinite(b(0, 0)));
  // Column 1 has a nonzero B(2, 1), so here the infinity must come through. This shows that the
  // finite result above is due to the skipped zero and not to A(0, 2) being ignored.
  EXPECT_TRUE(std::isinf(b(0, 1)));

  Matrix c(n, n, n, 6);
  c(0, 0) = std::numeric_limits<double>::infinity();
  Matrix zero(n, n, n, 7);
  for (double& v : zero.values) v = 0.0;
  // Column 2 of A is 0, 0, 1. C(0, 2) is then the infinity times 0, plus C(0, 1) times 0, plus the
  // old C(0, 2), and the first term makes it NaN.
  zero(2, 2) = 1.0;
  framework->kernel_by_op(record(operation_trmm, "R", "U", "N", nullptr, "N", 1.0, 1.0),
                          operand(zero, n, n), operand(c, n, n), nullptr);
  EXPECT_TRUE(std::isnan(c(0, 2)));  // infinity times the zero A(0, 2)
}

// The lane order of a transposed dot product: x0 + x1 + x2 with x0 = 1, x1 = 2^-53, x2 = -1 is
// (x0 + x2) + x1 in eight lanes and ((0 + x0) + x1) + x2 in four.
TEST(Level3OperationKernels, DotProductsKeepTheVariantsLaneOrder) {
  ZOR_NEEDS_LEVEL3(framework);
  Matrix a(3, 1, 3, 8);
  Matrix b(3, 1, 3, 9);
  // 1 + 2^-53 lies halfway between two doubles and rounds to the even one, 1. Adding the small
  // term before the -1 therefore loses it and gives 0, while cancelling 1 and -1 first leaves
  // 2^-53.
  const double small = std::ldexp(1.0, -53);
  // Replaces the random values, before the operands below take the address of the storage.
  a.values = {1.0, small, -1.0};
  b.values = {1.0, 1.0, 1.0};
  Matrix c(1, 1, 1, 10);
  // C starts at zero and beta is 1, so the result is the bare sum and shows the order of its
  // additions.
  c(0, 0) = 0.0;
  const BlasLevel3Operand c_operand = operand(c, 1, 1);
  framework->kernel_by_op(record(operation_gemmt, nullptr, "U", "T", "N", nullptr, 1.0, 1.0),
                          operand(a, 1, 3), operand(b, 3, 1), &c_operand);
  EXPECT_EQ(c(0, 0), framework->variant == Variant::v1 ? small : 0.0);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

using namespace blas;

// A block of the symmetric matrix packs to what the general copy gives for the full matrix, from
// either stored triangle, wherever the block lies against the diagonal.
TEST(Level3SymmCopies, PackTheFullMatrixFromOneTriangle) {
  ZOR_NEEDS_LEVEL3(framework);
  const int order = 40;
  Matrix full(order, order, order + 1, 31);
  for (int j = 0; j < order; ++j) {
    // Mirrors the upper triangle into the lower, so the matrix is symmetric to the bit and both
    // stored triangles describe the same one.
    for (int i = 0; i < j; ++i) full(j, i) = full(i, j);
  }
  struct Block {
    // p0 and panels run across the panels, q0 and depth along them. For A these are rows and
    // columns, for B columns and rows.
    int p0, q0, panels, depth;
  };
  // The blocks start on the diagonal, cross it, or lie wholly to one side of it: {20, 0, 19, 7}
  // covers 20 to 38 against 0 to 6. Each ends within the order of 40, and {11, 9, 29, 31} reaches
  // it exactly in both directions.
  const Block blocks[] = {{0, 0, 8, 8},    {0, 0, 7, 16},  {0, 0, 13, 13}, {3, 0, 25, 9},
                          {0, 5, 17, 30},  {20, 0, 19, 7}, {0, 30, 9, 10}, {30, 0, 10, 5},
                          {11, 9, 29, 31}, {2, 3, 1, 1}};
  for (const bool a_side : {true, false}) {
    for (const bool upper : {true, false}) {
      Matrix stored = full;
      for (int j = 0; j < order; ++j) {
        for (int i = 0; i < order; ++i) {
          if (i != j && !in_triangle(upper, i, j)) stored(i, j) = nan;
        }
      }
      // In the member names the first letter is the operand being packed and the second the stored
      // triangle: a for upper, b for lower.
      BlasCopy* const copy = a_side ? (upper ? framework->symm_copy_a_a : framework->symm_copy_a_b)
                                    : (upper ? framework->symm_copy_b_a : framework->symm_copy_b_b);
      // The general copy for A reads its operand as transposed. As the full matrix is symmetric,
      // this gives the same values as reading it untransposed.
      BlasCopy* const general = a_side ? framework->copy_a_t : framework->copy_b_n;
      const char* trans = a_side ? "T" : "N";
      const BlasLevel3Operand symmetric =
          operand_of(stored.values.data(), order, order, order + 1, trans);
      const BlasLevel3Operand whole =
          operand_of(full.values.data(), order, order, order + 1, trans);
      for (const Block& block : blocks) {
        // Turns the panel and depth sizes into rows and columns of the matrix: A's panels run over
        // its rows, B's over its columns.
        const int rows = a_side ? block.panels : block.depth;
        const int columns = a_side ? block.depth : block.panels;
        const int i0 = a_side ? block.p0 : block.q0;
        const int j0 = a_side ? block.q0 : block.p0;
        const std::size_t size = static_cast<std::size_t>(block.panels) * block.depth;
        // The two buffers start with different values, so a place that neither copy writes also
        // fails the comparison.
        std::vector<double> packed(size, -1.0), expected(size, -2.0);
        BlasLevel3PackArea area{};
        area.base = packed.data();
        // The last argument places the diagonal, which runs where panel index minus depth index
        // equals q0 - p0. For {0, 5, 17, 30} it is 5, so index 5 meets the diagonal at depth 0;
        // for {20, 0, 19, 7} it is -20 and the block never meets it.
        copy(view(symmetric, i0, j0, rows, columns), area, 0.5, block.q0 - block.p0);
        EXPECT_EQ(area.depth, block.depth);
        EXPECT_EQ(area.extent, block.panels);
        BlasLevel3PackArea reference{};
        reference.base = expected.data();
        // The reference reads the full matrix and needs no diagonal, hence the 0.
        general(view(whole, i0, j0, rows, columns), reference, 0.5, 0);
        for (std::size_t at = 0; at < size; ++at) {
          EXPECT_TRUE(same_bits(packed[at], expected[at]))
              << (a_side ? "A" : "B") << (upper ? " upper" : " lower") << " block at " << block.p0
              << ", " << block.q0 << " value " << at;
        }
      }
    }
  }
}

// The blocked SYMM through the table that the setup fills, with NaN in the triangle not stored.
TEST(Level3SymmCopies, TheBlockedProductMatchesTheReference) {
  ZOR_NEEDS_LEVEL3(framework);
  unsigned seed = 700;
  for (const char* side : {"L", "R"}) {
    for (const char* uplo : {"U", "L"}) {
      for (const int m : {9, 37}) {
        for (const int n : {5, 30}) {
          const bool left = *side == 'L';
          const bool upper = *uplo == 'U';
          const int order = left ? m : n;
          Matrix a = symmetric_source(order, upper, ++seed);
          Matrix b(m, n, m + 2, ++seed);
          Matrix c(m, n, m + 1, ++seed);
          const Matrix old = c;
          // Starts from a GEMM record and turns it into SYMM. Side and uplo are set both as
          // letters and as codes.
          BlasLevel3Op op = gemm_operation("N", "N", 1.5, 0.5);
          op.operation = operation_symm;
          op.side = side;
          op.side_code = side_code(side);
          op.uplo = uplo;
          op.uplo_code = uplo_code(uplo);
          BlasLevel3Operand a_operand = operand(a, order, order);
          // The stored triangle is marked on the operand as well as in the record.
          a_operand.flags |= upper ? operand_upper : operand_lower;
          BlasLevel3Operand b_operand = operand(b, m, n);
          BlasLevel3Operand c_operand = operand(c, m, n);
          BlasLevel3OpTable table{};
          // The order matters: params_init fills the parameters that setup_op reads, and setup_op
          // fills the table from which the driver is then called.
          framework->params_init(0, table.params);
          framework->setup_op(op, a_operand, b_operand, &c_operand, table.params, table);
          EXPECT_EQ(table.driver(op, a_operand, b_operand, &c_operand, nullptr, table), 0);
          const auto sym = [&](int i, int j) -> long double {
            return in_triangle(upper, i, j) ? a(i, j) : a(j, i);
          };
          std::vector<long double> expected(static_cast<std::size_t>(m) * n);
          for (int j = 0; j < n; ++j) {
            for (int i = 0; i < m; ++i) {
              long double sum = 0;
              for (int p = 0; p < order; ++p) {
                sum += left ? sym(i, p) * b(p, j) : b(i, p) * sym(p, j);
              }
              // The driver has already overwritten `c`, so the scaled term comes from `old`.
              expected[i + static_cast<std::size_t>(j) * m] = 1.5 * sum + 0.5L * old(i, j);
            }
          }
          expect_result(
              c, old, expected, [](int, int) { return true; }, 1e-13 * order,
              std::string("SYMM ") + side + uplo + " m " + std::to_string(m) + " n " +
                  std::to_string(n));
        }
      }
    }
  }
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

using namespace blas;

// Stands in for the allocator of a blocking. The buffer stays null whatever size is needed, which
// sends the code under test down its path without a buffer.
std::int32_t refuse_buffer(BlasLevel3Blocking& blocking) {
  blocking.work_buffer = nullptr;
  return 0;
}

struct UpdateCase {
  const char* uplo;
  const char* transa;
  const char* transb;
  int n, k;
  double beta;
  bool small_blocks;  // several depth, row and column blocks
};

// The triangle update of SYRK, SYR2K and GEMMT, through the table that the setup fills, against
// the plain product on the triangle; the other triangle holds NaN and keeps its bits.
TEST(Level3TriangleUpdate, MatchesTheReferenceOnOneTriangle) {
  ZOR_NEEDS_LEVEL3(framework);
  std::vector<UpdateCase> cases;
  for (const char* uplo : {"U", "L"}) {
    for (const char* transa : {"N", "T"}) {
      for (const char* transb : {"N", "T"}) {
        for (const int n : {1, 7, 13, 30, 61}) {
          // Odd orders get a depth of 37 and even ones 5, so of the two orders run with small
          // blocks, 61 goes beyond the depth block of 16 and 30 stays within it.
          const int k = n % 2 ? 37 : 5;
          for (const double beta : {0.0, 1.0, 2.5}) {
            cases.push_back({uplo, transa, transb, n, k, beta, n > 20});
          }
        }
      }
    }
  }
  unsigned seed = 900;
  for (const UpdateCase& t : cases) {
    const bool upper = *t.uplo == 'U';
    const bool ta = *t.transa == 'T', tb = *t.transb == 'T';
    // A is stored k x n when transposed and n x k otherwise, and B the other way round. The
    // operands below give the untransposed sizes of the product together with the letter.
    Matrix a(ta ? t.k : t.n, ta ? t.n : t.k, (ta ? t.k : t.n) + 1, ++seed);
    Matrix b(tb ? t.n : t.k, tb ? t.k : t.n, (tb ? t.n : t.k) + 2, ++seed);
    Matrix c(t.n, t.n, t.n + 3, ++seed);
    fill_other_triangle(c, upper, nan);
    // The first diagonal element lies in both triangles, so it guards a zero beta for either uplo.
    if (t.beta == 0.0) c(0, 0) = nan;
    const Matrix old = c;
    BlasLevel3Op op = gemm_operation(t.transa, t.transb, -0.5, t.beta);
    op.operation = operation_gemmt;
    op.uplo = t.uplo;
    op.uplo_code = uplo_code(t.uplo);
    BlasLevel3Operand a_operand = operand_of(a.values.data(), t.n, t.k, a.ld, t.transa);
    BlasLevel3Operand b_operand = operand_of(b.values.data(), t.k, t.n, b.ld, t.transb);
    BlasLevel3Operand c_operand = operand(c, t.n, t.n);
    c_operand.flags |= upper ? operand_upper : operand_lower;
    BlasLevel3OpTable table{};
    framework->params_init(0, table.params);
    framework->setup_op(op, a_operand, b_operand, &c_operand, table.params, table);
    BlasLevel3Blocking blocking;
    // Comes before the block sizes are changed, since it fills the whole blocking from the
    // operands and parameters.
    framework->blocking_init(a_operand, b_operand, table.params, blocking);
    if (t.small_blocks) {
      blocking.block_k = 16;
      // The row and column blocks are whole multiples of the kernel's mr and nr, so only the last
      // block of each can end in a partial panel.
      blocking.block_m = 2 * framework->mr;
      blocking.block_n = 3 * framework->nr;
    }
    EXPECT_EQ(table.syrk_update(op, a_operand, b_operand, c_operand, 0, &blocking, table), 0);
    // The update gives back the buffer it took; the caller finds the pointer null again.
    EXPECT_EQ(blocking.work_buffer, nullptr);
    std::vector<long double> expected(static_cast<std::size_t>(t.n) * t.n);
    for (int j = 0; j < t.n; ++j) {
      for (int i = 0; i < t.n; ++i) {
        long double sum = 0;
        for (int l = 0; l < t.k; ++l) {
          sum += static_cast<long double>(ta ? a(l, i) : a(i, l)) * (tb ? b(j, l) : b(l, j));
        }
        // Taken from `old`, because the update has already changed `c`.
        expected[i + static_cast<std::size_t>(j) * t.n] =
            -0.5 * sum + (t.beta == 0.0 ? 0.0L : t.beta * static_cast<long double>(old(i, j)));
      }
    }
    expect_result(
        c, old, expected, [&](int i, int j) { return in_triangle(upper, i, j); }, 1e-13 * t.k,
        std::string("update ") + t.uplo + t.transa + t.transb + " n " + std::to_string(t.n) +
            " beta " + std::to_string(t.beta));
  }
}

// Without its buffer the update reports 2 after scaling the triangle, and leaves beta at 1.
TEST(Level3TriangleUpdate, WithoutItsBufferReturnsTwoWithTheTriangleScaled) {
  ZOR_NEEDS_LEVEL3(framework);
  const int n = 6, k = 4;
  Matrix a(n, k, n, 41);
  Matrix c(n, n, n, 42);
  const Matrix old = c;
  for (const double beta : {3.0, 0.0}) {
    c = old;
    BlasLevel3Op op = gemm_operation("N", "T", 1.0, beta);
    op.operation = operation_syrk;
    op.uplo_code = uplo_upper;
    // SYRK is run as A times its transpose: both operands share one storage, read as stored for
    // the first and transposed for the second.
    BlasLevel3Operand a_operand = operand_of(a.values.data(), n, k, n, "N");
    BlasLevel3Operand b_operand = operand_of(a.values.data(), k, n, n, "T");
    BlasLevel3Operand c_operand = operand(c, n, n);
    c_operand.flags |= operand_upper;
    BlasLevel3OpTable table{};
    framework->params_init(0, table.params);
    framework->setup_op(op, a_operand, b_operand, &c_operand, table.params, table);
    BlasLevel3Blocking blocking;
    framework->blocking_init(a_operand, b_operand, table.params, blocking);
    // Set after blocking_init, which prepares the blocking, and before the update asks for its
    // buffer.
    blocking.allocate = refuse_buffer;
    EXPECT_EQ(table.syrk_update(op, a_operand, b_operand, c_operand, 0, &blocking, table), 2);
    // A beta of 3 has already been applied when the update gives up, so it is left at 1 and a
    // caller that goes on with the same record does not scale twice. A zero beta stays zero.
    EXPECT_EQ(op.beta, beta == 0.0 ? 0.0 : 1.0);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        // With beta = 3 the upper triangle, diagonal included, is three times its old value. With
        // beta = 0 nothing is written, and C keeps its old bits throughout.
        const double want = beta != 0.0 && i <= j ? old(i, j) * beta : old(i, j);
        EXPECT_TRUE(same_bits(c(i, j), want)) << beta << " at " << i << ", " << j;
      }
    }
  }
}

// Kernel mode 4: the caller has packed alpha A for all rows and the whole depth, and the update
// only packs B; it gives the bits of the update that packs A itself, and without the caller's
// buffer it reports 2 with the triangle scaled and beta left at 1.
TEST(Level3TriangleUpdate, PackedAFormUsesTheCallersPackedRows) {
  ZOR_NEEDS_LEVEL3(framework);
  const int k = 37;
  unsigned seed = 950;
  for (const char* uplo : {"U", "L"}) {
    for (const char* transa : {"N", "T"}) {
      for (const int n : {7, 30}) {
        for (const double beta : {0.0, 2.5}) {
          SCOPED_TRACE(testing::Message() << uplo << transa << " n " << n << " beta " << beta);
          const bool upper = *uplo == 'U';
          const bool ta = *transa == 'T';
          Matrix a(ta ? k : n, ta ? n : k, (ta ? k : n) + 1, ++seed);
          Matrix b(k, n, k + 2, ++seed);
          Matrix c(n, n, n + 3, ++seed);
          fill_other_triangle(c, upper, nan);
          const Matrix old = c;
          // Each run starts by restoring C and returns a copy of its values, so the runs do not
          // depend on one another or on the order in which they are made.
          const auto run = [&](std::int32_t request, bool packed, bool buffer) {
            c = old;
            BlasLevel3Op op = gemm_operation(transa, "N", -0.5, beta);
            op.operation = operation_gemmt;
            op.uplo = uplo;
            op.uplo_code = uplo_code(uplo);
            BlasLevel3Operand a_operand = operand_of(a.values.data(), n, k, a.ld, transa);
            BlasLevel3Operand b_operand = operand_of(b.values.data(), k, n, b.ld, "N");
            BlasLevel3Operand c_operand = operand(c, n, n);
            c_operand.flags |= upper ? operand_upper : operand_lower;
            BlasLevel3OpTable table{};
            framework->params_init(request, table.params);
            framework->setup_op(op, a_operand, b_operand, &c_operand, table.params, table);
            // Checks that the request passed to params_init reached the table: 1 selects the form
            // with A packed by the caller, 0 the one that packs for itself.
            EXPECT_EQ(table.syrk_update,
                      packed ? framework->syrk_update_mode4 : framework->syrk_update);
            BlasLevel3Blocking blocking;
            framework->blocking_init(a_operand, b_operand, table.params, blocking);
            if (packed && buffer) {
              // The layout must be chosen before the allocation, so that the buffer has room for
              // both A and B.
              blocking.layout = layout_a_and_b;
              blocking.allocate(blocking);
              // Packs all n rows and the whole depth in one block and folds alpha into A. The
              // offset is 0 as A is a general matrix here.
              table.copy_a(view(a_operand, 0, 0, n, k), blocking.a_area, op.alpha, 0);
            }
            const std::int32_t status =
                table.syrk_update(op, a_operand, b_operand, c_operand, 0, &blocking, table);
            if (packed) {
              EXPECT_EQ(status, buffer ? 0 : 2);
              // After a complete update the record still holds the original beta. Only the refused
              // run with a nonzero beta, where C has been scaled and nothing added, leaves 1.
              EXPECT_EQ(op.beta, beta == 0.0 || buffer ? beta : 1.0);
              // In this form the buffer belongs to the caller, who releases it. This is also
              // reached in the refused run, where nothing was allocated.
              blocking.release(blocking);
            }
            return c.values;
          };
          // The triangle not updated holds NaN, so a plain == between the two vectors could not
          // succeed.
          EXPECT_TRUE(same_values(run(1, true, true), run(0, false, true)));
          const std::vector<double> refused = run(1, true, false);
          for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
              const double was = old(i, j);
              // The refused run must have scaled the wanted triangle and nothing else. For a zero
              // beta even that is left undone, and C is as before.
              const double want = beta != 0.0 && in_triangle(upper, i, j) ? was * beta : was;
              EXPECT_TRUE(same_bits(refused[i + std::size_t(j) * c.ld], want)) << i << ", " << j;
            }
          }
        }
      }
    }
  }
}

// Without a work buffer the SYMM driver computes the whole product with the SYMM kernel, bit for
// bit as that kernel does.
TEST(Level3SymmCopies, WithoutABufferTheDriverUsesTheOperationKernel) {
  ZOR_NEEDS_LEVEL3(framework);
  for (const char* side : {"L", "R"}) {
    const int m = 11, n = 7;
    const bool left = *side == 'L';
    const int order = left ? m : n;
    // Only the lower triangle is stored, on both sides; the upper one holds NaN.
    Matrix a = symmetric_source(order, false, 51);
    Matrix b(m, n, m, 52);
    Matrix c(m, n, m, 53);
    // A second copy of the same C, for the direct call of the kernel.
    Matrix direct = c;
    BlasLevel3Op op = gemm_operation("N", "N", 2.0, -1.0);
    op.operation = operation_symm;
    op.side = side;
    op.side_code = side_code(side);
    op.uplo = "L";
    op.uplo_code = uplo_lower;
    BlasLevel3Operand a_operand = operand(a, order, order);
    a_operand.flags |= operand_lower;
    BlasLevel3Operand b_operand = operand(b, m, n);
    BlasLevel3Operand c_operand = operand(c, m, n);
    BlasLevel3OpTable table{};
    framework->params_init(0, table.params);
    framework->setup_op(op, a_operand, b_operand, &c_operand, table.params, table);
    BlasLevel3Blocking blocking;
    framework->blocking_init(a_operand, b_operand, table.params, blocking);
    blocking.allocate = refuse_buffer;
    // The driver takes `op` by a reference it may write through, so the record for the direct call
    // is saved first, with alpha and beta still untouched.
    const BlasLevel3Op kernel_op = op;
    // The driver returns 0 even without a buffer, unlike the triangle update, which reports 2 and
    // leaves the product to its caller.
    EXPECT_EQ(table.driver(op, a_operand, b_operand, &c_operand, &blocking, table), 0);
    const BlasLevel3Operand direct_c = operand(direct, m, n);
    framework->kernel_by_op(kernel_op, operand(a, order, order), operand(b, m, n), &direct_c);
    EXPECT_EQ(c.values, direct.values) << side;
  }
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

using namespace blas;

// B := alpha op(A) B or alpha B op(A) through the table that the setup fills for TRMM.
Matrix blocked_trmm(const Level3& framework, const char* side, const char* uplo, const char* trans,
                    const char* diag, Matrix& a, const Matrix& b, double alpha, int small_blocks,
                    bool refuse) {
  // The driver works in place, so `b` is copied and the caller can use it again for the next
  // blocking.
  Matrix result = b;
  // A is square, with the order of B's rows on the left and of its columns on the right.
  const int order = *side == 'L' ? b.rows : b.columns;
  // TRSM has the same side, uplo, trans and diag, so its record is taken over and only the
  // operation is changed.
  BlasLevel3Op op = trsm_operation(side, uplo, trans, diag, alpha);
  op.operation = operation_trmm;
  BlasLevel3Operand a_operand = operand_of(a.values.data(), order, order, a.ld, trans);
  a_operand.flags |= (*uplo == 'U' ? operand_upper : operand_lower) |
                     (*diag == 'U' ? operand_unit : operand_non_unit);
  BlasLevel3Operand b_operand = operand(result, b.rows, b.columns);
  BlasLevel3OpTable table{};
  framework.params_init(0, table.params);
  framework.setup_op(op, a_operand, b_operand, nullptr, table.params, table);
  BlasLevel3Blocking blocking;
  framework.blocking_init(a_operand, b_operand, table.params, blocking);
  // 0 keeps the default block sizes. A positive value is the depth of a block counted in panels of
  // the triangle, which are mr wide on the left and nr wide on the right.
  if (small_blocks) {
    const int step = *side == 'L' ? framework.mr : framework.nr;
    blocking.block_k = small_blocks * step;
    blocking.block_m = 2 * framework.mr;
    blocking.block_n = 3 * framework.nr;
  }
  if (refuse) blocking.allocate = refuse_buffer;
  // The blocking is handed over only if something in it was changed. Otherwise the driver gets
  // null and has to set up its own.
  EXPECT_EQ(table.driver(op, a_operand, b_operand, nullptr,
                         small_blocks || refuse ? &blocking : nullptr, table),
            0);
  // The blocked path uses alpha up and leaves 1 in the record. With a zero alpha, or when the
  // kernel took over for want of a buffer, the value stays as given.
  EXPECT_EQ(op.alpha, alpha == 0.0 || refuse ? alpha : 1.0);
  return result;
}

// The blocked left product against the plain one, with NaN in the triangle not stored and on a
// unit diagonal; without a buffer the driver gives the operation kernel's bits.
TEST(Level3Trmm, MatchesTheReferenceInEveryBlocking) {
  ZOR_NEEDS_LEVEL3(framework);
  unsigned seed = 1100;
  struct Options {
    const char* side;
    const char* uplo;
    const char* trans;
    const char* diag;
  };
  std::vector<Options> options;
  for (const char* side : {"L", "R"}) {
    for (const char* uplo : {"U", "L"}) {
      for (const char* trans : {"N", "T"}) {
        for (const char* diag : {"N", "U"}) options.push_back({side, uplo, trans, diag});
      }
    }
  }
  for (const Options& o : options) {
    for (const int m : {1, 5, 20, 37, 100}) {
      for (const int n : {1, 5, 13, 40, 200}) {
        // Leaves out just 37 x 200 and 100 x 200; 20 x 200 and 100 x 40 are exactly 4000 and still
        // run.
        if (m * n > 4000) continue;
        const bool left = *o.side == 'L', upper = *o.uplo == 'U', unit = *o.diag == 'U';
        const int order = left ? m : n;
        Matrix a = guarded_triangle(order, order + 1, upper, unit, ++seed);
        const Matrix b(m, n, m + 2, ++seed);
        const std::vector<long double> expected =
            trmm_model(a, b, m, n, left, upper, *o.trans == 'T', unit, -1.5);
        const std::string what = std::string("TRMM ") + o.side + o.uplo + o.trans + o.diag + " m " +
                                 std::to_string(m) + " n " + std::to_string(n);
        // Default blocks, then depth blocks of one panel and of three, so that the triangle is cut
        // at different places and each cut must give the same product.
        for (const int small : {0, 1, 3}) {
          const Matrix result =
              blocked_trmm(*framework, o.side, o.uplo, o.trans, o.diag, a, b, -1.5, small, false);
          expect_result(
              result, b, expected, [&](int i, int) { return i < m; }, 1e-13 * order,
              what + " blocks " + std::to_string(small));
        }
        // The reference without a buffer is the kernel's own result, compared value for value and
        // not within a tolerance.
        Matrix direct = b;
        framework->kernel_by_op(
            record(operation_trmm, o.side, o.uplo, o.trans, nullptr, o.diag, -1.5, 1.0),
            operand(a, order, order), operand(direct, m, n), nullptr);
        EXPECT_EQ(
            blocked_trmm(*framework, o.side, o.uplo, o.trans, o.diag, a, b, -1.5, 0, true).values,
            direct.values)
            << what;
      }
    }
  }
  Matrix a(4, 4, 4, 1);
  Matrix b(4, 3, 4, 2);
  // With alpha at 0 the result must be +0 everywhere although B is all NaN, so B has to be
  // overwritten and not scaled. On the right only the leading 3 x 3 part of A counts.
  for (double& v : b.values) v = nan;
  for (const char* side : {"L", "R"}) {
    for (const double v :
         blocked_trmm(*framework, side, "U", "N", "N", a, b, 0.0, 0, false).values) {
      EXPECT_TRUE(same_bits(v, 0.0));
    }
  }
}

// Where each row (A) or column (B) of a packed block starts, and its panel's width: panels of
// the full width, then powers of two for what is left.
struct PackedPlace {
  // `first` is where the panel begins, and `index` the place within one step of it. Step t of this
  // row or column is found at first + t * width + index.
  std::size_t first;
  int width, index;
};
// For extent 13, full 8 and depth 10 the panels are 8, 4 and 1 wide and start at 0, 80 and 120:
// after the first 8, five are left and the largest power of two in 5 is 4, which leaves 1.
std::vector<PackedPlace> packed_places(int extent, int full, int depth) {
  std::vector<PackedPlace> places;
  std::size_t start = 0;
  for (int done = 0; done < extent;) {
    int width = full;
    while (width > extent - done)
      width = width > full ? full : std::bit_floor(unsigned(extent - done));
    for (int x = 0; x < width; ++x) places.push_back({start, width, x});
    // A panel holds `width` values for each of its `depth` steps, and the next one follows without
    // a gap.
    start += static_cast<std::size_t>(width) * depth;
    done += width;
  }
  return places;
}

// The triangular block kernels against one fused chain from +0 per element over its steps of the
// triangle, on every panel height and width, with NaN at every packed step outside the triangle
// and in C, which the kernels must not read.
TEST(Level3Trmm, BlockKernelsSumEachElementAsOneChain) {
  ZOR_NEEDS_LEVEL3(framework);
  unsigned seed = 1300;
  for (const bool left : {true, false}) {
    for (const bool upper : {true, false}) {
      BlasLevel3Op op =
          record(operation_trmm, left ? "L" : "R", upper ? "U" : "L", "N", nullptr, "N", 1.0, 1.0);
      op.side_code = left ? side_left : side_right;
      // Null data will do, because this operand only describes the triangle to the setup. The
      // kernel is later given packed areas made by hand.
      BlasLevel3Operand triangle = plain_operand(nullptr, 8, 8, 8);
      triangle.flags = operand_as_stored | (upper ? operand_upper : operand_lower);
      BlasLevel3OpTable table{};
      framework->params_init(0, table.params);
      framework->setup_op(op, triangle, triangle, nullptr, table.params, table);
      for (const int m : {1, 3, 12, 13, 25, 31}) {
        for (const int n : {1, 2, 3, 7, 13}) {
          for (const int offset : {0, 5}) {
            for (const int extra : {0, 9}) {
              // The depth has `offset` steps before the triangle and `extra` steps after it, so a
              // kernel that starts or stops in the wrong place meets either NaN or missing terms.
              const int k = offset + (left ? m : n) + extra;
              const auto rows = packed_places(m, framework->mr, k);
              const auto columns = packed_places(n, framework->nr, k);
              std::vector<double> a = random_values<double>(std::size_t(m) * k, ++seed);
              std::vector<double> b = random_values<double>(std::size_t(n) * k, ++seed);
              // The steps of element (i, j) of the triangle's side.
              const auto range = [&](int x) {
                const int diagonal = offset + x;
                // Row i of an upper A and column j of a lower one on the right run from the
                // diagonal to the end; the other two cases run from the start through the
                // diagonal. With offset 5 and k = 17, x = 2 has its diagonal at 7 and takes steps
                // 7 to 16 or 0 to 7.
                return left == upper ? std::pair{diagonal, k} : std::pair{0, diagonal + 1};
              };
              // The triangle is packed as A on the left and as B on the right; the other operand
              // stays fully random.
              std::vector<double>& packed_triangle = left ? a : b;
              const auto& places = left ? rows : columns;
              for (int x = 0; x < (left ? m : n); ++x) {
                const auto [first, end] = range(x);
                for (int t = 0; t < k; ++t) {
                  if (t < first || t >= end) {
                    packed_triangle[places[x].first + std::size_t(t) * places[x].width +
                                    places[x].index] = nan;
                  }
                }
              }
              // A first term that underflows to -0: on AVX2 the later steps of the triangle add
              // 0 x 0 to the rows that they leave out, and turn it into +0.
              if (left && !upper) {
                // The product, -1e-400, is too small for a double and becomes -0. With offset 0,
                // row 0 has only this one step, so the sign of the zero is still there to be seen
                // in element (0, 0).
                a[rows[0].first] = -1e-200;
                b[columns[0].first] = 1e-200;
              }
              const int ldc = m + 2;
              // Two rows lie below each column of C, and all of it is NaN: inside the block this
              // shows a read of C, below it a write out of bounds.
              std::vector<double> c(std::size_t(ldc) * n, nan);
              BlasLevel3PackArea a_area{.base = a.data(), .depth = k, .extent = m};
              BlasLevel3PackArea b_area{.base = b.data(), .depth = k, .extent = n};
              table.triangular_kernel(1.0, a_area, b_area, 1.0, plain_operand(c.data(), m, n, ldc),
                                      offset);
              for (int j = 0; j < n; ++j) {
                for (int i = 0; i < ldc; ++i) {
                  const double got = c[i + std::size_t(j) * ldc];
                  if (i >= m) {
                    ASSERT_TRUE(std::isnan(got)) << "wrote row " << i;
                    continue;
                  }
                  const auto [first, end] = range(left ? i : j);
                  double sum = 0.0;
                  for (int t = first; t < end; ++t) {
                    // A fused step rounds once, so the reference must use fma in the same order to
                    // reach the same bits. A separate product and sum could differ in the last
                    // place.
                    sum = std::fma(
                        a[rows[i].first + std::size_t(t) * rows[i].width + rows[i].index],
                        b[columns[j].first + std::size_t(t) * columns[j].width + columns[j].index],
                        sum);
                  }
                  if (left && !upper && framework->variant == Variant::v2) {
                    // Each later row of the same panel adds one +0 to this one. That turns a -0
                    // into +0 and changes no other value; the last row of a panel gets no such
                    // step and keeps its -0.
                    for (int s = rows[i].index + 1; s < rows[i].width; ++s) sum += 0.0;
                  }
                  ASSERT_TRUE(same_bits(got, sum))
                      << (left ? "left" : "right") << (upper ? " upper" : " lower") << " m " << m
                      << " n " << n << " offset " << offset << " k " << k << " at " << i << ", "
                      << j << ": " << got << " instead of " << sum;
                }
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zor::test
