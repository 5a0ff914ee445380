// The blocked products of AVX, SSE4.2, SSSE3, SSE2 and the reproducible variant: their orders of
// summation against scalar models, bit for bit, and the threaded partitions that share packed
// copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "blas/drivers/dgemm.h"
#include "blas/kernels/packed/record.h"
#include "blas/kernels/scheduled/sse2.h"
#include "service/cpu.h"
#include "service/threads.h"
#include "tests/blas/matrices.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/fresh_process.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using blas::zor_blas_dgemm;

struct Operands {
  int m, n, k;
  Matrix a, b, c;
  Operands(int m, int n, int k) : m(m), n(n), k(k), a(m, k, 1, 2), b(k, n, 1, 3), c(m, n, 1, 4) {}
};

// C := alpha A B + beta C with A and B not transposed, through a driver.
std::vector<double> run(blas::DgemmFunction* driver, Operands o, double alpha, double beta) {
  driver("N", "N", &o.m, &o.n, &o.k, &alpha, o.a.data(), &o.a.ld, o.b.data(), &o.b.ld, &beta,
         o.c.data(), &o.c.ld);
  return o.c.values;
}

// Each element of a single depth block: its products in `order` (alpha on A) summed by `sum`,
// added to C beta.
template <class Order, class Sum>
std::vector<double> model(const Operands& o, double alpha, double beta, Order order, Sum sum) {
  Matrix c = o.c;
  for (int j = 0; j < o.n; ++j) {
    for (int i = 0; i < o.m; ++i) {
      std::vector<double> products;
      for (int t = 0; t < o.k; ++t) {
        const int l = order(i, t);
        products.push_back((alpha * o.a(i, l)) * o.b(l, j));
      }
      const double scaled = beta == 0 ? 0.0 : beta == 1 ? c(i, j) : c(i, j) * beta;
      c(i, j) = sum(products) + scaled;
    }
  }
  return c.values;
}

template <class Order>
std::vector<double> model(const Operands& o, double alpha, double beta, Order order) {
  return model(o, alpha, beta, order, [](const std::vector<double>& products) {
    double s = 0;
    for (const double product : products) s += product;
    return s;
  });
}

// The SSSE3 record A: a sum of the even steps and one of the odd steps.
double even_and_odd(const std::vector<double>& products) {
  double sums[2] = {};
  for (std::size_t l = 0; l < products.size(); ++l) sums[l % 2] += products[l];
  return sums[0] + sums[1];
}

TEST(Blocked, WholePanelsSumInStepOrder) {
  // One depth block and whole panels: every element is one ascending chain, beta applied first;
  // without SSE4.1 the SSSE3 variant sums even and odd steps apart.
  const auto in_order = [](int, int t) { return t; };
  for (const Variant variant : {Variant::v3, Variant::v4, Variant::v5}) {
    if (!processor_runs(variant)) continue;
    const bool pairs = variant == Variant::v5 && !zor_serv_cpu_has_sse41();
    for (const auto& [m, n, k] : {std::array{48, 20, 100}, {12, 8, 256}, {24, 9, 33}}) {
      const Operands o(m, n, k);
      const auto expected =
          pairs ? model(o, 0.75, -0.5, in_order, even_and_odd) : model(o, 0.75, -0.5, in_order);
      EXPECT_TRUE(
          same_bits(run(blas::zor_blas_dgemm_kernel_driver.of(variant), o, 0.75, -0.5), expected))
          << static_cast<int>(variant) << ' ' << m << ' ' << n << ' ' << k;
    }
  }
}

TEST(Blocked, Sse2CrossesTheFirstTwoRowsOfEachGroup) {
  // k = 104 in the scheme that reads B in place: kernel 05 takes steps 0, 2, 1, 3 in each four
  // for rows 0 and 1 of every whole group of four rows, and step order for the rest.
  const auto crossed = [](int i, int t) {
    constexpr int crossing[4] = {0, 2, 1, 3};
    return i % 4 < 2 && i < 9 / 4 * 4 ? t / 4 * 4 + crossing[t % 4] : t;
  };
  const Operands o(9, 10, 104);
  const auto expected = model(o, -1.25, 0.5, crossed);
  for (const Variant variant : {Variant::v6, Variant::v6c}) {
    EXPECT_TRUE(
        same_bits(run(blas::zor_blas_dgemm_kernel_driver.of(variant), o, -1.25, 0.5), expected));
  }
}

