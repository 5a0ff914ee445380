// The LU factorisation: its paths, its kernels, its pivots and its answers.
#include <gtest/gtest.h>
#include <zor_lapack.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lapack/lu.h"
#include "lapack/task_graph.h"
#include "service/cpu.h"
#include "service/threads.h"
#include "tests/lapack/lu_support.h"
#include "tests/support/fresh_process.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using namespace lapack;

// Asks for code 1 with the last two sizes given as -1. The query takes its numbers by address,
// hence the named constants. The width depends on the processor, so a test that needs the edge of
// a block asks here instead of fixing a number.
int block_width(int m, int n) {
  const int code = 1, unknown = -1;
  return zor_lapack_block_size_query(&code, "DGETRF", "S", &m, &n, &unknown, &unknown);
}

// The tests compare this text whole, so the newlines at both ends count as much as the position,
// and a message printed twice would fail as well.
std::string report(int position, const char* routine) {
  return "\nBrask ZOR ERROR: Parameter " + std::to_string(position) +
         " was incorrect on entry to " + routine + ".\n";
}

TEST(LuPaths, FollowTheShape) {
  struct Case {
    int m, n;
    LuPath path;
  };
  // The shapes sit on both sides of a limit: 16 rows are small and 17 are not, even with one
  // column; at 100 columns, 4095 rows stay serial and 4096 do not. 1000 x 250, four times as tall
  // as wide, is tall and skinny with far fewer rows.
  const Case cases[] = {
      {16, 16, LuPath::small},
      {16, 1, LuPath::small},
      {1, 16, LuPath::small},
      {17, 1, LuPath::serial_blocked},
      {200, 99, LuPath::serial_blocked},
      {96, 32, LuPath::serial_blocked},
      {4095, 100, LuPath::serial_blocked},
      {4096, 100, LuPath::tall_skinny},
      {1000, 250, LuPath::tall_skinny},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zor_lapack_dgetrf_path(c.m, c.n, 8), c.path) << c.m << "x" << c.n;
  // Past the serial shapes, one thread never takes a team.
  EXPECT_EQ(zor_lapack_dgetrf_path(200, 100, 1), LuPath::one_thread);
  EXPECT_EQ(zor_lapack_dgetrf_path(3000, 3000, 1), LuPath::one_thread);
  EXPECT_EQ(zor_lapack_dgetrf_path(20000, 5000, 1), LuPath::one_thread);
  // No path is fixed for 3000 x 3000 on eight threads, as the tuned parameters may differ between
  // machines. What must hold is an agreement: the path is the task graph exactly when the team
  // planned from these parameters has more than one thread.
  const LuTunedParams params = zor_lapack_dgetrf_tuned_params(3000, 3000, 8);
  EXPECT_EQ(zor_lapack_dgetrf_path(3000, 3000, 8) == LuPath::task_graph,
            zor_lapack_dgetrf_team_for(params, 3000, 3000, 8) > 1);
}

