// AVX's, SSE4.2's and SSSE3's networks against the operation counts that their descriptions state:
// real multiplications by constants and real additions and subtractions, two to a packed operation,
// the scale left out, the same in both directions. A count of -1 is not stated.
#include <gtest/gtest.h>

#include <span>

#include "tests/dft/small_codelet_cases.h"
#include "tests/support/variants.h"

namespace zor::dft::test {

namespace v3 {
OperationCount stated_count_operations(int n, bool backward);
}
namespace v4 {
OperationCount stated_count_operations(int n, bool backward);
}
namespace v5 {
OperationCount stated_count_operations(int n, bool backward);
}

namespace {

struct StatedCount {
  int n, multiplications, additions;
};

// AVX: 23's 242 products besides the scale; 40's 10 by cos(pi/4) and 64 in its 5-point
// transforms; 48 to 61 and 62 to 64 as their operation counts give them.
constexpr StatedCount avx_counts[] = {
    {23, 484, -1},   {40, 148, -1},   {48, 136, 624},  {49, 648, 912}, {50, 400, 804},
    {53, 976, 1816}, {54, 440, 868},  {55, 676, 1052}, {56, 316, 844}, {60, 256, 864},
    {61, 834, 1644}, {62, 768, 1508}, {63, 604, 1100}, {64, 264, 920},
};

// SSE4.2: 48 to 64 as its family table gives them, the products by i times a constant among the
// products.
constexpr StatedCount sse42_counts[] = {
    {48, 136, 624},  {49, 648, 912},   {50, 400, 804},  {51, 404, 1008}, {52, 328, 928},
    {53, 976, 1816}, {54, 440, 868},   {55, 676, 1052}, {56, 316, 844},  {57, 724, 1320},
    {58, 840, 1452}, {59, 1956, 2820}, {60, 256, 864},  {61, 834, 1644}, {62, 768, 1508},
    {63, 604, 1100}, {64, 264, 920},
};

// SSSE3: the direct, prime-power and prime-factor lengths by the multiplications of their
// butterflies; 13 by the products of its Rader scheme; 44 and 45 by their packed products; 48 to 60
// by their complex operations, 48's two products by i times sqrt(3)/2 and 53's 48 by rotation
// values among the products.
constexpr StatedCount ssse3_counts[] = {
    {3, 4, -1},      {5, 16, -1},    {7, 36, -1},     {8, 4, -1},     {9, 40, -1},
    {11, 100, -1},   {13, 82, -1},   {16, 24, -1},    {25, 224, -1},  {27, 220, -1},
    {30, 136, -1},   {32, 88, -1},   {33, 344, -1},   {35, 260, -1},  {36, 160, -1},
    {40, 148, -1},   {42, 272, -1},  {44, 400, -1},   {45, 344, -1},  {48, 136, 624},
    {49, 648, 912},  {50, 400, 804}, {53, 976, 1816}, {54, 440, 868}, {56, 316, 844},
    {58, 840, 1452}, {60, 256, 864},
};

TEST(StatedCounts, SseAndAvxNetworksMakeTheirStatedOperations) {
  struct Family {
    Variant variant;
    OperationCount (*count)(int, bool);
    std::span<const StatedCount> cases;
  };
  for (const Family& family : {Family{Variant::v3, v3::stated_count_operations, avx_counts},
                               Family{Variant::v4, v4::stated_count_operations, sse42_counts},
                               Family{Variant::v5, v5::stated_count_operations, ssse3_counts}}) {
    if (!zor::test::processor_runs(family.variant)) continue;
    for (const StatedCount& c : family.cases) {
      for (const bool backward : {false, true}) {
        SCOPED_TRACE(testing::Message() << "v" << static_cast<int>(family.variant) + 1
                                        << " n = " << c.n << " backward " << backward);
        const OperationCount count = family.count(c.n, backward);
        EXPECT_EQ(2 * count.multiplications, c.multiplications);
        if (c.additions >= 0) EXPECT_EQ(2 * count.additions, c.additions);
      }
    }
  }
}

}  // namespace
}  // namespace zor::dft::test
