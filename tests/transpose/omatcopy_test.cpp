// The out-of-place copies and transposes: every letter and layout against a model of the element
// rule, the bits of the moves, the parts of a team, and the entries' verbose lines.
#include "transpose/omatcopy.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "service/dispatch.h"
#include "service/threads.h"
#include "tests/support/fresh_process.h"
#include "tests/transpose/elements.h"
#include "transpose/imatcopy.h"

namespace zor::transpose::test {
namespace {

using std::size_t;

// Every letter in either case and both orderings, on shapes that reach the leaves, the halving,
// the blocks and their edges; alpha one moves bits, any other multiplies.
template <class T>
void check_letters() {
  const Complex<T> alphas[] = {{1, 0}, {1, T(-0.0)}, {T(0.75), T(-1.5)}};
  const struct {
    size_t rows, cols, stride;
  } shapes[] = {{4, 4, 1}, {5, 5, 1},   {6, 9, 1},    {1, 9, 1},
                {9, 1, 1}, {37, 70, 1}, {130, 67, 1}, {6, 9, 2}};
  for (const char trans : {'N', 'T', 'R', 'C', 'n', 't', 'r', 'c'}) {
    const char letter = static_cast<char>(trans & ~0x20);
    const bool transposes = letter == 'T' || letter == 'C';
    const bool conjugates = letter == 'R' || letter == 'C';
    for (const char ordering : {'R', 'C', 'c'}) {
      for (const auto& shape : shapes) {
        for (const Complex<T> alpha : alphas) {
          // The kernel's view: lines of the leading dimension and elements along them.
          const bool by_rows = (ordering & ~0x20) == 'R';
          const size_t lines = by_rows ? shape.rows : shape.cols;
          const size_t along = by_rows ? shape.cols : shape.rows;
          const size_t lda = along * shape.stride + 1;
          const size_t out_lines = transposes ? along : lines;
          const size_t out_along = transposes ? lines : along;
          const size_t ldb = out_along + 3;
          const std::vector<Complex<T>> a = numbered<T>(lines * lda);
          std::vector<Complex<T>> b(out_lines * ldb, Complex<T>{-7, -7});
          omatcopy_kernels<T>->front(ordering, trans, shape.rows, shape.cols, alpha, a.data(), lda,
                                     shape.stride, b.data(), ldb, 1);
          const bool one = alpha.re == 1 && alpha.im == 0;
          for (size_t i = 0; i < lines; ++i) {
            for (size_t j = 0; j < along; ++j) {
              Complex<T> x = a[i * lda + j * shape.stride];
              if (conjugates) x.im = -x.im;
              // Only the copy of a contiguous matrix moves bits among the copies; none is here.
              const Complex<T> expected = one && transposes ? x : model_scaled(x, alpha);
              const Complex<T> actual = transposes ? b[j * ldb + i] : b[i * ldb + j];
              ASSERT_TRUE(one && transposes ? identical(actual, expected)
                                            : same_value(actual, expected))
                  << trans << ordering << " " << shape.rows << "x" << shape.cols << " (" << i
                  << ", " << j << ") alpha " << alpha.re << " " << alpha.im;
            }
          }
          // Nothing beyond the result is written.
          for (size_t i = 0; i < out_lines; ++i) {
            for (size_t j = out_along; j < ldb; ++j) ASSERT_EQ(b[i * ldb + j].re, -7);
          }
        }
      }
    }
  }
}

TEST(Omatcopy, FollowsTheElementRuleOfEachLetter) {
  check_letters<double>();
  check_letters<float>();
}

// The copy of a contiguous matrix with alpha one is a block copy; with a gap between the rows it
// multiplies, and an infinite part then makes a NaN.
TEST(Omatcopy, CopiesAContiguousMatrixBitForBit) {
  const std::vector<Complex<double>> a = numbered<double>(12 * 5);
  std::vector<Complex<double>> b(a.size());
  omatcopy_kernels<double>->copy(12, 5, {1, -0.0}, a.data(), 5, 1, b.data(), 5, 1);
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]), 0);
  omatcopy_kernels<double>->copy(6, 5, {1, 0}, a.data(), 10, 1, b.data(), 5, 1);
  EXPECT_TRUE(std::isnan(b[2].re));
  EXPECT_TRUE(identical(b[7], model_scaled(a[12], {1, 0})));
}

// Contiguous transposes large enough for cache blocks: plain and streaming stores, a block height
// from the page rule (leading dimensions of 1024 double elements), and an unaligned destination.
template <class T>
void check_blocked(size_t rows, size_t cols, size_t offset) {
  const std::vector<Complex<T>> a = numbered<T>(rows * cols);
  std::vector<Complex<T>> storage(rows * cols + 8);
  Complex<T>* b = storage.data() + offset;
  zor_trans_omatcopy2<T>('R', 'T', rows, cols, {1, 0}, a.data(), cols, b, rows);
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < cols; ++j) {
      ASSERT_TRUE(identical(b[j * rows + i], a[i * cols + j])) << rows << "x" << cols;
    }
  }
}

TEST(Omatcopy, TransposesLargeMatricesInBlocks) {
  const ThreadLimit limit(1);
  check_blocked<double>(1024, 1024, 0);
  check_blocked<double>(1100, 1000, 0);
  check_blocked<double>(67, 301, 1);
  check_blocked<float>(1024, 2048, 0);
  check_blocked<float>(1100, 1000, 0);
  check_blocked<float>(301, 67, 1);
}