TEST(LuQuery, AnswersTheBlockWidthsAndTheSerialShapes) {
  const auto ask = [](int code, const char* name, const char* options, int m, int n) {
    const int unknown = -1;
    return zor_lapack_block_size_query(&code, name, options, &m, &n, &unknown, &unknown);
  };
  EXPECT_EQ(ask(1, "DGETRF", "S", 10, 10), 1);
  // The lower-case name gets 1, although 1000 columns get a width of at least 48 or 24 under the
  // upper-case name in the table below.
  EXPECT_EQ(ask(1, "dgetrf", "S", 5000, 1000), 1);
  // An unknown code and an unknown routine are answered differently: code 21 gives -1, while code
  // 1 for XGETRF gives 1, a usable width.
  EXPECT_EQ(ask(21, "DGETRF", "S", 50, 50), -1);
  EXPECT_EQ(ask(1, "XGETRF", "S", 50, 50), 1);
  EXPECT_EQ(ask(1, "CPU", " ", 50, 50), static_cast<int>(zor_serv_cpu_type()));
  // Code 3 answers 1 for a serial shape and 0 otherwise, and has to agree with the paths tested
  // above: 200 x 99 and 4095 x 100 are serial, 4096 x 100 is not. With 31 columns even 50000 rows
  // remain serial.
  EXPECT_EQ(ask(3, "DGETRF", " ", 200, 99), 1);
  EXPECT_EQ(ask(3, "DGETRF", " ", 200, 100), 0);
  EXPECT_EQ(ask(3, "DGETRF", " ", 4095, 100), 1);
  EXPECT_EQ(ask(3, "DGETRF", " ", 4096, 100), 0);
  EXPECT_EQ(ask(3, "DGETRF", " ", 50000, 31), 1);
  EXPECT_EQ(ask(3, "DGETRF", " ", 5000, 128), 0);

  struct Width {
    int columns, older, avx2, avx512;
  };
  // The neighbours show where a width steps. From 32 to 33 columns just the older processors
  // change, from 8 to 32; from 1000 to 1001 just AVX2 does, from 24 to 128. The widths need not
  // grow with the processor: at 2500 columns AVX-512 takes 96 and AVX2 160.
  const Width widths[] = {{9, 8, 24, 48},          {32, 8, 24, 48},        {33, 32, 24, 48},
                          {200, 128, 24, 48},      {1000, 512, 24, 48},    {1001, 512, 128, 48},
                          {2500, 2048, 160, 96},   {4001, 2048, 240, 224}, {14001, 8192, 240, 336},
                          {40000, 32768, 240, 336}};
  const ServCpuType type = zor_serv_cpu_type();
  for (const Width& width : widths) {
    // A type that is neither AVX-512 nor AVX2 falls through to the older widths, so one run checks
    // one of the three columns of the table.
    const int expected = type == ServCpuType::avx512 ? width.avx512
                         : type == ServCpuType::avx2 ? width.avx2
                                                     : width.older;
    EXPECT_EQ(ask(1, "DGETRF", "S", 11, width.columns), expected) << width.columns;
  }
  // Without the S in the options a processor below AVX2 gets 1, where the same 500 columns would
  // have a wider block with it. The comparison relies on the order of the enumerators.
  if (type < ServCpuType::avx2) EXPECT_EQ(ask(1, "DGETRF", " ", 11, 500), 1);
}

// The first letter decides, in either case, so "s" and "Safe minimum" ask for the same value. E is
// half the distance from 1 to the next double and P the whole of it, 2^-53 against 2^-52. A letter
// without a constant gives 0.
TEST(LuQuery, GivesTheMachineConstantsByTheirFirstLetter) {
  EXPECT_EQ(zor_lapack_machine_constant("s"), 0x1p-1022);
  EXPECT_EQ(zor_lapack_machine_constant("Safe minimum"), 0x1p-1022);
  EXPECT_EQ(zor_lapack_machine_constant("E"), 0x1p-53);
  EXPECT_EQ(zor_lapack_machine_constant("p"), 0x1p-52);
  EXPECT_EQ(zor_lapack_machine_constant("O"), std::numeric_limits<double>::max());
  EXPECT_EQ(zor_lapack_machine_constant("m"), -1021.0);
  EXPECT_EQ(zor_lapack_machine_constant("Q"), 0.0);
}

// Column-major matrices of up to 6 x 6 written row by row.
LuMatrix matrix_of(int rows, int columns, std::initializer_list<double> by_rows) {
  // The values must number at least rows times columns, since the iterator moves on once for each
  // entry and is not compared with the end. They replace what the constructor put there; the
  // padding of 1 is left as it was.
  LuMatrix matrix(rows, columns, 1);
  auto value = by_rows.begin();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) matrix(i, j) = *value++;
  }
  return matrix;
}

TEST(LuSmall, FactorsEveryShapeSoundly) {
  for (int m = 1; m <= 16; ++m) {
    for (int n = 1; n <= 16; ++n) {
      // As n stays below 17, m * 17 + n differs for each shape: 1 x 16 has seed 33 and 2 x 1 has
      // seed 35. A failure in one shape can be repeated from its sizes alone.
      const LuMatrix matrix(m, n, 2, m * 17 + n);
      expect_sound(matrix, factor_with(zor_lapack_dgetrf_small, matrix),
                   std::to_string(m) + "x" + std::to_string(n));
    }
  }
}