TEST(Blocked, Sse2AndReproducibleAgreeAndIgnoreAlignment) {
  // Blocked shapes of both schemes agree with SSE2 where no odd column takes the matrix-vector
  // product; the plain product of small ones does not depend on where the arrays lie.
  for (const auto& [m, n, k] :
       {std::array{300, 50, 230}, {700, 120, 350}, {37, 8, 9}, {3, 6, 20}, {20, 4, 40}}) {
    for (const char* pair : {"NN", "TN", "NT", "TT"}) {
      const Operands o(m, n, k);
      std::vector<double> results[2];
      for (const int shift : {0, 1}) {
        // The same values, 8 bytes further on.
        std::vector<double> a(o.a.values.size() + 1), b(o.b.values.size() + 1),
            c(o.c.values.size() + 1);
        std::memcpy(a.data() + shift, o.a.data(), o.a.values.size() * sizeof(double));
        std::memcpy(b.data() + shift, o.b.data(), o.b.values.size() * sizeof(double));
        std::memcpy(c.data() + shift, o.c.data(), o.c.values.size() * sizeof(double));
        const double alpha = 1.5, beta = 0.25;
        const int lda = pair[0] == 'N' ? o.a.ld : o.k, ldb = pair[1] == 'N' ? o.b.ld : o.n;
        blas::v6c::zor_blas_dgemm_kernel_driver(&pair[0], &pair[1], &m, &n, &k, &alpha,
                                                a.data() + shift, &lda, b.data() + shift, &ldb,
                                                &beta, c.data() + shift, &o.c.ld);
        results[shift].assign(c.begin() + shift, c.end() - 1 + shift);
        if (shift == 0 && n % 2 == 0 && m >= 4 && k >= 8 && n >= 8) {
          std::vector<double> baseline(o.c.values);
          blas::v6::zor_blas_dgemm_kernel_driver(&pair[0], &pair[1], &m, &n, &k, &alpha, a.data(),
                                                 &lda, b.data(), &ldb, &beta, baseline.data(),
                                                 &o.c.ld);
          EXPECT_TRUE(same_bits(baseline, results[0])) << pair << m << ' ' << n << ' ' << k;
        }
      }
      EXPECT_TRUE(same_bits(results[0], results[1])) << pair << m << ' ' << n << ' ' << k;
    }
  }
}

TEST(Blocked, SingleThreadDriversAreRightOnEveryPath) {
  // Odd rows and columns, k across depth blocks, the in-place and packed schemes, beta 0 and 1.
  const int shapes[][3] = {{7, 9, 105},   {13, 17, 300}, {261, 11, 209}, {5, 601, 30},
                           {650, 40, 12}, {3, 4, 4},     {2, 8, 2},      {1, 5, 9}};
  for (const auto& [m, n, k] : shapes) {
    for (const char* pair : {"NN", "NT", "TN", "TT"}) {
      for (const auto& [alpha, beta] : {std::array{1.0, 0.0}, {-0.5, 1.0}, {2.0, -3.0}}) {
        expect_right_product(blas::zor_blas_dgemm_kernel_driver,
                             {pair[0], pair[1], m, n, k, alpha, beta});
      }
    }
  }
}

TEST(Blocked, TeamsShareCopiesOfAOrB) {
  // Square products share A, flat deep ones share B, tall ones take stripes; odd teams leave one
  // thread to the barriers.
  for (const int threads : {2, 5}) {
    const ThreadLimit limit(threads);
    for (const char* pair : {"NN", "TT", "NT"}) {
      for (const auto& [m, n, k] :
           {std::array{520, 520, 520}, {300, 300, 50}, {900, 30, 200}, {120, 700, 150}}) {
        expect_right_product(zor_blas_dgemm, {pair[0], pair[1], m, n, k, 0.5, 2});
      }
    }
  }
}

TEST(Blocked, TeamsFinishWhenTheSharedCopyIsRefused) {
  const ThreadLimit limit(4);
  for (const int refused : {0, 1, 2}) {
    const FailingAllocator failing(refused);
    expect_right_product(zor_blas_dgemm, {'N', 'N', 520, 520, 520, 1, 0.5});
    expect_right_product(zor_blas_dgemm, {'T', 'N', 300, 300, 50, -1, 0});
  }
}

TEST(Blocked, TeamsFinishWhenOnlyTheSharedCopyIsHad) {
  // Refusing every request from some point on leaves, for one of these points, the shared copy to
  // the team and the threads without work areas: those blocks are then computed from the caller's
  // operands.
  const ThreadLimit limit(4);
  for (int first = 1; first <= 5; ++first) {
    const FailingAllocator failing(first, FailingAllocator::never);
    expect_right_product(zor_blas_dgemm, {'N', 'N', 500, 500, 500, 1, 0.5});
    expect_right_product(zor_blas_dgemm, {'T', 'T', 200, 200, 50, -1, 2});
  }
}

