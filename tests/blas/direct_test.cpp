// The direct kernels: right on every shape, and in the order of summation of their variant.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "blas/kernels/kernels.h"
#include "tests/blas/matrices.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using namespace blas;

// The slots follow the order of the variants. A null slot leaves the fixture without a kernel, and
// its tests are then skipped.
constinit const ServDispatchSlot<DgemmFunction> direct_kernels{&v1::zor_blas_dgemm_direct,
                                                               &v2::zor_blas_dgemm_direct,
                                                               &v3::zor_blas_dgemm_direct,
                                                               nullptr,
                                                               nullptr,
                                                               nullptr};

// GoogleTest builds a new fixture for each test and does not run the body after a skip in SetUp,
// so the tests below may call the kernel without checking it for null.
class Direct : public testing::Test {
 protected:
  void SetUp() override {
    if (!kernel) GTEST_SKIP() << "This variant has no direct kernel of its own.";
  }
  // Members are initialised in order of declaration, and the kernel's lookup uses this value, so
  // it must stay first.
  const Variant variant = zor_serv_processor_variant();
  DgemmFunction* const kernel = direct_kernels.of(variant);
};

// Sizes sit on and beside multiples of 4, 8 and 16, so that whole steps and the remainders after
// them are both taken. The two larger products at the end add beta 0, beta 1 and lower-case
// letters.
TEST_F(Direct, IsRightOnEveryStep) {
  for (const char* pair : {"NN", "NT", "TN", "TT"}) {
    for (const int m : {1, 3, 4, 5, 8, 15, 16, 17, 21}) {
      for (const int n : {1, 2, 3, 6}) {
        for (const int k : {0, 1, 4, 7, 8, 12, 15, 16, 33, 47}) {
          expect_right_product(kernel, {pair[0], pair[1], m, n, k, 1.25, 0.5});
        }
      }
    }
  }
  expect_right_product(kernel, {'N', 'N', 40, 9, 70, -1, 0});
  expect_right_product(kernel, {'t', 'c', 9, 40, 70, 2, 1});
}

TEST_F(Direct, NeverReadsCForBetaZeroButLetsNaNThroughForAlphaZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  for (const char* pair : {"NN", "NT", "TN", "TT"}) {
    const int m = 5, n = 3, k = 9, ld = 9;
    // The leading dimension of 9 equals k, the largest size here, so the same arrays fit every
    // transposition. An element of the result is nine terms of 1 * 2, exactly 18, and a C that was
    // read would leave NaN instead.
    std::vector<double> a(ld * ld, 1), b(ld * ld, 2), c(ld * ld, nan);
    double alpha = 1, beta = 0;
    kernel(&pair[0], &pair[1], &m, &n, &k, &alpha, a.data(), &ld, b.data(), &ld, &beta, c.data(),
           &ld);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) EXPECT_EQ(c[i + j * ld], 18) << pair;
    }
    // Element (0, 0) of B is the same place with or without transposition, and it takes part in
    // C(0, 0). Zero times infinity is NaN, so a kernel that skipped the multiplication for alpha 0
    // would leave a finite value and fail.
    b[0] = infinity;
    alpha = 0;
    kernel(&pair[0], &pair[1], &m, &n, &k, &alpha, a.data(), &ld, b.data(), &ld, &beta, c.data(),
           &ld);
    EXPECT_TRUE(std::isnan(c[0])) << pair;
  }
}

// The operands of the models: alpha = 1.5 and beta = 0.75 over random values.
struct Model {
  int m, n, k;
  bool ta, tb;
  // The three matrices are built from the sizes and flags above them, which therefore have to be
  // declared first. A transposed operand is stored with its sizes exchanged, and at_a and at_b
  // undo that, so the models index op(A) and op(B) throughout.
  Matrix a = ta ? Matrix(k, m, 0, 4) : Matrix(m, k, 0, 4);
  Matrix b = tb ? Matrix(n, k, 0, 5) : Matrix(k, n, 0, 5);
  Matrix c = Matrix(m, n, 0, 6);
  double alpha = 1.5, beta = 0.75;

