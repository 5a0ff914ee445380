#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "blas/kernels/trsm/solvers.h"
#include "tests/blas/solve_residual.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A plain product, enough for the coupling of the solved blocks.
void reference_gemm(bool transpose_a, bool transpose_b, int m, int n, int k, const double* a,
                    std::ptrdiff_t lda, const double* b, std::ptrdiff_t ldb, double* c,
                    std::ptrdiff_t ldc) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      double sum = 0;
      for (int l = 0; l < k; ++l) {
        sum += (transpose_a ? a[l + i * lda] : a[i + l * lda]) *
               (transpose_b ? b[j + l * ldb] : b[l + j * ldb]);
      }
      c[i + j * ldc] -= sum;
    }
  }
}

struct Options {
  const char* side;
  const char* uplo;
  const char* transa;
  const char* diag;
};

// The sixteen combinations, in the letters that callers pass, some in lower case.
std::vector<Options> all_options() {
  std::vector<Options> options;
  for (const char* side : {"L", "r"}) {
    for (const char* uplo : {"U", "l"}) {
      for (const char* transa : {"N", "T"}) {
        for (const char* diag : {"N", "U"}) options.push_back({side, uplo, transa, diag});
      }
    }
  }
  return options;
}

struct System {
  Options options;
  int m;
  int n;
  int order;  // of the triangle
  double alpha;
  std::ptrdiff_t lda;
  std::ptrdiff_t ldb;
  std::vector<double> a;
  std::vector<double> b;

  bool left() const { return *options.side == 'L'; }
  bool upper() const { return *options.uplo == 'U'; }
  bool transposed() const { return *options.transa != 'N'; }
  bool unit() const { return *options.diag == 'U'; }

  // A well-conditioned triangle: off-diagonal entries of size 1/order, a diagonal in [1, 2]. The
  // other triangle holds NaN, and so does the diagonal of a unit triangle. The rows of B below m
  // hold a marker.
  System(Options options, int m, int n, double alpha = 1, unsigned seed = 7)
      : options(options),
        m(m),
        n(n),
        order(left() ? m : n),
        alpha(alpha),
        lda(order + 3),
        ldb(m + 2) {
    const auto values = random_values<double>(lda * order + ldb * n, seed);
    a.assign(lda * order, nan);
    for (int j = 0; j < order; ++j) {
      for (int i = 0; i < order; ++i) {
        const double value = values[i + j * lda];
        if (i == j) {
          a[i + j * lda] = unit() ? nan : 1.5 + value / 2;
        } else if ((i < j) == upper()) {
          a[i + j * lda] = value / order;
        }
      }
    }
    b.assign(values.begin() + lda * order, values.end());
    for (int j = 0; j < n; ++j) {
      for (std::ptrdiff_t i = m; i < ldb; ++i) b[i + j * ldb] = -7;
    }
  }

  // Element (i, k) of op(A), zero outside its triangle.
  double op_a(int i, int k) const {
    if (i == k) return unit() ? 1 : a[i + i * lda];
    const int row = transposed() ? k : i;
    const int column = transposed() ? i : k;
    return (row < column) == upper() ? a[row + column * lda] : 0;
  }

  // op(A) X = alpha B or X op(A) = alpha B holds to within the bound of a triangular solve,
  // element by element, and the rows below m are untouched.
  void expect_solved_by(const std::vector<double>& x) const {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) {
        const SolveResidual r =
            solve_residual(static_cast<long double>(alpha) * b[i + j * ldb], order, [&](int k) {
              return left() ? static_cast<long double>(op_a(i, k)) * x[k + j * ldb]
                            : static_cast<long double>(x[i + k * ldb]) * op_a(k, j);
            });
        ASSERT_LE(r.value, r.bound) << "row " << i << " column " << j;
      }
      for (std::ptrdiff_t i = m; i < ldb; ++i) ASSERT_EQ(x[i + j * ldb], -7);
    }
  }
};