TEST(Blocked, BlockedProductsNeverReadCForBetaZero) {
  // The AVX kernels store the first depth block for a zero beta; the others add, so C is cleared
  // first. Either way an old NaN does not survive.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Variant variant : {Variant::v3, Variant::v4, Variant::v5}) {
    if (!processor_runs(variant)) continue;
    const blas::DgemmPackedFamily* family = blas::dgemm_packed_family.of(variant);
    for (const blas::DgemmMode mode : {blas::DgemmMode::pack_both, blas::DgemmMode::b_in_place}) {
      Operands o(30, 20, 300);
      std::fill(o.c.values.begin(), o.c.values.end(), nan);
      blas::BlasDgemmKernelRecord record{};
      family->info_init(&record);
      family->kernel_record(&record);
      const double alpha = 1, beta = 0;
      EXPECT_EQ(family->packed("N", "N", &o.m, &o.n, &o.k, &alpha, o.a.data(), &o.a.ld, o.b.data(),
                               &o.b.ld, &beta, o.c.data(), &o.c.ld, mode, &record),
                0);
      for (int j = 0; j < o.n; ++j) {
        for (int i = 0; i < o.m; ++i) ASSERT_FALSE(std::isnan(o.c(i, j))) << i << ' ' << j;
      }
    }
  }
}

TEST(Blocked, RecordsHaveTheirRowsAndBlocks) {
  for (const Variant variant : {Variant::v3, Variant::v4, Variant::v5}) {
    if (!processor_runs(variant)) continue;
    const blas::DgemmPackedFamily* family = blas::dgemm_packed_family.of(variant);
    for (const int row : {0, 1}) {
      if (row == 1 && variant != Variant::v5) continue;
      blas::BlasDgemmKernelRecord record{};
      record.m_min = record.n_min = record.k_min = 7;
      record.work_multiplier = 9;
      family->info_init(&record);
      EXPECT_EQ(record.m_min + record.n_min + record.k_min + record.work_multiplier, 30);
      family->fill_row(&record, row);
      const bool pairs = variant == Variant::v5 && row == 0;
      EXPECT_EQ(record.nr, pairs ? 2 : 4);
      EXPECT_EQ(record.kr, pairs ? 2 : 4);
      EXPECT_EQ(record.n_min, pairs ? 8 : record.nr);
      const int one = 1, n = 4999, k = 300;
      record.kblock_init(&one, &n, &k, &record);
      EXPECT_EQ(record.kb, pairs ? 150 : 152);
      EXPECT_EQ(record.nb, pairs ? 4999 : 5000);
      record.buffer_size(blas::DgemmBuffers::a_and_b, blas::DgemmSizeMode::clamped, &one, &one,
                         &one, &record);
      EXPECT_EQ(record.a_bytes, record.mr * 8 * record.kr + 512);
      EXPECT_EQ(record.work_bytes, 0);
      EXPECT_EQ(record.buffer_size(blas::DgemmBuffers{99}, blas::DgemmSizeMode::clamped, &one, &one,
                                   &one, &record),
                1);
    }
  }
}

// A digest of the bits of C after C := alpha op(A) op(B) + beta C on fixed operands.
std::uint64_t digest_of_product(const char* pair, int m, int n, int k) {
  Operands o(m, n, k);
  const double alpha = 0.75, beta = -1.5;
  const int lda = pair[0] == 'N' ? o.a.ld : k, ldb = pair[1] == 'N' ? o.b.ld : n;
  zor_blas_dgemm(&pair[0], &pair[1], &m, &n, &k, &alpha, o.a.data(), &lda, o.b.data(), &ldb, &beta,
                 o.c.data(), &o.c.ld);
  std::uint64_t digest = 14695981039346656037u;
  for (const double value : o.c.values) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    digest = (digest ^ bits) * 1099511628211u;
  }
  return digest;
}

TEST(Blocked, ReproducibleResultsAreFixedBits) {
  // Under the compatible branch every processor runs the reproducible variant, whose bits depend
  // on the shape and the team alone: on one thread they were taken once, on this machine and on
  // emulated SSSE3, SSE4.1, SSE4.2 and AVX processors alike.
  in_fresh_process({{"ZOR_CBWR", "COMPATIBLE"}}, [] {
    {
      const ThreadLimit limit(1);
      EXPECT_EQ(digest_of_product("NT", 300, 211, 250), 0x98a2fae234d2c500u);
      EXPECT_EQ(digest_of_product("TN", 37, 90, 9), 0xd2d52c7853f0aa53u);
      EXPECT_EQ(digest_of_product("NN", 700, 120, 350), 0x25dcd51cbeeb2170u);
    }
    const ThreadLimit limit(3);
    EXPECT_EQ(digest_of_product("NT", 300, 211, 250), digest_of_product("NT", 300, 211, 250));
  });
}

}  // namespace
}  // namespace zor::test
