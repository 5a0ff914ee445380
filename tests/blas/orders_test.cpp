// The orders of summation that the kernels of the older variants fix, on the examples where they
// differ from a plain sum: each expected value is written out as the order says.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "blas/kernels/packed/record.h"
#include "blas/kernels/scheduled/sse2.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using blas::DgemmBForm;

// Values whose sums round differently in each order.
std::vector<double> values(std::size_t count, unsigned seed) {
  std::vector<double> v = random_values<double>(count, seed);
  for (std::size_t at = 0; at < count; ++at) v[at] *= 1 + at % 7 * 1e3;
  return v;
}

// The rows left over by the AVX kernels, B in place and plain: one to three rows in one panel.
TEST(Orders, AvxRowsLeftOverSumInBlocksOfSixteen) {
  if (!processor_runs(Variant::v3)) GTEST_SKIP() << "no AVX";
  const int k = 20, n = 1, ldb = k, ldc = 4;
  const std::vector<double> a = values(4 * k, 1), b = values(k, 2);
  const double zero = 0;
  const auto p = [&](int i, int l) { return a[4 * l + i] * b[l]; };
  for (const int m : {1, 2}) {
    double c[4] = {};
    blas::v3::zor_blas_dgemm_micro("N", "N", &m, &n, &k, nullptr, a.data(), nullptr, b.data(), &ldb,
                                   &zero, c, &ldc, DgemmBForm::in_place);
    double expected[2];
    if (m == 1) {
      double w[4];
      for (int t = 0; t < 4; ++t) w[t] = (p(0, t) + p(0, 4 + t)) + (p(0, 8 + t) + p(0, 12 + t));
      expected[0] =
          (((((w[0] + w[2]) + (w[1] + w[3])) + p(0, 16)) + p(0, 17)) + p(0, 18)) + p(0, 19);
    } else {
      for (int i = 0; i < 2; ++i) {
        double w[4];
        for (int t = 0; t < 4; ++t) {
          w[t] = i == 0 ? (p(0, t) + p(0, 8 + t)) + (p(0, 4 + t) + p(0, 12 + t))
                        : ((p(1, t) + p(1, 4 + t)) + p(1, 8 + t)) + p(1, 12 + t);
        }
        const double s = (w[0] + w[2]) + (w[1] + w[3]);
        // The second pass seeds its first lane with the sum so far.
        expected[i] = ((s + p(i, 16)) + p(i, 18)) + (p(i, 17) + p(i, 19));
      }
    }
    for (int i = 0; i < m; ++i) EXPECT_EQ(c[i], expected[i]) << m << ' ' << i;
  }
}

// The odd row of the SSE4.2 layout: even and odd steps for a group of four columns, eight sums for
// a single column. The SSSE3 member starts its pairs at a 16-byte boundary of a plain B column.
TEST(Orders, OddRowsPairTheirSteps) {
  const int k = 13, ldc = 1;
  std::vector<double> a = values(2 * k, 3), storage = values(8 * k + 2, 4);
  const double one = 1, zero = 0;
  for (const int shift : {0, 1}) {
    const double* b = storage.data() + shift;  // the vector's data lies on 16 bytes
    const int n = 5, ldb = k;
    const auto p = [&](int l, int j) { return a[2 * l] * b[l + j * ldb]; };
    for (const bool sse42 : {true, false}) {
      if (sse42 && !processor_runs(Variant::v4)) continue;
      double c[5] = {};
      (sse42 ? blas::v4::zor_blas_dgemm_micro : blas::v5::zor_blas_dgemm_micro)(
          "T", "n", &ldc, &n, &k, &one, a.data(), nullptr, b, &ldb, &zero, c, &ldc,
          DgemmBForm::in_place);
      // A group of four starts its pairs where its last column does.
      const int lead = sse42 ? 0 : (shift + 3 * k) % 2;
      for (int j = 0; j < 4; ++j) {
        double even = lead ? 0.0 + p(0, j) : 0.0, odd = 0.0;
        const int end = lead + (k - lead) / 2 * 2;
        for (int l = lead; l < end; ++l) ((l - lead) % 2 ? odd : even) += p(l, j);
        double s = even + odd;
        for (int l = end; l < k; ++l) s += p(l, j);
        EXPECT_EQ(c[j], s) << sse42 << shift << j;
      }
      // Column 4 starts at an odd element too, so the SSSE3 lead flips for it.
      const int single_lead = sse42 ? 0 : (shift + 4 * k) % 2;
      double q[8] = {};
      if (single_lead) q[0] += p(0, 4);
      const int end = single_lead + (k - single_lead) / 8 * 8;
      for (int l = single_lead; l < end; ++l) q[(l - single_lead) % 8] += p(l, 4);
      double s = ((q[0] + q[2]) + (q[4] + q[6])) + ((q[1] + q[3]) + (q[5] + q[7]));
      for (int l = end; l < k; ++l) s += p(l, 4);
      EXPECT_EQ(c[4], s) << sse42 << shift;
    }
  }
}