class Trsm : public testing::Test {
 public:
  void SetUp() override {
    if (!blas::trsm_solvers.get()) GTEST_SKIP() << "solved by the level-3 framework";
  }
  const blas::TrsmSolvers& solvers() const { return *blas::trsm_solvers.get(); }

  // Solves in place of x, which holds B.
  void solve_at(const System& system, double* x, bool unblocked = false) const {
    const int lda = system.lda;
    const int ldb = system.ldb;
    const Options& options = system.options;
    if (unblocked) {
      solvers().unblocked(options.side, options.uplo, options.transa, options.diag, &system.m,
                          &system.n, &system.alpha, system.a.data(), &lda, x, &ldb);
    } else {
      solvers().solve(options.side, options.uplo, options.transa, options.diag, &system.m,
                      &system.n, &system.alpha, system.a.data(), &lda, x, &ldb, reference_gemm);
    }
  }

  std::vector<double> solve(const System& system, bool unblocked = false) const {
    std::vector<double> x = system.b;
    solve_at(system, x.data(), unblocked);
    return x;
  }
};

TEST_F(Trsm, PacksTilesOfFourRowsByTwoColumns) {
  if (!solvers().pack) GTEST_SKIP() << "no recursive solvers";
  std::vector<double> a(6 * 4);
  for (int at = 0; at < 24; ++at) a[at] = at;  // element (i, k) is i + 6k
  std::vector<double> packed(16, -1);
  solvers().pack(a.data(), 6, 4, 4, false, packed.data());
  const std::vector<double> expected = {0, 6, 1, 7, 2, 8, 3, 9, 12, 18, 13, 19, 14, 20, 15, 21};
  EXPECT_EQ(packed, expected);

  // The transposed form reads A(k, i) for element (i, k).
  std::vector<double> transposed(16, -1);
  solvers().pack(a.data(), 6, 4, 4, true, transposed.data());
  for (int g = 0; g < 2; ++g) {
    for (int r = 0; r < 4; ++r) {
      for (int l = 0; l < 2; ++l) EXPECT_EQ(transposed[8 * g + 2 * r + l], r * 6 + 2 * g + l);
    }
  }
}

TEST_F(Trsm, UpdatesSumEvenAndOddTermsApart) {
  if (!solvers().update) GTEST_SKIP() << "no recursive solvers";
  // Left to right, 1e16 + 1 - 1e16 + 1 would give 1.
  alignas(16) double packed[16] = {};
  for (int k = 0; k < 4; ++k) packed[8 * (k / 2) + k % 2] = 1;  // row 0 of P is (1, 1, 1, 1)
  const double solved[4] = {1e16, 1, -1e16, 1};
  double target[4] = {5, -0.0, 3, 4};
  solvers().update(4, 1, packed, 4, solved, 4, target, 4);
  EXPECT_EQ(target[0], 3);
  // Rows whose terms are all zero keep their value, a negative zero included.
  EXPECT_TRUE(std::signbit(target[1]));
  EXPECT_EQ(target[2], 3);
}

struct Shape {
  int m;
  int n;
};

// Around the cuts, the outer blocks and the column blocks of every case.
constexpr Shape small_shapes[] = {{1, 3},   {2, 2},  {3, 5},   {4, 1},  {5, 3},
                                  {12, 2},  {15, 4}, {16, 33}, {17, 2}, {28, 3},
                                  {32, 65}, {33, 2}, {44, 3},  {3, 70}, {2, 129}};
constexpr Shape large_shapes[] = {{63, 3},  {64, 2},   {65, 129},  {100, 5},  {128, 4},
                                  {129, 3}, {256, 2},  {257, 3},   {300, 2},  {385, 2},
                                  {513, 3}, {600, 2},  {5, 257},   {3, 300},  {1025, 2},
                                  {4, 600}, {70, 100}, {100, 400}, {390, 200}};

