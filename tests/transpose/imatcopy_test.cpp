// The in-place copies and transposes: the choice of kernel, each kernel against a model of what
// it writes and leaves, and the blocked and threaded transposition of squares.
#include "transpose/imatcopy.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "service/threads.h"
#include "tests/transpose/elements.h"

namespace zor::transpose::test {
namespace {

using std::size_t;

// Every letter and ordering on squares, compact oblongs, and layouts with gaps that close up or
// spread: the result lands where its layout says, scaled once, and every other position keeps
// its contents.
template <class T>
void check_kernels() {
  const struct {
    size_t rows, cols, lda, ldb;
  } shapes[] = {{5, 5, 5, 5},   {2, 3, 3, 2}, {2, 2, 3, 2}, {3, 2, 4, 2},   {3, 2, 2, 4},
                {8, 8, 10, 10}, {1, 7, 7, 1}, {7, 1, 1, 9}, {13, 6, 6, 13}, {6, 13, 15, 9}};
  const Complex<T> alphas[] = {{1, 0}, {T(0.5), T(-2)}};
  for (const char trans : {'N', 'T', 'R', 'C', 't'}) {
    const char letter = static_cast<char>(trans & ~0x20);
    const bool transposes = letter == 'T' || letter == 'C';
    const bool conjugates = letter == 'R' || letter == 'C';
    for (const char ordering : {'R', 'C'}) {
      for (const auto& s : shapes) {
        // The kernel's view: lines of lda before, of ldb after.
        const size_t lines = ordering == 'R' ? s.rows : s.cols;
        const size_t along = ordering == 'R' ? s.cols : s.rows;
        if (along > s.lda || (transposes ? lines : along) > s.ldb) continue;
        const size_t out_lines = transposes ? along : lines;
        const size_t size = std::max(lines * s.lda, out_lines * s.ldb);
        for (const Complex<T> alpha : alphas) {
          const std::vector<Complex<T>> before = numbered<T>(size);
          std::vector<Complex<T>> after = before;
          zor_trans_imatcopy<T>(ordering, trans, s.rows, s.cols, alpha, after.data(), s.lda, s.ldb);
          std::vector<Complex<T>> expected = before;
          const bool moves =
              letter == 'T' && s.rows == s.cols && s.lda == s.ldb && alpha.re == 1 && alpha.im == 0;
          for (size_t i = 0; i < lines; ++i) {
            for (size_t j = 0; j < along; ++j) {
              Complex<T> x = before[i * s.lda + j];
              if (conjugates) x.im = -x.im;
              expected[transposes ? j * s.ldb + i : i * s.ldb + j] =
                  moves ? x : model_scaled(x, alpha);
            }
          }
          for (size_t k = 0; k < size; ++k) {
            ASSERT_TRUE(same_value(after[k], expected[k]))
                << trans << ordering << " " << s.rows << "x" << s.cols << " " << s.lda << " "
                << s.ldb << " position " << k << " alpha " << alpha.re;
          }
        }
      }
    }
  }
}

TEST(Imatcopy, WritesEachLayoutAndLeavesTheRest) {
  check_kernels<double>();
  check_kernels<float>();
}

// The square takes its kernel whatever the ordering; other shapes need a known ordering.
TEST(Imatcopy, ChoosesSquaresBeforeTheOrdering) {
  std::vector<Complex<double>> ab = numbered<double>(30);
  const std::vector<Complex<double>> before = ab;
  zor_trans_imatcopy<double>('X', 'N', 5, 5, {2, 0}, ab.data(), 5, 5);
  EXPECT_EQ(ab[0].re, 2 * before[0].re);
  ab = before;
  zor_trans_imatcopy<double>('X', 'N', 5, 6, {2, 0}, ab.data(), 6, 6);
  zor_trans_imatcopy<double>('R', 'X', 5, 6, {2, 0}, ab.data(), 6, 6);
  zor_trans_imatcopy<double>('R', 'N', 0, 6, {2, 0}, ab.data(), 6, 6);
  EXPECT_EQ(std::memcmp(ab.data(), before.data(), ab.size() * sizeof ab[0]), 0);
}

// The transposition of a square with alpha one moves bits: in blocks on one thread, and on a team
// for orders above 256, whose border the calling thread does.
template <class T>
void check_square(size_t n, size_t lda, int threads) {
  const ThreadLimit limit(threads);
  std::vector<Complex<T>> ab = numbered<T>(n * lda);
  ab[1].im = std::bit_cast<T>(
      std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(
          std::numeric_limits<T>::quiet_NaN()) |
      1);
  const std::vector<Complex<T>> before = ab;
  zor_trans_imatcopy<T>('R', 'T', n, n, {1, T(-0.0)}, ab.data(), lda, lda);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < lda; ++j) {
      const Complex<T> expected = j < n ? before[j * lda + i] : before[i * lda + j];
      ASSERT_EQ(std::memcmp(&ab[i * lda + j], &expected, sizeof expected), 0)
          << n << " " << lda << " (" << i << ", " << j << ") on " << threads;
    }
  }
}

TEST(ImatcopySquare, TransposesBlocksAndBorders) {
  for (const int threads : {1, 4}) {
    check_square<double>(1027, 1030, threads);
    check_square<double>(256, 256, threads);
    check_square<double>(257, 257, threads);
    check_square<double>(7, 9, threads);
    check_square<float>(300, 300, threads);
    check_square<float>(64, 70, threads);
  }
}

// The tiles of a team are disjoint and together cover the blocked part: run one after another
// they transpose it, and a team of one changes nothing.
TEST(ImatcopySquare, SharesItsBlocksOutWithoutOverlap) {
  constexpr size_t n = 64 * 4 + 3;
  for (const size_t threads : {2u, 3u, 5u}) {
    std::vector<Complex<double>> ab = numbered<double>(n * n);
    const std::vector<Complex<double>> before = ab;
    for (size_t thread = 0; thread < threads; ++thread) {
      imatcopy_kernels<double>->square_tile(n - 3, ab.data(), n, thread, threads);
    }
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        const bool blocked = i < n - 3 && j < n - 3;
        const Complex<double> expected = blocked ? before[j * n + i] : before[i * n + j];
        ASSERT_EQ(std::memcmp(&ab[i * n + j], &expected, sizeof expected), 0) << i << " " << j;
      }
    }
  }
  const ThreadLimit limit(1);
  std::vector<Complex<float>> ab = numbered<float>(300 * 300);
  const std::vector<Complex<float>> before = ab;
  EXPECT_EQ(zor_trans_zor_imatcopy_square_t_par<float>(300, ab.data(), 300,
                                                       imatcopy_kernels<float>->square_tile),
            0);
  EXPECT_EQ(std::memcmp(ab.data(), before.data(), ab.size() * sizeof ab[0]), 0);
}

}  // namespace
}  // namespace zor::transpose::test