TEST(OmatcopyTeam, SharesOutGridsAndLines) {
  OmatcopyPart part;
  ASSERT_TRUE(zor_trans_omatcopy2_part('R', 'T', 1024, 1024, 4, 1, &part));
  EXPECT_EQ(part.row, 0u);
  EXPECT_EQ(part.col, 512u);
  EXPECT_EQ(part.rows, 512u);
  EXPECT_EQ(part.cols, 512u);
  for (int thread = 0; thread < 8; ++thread) {
    ASSERT_TRUE(zor_trans_omatcopy2_part('C', 'N', 64, 1024, 8, thread, &part));
    EXPECT_EQ(part.row, 0u);
    EXPECT_EQ(part.col, 128u * thread);
    EXPECT_EQ(part.rows, 64u);
    EXPECT_EQ(part.cols, 128u);
  }
  const size_t starts[] = {0, 16, 32, 49, 66, 83};
  for (int thread = 0; thread < 6; ++thread) {
    ASSERT_TRUE(zor_trans_omatcopy2_part('r', 'n', 100, 30, 6, thread, &part));
    EXPECT_EQ(part.row, starts[thread]);
    EXPECT_EQ(part.rows, thread < 2 ? 16u : 17u);
    EXPECT_EQ(part.cols, 30u);
  }
  // Transposes split across the leading dimension, so that each thread writes whole lines of B.
  ASSERT_TRUE(zor_trans_omatcopy2_part('R', 'C', 100, 30, 4, 3, &part));
  EXPECT_EQ(part.col, 22u);
  EXPECT_EQ(part.cols, 8u);
  EXPECT_EQ(part.rows, 100u);
  EXPECT_FALSE(zor_trans_omatcopy2_part('X', 'N', 100, 30, 4, 3, &part));
  EXPECT_FALSE(zor_trans_omatcopy2_part('R', 'X', 100, 30, 4, 3, &part));
}

// A team gives the bits of one thread, for every letter and ordering; unknown letters and empty
// shapes write nothing.
TEST(OmatcopyTeam, GivesTheResultOfOneThread) {
  const Complex<double> alpha{0.5, 2};
  for (const char trans : {'N', 'T', 'R', 'C', 'X'}) {
    for (const char ordering : {'R', 'C', 'X'}) {
      for (const auto& [rows, cols] : {std::pair<size_t, size_t>{64, 33}, {100, 77}, {128, 256}}) {
        const std::vector<Complex<double>> a = numbered<double>(rows * cols);
        const size_t lda = (ordering == 'R') ? cols : rows;
        const size_t ldb = ((trans == 'T' || trans == 'C') == (ordering == 'R')) ? rows : cols;
        std::vector<Complex<double>> serial(rows * cols, Complex<double>{-7, -7});
        std::vector<Complex<double>> team = serial;
        {
          const ThreadLimit limit(1);
          ZOR_ZOMATCOPY(ordering, trans, rows, cols, alpha, a.data(), lda, serial.data(), ldb);
        }
        for (const int threads : {3, 4}) {
          const ThreadLimit limit(threads);
          ZOR_ZOMATCOPY(ordering, trans, rows, cols, alpha, a.data(), lda, team.data(), ldb);
          ASSERT_EQ(std::memcmp(serial.data(), team.data(), serial.size() * sizeof serial[0]), 0)
              << trans << ordering << " " << rows << "x" << cols << " on " << threads;
        }
        if (trans == 'X' || ordering == 'X') EXPECT_EQ(team[0].re, -7);
      }
    }
  }
  std::vector<Complex<float>> b(4, Complex<float>{-7, -7});
  const Complex<float> one{1, 0};
  ZOR_COMATCOPY('R', 'N', 0, 4, one, b.data(), 4, b.data() + 2, 4);
  ZOR_COMATCOPY('R', 'T', 4, 0, one, b.data(), 4, b.data() + 2, 4);
  EXPECT_EQ(b[2].re, -7);
}

TEST(OmatcopyEntries, DescribeTheirCallsInVerboseMode) {
  zor::test::in_fresh_process({{"ZOR_VERBOSE", "1"}}, [] {
    Complex<double> a[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    Complex<double> b[4];
    std::string line =
        zor::test::output_of([&] { ZOR_ZOMATCOPY('r', 't', 2, 2, {1, 0}, a, 2, b, 2); });
    EXPECT_NE(line.find("ZOR_ZOMATCOPY(r, t, 2, 2, 0x"), std::string::npos) << line;
    EXPECT_NE(line.find(", 2, 0x"), std::string::npos) << line;
    EXPECT_TRUE(identical(b[1], a[2]));
    Complex<float> c[1] = {{1, 2}};
    Complex<float> d[1];
    line = zor::test::output_of([&] { ZOR_COMATCOPY('C', 'C', 1, 1, {1, 0}, c, 1, d, 1); });
    EXPECT_NE(line.find("ZOR_COMATCOPY(C, C, 1, 1, 0x"), std::string::npos) << line;
    EXPECT_EQ(d[0].im, -2.0f);
    line = zor::test::output_of([&] { ZOR_ZIMATCOPY('R', 'T', 2, 2, {1, 0}, a, 2, 2); });
    EXPECT_NE(line.find("ZOR_ZIMATCOPY(R, T, 2, 2, 0x"), std::string::npos) << line;
    EXPECT_NE(line.find(", 2, 2) "), std::string::npos) << line;
    EXPECT_EQ(a[1].re, 5);
    line = zor::test::output_of([&] { ZOR_CIMATCOPY('c', 'n', 1, 1, {2, 0}, c, 1, 1); });
    EXPECT_NE(line.find("ZOR_CIMATCOPY(c, n, 1, 1, 0x"), std::string::npos) << line;
    EXPECT_EQ(c[0].re, 2.0f);
  });
}

}  // namespace
}  // namespace zor::transpose::test
