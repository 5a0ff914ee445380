// The exported entries: their checks, their messages and the verbose line.
#include <gtest/gtest.h>
#include <zor_blas.h>

#include <string>

#include "service/verbose.h"
#include "tests/blas/matrices.h"
#include "tests/support/fresh_process.h"

namespace zor::test {
namespace {

// Callers pass the name as it must appear, padding included: "DGEMM " has a trailing blank that
// makes it six characters like "DGETRF", while "cblas_dgemm" goes in as it is. The leading newline
// is part of the expected text.
std::string report(int position, const char* routine) {
  return "\nBrask ZOR ERROR: Parameter " + std::to_string(position) +
         " was incorrect on entry to " + routine + ".\n";
}

// position counts from 1 along the DGEMM argument list, in which alpha, a, b, beta and c take
// places too: lda is 8, ldb is 10 and ldc is 13.
struct BadDgemm {
  const char* transa;
  const char* transb;
  int m, n, k, lda, ldb, ldc;
  int position;
};

TEST(Entries, DgemmReportsTheFirstBadArgumentAndLeavesCAlone) {
  // The bounds on the leading dimensions follow the stored shape. With "t", m = 5 and k = 3, A is
  // stored 3 x 5, so lda = 2 fails at 8. With "c", n = 4 and k = 3, B is stored 4 x 3, so ldb = 3
  // fails at 10. A null letter counts as a bad one.
  const BadDgemm cases[] = {
      {"x", "N", 2, 2, 2, 2, 2, 2, 1},  {nullptr, "N", 2, 2, 2, 2, 2, 2, 1},
      {"N", "q", 2, 2, 2, 2, 2, 2, 2},  {"N", "N", -1, 2, 2, 2, 2, 2, 3},
      {"N", "N", 2, -1, 2, 2, 2, 2, 4}, {"N", "N", 2, 2, -1, 2, 2, 2, 5},
      {"t", "N", 5, 2, 3, 2, 3, 5, 8},  {"N", "N", 2, 2, 3, 2, 2, 2, 10},
      {"N", "c", 2, 4, 3, 2, 3, 2, 10}, {"N", "N", 3, 2, 2, 3, 2, 2, 13},
  };
  for (const BadDgemm& bad : cases) {
    // C starts at 7 and beta is 0, so a call that went on to compute in spite of the message would
    // overwrite C and show up in the comparison.
    std::vector<double> a(64, 1), b(64, 1), c(64, 7);
    const double alpha = 1, beta = 0;
    const std::string printed = output_of([&] {
      DGEMM(bad.transa, bad.transb, &bad.m, &bad.n, &bad.k, &alpha, a.data(), &bad.lda, b.data(),
            &bad.ldb, &beta, c.data(), &bad.ldc);
    });
    EXPECT_EQ(printed, report(bad.position, "DGEMM ")) << bad.position;
    EXPECT_EQ(c, std::vector<double>(64, 7));
  }
}

TEST(Entries, CblasChecksInItsOwnOrder) {
  struct Bad {
    int layout, transa, transb, m, n, k, lda, ldb, ldc, position;
  };
  // Row-major storage turns the bounds round. For m, n, k = 2, 3, 4, layout 101 needs lda of at
  // least 4 for a plain A, and ldb of at least 4 for a transposed B, stored 3 x 4. Positions are
  // one higher than in DGEMM because the layout comes first.
  const Bad cases[] = {
      {100, 110, 111, 2, 2, 2, 2, 2, 2, 2},  // The transposes are checked before the layout.
      {102, 111, 114, 2, 2, 2, 2, 2, 2, 3},  {102, 111, 111, -1, 2, 2, 2, 2, 2, 4},
      {102, 111, 111, 2, -1, 2, 2, 2, 2, 5}, {102, 111, 111, 2, 2, -1, 2, 2, 2, 6},
      {100, 111, 111, 2, 2, 2, 2, 2, 2, 1},  {101, 111, 111, 2, 3, 4, 3, 3, 3, 9},
      {101, 111, 112, 2, 3, 4, 4, 3, 3, 11}, {101, 111, 111, 2, 3, 4, 4, 3, 2, 14},
      {102, 112, 111, 2, 3, 4, 3, 4, 2, 9},  {102, 111, 111, 2, 3, 4, 2, 3, 2, 11},
      {102, 111, 111, 3, 3, 4, 3, 4, 2, 14},
  };
  for (const Bad& bad : cases) {
    std::vector<double> a(64, 1), b(64, 1), c(64, 7);
    const std::string printed = output_of([&] {
      cblas_dgemm(static_cast<CBLAS_LAYOUT>(bad.layout), static_cast<CBLAS_TRANSPOSE>(bad.transa),
                  static_cast<CBLAS_TRANSPOSE>(bad.transb), bad.m, bad.n, bad.k, 1, a.data(),
                  bad.lda, b.data(), bad.ldb, 0, c.data(), bad.ldc);
    });
    EXPECT_EQ(printed, report(bad.position, "cblas_dgemm")) << bad.position;
    EXPECT_EQ(c, std::vector<double>(64, 7));
  }
}

TEST(Entries, CblasRowMajorIsTheTransposedProduct) {
  // Row-major A is 2 x 4 and B 4 x 3, so C is 2 x 3 with rows of 3.
  const int m = 2, n = 3, k = 4;
  std::vector<double> a(m * k), b(k * n), c(m * n, 1);
  for (int at = 0; at < m * k; ++at) a[at] = at + 1;
  for (int at = 0; at < k * n; ++at) b[at] = 2 * at - 5;
  // The leading dimensions are row lengths here: k for A, n for B and C. The values are small
  // integers, so the results are exact: C(0,0) sums -5 + 2 + 21 + 52 = 70 and ends as 2 * 70 + 3 =
  // 143.
  cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 2, a.data(), k, b.data(), n, 3,
              c.data(), n);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      double sum = 0;
      for (int l = 0; l < k; ++l) sum += a[i * k + l] * b[l * n + j];
      EXPECT_EQ(c[i * n + j], 2 * sum + 3) << i << ", " << j;
    }
  }
  // Column-major and transposed: C = A^T B with A stored k x m.
  std::vector<double> d(m * n, 0);
  cblas_dgemm(CblasColMajor, CblasTrans, CblasNoTrans, m, n, k, 1, a.data(), k, b.data(), k, 0,
              d.data(), m);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      double sum = 0;
      for (int l = 0; l < k; ++l) sum += a[i * k + l] * b[j * k + l];
      EXPECT_EQ(d[i + j * m], sum);
    }
  }
}