// The odd row of the SSSE3 record A: pairs of steps; its last column spreads the pair sums over
// four partial sums when B is read in place.
TEST(Orders, PairedOddRowSumsPairsOfSteps) {
  const int k = 17, n = 3, ldb = k, one_row = 1;
  const std::vector<double> a = values(4 * 9, 5), b = values(k * n, 6);
  const double zero = 0;
  double c[3] = {};
  blas::v5::zor_blas_dgemm_micro_a("N", "N", &one_row, &n, &k, nullptr, a.data(), nullptr, b.data(),
                                   &ldb, &zero, c, &one_row, DgemmBForm::in_place);
  const auto p = [&](int l, int j) { return a[4 * (l / 2) + l % 2] * b[l + j * ldb]; };
  for (int j = 0; j < 2; ++j) {
    double sums[2] = {};
    for (int q = 0; q < 8; ++q) sums[q % 2] = (sums[q % 2] + p(2 * q, j)) + p(2 * q + 1, j);
    EXPECT_EQ(c[j], (sums[0] + sums[1]) + p(16, j)) << j;
  }
  const auto pair = [&](int q) { return p(2 * q, 2) + p(2 * q + 1, 2); };
  double t[4];
  for (int r = 0; r < 4; ++r) t[r] = pair(r) + pair(r + 4);
  EXPECT_EQ(c[2], ((t[0] + t[2]) + (t[1] + t[3])) + p(16, 2));
}

// The direct products of SSE4.2 and SSSE3: the dot products of TN and TT.
TEST(Orders, DirectDotProductsHaveTheirLanes) {
  const int m = 1, n = 2, k = 11, lda = k + 1, ldb = k, ldc = 1;
  // Column 0 of A at an offset of one double from a 16-byte boundary for the SSSE3 lone element.
  std::vector<double> storage = values(2 * lda + 1, 7);
  const std::vector<double> b = values(ldb * n, 8);
  const double alpha = 1, beta = 0;
  for (const int shift : {0, 1}) {
    const double* a = storage.data() + shift;
    const auto q = [&](int l, int j) { return a[l] * b[l + j * ldb]; };
    for (const bool sse42 : {true, false}) {
      if (sse42 && !processor_runs(Variant::v4)) continue;
      double c[2] = {};
      (sse42 ? blas::v4::zor_blas_dgemm_direct : blas::v5::zor_blas_dgemm_direct)(
          "T", "N", &m, &n, &k, &alpha, a, &lda, b.data(), &ldb, &beta, c, &ldc);
      double first, second;
      if (sse42 || shift == 0) {
        const double x0 = q(0, 0) + q(4, 0), x1 = q(1, 0) + q(5, 0);
        const double y0 = q(2, 0) + q(6, 0), y1 = q(3, 0) + q(7, 0);
        first = ((((x0 + y0) + (x1 + y1)) + q(8, 0)) + q(9, 0)) + q(10, 0);
        const double z0 = ((q(0, 1) + q(2, 1)) + q(4, 1)) + q(6, 1);
        const double z1 = ((q(1, 1) + q(3, 1)) + q(5, 1)) + q(7, 1);
        second = (((z0 + z1) + q(8, 1)) + q(9, 1)) + q(10, 1);
      } else {
        const double x0 = (q(0, 0) + q(1, 0)) + q(5, 0), x1 = q(2, 0) + q(6, 0);
        const double y0 = q(3, 0) + q(7, 0), y1 = q(4, 0) + q(8, 0);
        first = (((x0 + y0) + (x1 + y1)) + q(9, 0)) + q(10, 0);
        const double z0 = (((q(0, 1) + q(1, 1)) + q(3, 1)) + q(5, 1)) + q(7, 1);
        const double z1 = ((q(2, 1) + q(4, 1)) + q(6, 1)) + q(8, 1);
        second = ((z0 + z1) + q(9, 1)) + q(10, 1);
      }
      EXPECT_EQ(c[0], first) << sse42 << shift;
      EXPECT_EQ(c[1], second) << sse42 << shift;
    }
  }

  // TT, the last column of four groups: by pairs of groups on SSE4.2, in turn on SSSE3.
  const int groups_k = 16, one = 1;
  const std::vector<double> row = values(groups_k, 9), column = values(groups_k, 10);
  const auto p = [&](int l) { return row[l] * column[l]; };
  double t[4];
  for (int g = 0; g < 4; ++g) t[g] = ((p(4 * g) + p(4 * g + 1)) + p(4 * g + 2)) + p(4 * g + 3);
  for (const bool sse42 : {true, false}) {
    if (sse42 && !processor_runs(Variant::v4)) continue;
    double c = 0;
    (sse42 ? blas::v4::zor_blas_dgemm_direct : blas::v5::zor_blas_dgemm_direct)(
        "T", "T", &one, &one, &groups_k, &alpha, row.data(), &groups_k, column.data(), &one, &beta,
        &c, &one);
    EXPECT_EQ(c, sse42 ? (t[0] + t[2]) + (t[1] + t[3]) : ((t[0] + t[1]) + t[2]) + t[3]);
  }
}