  double at_a(int i, int l) const { return ta ? a(l, i) : a(i, l); }
  double at_b(int l, int j) const { return tb ? b(j, l) : b(l, j); }

  Matrix run(DgemmFunction* kernel) const {
    // The kernel works on a copy because the models still need the old C for their beta term.
    Matrix result = c;
    const char transa = ta ? 'T' : 'N', transb = tb ? 'T' : 'N';
    kernel(&transa, &transb, &m, &n, &k, &alpha, a.data(), &a.ld, b.data(), &b.ld, &beta,
           result.data(), &result.ld);
    return result;
  }
};

// Floating-point addition is not associative, so the brackets below are what is tested and must
// not be regrouped. The 21 rows split into 20 and a last one, the three columns into two and a
// last one, and k = 15 into a first eight terms and seven more.
TEST_F(Direct, UpdatesColumnsInTheOrderOfItsVariant) {
  if (variant == Variant::v1) GTEST_SKIP() << "No model of this variant here.";
  for (const bool tb : {false, true}) {
    const Model model{21, 3, 15, false, tb};
    const Matrix c = model.run(kernel);
    for (int j = 0; j < model.n; ++j) {
      for (int i = 0; i < model.m; ++i) {
        double q[15];
        // Alpha is multiplied into the element of B first and rounded there; applying it to the
        // finished sum would give other last bits.
        for (int l = 0; l < 15; ++l) q[l] = model.alpha * model.at_b(l, j);
        const double a0 = model.at_a(i, 0);
        // Here f adds a product with a single rounding, while r rounds its product alone and so
        // can start a partial sum of its own.
        const auto f = [&](double sum, int l) { return std::fma(model.at_a(i, l), q[l], sum); };
        const auto r = [&](int l) { return model.at_a(i, l) * q[l]; };
        double expected = model.beta * model.c(i, j);
        if (variant == Variant::v3) {
          for (int l = 0; l < 15; ++l) expected = expected + r(l);
        } else if (i < 20) {
          // The first eight terms form a tree: C takes terms 6 and 4, then the pair 7 and 5 is
          // added, and last the sum of the pairs 2, 0 and 3, 1. Terms 8 to 14 follow one at a
          // time.
          expected = (f(f(expected, 6), 4) + f(r(7), 5)) + (f(r(2), 0) + f(r(3), 1));
          for (int l = 8; l < 15; ++l) expected = f(expected, l);
        } else {
          // In the last row, columns 0 and 1 take the first eight terms as two groups of four,
          // finishing one before the next. Column 2 takes the eight in one tree, with its terms
          // paired differently.
          if (j < 2) {
            expected = f(f(expected, 2), 0) + f(r(3), 1);
            expected = f(f(expected, 6), 4) + f(r(7), 5);
          } else {
            expected = (f(f(expected, 5), 7) + f(r(4), 6)) + (f(r(1), 3) + f(r(0), 2));
          }
          expected = f(f(expected, 10), 8) + f(r(11), 9);
          for (int l = 12; l < 15; ++l) expected = f(expected, l);
        }
        EXPECT_EQ(c(i, j), expected) << i << ", " << j << (tb ? " NT " : " NN ") << a0;
      }
    }
  }
}