TEST(Entries, AStartAtExactlyZeroTimesTheCallAsNothing) {
  // The start comes in negated, so the elapsed time is a sum: -1.5 and 4.0 give 2.5. A start of
  // zero, of either sign, is the special case that the first argument decides.
  EXPECT_EQ(call_seconds(ZeroStart::untimed, -0.0, 5.0), 0.0);
  EXPECT_EQ(call_seconds(ZeroStart::untimed, -1.5, 4.0), 2.5);
  EXPECT_EQ(call_seconds(ZeroStart::timed, 0.0, 5.0), 5.0);
}

TEST(Entries, VerboseLinesNameTheCallEvenWhenItFails) {
  // The variable is set for a separate process, because the tests above compare the whole output
  // and an extra verbose line would break them.
  in_fresh_process({{"ZOR_VERBOSE", "1"}}, [] {
    std::vector<double> a(16, 1), b(16, 1), c(16, 0);
    const double alpha = 1, beta = 0;
    const int two = 2, minus = -1;
    const std::string good = output_of([&] {
      DGEMM("n", "T", &two, &two, &two, &alpha, a.data(), &two, b.data(), &two, &beta, c.data(),
            &two);
    });
    EXPECT_NE(good.find("DGEMM(n,T,2,2,2,"), std::string::npos) << good;
    EXPECT_EQ(c[0], 2);
    const std::string bad = output_of([&] {
      // Both transa and n are bad. The message names the first, and the verbose line still shows
      // the values as passed, with ? for the null letter.
      DGEMM(nullptr, "N", &two, &minus, &two, &alpha, a.data(), &two, b.data(), &two, &beta,
            c.data(), &two);
    });
    EXPECT_NE(bad.find(report(1, "DGEMM ")), std::string::npos) << bad;
    EXPECT_NE(bad.find("DGEMM(?,N,2,-1,2,"), std::string::npos) << bad;
    const int zero = 0, one = 1;
    // The start value of -1 shows that the empty product's 0 really came back from the call.
    double dot = -1;
    const std::string empty = output_of([&] { dot = DDOT(&zero, a.data(), &one, b.data(), &one); });
    EXPECT_EQ(dot, 0.0);
    EXPECT_NE(empty.find("DDOT(0,"), std::string::npos) << empty;
  });
}

}  // namespace
}  // namespace zor::test

#include "blas/drivers/entries.h"

namespace zor::test {
namespace {

TEST(Entries, TheFactorisationsCheckReportsAndLeavesTheCodeInInfo) {
  struct Bad {
    int m, n, lda, info;
  };
  // A leading dimension of 4 is too small for 5 rows, hence -4, since lda is the fourth argument.
  // The last case is valid: an empty matrix still reaches the factorisation.
  for (const Bad bad : {Bad{3, -1, 3, -2}, Bad{5, 2, 4, -4}, Bad{-1, 2, 1, -1}, Bad{0, 0, 1, 0}}) {
    std::vector<double> a(32, 1);
    std::vector<int> pivots(8, 7);
    int info = 99;
    bool factorised = false;
    const std::string printed = output_of([&] {
      // The callable stands in for the factorisation and ignores its arguments. So in the valid
      // case the entry itself must turn info from 99 into 0, and the pivots stay at 7 throughout.
      blas::dgetrf_entry([&](auto...) { factorised = true; }, &bad.m, &bad.n, a.data(), &bad.lda,
                         pivots.data(), &info);
    });
    EXPECT_EQ(info, bad.info);
    EXPECT_EQ(factorised, bad.info == 0);
    EXPECT_EQ(printed, bad.info ? report(-bad.info, "DGETRF") : "");
    EXPECT_EQ(pivots, std::vector<int>(8, 7));
  }
}

}  // namespace
}  // namespace zor::test