TEST(LuSmall, ChoosesThePivotsByTheirRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A tie keeps the diagonal; a NaN below it is never chosen; a NaN on it stays.
  Factored tie =
      factor_with(zor_lapack_dgetrf_small, matrix_of(3, 3, {3, 1, 0, 1, 2, 0, -3, 0, 1}));
  // The first column is 3, 1, -3. The last row equals the diagonal in magnitude but does not
  // exceed it, so no rows are exchanged.
  EXPECT_EQ(tie.ipiv[0], 1);
  Factored below = factor_with(zor_lapack_dgetrf_small, matrix_of(3, 1, {1, 3, 3}));
  // Between two equal candidates below the diagonal the upper one wins: 1, 3, 3 gives row 2, not
  // row 3.
  EXPECT_EQ(below.ipiv[0], 2);
  Factored skip = factor_with(zor_lapack_dgetrf_small, matrix_of(3, 1, {1, nan, 2}));
  // A comparison with a NaN is false, so the search passes over row 2 and finds the 2 in row 3.
  EXPECT_EQ(skip.ipiv[0], 3);
  Factored stays = factor_with(zor_lapack_dgetrf_small, matrix_of(3, 1, {nan, 1, 2}));
  // Here the NaN is the value to beat, and for the same reason nothing beats it. It is not zero
  // either, so info stays 0, and dividing by it turns both multipliers into NaN.
  EXPECT_EQ(stays.ipiv[0], 1);
  EXPECT_EQ(stays.info, 0);
  EXPECT_TRUE(std::isnan(stays.factors(1, 0)) && std::isnan(stays.factors(2, 0)));

  Factored zero = factor_with(zor_lapack_dgetrf_small, matrix_of(1, 1, {0}));
  // With one row there is nothing to search and nothing to eliminate, yet the pivot has to be
  // written and its zero reported. A NaN in the same place is not reported.
  EXPECT_EQ(zero.ipiv[0], 1);
  EXPECT_EQ(zero.info, 1);
  EXPECT_EQ(factor_with(zor_lapack_dgetrf_small, matrix_of(1, 1, {nan})).info, 0);

  // rows (1, 3), (2, 4): P A = [2 4; 1 3] = [1 0; 0.5 1] [2 4; 0 1].
  Factored two = factor_with(zor_lapack_dgetrf_small, matrix_of(2, 2, {1, 3, 2, 4}));
  // Pivots count rows from one. Step 1 takes row 2, the multiplier is 1 / 2 = 0.5, and the last
  // entry becomes 3 - 0.5 * 4 = 1. Step 2 has one row left and names it, hence the second 2. These
  // values are exact in binary, so plain equality is right.
  EXPECT_EQ(two.ipiv, (std::vector<int>{2, 2}));
  EXPECT_EQ(two.factors(0, 0), 2);
  EXPECT_EQ(two.factors(0, 1), 4);
  EXPECT_EQ(two.factors(1, 0), 0.5);
  EXPECT_EQ(two.factors(1, 1), 1);
}

TEST(LuSmall, NamesTheFirstZeroPivotAndCompletes) {
  // Columns 2 and 4 are zero, and stay so: zero pivots at steps 3 and 5.
  LuMatrix matrix(6, 6, 1, 5);
  for (int i = 0; i < 6; ++i) matrix(i, 2) = matrix(i, 4) = 0;
  const Factored result = factor_with(zor_lapack_dgetrf_small, matrix);
  // Step 5 meets a zero pivot too, but must not overwrite the 3 already recorded.
  EXPECT_EQ(result.info, 3);
  EXPECT_EQ(result.ipiv[2], 3);
  // The steps from the fourth on still have to choose valid rows: factoring goes on after a zero
  // pivot, and the backward error below holds for the complete result.
  for (int step = 3; step < 6; ++step) EXPECT_GE(result.ipiv[step], step + 1);
  EXPECT_LE(lu_backward_error(matrix, result.factors, result.ipiv), 1.0);
}