TEST_F(Direct, SumsTheLastColumnOfTTInGroups) {
  if (variant != Variant::v2) GTEST_SKIP() << "The model is that of AVX2.";
  // The two depths separate the loops. 24 makes six groups of four, taken in three pairs with
  // nothing left. 47 makes eleven: eight in the first loop, one pair, one single group, and then
  // terms 44 to 46.
  for (const int k : {24, 47}) {
    const Model model{3, 1, k, true, true};
    const Matrix c = model.run(kernel);
    for (int i = 0; i < model.m; ++i) {
      const auto q = [&](int l) { return model.at_a(i, l) * model.at_b(l, 0); };
      const auto f = [&](double sum, int l) {
        return std::fma(model.at_a(i, l), model.at_b(l, 0), sum);
      };
      // Group partials led by their second and by their last product.
      const auto from_second = [&](int g) {
        return f(f(f(q(4 * g + 1), 4 * g), 4 * g + 2), 4 * g + 3);
      };
      const auto from_last = [&](int g) {
        return f(f(f(q(4 * g + 3), 4 * g + 2), 4 * g + 1), 4 * g);
      };
      double s = 0;
      int g = 0;
      if (k == 47) {
        // Groups g and g + 4 share a sum, so groups 0 and 4 meet in the first. The even sums are
        // joined before the odd ones.
        double sums[4] = {};
        for (; g < 8; ++g) sums[g % 4] += from_second(g);
        s = (sums[0] + sums[2]) + (sums[1] + sums[3]);
      }
      // The sum so far enters the first lane only, so it is added to before the two lanes meet.
      // For k = 24 it is still zero.
      double lanes[2] = {s, 0};
      for (; g + 2 <= k / 4; g += 2) {
        lanes[0] += from_last(g);
        lanes[1] += from_last(g + 1);
      }
      s = lanes[0] + lanes[1];
      if (g < k / 4) s = from_second(g) + s;
      for (int l = k / 4 * 4; l < k; ++l) s = s + q(l);
      // Unlike the column updates above, alpha multiplies the finished sum, and only the beta term
      // is fused.
      EXPECT_EQ(c(i, 0), std::fma(model.beta, model.c(i, 0), model.alpha * s)) << k << " " << i;
    }
  }
}

}  // namespace
}  // namespace zor::test

#include "tests/blas/wide_probes.h"