void expect_all_cases_solved(const Trsm& test, std::span<const Shape> shapes, double alpha,
                             bool unblocked = false) {
  for (const Shape shape : shapes) {
    for (const Options options : all_options()) {
      const System system(options, shape.m, shape.n, alpha);
      SCOPED_TRACE(testing::Message() << options.side << options.uplo << options.transa
                                      << options.diag << " m " << shape.m << " n " << shape.n);
      system.expect_solved_by(test.solve(system, unblocked));
    }
  }
}

TEST_F(Trsm, SolvesSmallSystems) { expect_all_cases_solved(*this, small_shapes, 1); }

TEST_F(Trsm, SolvesLargeSystems) { expect_all_cases_solved(*this, large_shapes, 1); }

TEST_F(Trsm, AppliesAlphaFirst) { expect_all_cases_solved(*this, small_shapes, -0.75); }

TEST_F(Trsm, SolvesUnblocked) { expect_all_cases_solved(*this, small_shapes, 0.5, true); }

TEST_F(Trsm, LeavesBAloneWithoutRowsOrColumns) {
  for (const Options options : all_options()) {
    for (const Shape shape : {Shape{0, 3}, Shape{3, 0}}) {
      System system(options, 3, 3, nan);
      system.m = shape.m;
      system.n = shape.n;
      EXPECT_TRUE(same_bits(solve(system), system.b));
    }
  }
}

TEST_F(Trsm, ClearsBForAlphaZeroWithoutReadingA) {
  for (const Options options : all_options()) {
    for (const double zero : {0.0, -0.0}) {
      System system(options, 5, 4, zero);
      std::ranges::fill(system.a, nan);
      system.b[1] = nan;
      system.b[system.ldb + 2] = std::numeric_limits<double>::infinity();
      const auto x = solve(system);
      for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 5; ++i) ASSERT_EQ(std::bit_cast<std::uint64_t>(x[i + j * 7]), 0);
        ASSERT_EQ(x[5 + j * 7], -7);
      }
    }
  }
}

TEST_F(Trsm, ScalesByANanAlpha) {
  for (const Options options : all_options()) {
    const System system(options, 6, 5, nan);
    for (const double value : solve(system)) ASSERT_TRUE(std::isnan(value) || value == -7);
  }
}

TEST_F(Trsm, DividesBySubnormalDiagonals) {
  // A reciprocal of 2^-1074 overflows; the unblocked solve divides.
  const double tiny = std::numeric_limits<double>::denorm_min();
  for (const int order : {4, 100}) {
    for (const Options options : all_options()) {
      if (*options.diag == 'U') continue;
      System system(options, order, order);
      std::ranges::fill(system.a, 0);
      for (int k = 0; k < order; ++k) system.a[k + k * system.lda] = k == 2 ? -tiny : 1;
      for (int at = 0; at < order * system.ldb; ++at) {
        system.b[at] = at % system.ldb < order ? 0 : -7;
      }
      system.b[2 + 2 * system.ldb] = tiny;
      const auto x = solve(system);
      EXPECT_EQ(x[2 + 2 * system.ldb], -1);
      for (const double value : x) EXPECT_TRUE(std::isfinite(value));
    }
  }
}

TEST_F(Trsm, GivesTheSameBitsForAnyAlignmentOfB) {
  for (const Options options : all_options()) {
    const System system(options, 70, 37, 0.5);
    std::vector<double> shifted(system.b.size() + 1);
    std::ranges::copy(system.b, shifted.begin() + 1);
    solve_at(system, shifted.data() + 1);
    EXPECT_TRUE(same_bits(solve(system), std::span(shifted).subspan(1)));
  }
}