TEST(LuSmall, FormsTheMultipliersAsEachVariantRounds) {
  // 3 / 5 is 0.6; 3 times the rounded 1 / 5 is one unit above it.
  const double quotient = 0.6, by_reciprocal = 0.6000000000000001;
  LuMatrix five =
      matrix_of(5, 5, {5, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
  const LuMatrix two = matrix_of(2, 2, {5, 1, 3, 1});
  // A subnormal pivot divides: its reciprocal would overflow.
  const double unit = 0x1p-1074;
  const LuMatrix tiny = matrix_of(3, 3, {5 * unit, 0, 0, 3 * unit, 1, 0, 4 * unit, 0, 1});
  // The loop stops before the last enumerator and passes over variants that this processor does
  // not run, so how many kernels are tested depends on the machine.
  for (int at = 0; at < variant_count - 1; ++at) {
    const Variant variant = static_cast<Variant>(at);
    if (!processor_runs(variant)) continue;
    // Other tests pass the dispatched kernel itself; taking it by variant checks each runnable
    // one, whichever the dispatch would choose.
    Factorisation* kernel = zor_lapack_dgetrf_small.of(variant);
    // In the 2 x 2 matrix v6 is expected to multiply by the reciprocal and the others to divide.
    // In the 5 x 5 one they are all expected to use the reciprocal, so the same 3 over 5 has two
    // right answers that differ in the last bit.
    const double single = variant == Variant::v6 ? by_reciprocal : quotient;
    EXPECT_EQ(factor_with(kernel, two).factors(1, 0), single) << at;
    EXPECT_EQ(factor_with(kernel, five).factors(1, 0), by_reciprocal) << at;
    const Factored divided = factor_with(kernel, tiny);
    // The factor 2^-1074 cancels, so the quotients are 3 / 5 and 4 / 5, rounded once. By the
    // reciprocal, 2^1074 / 5 would exceed the largest double and the multipliers would be
    // infinite.
    EXPECT_EQ(divided.factors(1, 0), 0.6) << at;
    EXPECT_EQ(divided.factors(2, 0), 0.8) << at;
  }
}

TEST(LuSmall, FusesTheUpdateWhereTheVariantFuses) {
  // 1 - (1 + 2^-30)(1 - 2^-30) is 2^-60 exactly, and 0 once the product is rounded.
  const LuMatrix matrix = matrix_of(3, 2, {1, 1 + 0x1p-30, 1 - 0x1p-30, 1, 0, 0});
  for (int at = 0; at < variant_count - 1; ++at) {
    const Variant variant = static_cast<Variant>(at);
    if (!processor_runs(variant)) continue;
    // The first pivot is 1, so the multiplier 1 - 2^-30 is exact and the update is the one place
    // where rounding can differ. The zeros in row 3 cannot displace the second pivot, whether it
    // is 2^-60 or 0.
    const Factored result = factor_with(zor_lapack_dgetrf_small.of(variant), matrix);
    const bool fuses = variant == Variant::v1 || variant == Variant::v2;
    EXPECT_EQ(result.factors(1, 1), fuses ? 0x1p-60 : 0.0) << at;
  }
}

TEST(LuPanel, FactorsLeftLookingWithItsPivotRules) {
  // The shapes include the limits of the loops: a single row, which has nothing below its pivot, a
  // single column, which has nothing to its right, and panels that run out of rows or of columns
  // first.
  for (const auto& [m, n] : {std::pair{1, 5}, {7, 1}, {40, 8}, {8, 40}, {33, 33}}) {
    const LuMatrix matrix(m, n, 2, m + n);
    expect_sound(matrix, factor_with(zor_lapack_dgetrf_panel_unblocked, matrix),
                 std::to_string(m) + "x" + std::to_string(n));
  }
  // A pivot of at least 2^-1022 scales by its reciprocal; a subnormal one divides, since its
  // reciprocal would overflow.
  const LuMatrix normal = matrix_of(2, 1, {5, 3});
  // The expected value is 3 times the rounded 1 / 5, one unit above the 0.6 that a division gives,
  // so the equality shows which of the two was used.
  EXPECT_EQ(factor_with(zor_lapack_dgetrf_panel_unblocked, normal).factors(1, 0),
            0.6000000000000001);
  const LuMatrix subnormal = matrix_of(2, 1, {0x1p-1074 * 5, 0x1p-1074 * 3});
  EXPECT_EQ(factor_with(zor_lapack_dgetrf_panel_unblocked, subnormal).factors(1, 0), 0.6);

  // The zero column is the second. Its entry in the pivot row is 0, so the first step subtracts
  // nothing from it, and step 2 finds no larger entry: the pivot keeps row 2 and info is 2.
  LuMatrix zero_column(5, 4, 1, 3);
  for (int i = 0; i < 5; ++i) zero_column(i, 1) = 0;
  const Factored result = factor_with(zor_lapack_dgetrf_panel_unblocked, zero_column);
  EXPECT_EQ(result.info, 2);
  EXPECT_EQ(result.ipiv[1], 2);
  EXPECT_LE(lu_backward_error(zero_column, result.factors, result.ipiv), 1.0);
}

// Gives the blocked form the signature that factor_with expects, as thread 0 with offset 0. It
// clears info first, because factor_with sets it to -99, and checks the status returned, which
// factor_with has no place for.
void blocked(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info) {
  const int thread = 0, offset = 0;
  *info = 0;
  EXPECT_EQ(zor_lapack_dgetrf_blocked(m, n, a, lda, ipiv, info, &thread, &offset), 0);
}

// The one-thread path expects info cleared, as the driver leaves it.
void recursive(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info) {
  *info = 0;
  zor_lapack_dgetrf_recursive(m, n, a, lda, ipiv, info);
}

TEST(LuBlocked, FactorsWideTallAndSquareMatrices) {
  struct Case {
    int m, n;
  };
  // Both forms get the same matrix, as factor_with works on a copy. The shapes run out of rows
  // first, of columns first, or of both together, and 64 x 9 is narrow.
  for (const Case c : {Case{300, 300}, {130, 400}, {400, 130}, {257, 100}, {64, 9}}) {
    const LuMatrix matrix(c.m, c.n, 3, c.m);
    const std::string shape = std::to_string(c.m) + "x" + std::to_string(c.n);
    expect_sound(matrix, factor_with(blocked, matrix), shape);
    expect_sound(matrix, factor_with(recursive, matrix), shape + " threaded");
  }
  // More than twenty times taller than wide: the threaded form halves the width.
  const LuMatrix tall(5000, 120, 1, 9);
  expect_sound(tall, factor_with(recursive, tall), "5000x120");
}

TEST(LuBlocked, NamesTheFirstZeroPivotOfALaterBlock) {
  const int m = 300, n = 300, width = block_width(m, n);
  // The test needs a second block with at least three columns in it, and a second zero column to
  // its right. With a width of 48 the zero columns are the 51st and the 300th.
  ASSERT_GT(width, 1);
  ASSERT_LT(width + 3, n);
  // Zero columns stay zero: pivots vanish at step width + 3, in the second block, and at step n.
  LuMatrix matrix(m, n, 1, 11);
  for (int i = 0; i < m; ++i) matrix(i, width + 2) = matrix(i, n - 1) = 0;
  for (Factorisation* run : {&blocked, &recursive, &zor_lapack_dgetrf}) {
    const Factored result = factor_with(run, matrix);
    // The block finds its zero at its own third step, but info counts from the first column of the
    // matrix: 48 + 3 = 51 for a width of 48. The later zero at step 300 must not replace it.
    EXPECT_EQ(result.info, width + 3);
    EXPECT_LE(lu_backward_error(matrix, result.factors, result.ipiv), 1.0);
  }
}

TEST(LuDriver, FactorsThroughEveryPathAndThreadCount) {
  struct Case {
    int m, n;
  };
  for (const int threads : {1, 3}) {
    const ThreadLimit limit(threads);
    // 17 x 1 and 200 x 99 are serial in the table of paths, and 200 x 100 is the first width past
    // them. Each shape is factored under both limits, so the wider ones meet the one-thread form
    // as well as a plan for three threads.
    for (const Case c : {Case{5, 7}, {17, 1}, {200, 99}, {200, 100}, {1200, 250}, {520, 520}}) {
      const LuMatrix matrix(c.m, c.n, 2, c.n);
      expect_sound(
          matrix, factor_with(zor_lapack_dgetrf, matrix),
          std::to_string(c.m) + "x" + std::to_string(c.n) + " on " + std::to_string(threads));
    }
  }
}

TEST(LuDriver, LetsANanPivotSpreadWithoutAZeroPivot) {
  LuMatrix matrix(40, 40, 1, 2);
  // At step 4 the pivot is NaN, which does not compare equal to zero, so info stays 0. Its
  // multipliers are NaN and the updates carry them to the right and down, as far as the last
  // entry.
  for (int i = 0; i < 40; ++i) matrix(i, 3) = std::numeric_limits<double>::quiet_NaN();
  const Factored result = factor_with(zor_lapack_dgetrf, matrix);
  EXPECT_EQ(result.info, 0);
  EXPECT_TRUE(std::isnan(result.factors(39, 39)));
}

TEST(LuEntries, ChecksTheArgumentsAndLeavesTheMatrixAlone) {
  struct Bad {
    int m, n, lda, position;
  };
  // The third case has lda 4 below its 5 rows. The last has no rows at all, yet lda 0 is refused:
  // lda must be at least 1, and the check comes before the early return for an empty matrix.
  for (const Bad bad : {Bad{-1, 2, 2, 1}, {3, -1, 3, 2}, {5, 2, 4, 4}, {0, 2, 0, 4}}) {
    std::vector<double> a(16, 7);
    std::vector<int> ipiv(4, 9);
    int info = 5;
    const std::string printed =
        output_of([&] { DGETRF(&bad.m, &bad.n, a.data(), &bad.lda, ipiv.data(), &info); });
    EXPECT_EQ(printed, report(bad.position, "DGETRF")) << bad.position;
    EXPECT_EQ(info, -bad.position);
    // The fills of 7 and 9 show that a refused call wrote neither to the matrix nor to the pivots.
    EXPECT_EQ(a, std::vector<double>(16, 7));
    EXPECT_EQ(ipiv, std::vector<int>(4, 9));
  }
  // Nothing to factor: info 0, and nothing read or written.
  const int zero = 0, two = 2;
  int info = 5;
  DGETRF(&zero, &two, nullptr, &two, nullptr, &info);
  EXPECT_EQ(info, 0);
  DGETRF(&two, &zero, nullptr, &two, nullptr, &info);
  EXPECT_EQ(info, 0);
}

TEST(LuEntries, PrintTheVerboseLineAfterAFailedCheckToo) {
  // The variable is given to a fresh process, so that it holds there from the start and leaves the
  // other tests alone.
  in_fresh_process({{"ZOR_VERBOSE", "1"}}, [] {
    const int m = 3, n = -1, lda = 3;
    int info = 0;
    const std::string printed = output_of([&] { DGETRF(&m, &n, nullptr, &lda, nullptr, &info); });
    EXPECT_NE(printed.find("DGETRF(3,-1,"), std::string::npos) << printed;
    // The line is printed after the check has set info: n is the second parameter, so the last
    // value shown is -2.
    EXPECT_NE(printed.find(",-2)"), std::string::npos) << printed;
  });
}

// Rows k1 to k2 count from one and include both ends. The entry for row r is ipiv[r - 1], so
// entries before k1 are present but not read. Of incx the reference below uses just the sign.
struct Swaps {
  int k1, k2, incx;
  std::vector<int> ipiv;
};

// The rows of a column of n after the interchanges, applied one at a time as the definition says.
std::vector<double> swapped_one_at_a_time(std::vector<double> column, const Swaps& swaps) {
  const int count = swaps.k2 - swaps.k1 + 1;
  for (int step = 0; step < count; ++step) {
    // Both directions pair a row with its own entry; only the order differs. For rows 1 to 3 with
    // entries 2, 3, 3 in reverse, a column 0, 1, 2 becomes 0, 2, 1 after row 2 and 2, 0, 1 after
    // row 1. Forwards it would end as 1, 2, 0. When k2 is below k1 the count is 0 and nothing
    // moves.
    const int row = swaps.incx > 0 ? swaps.k1 + step : swaps.k2 - step;
    const int index = swaps.incx > 0 ? step : count - 1 - step;
    std::swap(column[row - 1], column[swaps.ipiv[swaps.k1 - 1 + index] - 1]);
  }
  return column;
}

TEST(LuInterchanges, ApplyTheRowsInOrderOrInReverse) {
  const int rows = 9, columns = 3;
  // The third case has entries 1 and 9, outside its rows 2 to 8, which is allowed. The last two
  // must change nothing: an empty range, and an increment of 0.
  const Swaps cases[] = {
      {1, 3, -1, {2, 3, 3}},
      {1, 9, 1, {4, 3, 9, 4, 6, 6, 9, 8, 9}},
      {2, 8, -1, {5, 4, 9, 1, 6, 2, 7, 8}},
      {3, 2, 1, {9, 9, 9}},
      {1, 5, 0, {9, 9, 9, 9, 9}},
  };
  for (const Swaps& swaps : cases) {
    std::vector<double> a(rows * columns);
    // Each entry is its own position, so no two are equal and a misplaced one cannot go unnoticed.
    for (std::size_t at = 0; at < a.size(); ++at) a[at] = static_cast<double>(at);
    std::vector<double> expected;
    for (int j = 0; j < columns; ++j) {
      const std::vector<double> column(a.begin() + j * rows, a.begin() + (j + 1) * rows);
      // An increment of 0 is handled here because the reference would take it for a reversed one.
      const auto moved = swaps.incx == 0 ? column : swapped_one_at_a_time(column, swaps);
      expected.insert(expected.end(), moved.begin(), moved.end());
    }
    const std::string printed = output_of([&] {
      zor_lapack_dlaswp(&columns, a.data(), &rows, &swaps.k1, &swaps.k2, swaps.ipiv.data(),
                        &swaps.incx);
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(a, expected) << swaps.k1 << " " << swaps.incx;
  }
}

// Long runs of interchanges that keep to their rows, as the deferred passes of LU make, are
// applied as one permutation of the rows; the columns must come out as the swaps leave them.
TEST(LuInterchanges, MoveLongRunsOfRowsAsTheSwapsWould) {
  enum class Entries { interacting, few_move, one_below };
  struct Case {
    int rows, k1, k2, incx;
    Entries entries;
    const char* what;
  };
  const Case cases[] = {
      {200, 1, 200, 1, Entries::interacting, "every row"},
      {300, 30, 272, 1, Entries::interacting, "rows inside, an odd count"},
      {200, 1, 200, -1, Entries::interacting, "in reverse"},
      {700, 5, 700, 1, Entries::interacting, "more rows than the stack holds"},
      {200, 1, 200, 1, Entries::few_move, "a few rows move"},
      {200, 1, 150, 1, Entries::one_below, "an entry below the rows"},
  };
  for (const Case& c : cases) {
    const int count = c.k2 - c.k1 + 1;
    Swaps swaps{c.k1, c.k2, c.incx, std::vector<int>(c.k2, 1)};
    for (int t = 0; t < count; ++t) {
      // Entries from the row itself to the last of the range, some of them repeated, so that
      // the interchanges interact; the first and last ten rows stay.
      const int row = c.k1 + t;
      // The remainder is below the number of rows from this one to k2, so the entry stays within
      // them. For 200 rows and t = 12, the row is 13 and 455 % 188 = 79, which gives entry 92.
      int entry = row + (t * 37 + 11) % (c.k2 - row + 1);
      // Every fifth row names one of the last three, which makes repeats: t = 15 and t = 30 both
      // give 200 in the first case. Near the end this could name a row above its own, but the last
      // ten rows are reset below.
      if (t % 5 == 0) entry = c.k2 - (t % 3);
      if (t < 10 || t >= count - 10 || (c.entries == Entries::few_move && t % 8 != 0)) {
        entry = row;
      }
      swaps.ipiv[row - 1] = entry;
    }
    // This is the entry of row k1 + 21, here row 22. It names row 200, below the range that ends
    // at 150.
    if (c.entries == Entries::one_below) swaps.ipiv[c.k1 + 20] = c.rows;
    const int columns = 5;
    std::vector<double> a(std::size_t(c.rows) * columns);
    for (std::size_t at = 0; at < a.size(); ++at) a[at] = static_cast<double>(at);
    std::vector<double> expected;
    for (int j = 0; j < columns; ++j) {
      const std::vector<double> column(a.begin() + j * c.rows, a.begin() + (j + 1) * c.rows);
      const auto moved = swapped_one_at_a_time(column, swaps);
      expected.insert(expected.end(), moved.begin(), moved.end());
    }
    zor_lapack_dlaswp_serial(&columns, a.data(), &c.rows, &swaps.k1, &swaps.k2, swaps.ipiv.data(),
                             &swaps.incx);
    EXPECT_EQ(a, expected) << c.what;
  }
}

TEST(LuInterchanges, StopAtABadEntryAndReportIt) {
  const int rows = 6, k1 = 1, k2 = 6, step = 1;
  for (const int columns : {2, 200}) {
    // A bad third entry stops even the two exchanges before it, as they belong to its group. A bad
    // sixth entry comes after five that have been applied.
    for (const auto& [bad_at, applied] : {std::pair{2, 0}, {5, 5}}) {
      for (const int bad : {0, -1, rows + 1}) {
        std::vector<int> ipiv{2, 3, 4, 5, 6, 6};
        ipiv[bad_at] = bad;
        std::vector<double> a(rows * columns);
        for (std::size_t at = 0; at < a.size(); ++at) a[at] = static_cast<double>(at);
        const std::vector<double> original = a;
        const std::string printed = output_of(
            [&] { zor_lapack_dlaswp(&columns, a.data(), &rows, &k1, &k2, ipiv.data(), &step); });
        // The pivots are the sixth argument. The whole output is compared, so a team must report
        // once, however many threads meet the entry.
        EXPECT_EQ(printed, report(6, "DLASWP"));
        // A column is left alone, or has the exchanges before the failing group or row: the
        // first one on one thread, at most the first of each thread's block on a team, where a
        // thread that starts after another has failed does nothing.
        int changed_columns = 0;
        for (int j = 0; j < columns; ++j) {
          const std::vector<double> column(original.begin() + j * rows,
                                           original.begin() + (j + 1) * rows);
          const std::vector<double> now(a.begin() + j * rows, a.begin() + (j + 1) * rows);
          if (now == column) continue;
          ++changed_columns;
          // The range ends at the last exchange applied, so the bad entry is not read here. When
          // none may be applied, the reference returns the column as it was, and a changed one
          // fails.
          EXPECT_EQ(now, swapped_one_at_a_time(column, {1, applied, 1, ipiv})) << j;
        }
        if (columns == 2) EXPECT_EQ(changed_columns, applied == 0 ? 0 : 1);
        EXPECT_LE(changed_columns, applied == 0 ? 0 : zor_serv_get_max_threads());
      }
    }
  }
  // An entry equal to lda is valid.
  std::vector<double> a{1, 2, 3};
  const int n = 1, lda = 3, one = 1, three = 3;
  const std::vector<int> ipiv{3, 3, 3};
  EXPECT_EQ(
      output_of([&] { zor_lapack_dlaswp(&n, a.data(), &lda, &one, &three, ipiv.data(), &one); }),
      "");
  // Rows 1 and 3 change places, giving 3, 2, 1, then rows 2 and 3, giving 3, 1, 2; the last
  // exchange is of row 3 with itself.
  EXPECT_EQ(a, (std::vector<double>{3, 1, 2}));
}

// Swapped by each thread, or moved as a permutation that each thread works out for its block.
TEST(LuInterchanges, ShareManyColumnsOverATeam) {
  for (const int rows : {50, 200}) {
    const int columns = 301, k1 = 1, k2 = rows, step = 1;
    std::vector<int> ipiv(rows);
    // An entry counts from one and must not name a row above its own. With 50 rows, i = 3 gives
    // 22; i = 8 would give 7, above row 9, so that row stays.
    for (int i = 0; i < rows; ++i) ipiv[i] = (i * 7) % rows + 1 > i ? (i * 7) % rows + 1 : i + 1;
    std::vector<double> a(std::size_t(rows) * columns), serial;
    for (std::size_t at = 0; at < a.size(); ++at) a[at] = static_cast<double>(at);
    serial = a;
    for (int j = 0; j < columns; ++j) {
      const std::vector<double> column(a.begin() + j * rows, a.begin() + (j + 1) * rows);
      const auto moved = swapped_one_at_a_time(column, {k1, k2, step, ipiv});
      std::copy(moved.begin(), moved.end(), serial.begin() + j * rows);
    }
    // 301 columns divide evenly among neither 4 nor 31 threads, so the blocks differ in size, and
    // the answer must not depend on where they are cut.
    for (const int threads : {1, 4, 31}) {
      const ThreadLimit limit(threads);
      std::vector<double> shared = a;
      zor_lapack_dlaswp(&columns, shared.data(), &rows, &k1, &k2, ipiv.data(), &step);
      EXPECT_EQ(shared, serial) << rows << " rows on " << threads;
    }
  }
}

}  // namespace
}  // namespace zor::test