namespace zor::test {
namespace {

// A null pointer from wide_probes means the processor cannot run the probes, and SetUp then skips
// the test before anything is called through it.
class WideDirect : public testing::Test {
 protected:
  void SetUp() override {
    if (!probes) GTEST_SKIP() << "The probes need AVX2.";
  }
  const WideProbes* const probes = wide_probes();
};

TEST_F(WideDirect, IsRightOnEveryStep) {
  for (const char* pair : {"NN", "NT", "TN", "TT"}) {
    for (const int m : {1, 5, 8, 17}) {
      for (const int n : {1, 2, 3}) {
        for (const int k : {0, 3, 8, 31, 32, 45, 47, 70}) {
          expect_right_product(probes->direct, {pair[0], pair[1], m, n, k, 1.25, 0.5});
        }
      }
    }
  }
  // The thin kernel is given A transposed with two to five columns, or neither operand transposed
  // with exactly two columns.
  for (const int n : {2, 3, 4, 5}) {
    for (const int k : {1, 7, 33, 100}) {
      expect_right_product(probes->thin, {'T', 'N', 9, n, k, -2, 0.5});
      expect_right_product(probes->thin, {'T', 'N', 9, n, k, 1, 0});
    }
  }
  expect_right_product(probes->thin, {'N', 'N', 37, 2, 9, 3, 1});
}

// Kernel and model get the same A and B and separate copies of one C, and the stored values must
// then agree to the bit. A tolerance would hide a changed order of summation.
TEST_F(WideDirect, KeepsTheBitsOfItsScalarModels) {
  const auto same_product = [](DgemmFunction* run, DgemmFunction* model, const Gemm& g) {
    // Whatever is not an upper-case N counts as transposed here, so a new case must not use a
    // lower-case n.
    const bool a_t = g.transa != 'N', b_t = g.transb != 'N';
    const Matrix a(a_t ? g.k : g.m, a_t ? g.m : g.k, 1, 80),
        b(b_t ? g.n : g.k, b_t ? g.k : g.n, 2, 81);
    Matrix c(g.m, g.n, 1, 82), expected = c;
    run(&g.transa, &g.transb, &g.m, &g.n, &g.k, &g.alpha, a.data(), &a.ld, b.data(), &b.ld, &g.beta,
        c.data(), &c.ld);
    model(&g.transa, &g.transb, &g.m, &g.n, &g.k, &g.alpha, a.data(), &a.ld, b.data(), &b.ld,
          &g.beta, expected.data(), &expected.ld);
    EXPECT_TRUE(same_bits(c.values, expected.values))
        << g.transa << g.transb << " " << g.m << " x " << g.n << " x " << g.k << " beta " << g.beta;
  };
  for (const double beta : {0.0, 0.5}) {
    for (const char* pair : {"TN", "TT"}) {
      for (const int m : {1, 4, 5, 9}) {
        for (const int n : {1, 2, 3}) {
          // The depths lie on and around multiples of 4, 8 and 32, where the loops hand over to
          // one another.
          for (const int k : {1, 3, 4, 8, 9, 31, 32, 33, 36, 63, 64, 70, 100}) {
            same_product(probes->direct, probes->direct_model,
                         {pair[0], pair[1], m, n, k, 1.25, beta});
          }
        }
      }
    }
    for (const int n : {2, 3, 4, 5, 7}) {
      for (const int k : {1, 7, 8, 31, 32, 33, 65, 100}) {
        same_product(probes->thin, probes->thin_model, {'T', 'N', 9, n, k, -2, beta});
      }
    }
    for (const int m : {1, 7, 8, 9, 37}) {
      same_product(probes->thin, probes->thin_model, {'N', 'N', m, 2, 9, 3, beta});
    }
  }
}

TEST_F(WideDirect, SumsTnInLanesOfEight) {
  // Six rows are a group of four and two left over, so rows 0 and 5 stand for the two ways of
  // summing. Column 2 is the last of three. The depth of 45 is 40 terms in full eights and a tail
  // of five.
  const Model model{6, 3, 45, true, false};
  const Matrix c = model.run(probes->direct);
  for (const int i : {0, 5}) {
    const auto q = [&](int l) { return model.at_a(i, l) * model.at_b(l, 2); };
    const auto f = [&](double sum, int l) {
      return std::fma(model.at_a(i, l), model.at_b(l, 2), sum);
    };
    // Rows in fours fuse lane by lane, reduce, and fuse the tail into a vector led by that sum.
    double lanes[8] = {};
    // Term l goes to lane l % 8, so term 13 goes to lane 5, and a lane collects five products.
    for (int l = 0; l < 40; ++l) lanes[l % 8] = f(lanes[l % 8], l);
    const auto red = [](const double* x) {
      return ((x[0] + x[4]) + (x[2] + x[6])) + ((x[1] + x[5]) + (x[3] + x[7]));
    };
    double s;
    if (i < 4) {
      const double r = red(lanes);
      // The tail starts from a vector with the reduced sum in its first place: terms 40 to 43 fill
      // the four places, and term 44 is added to the first. Places 0 and 2 are then joined, and
      // the sum of places 1 and 3 comes last.
      s = ((q(44) + f(r, 40)) + q(42)) + (q(41) + q(43));
    } else {
      // A leftover row spreads its first 32 terms over four vectors, so that term 19 is in vector
      // 2, lane 3. These merge in pairs before terms 32 to 44 are fused into the merged lanes, and
      // the reduction comes only after the tail.
      double sums[4][8] = {};
      for (int l = 0; l < 32; ++l) sums[l / 8 % 4][l % 8] = f(sums[l / 8 % 4][l % 8], l);
      double w[8];
      for (int p = 0; p < 8; ++p) w[p] = (sums[0][p] + sums[1][p]) + (sums[2][p] + sums[3][p]);
      for (int l = 32; l < 45; ++l) w[l % 8] = f(w[l % 8], l);
      s = red(w);
    }
    EXPECT_EQ(c(i, 2), std::fma(model.beta, model.c(i, 2), model.alpha * s)) << i;
  }
}

}  // namespace
}  // namespace zor::test