// Row 8 of U'X = B with unit columns before it: x8 = 0 - (1e16 + 1 - 1e16 + 1). One product at a
// time that is -1, in eight partial sums -2.
TEST_F(Trsm, GroupsTheUnblockedDotProductsByVariant) {
  System system({"L", "U", "T", "U"}, 9, 1);
  std::ranges::fill(system.a, 0);
  const double products[8] = {1e16, 1, -1e16, 1};
  for (int k = 0; k < 8; ++k) system.a[k + 8 * system.lda] = products[k];
  for (int i = 0; i < 9; ++i) system.b[i] = i < 8;
  const Variant variant = zor_serv_variant();
  EXPECT_EQ(solve(system, true)[8], variant == Variant::v3 ? -1 : -2);

  // Two variants start the sums at the first 16-byte boundary of B, which leaves too few terms.
  alignas(16) double shifted[11] = {};
  std::copy_n(system.b.begin(), 9, shifted + 1);
  solve_at(system, shifted + 1, true);
  const bool peels = variant == Variant::v5 || variant == Variant::v6;
  EXPECT_EQ(shifted[9], variant == Variant::v3 || peels ? -1 : -2);
}

// x1 = 1 - (1 + e)(1 - e) is e^2 in one fused step and 0 in two: AVX-512's block kernels and
// AVX2's blocked solve fuse, the older variants do not.
TEST_F(Trsm, FusesOnAvx512AndAvx2) {
  const double e = std::numeric_limits<double>::epsilon();
  for (const int n : {1, 4, 8, 12}) {
    System system({"L", "L", "N", "U"}, 4, n);
    std::ranges::fill(system.a, 0);
    system.a[1] = 1 + e;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < 4; ++i) system.b[i + j * system.ldb] = i == 0 ? 1 - e : i == 1;
    }
    const auto x = solve(system);
    const Variant variant = zor_serv_variant();
    const double expected = variant == Variant::v1 || variant == Variant::v2 ? e * e : 0;
    for (int j = 0; j < n; ++j) EXPECT_EQ(x[1 + j * system.ldb], expected) << n;
  }
}

TEST_F(Trsm, GivesBackItsWorkMemory) {
  for (const Options options : all_options()) {
    const System system(options, 100, 13, 0.5);
    const FailingAllocator counting;
    system.expect_solved_by(solve(system));
    EXPECT_EQ(counting.outstanding(), 0);
  }
}

// A solve that cannot have its work memory solves without it, and leaks nothing.
TEST_F(Trsm, SolvesWithoutWorkMemory) {
  for (const Options options : all_options()) {
    const System system(options, 100, 13, 0.5);
    const FailingAllocator refusing = FailingAllocator::always();
    system.expect_solved_by(solve(system));
    EXPECT_EQ(refusing.outstanding(), 0);
  }
}

// Every processor, with the variant's own dgemm.
TEST(TrsmKernelDriver, SolvesEveryCase) {
  for (const Shape shape : {Shape{5, 3}, Shape{45, 7}, Shape{300, 4}, Shape{7, 300}}) {
    for (const Options options : all_options()) {
      const System system(options, shape.m, shape.n, 2);
      SCOPED_TRACE(testing::Message() << options.side << options.uplo << options.transa
                                      << options.diag << " m " << shape.m << " n " << shape.n);
      std::vector<double> x = system.b;
      const int lda = system.lda;
      const int ldb = system.ldb;
      blas::zor_blas_dtrsm_kernel_driver(options.side, options.uplo, options.transa, options.diag,
                                         &system.m, &system.n, &system.alpha, system.a.data(), &lda,
                                         x.data(), &ldb);
      system.expect_solved_by(x);
    }
  }
}

// As the LU factorisation asks, with long names.
TEST(TrsmKernelDriver, SolvesTheUnitLowerTriangleOfLu) {
  for (const Shape shape : {Shape{64, 500}, Shape{258, 33}, Shape{530, 9}}) {
    const System system({"Left", "Lower", "No transpose", "Unit"}, shape.m, shape.n);
    std::vector<double> x = system.b;
    const int lda = system.lda;
    const int ldb = system.ldb;
    blas::zor_blas_dtrsm_kernel_driver("Left", "Lower", "No transpose", "Unit", &system.m,
                                       &system.n, &system.alpha, system.a.data(), &lda, x.data(),
                                       &ldb);
    system.expect_solved_by(x);
  }
}

}  // namespace
}  // namespace zor::test