// The plain product of the reproducible variant: eight lanes in TT.
TEST(Orders, PlainDotProductsHaveEightLanes) {
  const double alpha = 1, beta = 0;
  const int one = 1, k = 9;
  const std::vector<double> a = values(k, 11), b = values(k, 12);
  const auto p = [&](int l) { return a[l] * b[l]; };
  double c = 0;
  blas::v6c::zor_blas_dgemm_plain("T", "T", &one, &one, &k, &alpha, a.data(), &k, b.data(), &one,
                                  &beta, &c, &one);
  EXPECT_EQ(c, (((p(0) + p(2)) + (p(4) + p(6))) + ((p(1) + p(3)) + (p(5) + p(7)))) + p(8));
}

// The SSE2 plain product takes the first product alone where B's column lies 8 bytes past a
// 16-byte boundary; the reproducible one does not.
TEST(Orders, Sse2PlainAnchorsOnTheColumnOfB) {
  const int m = 1, n = 1, k = 9, one = 1;
  const std::vector<double> a = values(k, 15);
  std::vector<double> storage = values(k + 1, 16);
  const double alpha = 1, beta = 0;
  const double* b = storage.data() + 1;
  const auto p = [&](int l) { return a[l] * b[l]; };
  double sse2 = 0, reproducible = 0;
  blas::v6::zor_blas_dgemm_plain("T", "N", &m, &n, &k, &alpha, a.data(), &k, b, &k, &beta, &sse2,
                                 &one);
  blas::v6c::zor_blas_dgemm_plain("T", "N", &m, &n, &k, &alpha, a.data(), &k, b, &k, &beta,
                                  &reproducible, &one);
  // Lane q takes the steps l with (l - 1) mod 8 = q, the first lane from p(0).
  EXPECT_EQ(sse2, (((p(0) + p(1)) + p(3)) + (p(5) + p(7))) + ((p(2) + p(4)) + (p(6) + p(8))));
  EXPECT_EQ(reproducible,
            (((p(0) + p(2)) + (p(4) + p(6))) + ((p(1) + p(3)) + (p(5) + p(7)))) + p(8));
}

// NN, the last column: where it lies 8 bytes past a 16-byte boundary, the SSSE3 direct product and
// the SSE2 plain product take the row 0 of an 8-step in two halves; every other row, and every
// row of the SSE4.2 and the reproducible members, is a chain in step order.
TEST(Orders, LastColumnsAlignedByTheirFirstRow) {
  const int m = 3, n = 1, k = 8, lda = 3, ldb = 8, ldc = 3;
  // Row 0 adds four halves of an ulp of 1 to 1: one at a time they vanish, together they do not.
  std::vector<double> a = values(m * k, 17), b(k, 0x1p-53), start = values(m, 19);
  for (int l = 0; l < k; ++l) a[l * lda] = 1;
  for (int l = 0; l < 4; ++l) b[l] = 0;
  start[0] = 1;
  const double alpha = 1, beta = 1;
  const auto chain = [&](int i) {
    double value = start[i];
    for (int l = 0; l < k; ++l) value += a[i + l * lda] * (alpha * b[l]);
    return value;
  };
  double q[8];
  for (int l = 0; l < k; ++l) q[l] = a[l * lda] * (alpha * b[l]);
  const double halves =
      (((q[4] + q[5]) + q[6]) + q[7]) + ((((start[0] + q[0]) + q[1]) + q[2]) + q[3]);
  ASSERT_NE(halves, chain(0));
  struct Member {
    blas::DgemmFunction* product;
    Variant variant;
    bool aligns;
  };
  const Member members[] = {{blas::v4::zor_blas_dgemm_direct, Variant::v4, false},
                            {blas::v5::zor_blas_dgemm_direct, Variant::v5, true},
                            {blas::v6::zor_blas_dgemm_plain, Variant::v6, true},
                            {blas::v6c::zor_blas_dgemm_plain, Variant::v6c, false}};
  for (const Member& member : members) {
    if (!processor_runs(member.variant)) continue;
    alignas(16) double c[4];
    std::copy(start.begin(), start.end(), c + 1);
    member.product("N", "N", &m, &n, &k, &alpha, a.data(), &lda, b.data(), &ldb, &beta, c + 1,
                   &ldc);
    EXPECT_EQ(c[1], member.aligns ? halves : chain(0)) << static_cast<int>(member.variant);
    EXPECT_EQ(c[2], chain(1));
    EXPECT_EQ(c[3], chain(2));
  }
}

}  // namespace
}  // namespace zor::test
