/*
 * Computes batches of even-length real transforms through half-length complex ones, with the
 * lengths it accepts and their factors held in two tables. At commit a descriptor is checked, its
 * half length looked up, and a plan built with twiddles, chosen codelets and a thread count. At
 * compute time the installed entry works out the first transform's pointers and the scale, then
 * steps through the batch on one thread or in shares over a team, each running transform. The plan
 * is only read while computing, so a team can share it, while every share has its own work buffer.
 */
#include "dft/backends/factor_table_real.h"

#include <algorithm>
#include <cstddef>

#include "dft/backends/four_step.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"

namespace zor::dft {

// Each row is a half length and its factors, so {280, 7, 5, 8} serves real transforms of length
// 560. The product of the nonzero factors must equal the first number, because the work buffer and
// last twiddle table are sized by that number while the passes stride by the factors. The closing
// row of zeros is what stops the search in row_of.
constinit const DftTabradFactorRecord tabrad_real_factor_table_d[] = {
    {12, 12, 0, 0},       {24, 24, 0, 0},      {36, 36, 0, 0},      {40, 5, 8, 0},
    {48, 48, 0, 0},       {56, 7, 8, 0},       {60, 60, 0, 0},      {64, 64, 0, 0},
    {70, 7, 10, 0},       {72, 9, 8, 0},       {80, 10, 8, 0},      {84, 7, 12, 0},
    {90, 9, 10, 0},       {96, 12, 8, 0},      {100, 10, 10, 0},    {108, 9, 12, 0},
    {112, 14, 8, 0},      {120, 15, 8, 0},     {128, 16, 8, 0},     {140, 14, 10, 0},
    {144, 12, 12, 0},     {150, 15, 10, 0},    {160, 20, 8, 0},     {168, 14, 12, 0},
    {180, 15, 12, 0},     {192, 16, 12, 0},    {200, 25, 8, 0},     {216, 18, 12, 0},
    {224, 14, 16, 0},     {240, 20, 12, 0},    {250, 25, 10, 0},    {252, 21, 12, 0},
    {256, 16, 16, 0},     {270, 27, 10, 0},    {280, 7, 5, 8},      {288, 18, 16, 0},
    {300, 25, 12, 0},     {320, 20, 16, 0},    {324, 27, 12, 0},    {336, 21, 16, 0},
    {360, 9, 5, 8},       {384, 24, 16, 0},    {392, 7, 7, 8},      {400, 25, 16, 0},
    {420, 5, 7, 12},      {432, 27, 16, 0},    {448, 14, 32, 0},    {480, 15, 32, 0},
    {504, 9, 7, 8},       {512, 16, 32, 0},    {540, 9, 5, 12},     {560, 7, 5, 16},
    {576, 18, 32, 0},     {588, 7, 7, 12},     {600, 10, 5, 12},    {640, 20, 32, 0},
    {648, 9, 6, 12},      {672, 21, 32, 0},    {720, 5, 12, 12},    {756, 9, 7, 12},
    {768, 24, 32, 0},     {784, 14, 7, 8},     {800, 25, 32, 0},    {840, 10, 7, 12},
    {864, 27, 32, 0},     {896, 7, 16, 8},     {900, 15, 5, 12},    {960, 20, 6, 8},
    {972, 9, 9, 12},      {1000, 25, 5, 8},    {1008, 14, 6, 12},   {1080, 15, 6, 12},
    {1120, 10, 14, 8},    {1152, 9, 16, 8},    {1176, 14, 7, 12},   {1200, 10, 10, 12},
    {1260, 15, 7, 12},    {1280, 10, 16, 8},   {1296, 9, 12, 12},   {1344, 24, 7, 8},
    {1440, 15, 12, 8},    {1500, 25, 5, 12},   {1512, 14, 9, 12},   {1536, 24, 64, 0},
    {1568, 14, 14, 8},    {1600, 25, 8, 8},    {1620, 15, 9, 12},   {1680, 10, 14, 12},
    {1728, 18, 12, 8},    {1764, 21, 7, 12},   {1792, 14, 16, 8},   {1800, 25, 6, 12},
    {1920, 15, 16, 8},    {1944, 18, 9, 12},   {1960, 49, 5, 8},    {2000, 25, 5, 16},
    {2016, 21, 12, 8},    {2100, 25, 7, 12},   {2160, 15, 12, 12},  {2240, 20, 14, 8},
    {2268, 27, 7, 12},    {2304, 18, 16, 8},   {2352, 14, 14, 12},  {2400, 25, 12, 8},
    {2520, 14, 15, 12},   {2560, 20, 16, 8},   {2592, 27, 12, 8},   {2688, 21, 16, 8},
    {2700, 25, 9, 12},    {2744, 49, 7, 8},    {2800, 25, 7, 16},   {2880, 24, 15, 8},
    {2916, 27, 9, 12},    {3000, 25, 10, 12},  {3024, 18, 14, 12},  {3072, 24, 16, 8},
    {3136, 14, 14, 16},   {3200, 25, 16, 8},   {3240, 18, 15, 12},  {3360, 21, 20, 8},
    {3456, 18, 16, 12},   {3528, 14, 21, 12},  {3584, 14, 16, 16},  {3600, 25, 12, 12},
    {3780, 15, 21, 12},   {3840, 20, 16, 12},  {3888, 18, 18, 12},  {3920, 49, 5, 16},
    {4000, 25, 20, 8},    {4032, 21, 24, 8},   {4096, 16, 8, 32},   {4200, 14, 25, 12},
    {4320, 27, 20, 8},    {4480, 20, 14, 16},  {4500, 25, 15, 12},  {4536, 27, 14, 12},
    {4608, 18, 16, 16},   {4704, 21, 14, 16},  {4800, 25, 24, 8},   {4860, 27, 15, 12},
    {5000, 25, 25, 8},    {5040, 20, 21, 12},  {5120, 20, 16, 16},  {5184, 24, 27, 8},
    {5292, 21, 21, 12},   {5376, 21, 16, 16},  {5400, 25, 18, 12},  {5488, 49, 7, 16},
    {5600, 25, 14, 16},   {5760, 18, 20, 16},  {5832, 27, 18, 12},  {6000, 25, 20, 12},
    {6048, 27, 14, 16},   {6144, 24, 16, 16},  {6272, 49, 16, 8},   {6300, 25, 21, 12},
    {6400, 25, 16, 16},   {6480, 27, 20, 12},  {6720, 21, 20, 16},  {6804, 27, 21, 12},
    {6912, 27, 16, 16},   {7056, 21, 21, 16},  {7168, 7, 32, 32},   {7200, 25, 24, 12},
    {7500, 25, 25, 12},   {7680, 15, 16, 32},  {7776, 27, 24, 12},  {7840, 49, 20, 8},
    {8000, 25, 20, 16},   {8064, 24, 21, 16},  {8100, 27, 25, 12},  {8192, 16, 16, 32},
    {8232, 49, 21, 8},    {8400, 25, 21, 16},  {8640, 27, 20, 16},  {8748, 27, 27, 12},
    {9072, 27, 21, 16},   {9216, 24, 24, 16},  {9408, 49, 24, 8},   {9600, 25, 24, 16},
    {9800, 49, 25, 8},    {10000, 25, 25, 16}, {10368, 27, 24, 16}, {10584, 49, 27, 8},
    {10752, 21, 16, 32},  {10800, 25, 27, 16}, {10976, 49, 14, 16}, {11664, 27, 27, 16},
    {11760, 49, 15, 16},  {12544, 49, 32, 8},  {12800, 25, 16, 32}, {13824, 27, 16, 32},
    {14112, 49, 18, 16},  {14336, 14, 32, 32}, {15360, 15, 32, 32}, {15680, 49, 20, 16},
    {16384, 32, 32, 16},  {16464, 49, 21, 16}, {18432, 18, 32, 32}, {18816, 49, 24, 16},
    {19600, 49, 25, 16},  {21168, 49, 27, 16}, {21504, 21, 32, 32}, {24576, 24, 32, 32},
    {25088, 49, 16, 32},  {25600, 25, 32, 32}, {27648, 27, 32, 32}, {28672, 14, 32, 64},
    {30720, 15, 32, 64},  {32768, 32, 32, 32}, {36864, 18, 32, 64}, {43008, 21, 32, 64},
    {49152, 24, 32, 64},  {50176, 49, 32, 32}, {51200, 25, 32, 64}, {55296, 27, 32, 64},
    {61440, 15, 64, 64},  {73728, 18, 64, 64}, {86016, 21, 64, 64}, {102400, 25, 64, 64},
    {110592, 27, 64, 64}, {0, 0, 0, 0},
};

// The rules are those of the double table, but the choice of lengths and splits differs. Half
// length 96 is a single codelet here and 12 times 8 in double; 16, 1024 and 2048 appear only here,
// and 40, 56 and 64 only in double. A length may therefore be accepted in one precision and
// declined in the other.
constinit const DftTabradFactorRecord tabrad_real_factor_table_s[] = {
    {12, 12, 0, 0},       {16, 16, 0, 0},       {24, 24, 0, 0},      {36, 36, 0, 0},
    {48, 48, 0, 0},       {60, 60, 0, 0},       {72, 72, 0, 0},      {80, 10, 8, 0},
    {96, 96, 0, 0},       {108, 108, 0, 0},     {112, 14, 8, 0},     {120, 15, 8, 0},
    {128, 128, 0, 0},     {144, 18, 8, 0},      {160, 20, 8, 0},     {168, 21, 8, 0},
    {180, 15, 12, 0},     {192, 24, 8, 0},      {200, 25, 8, 0},     {216, 27, 8, 0},
    {224, 14, 16, 0},     {240, 15, 16, 0},     {252, 21, 12, 0},    {256, 16, 16, 0},
    {280, 7, 5, 8},       {288, 18, 16, 0},     {300, 25, 12, 0},    {320, 20, 16, 0},
    {324, 27, 12, 0},     {336, 21, 16, 0},     {360, 9, 5, 8},      {384, 24, 16, 0},
    {392, 7, 7, 8},       {400, 25, 16, 0},     {420, 7, 5, 12},     {432, 9, 6, 8},
    {448, 14, 32, 0},     {480, 15, 32, 0},     {504, 9, 7, 8},      {512, 16, 32, 0},
    {540, 9, 5, 12},      {560, 14, 5, 8},      {576, 18, 32, 0},    {588, 7, 7, 12},
    {600, 15, 5, 8},      {640, 20, 32, 0},     {648, 9, 9, 8},      {672, 21, 32, 0},
    {720, 9, 5, 16},      {756, 9, 7, 12},      {768, 24, 32, 0},    {784, 7, 14, 8},
    {800, 25, 32, 0},     {840, 7, 15, 8},      {864, 27, 32, 0},    {896, 7, 8, 16},
    {900, 5, 15, 12},     {960, 5, 12, 16},     {972, 9, 9, 12},     {1000, 5, 25, 8},
    {1008, 9, 7, 16},     {1024, 16, 64, 0},    {1080, 9, 15, 8},    {1120, 14, 5, 16},
    {1152, 9, 8, 16},     {1176, 7, 21, 8},     {1200, 15, 5, 16},   {1260, 5, 21, 12},
    {1280, 16, 5, 16},    {1296, 9, 9, 16},     {1344, 14, 6, 16},   {1400, 7, 25, 8},
    {1440, 9, 20, 8},     {1500, 5, 25, 12},    {1512, 9, 21, 8},    {1536, 24, 64, 0},
    {1568, 14, 7, 16},    {1600, 8, 25, 8},     {1620, 9, 15, 12},   {1680, 14, 15, 8},
    {1728, 9, 24, 8},     {1764, 7, 21, 12},    {1792, 16, 14, 8},   {1800, 9, 25, 8},
    {1920, 12, 20, 8},    {1944, 9, 27, 8},     {1960, 49, 5, 8},    {2000, 25, 5, 16},
    {2016, 14, 9, 16},    {2048, 32, 64, 0},    {2100, 25, 7, 12},   {2160, 15, 9, 16},
    {2240, 20, 14, 8},    {2268, 9, 21, 12},    {2304, 18, 16, 8},   {2352, 7, 21, 16},
    {2400, 12, 25, 8},    {2520, 15, 21, 8},    {2560, 20, 16, 8},   {2592, 18, 9, 16},
    {2688, 24, 14, 8},    {2700, 25, 9, 12},    {2744, 49, 7, 8},    {2800, 25, 7, 16},
    {2880, 24, 15, 8},    {2916, 27, 9, 12},    {3000, 25, 15, 8},   {3024, 21, 9, 16},
    {3072, 24, 16, 8},    {3136, 14, 14, 16},   {3200, 25, 16, 8},   {3240, 15, 27, 8},
    {3360, 14, 15, 16},   {3456, 24, 18, 8},    {3528, 21, 21, 8},   {3584, 14, 16, 16},
    {3600, 25, 9, 16},    {3780, 15, 21, 12},   {3840, 24, 20, 8},   {3888, 27, 9, 16},
    {3920, 49, 10, 8},    {4000, 25, 10, 16},   {4032, 24, 21, 8},   {4096, 16, 8, 32},
    {4200, 25, 21, 8},    {4320, 18, 15, 16},   {4480, 20, 14, 16},  {4500, 25, 15, 12},
    {4536, 21, 27, 8},    {4608, 24, 24, 8},    {4704, 21, 14, 16},  {4800, 24, 25, 8},
    {4860, 27, 15, 12},   {5000, 25, 25, 8},    {5040, 21, 15, 16},  {5120, 20, 16, 16},
    {5184, 24, 27, 8},    {5292, 21, 21, 12},   {5376, 21, 16, 16},  {5400, 25, 27, 8},
    {5488, 49, 7, 16},    {5600, 25, 14, 16},   {5760, 24, 15, 16},  {5832, 27, 27, 8},
    {6000, 25, 15, 16},   {6048, 21, 18, 16},   {6144, 24, 8, 32},   {6272, 49, 16, 8},
    {6300, 21, 25, 12},   {6400, 25, 16, 16},   {6480, 27, 15, 16},  {6720, 21, 20, 16},
    {6804, 21, 27, 12},   {6912, 18, 24, 16},   {7056, 21, 21, 16},  {7168, 7, 32, 32},
    {7200, 25, 18, 16},   {7500, 25, 25, 12},   {7680, 15, 8, 64},   {7776, 27, 18, 16},
    {7840, 49, 10, 16},   {8000, 25, 20, 16},   {8064, 24, 21, 16},  {8100, 27, 25, 12},
    {8192, 16, 16, 32},   {8232, 49, 21, 8},    {8400, 25, 21, 16},  {8640, 27, 20, 16},
    {8748, 27, 27, 12},   {9072, 21, 27, 16},   {9216, 24, 24, 16},  {9408, 49, 24, 8},
    {9600, 24, 25, 16},   {9800, 49, 25, 8},    {10000, 25, 25, 16}, {10368, 24, 27, 16},
    {10584, 49, 27, 8},   {10752, 21, 16, 32},  {10800, 27, 25, 16}, {10976, 49, 14, 16},
    {11664, 27, 27, 16},  {11760, 49, 15, 16},  {12544, 49, 32, 8},  {12800, 25, 16, 32},
    {13824, 27, 16, 32},  {14112, 49, 18, 16},  {14336, 14, 16, 64}, {15360, 15, 16, 64},
    {15680, 49, 20, 16},  {16384, 32, 32, 16},  {16464, 49, 21, 16}, {18432, 18, 16, 64},
    {18816, 49, 24, 16},  {19600, 49, 25, 16},  {21168, 49, 27, 16}, {21504, 21, 16, 64},
    {24576, 24, 32, 32},  {25088, 49, 16, 32},  {25600, 25, 16, 64}, {27648, 27, 16, 64},
    {28672, 14, 32, 64},  {30720, 15, 32, 64},  {32768, 32, 32, 32}, {36864, 18, 32, 64},
    {43008, 21, 32, 64},  {49152, 24, 32, 64},  {50176, 49, 32, 32}, {51200, 25, 32, 64},
    {55296, 27, 32, 64},  {61440, 15, 64, 64},  {73728, 18, 64, 64}, {86016, 21, 64, 64},
    {102400, 25, 64, 64}, {110592, 27, 64, 64}, {0, 0, 0, 0},
};

namespace {

// The factor table of a precision.
template <class T>
struct RealSets;

// Lets commit, a template over the precision, reach the right table; a further precision would
// need its own specialisation.
template <>
struct RealSets<double> {
  static constexpr const DftTabradFactorRecord* table = tabrad_real_factor_table_d;
};

template <>
struct RealSets<float> {
  static constexpr const DftTabradFactorRecord* table = tabrad_real_factor_table_s;
};

template <class T>
using Plan = DftTabradRealPlan<T>;

template <class T>
using Codelet = DftTabradRealCodelet<T>;

// A linear scan that runs once per commit. It stops at the zero row, so a half length of 0 finds
// nothing, and if a length were listed twice the first row would win.
const DftTabradFactorRecord* row_of(const DftTabradFactorRecord* table, std::int32_t m) {
  for (; table->n != 0; ++table) {
    if (table->n == m) return table;
  }
  return nullptr;
}

// W^k = exp(-2 pi i k / n) for k = 1 ... m / 2, as the cosine and sine of pi x, x = -k / m (single
// precision rounds x first), then 64 zero bytes.
template <class T>
T* recombination_table(std::int32_t m) {
  // Half the circle's entries are enough because each W^k serves both k and its mirror m - k. For
  // m = 12 there are 6 entries, 160 bytes in double with the padding, and the last has x = -0.5,
  // which gives W^6 = -i.
  const std::int32_t entries = m / 2;
  const std::size_t bytes = 2 * sizeof(T) * static_cast<std::size_t>(entries) + 64;
  auto* table = static_cast<T*>(zor_dft_alloc(bytes, 4096));
  if (!table) return nullptr;
  for (std::int32_t k = 1; k <= entries; ++k) {
    double x = -static_cast<double>(k) / m;
    // Rounding before the sine and cosine, not just after, changes the last bits of the single
    // table, so moving this step would change results.
    if constexpr (sizeof(T) == 4) x = static_cast<float>(x);
    double sine;
    double cosine;
    zor_dft_sincospi(x, &sine, &cosine);
    table[2 * (k - 1)] = static_cast<T>(cosine);
    table[2 * (k - 1) + 1] = static_cast<T>(sine);
  }
  // The padding is one full 64-byte vector, 8 doubles or 16 floats, so a vector load that starts
  // at the last entry stays inside the allocation.
  std::fill_n(table + 2 * entries, 64 / sizeof(T), T{0});
  return table;
}

// One transform at x and y, through the work buffer of m complex values where the plan has two or
// three factors.
template <class T, bool Forward>
void transform(const Plan<T>& plan, const T* scale, const T* x, T* y, T* work) {
  // The scale goes into the first codelet pass and nowhere else; the later passes take a twiddle
  // table in that argument place. Input and output may be the same array on all six paths below,
  // since every value of x is consumed before a pass overwrites it in y.
  const std::int32_t m = plan.half, f1 = plan.factor1, f2 = plan.factor2, f3 = plan.factor3;
  Codelet<T>* pass1 = Forward ? plan.pass1_fwd : plan.pass1_bwd;
  Codelet<T>* pass2 = Forward ? plan.pass2_fwd : plan.pass2_bwd;
  Codelet<T>* pass3 = Forward ? plan.pass3_fwd : plan.pass3_bwd;
  if constexpr (Forward) {
    if (!f2) {
      // The looped codelet for a lone factor is given no columns or strides: it does one m-point
      // transform, and work is not touched.
      pass1(scale, x, y, 0, 0, 0, 1, 0, 0);
    } else if (!f3) {
      // The m values are treated as f1 rows of f2 columns. For m = 250, split 25 by 10, this pass
      // does ten 25-point DFTs down columns at stride 10, and the next does 25 ten-point DFTs
      // along the rows with outputs 25 apart, so output k1 + 25 k2 lands in natural order.
      pass1(scale, x, work, static_cast<std::uint32_t>(f2), f2, f2, 1, 0, 0);
      pass2(plan.twiddles2, work, y, 0, 0, f1, f1, 0, 0);
    } else {
      // With m = 280 = 7 * 5 * 8, the 7-point DFTs read x at stride 40 and write work at stride 8,
      // over 8 adjacent columns. That is repeated for 5 blocks, which start 8 apart in x and 56
      // apart in work.
      pass1(scale, x, work, static_cast<std::uint32_t>(f3), f2 * f3, f3, f2, f3, f1 * f3);
      // Input and output strides and distances agree, which is what allows this pass to run in
      // place in work. In the example it does 5-point DFTs at stride 56 over 8 columns, for 7
      // blocks that start 8 apart.
      pass2(plan.twiddles2, work, work, static_cast<std::uint32_t>(f3), f1 * f3, f1 * f3, f1, f3,
            f3);
      // The f1 f2 rows of f3 adjacent values, 56 rows of 8 in the example, become f3-point DFTs
      // whose outputs lie f1 f2 apart in y, which completes the natural order.
      pass3(plan.twiddles3, work, y, 0, 0, f1 * f2, f1 * f2, 0, 0);
    }
    // The output needs room for m + 1 complex values, one more than the codelets wrote, because
    // X[m] is stored after them. For n = 24 that makes 26 reals.
    v1::tabrad_real_forward_pass(y, plan.recombination, m);
  } else {
    if (!f2) {
      // The spectrum has m + 1 complex values but the recombined one has m, exactly the n reals of
      // the result, so y can hold it and the codelet finishes there in place.
      v1::tabrad_real_backward_pass(x, y, plan.recombination, m);
      pass1(scale, y, y, 0, 0, 0, 1, 0, 0);
    } else if (!f3) {
      // Recombining into work leaves y alone until the last pass. The first codelet pass can then
      // stay in work because its input and output strides are both f2.
      v1::tabrad_real_backward_pass(x, work, plan.recombination, m);
      pass1(scale, work, work, static_cast<std::uint32_t>(f2), f2, f2, 1, 0, 0);
      pass2(plan.twiddles2, work, y, 0, 0, f1, f1, 0, 0);
    } else {
      // Here the first codelet pass reads at stride f2 f3 but writes at stride f3, so it needs
      // separate buffers. Using y as the first of them keeps the work buffer at m complex values.
      v1::tabrad_real_backward_pass(x, y, plan.recombination, m);
      pass1(scale, y, work, static_cast<std::uint32_t>(f3), f2 * f3, f3, f2, f3, f1 * f3);
      pass2(plan.twiddles2, work, work, static_cast<std::uint32_t>(f3), f1 * f3, f1 * f3, f1, f3,
            f3);
      pass3(plan.twiddles3, work, y, 0, 0, f1 * f2, f1 * f2, 0, 0);
    }
  }
}

// Transforms first ... first + count - 1 of the batch whose first transform is at x0 and y0, with
// one work buffer for all of them: dft_no_memory, and nothing written, when it cannot be had.
template <class T, bool Forward>
DftStatus run(const Plan<T>& plan, T scale, const T* x0, T* y0, std::ptrdiff_t first,
              std::ptrdiff_t count) {
  // The buffer belongs to this call, so team members do not share one, and it is reused from one
  // transform to the next. A plan with one factor asks for zero bytes and does not use the
  // pointer.
  DftFrameWork work(plan.factor2 ? static_cast<std::size_t>(plan.work_bytes) : 0);
  if (work.failed()) return dft_no_memory;
  // Forward the input counts reals and the output complex values, backward the other way round.
  const std::ptrdiff_t di = std::ptrdiff_t{plan.idist} * (Forward ? 1 : 2);
  const std::ptrdiff_t dd = std::ptrdiff_t{plan.odist} * (Forward ? 2 : 1);
  const T* x = x0 + first * di;
  T* y = y0 + first * dd;
  for (std::ptrdiff_t t = 0; t < count; ++t, x += di, y += dd) {
    transform<T, Forward>(plan, &scale, x, y, static_cast<T*>(work.get()));
  }
  return dft_ok;
}

// The first transform's input and output: in place when the output array is absent or the input
// array, and the output offset is then not used.
template <class T, bool Forward>
void arrays_of(const DftDescriptor* d, void* a1, void* a2, const T*& x, T*& y) {
  // Offsets count elements of their own side, so an offset of 3 on the spectrum side moves the
  // pointer by 6 values of T, and on the real side by 3.
  const std::ptrdiff_t in_unit = Forward ? 1 : 2, out_unit = Forward ? 2 : 1;
  T* in = static_cast<T*>(a1) + in_unit * std::ptrdiff_t{d->offset_in};
  x = in;
  y = zor_dft_same_array(a1, a2) ? in
                                 : static_cast<T*>(a2) + out_unit * std::ptrdiff_t{d->offset_out};
}

// Every transform on the calling thread.
template <class T, bool Forward>
DftStatus compute_direct(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const Plan<T>*>(d->plan);
  const T* x;
  T* y;
  arrays_of<T, Forward>(d, a1, a2, x, y);
  // The scale is fetched at each call, but whether the codelet applies one was settled when build
  // chose it.
  return run<T, Forward>(plan, zor_dft_scale_of<T>(d, Forward), x, y, 0, plan.howmany);
}

// Whole transforms to each member of a team, in consecutive shares that differ by at most one;
// a member whose work buffer cannot be had leaves its share untouched, and the call fails.
template <class T, bool Forward>
DftStatus compute_team(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const Plan<T>*>(d->plan);
  const T* x;
  T* y;
  arrays_of<T, Forward>(d, a1, a2, x, y);
  const T scale = zor_dft_scale_of<T>(d, Forward);
  const auto worker = [&](int thread, int team_size) {
    const DftSlice share = zor_dft_batch_share(plan.howmany, team_size, thread);
    // A team may be larger than the batch, and an empty share returns 0 before run would set up a
    // work buffer.
    if (share.count <= 0) return 0;
    return static_cast<int>(run<T, Forward>(plan, scale, x, y, share.first, share.count));
  };
  return static_cast<DftStatus>(d->threading->parallel_dynamic_team(d->threads, worker));
}

// Also used on a plan that build left half finished: the plan is zero-filled when allocated, so
// tables not yet made are null and skipped. Clearing d->plan makes a second call harmless.
template <class T>
void release(DftDescriptor* d) {
  if (auto* plan = static_cast<Plan<T>*>(d->plan)) {
    if (plan->recombination) zor_dft_free(plan->recombination);
    if (plan->twiddles2) zor_dft_free(plan->twiddles2);
    if (plan->twiddles3) zor_dft_free(plan->twiddles3);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// Whether the sets hold every codelet of a row: all of them, once a precision's sets are whole.
template <class Sets>
bool has_codelets(const Sets& sets, const DftTabradFactorRecord& row) {
  // This check must ask for the same sets that build picks from, because build uses the records it
  // looks up there without testing them for null.
  const auto has = [](auto* set, std::int32_t n) {
    return zor_dft_batch_record(set, n) != nullptr;
  };
  // Scaled and unscaled versions are both required, since the forward and backward scales are
  // separate and either may be 1.
  if (!row.factor2) {
    return has(sets.looped_scaled, row.factor1) && has(sets.looped_unscaled, row.factor1);
  }
  // The last factor always needs the looped twiddle codelet, whether it is the second or the
  // third; a plain twiddled one is needed only for the middle factor of three.
  return has(sets.scaled, row.factor1) && has(sets.unscaled, row.factor1) &&
         (row.factor3 ? has(sets.twiddled, row.factor2) && has(sets.looped_twiddled, row.factor3)
                      : has(sets.looped_twiddled, row.factor2));
}

// Fills the plan for a row that has_codelets accepted. On failure it returns at once and frees
// nothing itself, leaving that to release in commit.
template <class T>
DftStatus build(DftDescriptor* d, const DftTabradFactorRecord& row, std::int32_t howmany,
                const DftDimRecord& batch) {
  auto* plan = static_cast<Plan<T>*>(zor_dft_calloc(1, sizeof(Plan<T>)));
  if (!plan) return dft_no_memory;
  // Attached before the tables are allocated, so that release can find the plan and whatever it
  // already owns if a later step fails.
  d->plan = plan;
  const std::int32_t m = row.n, f1 = row.factor1, f2 = row.factor2, f3 = row.factor3;
  plan->half = m;
  plan->factor1 = f1;
  plan->factor2 = f2;
  plan->factor3 = f3;
  plan->howmany = howmany;
  plan->idist = batch.step_in;
  plan->odist = batch.step_out;
  plan->placement = d->placement;
  plan->recombination = recombination_table<T>(m);
  if (!plan->recombination) return dft_no_memory;
  if (f2) {
    // The last pass is the looped twiddle stage: with two factors it reads row 0 from its last
    // whole vector on, after the leading ones.
    const std::int32_t ones = f3 ? 0 : f2 % mcol_columns<T>;
    // The rows cover k1 = 1 ... f1 - 1, row 0 needing no true twiddles. For 250 = 25 * 10 in
    // double there are 2 leading ones, 10 mod 4, followed by 24 rows of 10 entries with base 250.
    // With three factors the base is f1 f2, not m, since this pass joins only the first two.
    plan->twiddles2 = zor_dft_tabrad_twiddles<T>(f1 - 1, f2, f1 * f2, ones);
    if (!plan->twiddles2) return dft_no_memory;
  }
  if (f3) {
    // By now the first two factors act as one of length f1 f2. For 540 = 9 * 5 * 12 in single that
    // gives 44 rows of 12 entries after 4 leading ones, 12 mod 8.
    plan->twiddles3 = zor_dft_tabrad_twiddles<T>(f1 * f2 - 1, f3, m, f3 % mcol_columns<T>);
    if (!plan->twiddles3) return dft_no_memory;
  }
  const auto& sets = zor_dft_mcol_sets<T>();
  // Only a scale of exactly 1 selects the unscaled codelet. Each direction tests its own scale, so
  // one plan may mix the two kinds.
  const auto pick = [](auto* scaled, auto* unscaled, std::int32_t n, double scale, bool forward) {
    const auto* r = zor_dft_batch_record(scale == 1.0 ? unscaled : scaled, n);
    return forward ? r->forward : r->backward;
  };
  const double forward_scale = d->user_scale_forward, backward_scale = d->user_scale_backward;
  if (!f2) {
    plan->pass1_fwd = pick(sets.looped_scaled, sets.looped_unscaled, f1, forward_scale, true);
    plan->pass1_bwd = pick(sets.looped_scaled, sets.looped_unscaled, f1, backward_scale, false);
  } else {
    plan->pass1_fwd = pick(sets.scaled, sets.unscaled, f1, forward_scale, true);
    plan->pass1_bwd = pick(sets.scaled, sets.unscaled, f1, backward_scale, false);
    // Scale plays no part from here on, so forward and backward codelets come from the same
    // record.
    const auto* second = zor_dft_batch_record(f3 ? sets.twiddled : sets.looped_twiddled, f2);
    plan->pass2_fwd = second->forward;
    plan->pass2_bwd = second->backward;
    if (f3) {
      const auto* third = zor_dft_batch_record(sets.looped_twiddled, f3);
      plan->pass3_fwd = third->forward;
      plan->pass3_bwd = third->backward;
    }
    plan->work_bytes = 2 * std::int64_t{sizeof(T)} * m;
  }
  // One member per transform and per page of data touched; one transform runs alone.
  std::int64_t members = howmany;
  if (members > 1) {
    // Counts n reals per transform, once in place and twice otherwise, and rounds up to pages. A
    // hundred in-place double transforms with m = 12 touch 19200 bytes, so at most 5 threads are
    // used; ten of them fit in one page and run on one thread.
    const std::int64_t bytes = members * 2 * std::int64_t{m} * std::int64_t{sizeof(T)} *
                               (d->placement == dft_in_place ? 1 : 2);
    members = std::min(members, (bytes + 4095) / 4096);
  }
  // This lowers the descriptor's own thread count, which commit reads next to choose between the
  // direct and team entries.
  d->threads =
      static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(d->threads, members)));
  return dft_ok;
}

}  // namespace

// Tests run from cheap descriptor checks to the table lookup, and all refusals come before the
// descriptor is taken and a plan built. After that point a failure is returned as an error status,
// not as a decline.
template <class T>
DftStatus DftFactorTableRealBackend<T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does;
  // the packed formats of a row of reals are left to the backends that write them, and so are the
  // in-place layouts whose spectrum starts elsewhere than the real data; the rest is the table's.
  if (zor_dft_sizing_only(d) || d->domain != dft_real ||
      d->storage_conjugate_even != dft_interleaved || d->packed_format == dft_pack_format ||
      d->packed_format == dft_perm_format || d->working_dims.count != 1 ||
      d->working_batch.count > 1 ||
      (d->placement == dft_in_place && !zor_dft_real_sides_start_together(d))) {
    return dft_declines;
  }
  const DftDimRecord& dim = d->working_dims.records[0];
  // A single transform has no batch record.
  const DftDimRecord batch = d->working_batch.count ? d->working_batch.records[0] : DftDimRecord{1};
  const std::int32_t n = dim.n, howmany = batch.n;
  // Odd lengths cannot be paired into complex values. Even ones whose half is missing from the
  // table, such as 26, pass here and are declined by the lookup below.
  if (dim.step_in != 1 || dim.step_out != 1 || n % 2 != 0 || howmany < 1) return dft_declines;
  // Long transforms, two or fewer to a thread, are left to the backends that split one.
  if (2 * std::int64_t{howmany} <= d->threads && n > 14000) return dft_declines;
  const DftTabradFactorRecord* row = row_of(RealSets<T>::table, n / 2);
  if (!row || !has_codelets(zor_dft_mcol_sets<T>(), *row)) return dft_declines;
  zor_dft_backend_take(record, d);
  // The status is passed on after release has freed the partial plan, so d->plan is null again
  // when the caller sees the failure.
  if (const DftStatus status = build<T>(d, *row, howmany, batch); status != dft_ok) {
    release<T>(d);
    return status;
  }
  // Because build has capped the count by the amount of data, a small batch takes the direct entry
  // even if many threads were allowed.
  if (d->threads == 1) {
    zor_dft_backend_install(d, compute_direct<T, true>, compute_direct<T, false>);
  } else {
    zor_dft_backend_install(d, compute_team<T, true>, compute_team<T, false>);
  }
  zor_dft_backend_serve_as_kernel(d);
  return dft_ok;
}

// Hands release to the shared decommit routine, so a committed plan is freed by the same code as
// one abandoned during commit.
template <class T>
DftStatus DftFactorTableRealBackend<T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  return zor_dft_backend_decommit(record, d, release<T>);
}

// The member definitions are in this source file, so the records declared in the header can link
// only for the precisions instantiated here.
template struct DftFactorTableRealBackend<double>;
template struct DftFactorTableRealBackend<float>;

}  // namespace zor::dft
