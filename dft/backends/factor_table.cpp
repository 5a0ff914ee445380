/*
 * Runs complex interleaved transforms of one dimension whose lengths stand in fixed tables of one
 * to three factors, either many of unit stride or a limited number of adjacent columns. A commit
 * tests the descriptor, finds the length's row, builds a plan of codelets, twiddle tables and
 * scratch size, and hangs it on the descriptor. A compute call then reads that plan without
 * changing it, splits the batch among the team and takes each share through one, two or three
 * passes. The scale goes in with the first pass, the twiddles with the later ones. A failed build
 * and decommit both free the plan through release.
 */
#include "dft/backends/factor_table.h"

#include <algorithm>
#include <cstddef>

#include "dft/backends/four_step.h"
#include "dft/backends/protocol.h"
#include "dft/interface/allocation.h"

namespace zor::dft {

// Rows are the length and its factors in the order of the passes, a zero factor meaning no such
// pass; this table serves the adjacent columns in both precisions. The factors must multiply to
// the length, as build takes twiddle angles from both: 3920 = 49 * 10 * 8. The row of zeros ends
// the search and has to stay last.
constinit const DftTabradFactorRecord tabrad_mcol_factor_table[] = {
    {5, 5, 0, 0},        {6, 6, 0, 0},        {7, 7, 0, 0},        {8, 8, 0, 0},
    {9, 9, 0, 0},        {10, 10, 0, 0},      {12, 12, 0, 0},      {14, 14, 0, 0},
    {15, 15, 0, 0},      {16, 16, 0, 0},      {18, 18, 0, 0},      {20, 20, 0, 0},
    {21, 21, 0, 0},      {24, 24, 0, 0},      {25, 25, 0, 0},      {27, 27, 0, 0},
    {32, 32, 0, 0},      {40, 5, 8, 0},       {48, 6, 8, 0},       {49, 49, 0, 0},
    {3920, 49, 10, 8},   {4704, 49, 12, 8},   {5488, 49, 14, 8},   {5880, 49, 15, 8},
    {7056, 49, 18, 8},   {7840, 49, 20, 8},   {8232, 49, 21, 8},   {9408, 49, 24, 8},
    {9800, 49, 25, 8},   {10584, 49, 27, 8},  {14112, 49, 18, 16}, {15680, 49, 20, 16},
    {18816, 49, 24, 16}, {19600, 49, 25, 16}, {21168, 49, 27, 16}, {25088, 49, 32, 16},
    {50176, 49, 32, 32}, {0, 0, 0, 0},
};

// Unit-stride lengths in double precision. The sets a factor is looked up in depend on its place:
// alone it needs a looped codelet, as a first of several a plain one, in the middle a twiddled one
// and at the end a looped twiddled one. Reordering a row, say 280 = 7 * 5 * 8, therefore asks for
// other codelets and not just for another order of work.
constinit const DftTabradFactorRecord tabrad_contig_factor_table[] = {
    {12, 12, 0, 0},      {16, 16, 0, 0},      {24, 24, 0, 0},       {32, 32, 0, 0},
    {36, 36, 0, 0},      {40, 5, 8, 0},       {48, 48, 0, 0},       {56, 7, 8, 0},
    {60, 60, 0, 0},      {64, 64, 0, 0},      {70, 7, 10, 0},       {72, 9, 8, 0},
    {80, 10, 8, 0},      {84, 7, 12, 0},      {90, 9, 10, 0},       {96, 12, 8, 0},
    {100, 10, 10, 0},    {108, 9, 12, 0},     {112, 14, 8, 0},      {120, 15, 8, 0},
    {128, 16, 8, 0},     {140, 14, 10, 0},    {144, 12, 12, 0},     {150, 15, 10, 0},
    {160, 20, 8, 0},     {168, 14, 12, 0},    {180, 15, 12, 0},     {192, 16, 12, 0},
    {200, 25, 8, 0},     {216, 18, 12, 0},    {224, 14, 16, 0},     {240, 20, 12, 0},
    {250, 25, 10, 0},    {252, 21, 12, 0},    {256, 16, 16, 0},     {270, 27, 10, 0},
    {280, 7, 5, 8},      {288, 18, 16, 0},    {300, 25, 12, 0},     {320, 20, 16, 0},
    {324, 27, 12, 0},    {336, 21, 16, 0},    {360, 9, 5, 8},       {384, 24, 16, 0},
    {392, 7, 7, 8},      {400, 25, 16, 0},    {420, 5, 7, 12},      {432, 27, 16, 0},
    {448, 14, 32, 0},    {480, 15, 32, 0},    {504, 9, 7, 8},       {512, 16, 32, 0},
    {540, 9, 5, 12},     {560, 7, 5, 16},     {576, 18, 32, 0},     {588, 7, 7, 12},
    {600, 10, 5, 12},    {640, 20, 32, 0},    {648, 9, 6, 12},      {672, 21, 32, 0},
    {720, 5, 12, 12},    {756, 9, 7, 12},     {768, 24, 32, 0},     {784, 14, 7, 8},
    {800, 25, 32, 0},    {840, 10, 7, 12},    {864, 27, 32, 0},     {896, 7, 16, 8},
    {900, 15, 5, 12},    {960, 20, 6, 8},     {972, 9, 9, 12},      {1000, 25, 5, 8},
    {1008, 14, 6, 12},   {1024, 32, 32, 0},   {1080, 15, 6, 12},    {1120, 10, 14, 8},
    {1152, 9, 16, 8},    {1176, 14, 7, 12},   {1200, 10, 10, 12},   {1260, 15, 7, 12},
    {1280, 10, 16, 8},   {1296, 9, 12, 12},   {1344, 24, 7, 8},     {1400, 25, 7, 8},
    {1440, 15, 12, 8},   {1500, 25, 5, 12},   {1512, 14, 9, 12},    {1536, 24, 64, 0},
    {1568, 14, 14, 8},   {1600, 25, 8, 8},    {1620, 15, 9, 12},    {1680, 10, 14, 12},
    {1728, 18, 12, 8},   {1764, 21, 7, 12},   {1792, 14, 16, 8},    {1800, 25, 6, 12},
    {1920, 15, 16, 8},   {1944, 18, 9, 12},   {1960, 49, 5, 8},     {2000, 25, 5, 16},
    {2016, 21, 12, 8},   {2048, 32, 64, 0},   {2100, 25, 7, 12},    {2160, 15, 12, 12},
    {2240, 20, 14, 8},   {2268, 27, 7, 12},   {2304, 18, 16, 8},    {2352, 14, 14, 12},
    {2400, 25, 12, 8},   {2520, 14, 15, 12},  {2560, 20, 16, 8},    {2592, 27, 12, 8},
    {2688, 21, 16, 8},   {2700, 25, 9, 12},   {2744, 49, 7, 8},     {2800, 25, 7, 16},
    {2880, 24, 15, 8},   {2916, 27, 9, 12},   {3000, 25, 10, 12},   {3024, 18, 14, 12},
    {3072, 24, 16, 8},   {3136, 14, 14, 16},  {3200, 25, 16, 8},    {3240, 18, 15, 12},
    {3360, 21, 20, 8},   {3456, 18, 16, 12},  {3528, 14, 21, 12},   {3584, 14, 16, 16},
    {3600, 25, 12, 12},  {3780, 15, 21, 12},  {3840, 20, 16, 12},   {3888, 18, 18, 12},
    {3920, 49, 5, 16},   {4000, 25, 20, 8},   {4032, 21, 24, 8},    {4096, 16, 8, 32},
    {4200, 14, 25, 12},  {4320, 27, 20, 8},   {4480, 20, 14, 16},   {4500, 25, 15, 12},
    {4536, 27, 14, 12},  {4608, 18, 16, 16},  {4704, 21, 14, 16},   {4800, 25, 24, 8},
    {4860, 27, 15, 12},  {5000, 25, 25, 8},   {5040, 20, 21, 12},   {5120, 20, 16, 16},
    {5184, 24, 27, 8},   {5292, 21, 21, 12},  {5376, 21, 16, 16},   {5400, 25, 18, 12},
    {5488, 49, 7, 16},   {5600, 25, 14, 16},  {5760, 18, 20, 16},   {5832, 27, 18, 12},
    {6000, 25, 20, 12},  {6048, 27, 14, 16},  {6144, 24, 16, 16},   {6272, 49, 16, 8},
    {6300, 25, 21, 12},  {6400, 25, 16, 16},  {6480, 27, 20, 12},   {6720, 21, 20, 16},
    {6804, 27, 21, 12},  {6912, 27, 16, 16},  {7056, 21, 21, 16},   {7168, 7, 32, 32},
    {7200, 25, 24, 12},  {7500, 25, 25, 12},  {7680, 15, 16, 32},   {7776, 27, 24, 12},
    {7840, 49, 20, 8},   {8000, 25, 20, 16},  {8064, 24, 21, 16},   {8100, 27, 25, 12},
    {8192, 16, 16, 32},  {8232, 49, 21, 8},   {8400, 25, 21, 16},   {8640, 27, 20, 16},
    {8748, 27, 27, 12},  {9072, 27, 21, 16},  {9216, 24, 24, 16},   {9408, 49, 24, 8},
    {9600, 25, 24, 16},  {9800, 49, 25, 8},   {10000, 25, 25, 16},  {10368, 27, 24, 16},
    {10584, 49, 27, 8},  {10752, 21, 16, 32}, {10800, 25, 27, 16},  {10976, 49, 14, 16},
    {11664, 27, 27, 16}, {11760, 49, 15, 16}, {12544, 49, 32, 8},   {12800, 25, 16, 32},
    {13824, 27, 16, 32}, {14112, 49, 18, 16}, {14336, 14, 32, 32},  {15360, 15, 32, 32},
    {15680, 49, 20, 16}, {16384, 32, 32, 16}, {16464, 49, 21, 16},  {18432, 18, 32, 32},
    {18816, 49, 24, 16}, {19600, 49, 25, 16}, {21168, 49, 27, 16},  {21504, 21, 32, 32},
    {24576, 24, 32, 32}, {25088, 49, 16, 32}, {25600, 25, 32, 32},  {27648, 27, 32, 32},
    {28672, 14, 32, 64}, {30720, 15, 32, 64}, {32768, 32, 32, 32},  {36864, 18, 32, 64},
    {43008, 21, 32, 64}, {49152, 24, 32, 64}, {50176, 49, 32, 32},  {51200, 25, 32, 64},
    {55296, 27, 32, 64}, {61440, 15, 64, 64}, {65536, 64, 32, 32},  {73728, 18, 64, 64},
    {86016, 21, 64, 64}, {98304, 24, 64, 64}, {102400, 25, 64, 64}, {110592, 27, 64, 64},
    {0, 0, 0, 0},
};

// Unit-stride lengths in single precision, split differently from double: 72, 96, 108 and 128 are
// one codelet here and two passes there. Some lengths of the other table, such as 40, 56 and 100,
// have no row here, so commit declines them in this precision.
constinit const DftTabradFactorRecord tabrad_contig_factor_table_s[] = {
    {12, 12, 0, 0},       {16, 16, 0, 0},       {24, 24, 0, 0},      {32, 32, 0, 0},
    {36, 36, 0, 0},       {48, 48, 0, 0},       {60, 60, 0, 0},      {64, 64, 0, 0},
    {72, 72, 0, 0},       {80, 10, 8, 0},       {96, 96, 0, 0},      {108, 108, 0, 0},
    {112, 14, 8, 0},      {120, 15, 8, 0},      {128, 128, 0, 0},    {144, 18, 8, 0},
    {160, 20, 8, 0},      {168, 21, 8, 0},      {180, 15, 12, 0},    {192, 24, 8, 0},
    {200, 25, 8, 0},      {216, 27, 8, 0},      {224, 14, 16, 0},    {240, 15, 16, 0},
    {252, 21, 12, 0},     {256, 16, 16, 0},     {280, 7, 5, 8},      {288, 18, 16, 0},
    {300, 25, 12, 0},     {320, 20, 16, 0},     {324, 27, 12, 0},    {336, 21, 16, 0},
    {360, 9, 5, 8},       {384, 24, 16, 0},     {392, 7, 7, 8},      {400, 25, 16, 0},
    {420, 7, 5, 12},      {432, 9, 6, 8},       {448, 14, 32, 0},    {480, 15, 32, 0},
    {504, 9, 7, 8},       {512, 16, 32, 0},     {540, 9, 5, 12},     {560, 14, 5, 8},
    {576, 18, 32, 0},     {588, 7, 7, 12},      {600, 15, 5, 8},     {640, 20, 32, 0},
    {648, 9, 9, 8},       {672, 21, 32, 0},     {720, 9, 5, 16},     {756, 9, 7, 12},
    {768, 24, 32, 0},     {784, 7, 14, 8},      {800, 25, 32, 0},    {840, 7, 15, 8},
    {864, 27, 32, 0},     {896, 7, 8, 16},      {900, 5, 15, 12},    {960, 5, 12, 16},
    {972, 9, 9, 12},      {1000, 5, 25, 8},     {1008, 9, 7, 16},    {1024, 16, 64, 0},
    {1080, 9, 15, 8},     {1120, 14, 5, 16},    {1152, 9, 8, 16},    {1176, 7, 21, 8},
    {1200, 15, 5, 16},    {1260, 5, 21, 12},    {1280, 16, 5, 16},   {1296, 9, 9, 16},
    {1344, 14, 6, 16},    {1400, 7, 25, 8},     {1440, 9, 20, 8},    {1500, 5, 25, 12},
    {1512, 9, 21, 8},     {1536, 24, 64, 0},    {1568, 14, 7, 16},   {1600, 8, 25, 8},
    {1620, 9, 15, 12},    {1680, 14, 15, 8},    {1728, 9, 24, 8},    {1764, 7, 21, 12},
    {1792, 16, 14, 8},    {1800, 9, 25, 8},     {1920, 12, 20, 8},   {1944, 9, 27, 8},
    {1960, 49, 5, 8},     {2000, 25, 5, 16},    {2016, 14, 9, 16},   {2048, 32, 64, 0},
    {2100, 25, 7, 12},    {2160, 15, 9, 16},    {2240, 20, 14, 8},   {2268, 9, 21, 12},
    {2304, 18, 16, 8},    {2352, 7, 21, 16},    {2400, 12, 25, 8},   {2520, 15, 21, 8},
    {2560, 20, 16, 8},    {2592, 18, 9, 16},    {2688, 24, 14, 8},   {2700, 25, 9, 12},
    {2744, 49, 7, 8},     {2800, 25, 7, 16},    {2880, 24, 15, 8},   {2916, 27, 9, 12},
    {3000, 25, 15, 8},    {3024, 21, 9, 16},    {3072, 24, 16, 8},   {3136, 14, 14, 16},
    {3200, 25, 16, 8},    {3240, 15, 27, 8},    {3360, 14, 15, 16},  {3456, 24, 18, 8},
    {3528, 21, 21, 8},    {3584, 14, 16, 16},   {3600, 25, 9, 16},   {3780, 15, 21, 12},
    {3840, 24, 20, 8},    {3888, 27, 9, 16},    {3920, 49, 10, 8},   {4000, 25, 10, 16},
    {4032, 24, 21, 8},    {4096, 16, 8, 32},    {4200, 25, 21, 8},   {4320, 18, 15, 16},
    {4480, 20, 14, 16},   {4500, 25, 15, 12},   {4536, 21, 27, 8},   {4608, 24, 24, 8},
    {4704, 21, 14, 16},   {4800, 24, 25, 8},    {4860, 27, 15, 12},  {5000, 25, 25, 8},
    {5040, 21, 15, 16},   {5120, 20, 16, 16},   {5184, 24, 27, 8},   {5292, 21, 21, 12},
    {5376, 21, 16, 16},   {5400, 25, 27, 8},    {5488, 49, 7, 16},   {5600, 25, 14, 16},
    {5760, 24, 15, 16},   {5832, 27, 27, 8},    {6000, 25, 15, 16},  {6048, 21, 18, 16},
    {6144, 24, 8, 32},    {6272, 49, 16, 8},    {6300, 21, 25, 12},  {6400, 25, 16, 16},
    {6480, 27, 15, 16},   {6720, 21, 20, 16},   {6804, 21, 27, 12},  {6912, 18, 24, 16},
    {7056, 21, 21, 16},   {7168, 7, 32, 32},    {7200, 25, 18, 16},  {7500, 25, 25, 12},
    {7680, 15, 8, 64},    {7776, 27, 18, 16},   {7840, 49, 10, 16},  {8000, 25, 20, 16},
    {8064, 24, 21, 16},   {8100, 27, 25, 12},   {8192, 16, 16, 32},  {8232, 49, 21, 8},
    {8400, 25, 21, 16},   {8640, 27, 20, 16},   {8748, 27, 27, 12},  {9072, 21, 27, 16},
    {9216, 24, 24, 16},   {9408, 49, 24, 8},    {9600, 24, 25, 16},  {9800, 49, 25, 8},
    {10000, 25, 25, 16},  {10368, 24, 27, 16},  {10584, 49, 27, 8},  {10752, 21, 16, 32},
    {10800, 27, 25, 16},  {10976, 49, 14, 16},  {11664, 27, 27, 16}, {11760, 49, 15, 16},
    {12544, 49, 32, 8},   {12800, 25, 16, 32},  {13824, 27, 16, 32}, {14112, 49, 18, 16},
    {14336, 14, 16, 64},  {15360, 15, 16, 64},  {15680, 49, 20, 16}, {16384, 32, 32, 16},
    {16464, 49, 21, 16},  {18432, 18, 16, 64},  {18816, 49, 24, 16}, {19600, 49, 25, 16},
    {21168, 49, 27, 16},  {21504, 21, 16, 64},  {24576, 24, 32, 32}, {25088, 49, 16, 32},
    {25600, 25, 16, 64},  {27648, 27, 16, 64},  {28672, 14, 32, 64}, {30720, 15, 32, 64},
    {32768, 32, 32, 32},  {36864, 18, 32, 64},  {43008, 21, 32, 64}, {49152, 24, 32, 64},
    {50176, 49, 32, 32},  {51200, 25, 32, 64},  {55296, 27, 32, 64}, {61440, 15, 64, 64},
    {65536, 64, 32, 32},  {73728, 18, 64, 64},  {86016, 21, 64, 64}, {98304, 24, 64, 64},
    {102400, 25, 64, 64}, {110592, 27, 64, 64}, {0, 0, 0, 0},
};

// Builds the factors exp(-2 pi i j k / n) as pairs of cosine and sine, row after row, behind a
// lead of ones. Point j of row k stands at index ones + (k - 1) * columns + j. For length 40 = 5 *
// 8 there are 4 rows of 8 columns; row 1, column 5 has x = -2 * 5 / 40 = -0.25, which gives
// (0.7071, -0.7071). Returns null when the allocation fails; otherwise the caller owns the table
// and frees it with zor_dft_free.
template <class T>
T* zor_dft_tabrad_twiddles(std::int32_t rows, std::int32_t columns, std::int32_t n,
                           std::int32_t ones) {
  // Counted in complex points, the leading ones included; the bytes come from the factor 2 *
  // sizeof(T) below.
  const std::size_t entries =
      static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) + ones;
  auto* table = static_cast<T*>(zor_dft_alloc(2 * sizeof(T) * entries, 4096));
  if (!table) return nullptr;
  for (std::int32_t k = 0; k < ones; ++k) {
    table[2 * k] = 1;
    table[2 * k + 1] = 0;
  }
  T* at = table + 2 * ones;
  // Row 0 would hold nothing but ones and is left out, which is why callers pass one row fewer
  // than the pass has transforms.
  for (std::int32_t k = 1; k <= rows; ++k) {
    for (std::int32_t j = 0; j < columns; ++j) {
      // The angle in units of pi. With rows * columns below n, as build calls it, j * k stays
      // below n and x lies above -2 and at most 0.
      double x = -2.0 * static_cast<double>(std::int64_t{j} * k) / n;
      // Single precision rounds the angle before the sine and cosine are taken, not just the
      // results after, so moving this cast can change the last bits of the table.
      if constexpr (sizeof(T) == 4) x = static_cast<float>(x);
      double sine;
      double cosine;
      zor_dft_sincospi(x, &sine, &cosine);
      at[0] = static_cast<T>(cosine);
      at[1] = static_cast<T>(sine);
      at += 2;
    }
  }
  return table;
}

// The template's body stands in this source file, so other sources can link to these two instances
// alone.
template double* zor_dft_tabrad_twiddles<double>(std::int32_t, std::int32_t, std::int32_t,
                                                 std::int32_t);
template float* zor_dft_tabrad_twiddles<float>(std::int32_t, std::int32_t, std::int32_t,
                                               std::int32_t);

namespace {

// What a precision changes besides its codelets and the columns of a vector (mcol_columns<T>): its
// unit-stride lengths and the most transforms side by side.
template <class T>
struct Traits;

template <>
struct Traits<double> {
  static constexpr const DftTabradFactorRecord* contiguous_rows = tabrad_contig_factor_table;
  // Inclusive limit on adjacent columns. 79 points of 16 bytes and 159 of 8 bytes both keep a row
  // of columns under 1280 bytes.
  static constexpr std::int32_t most_columns = 79;
};

template <>
struct Traits<float> {
  static constexpr const DftTabradFactorRecord* contiguous_rows = tabrad_contig_factor_table_s;
  static constexpr std::int32_t most_columns = 159;
};

template <class T>
using Plan = DftFactorTablePlan<T>;

template <class T>
using Codelet = DftMcolCodeletOf<T>;

template <class T>
using Record = DftMcolRecordOf<T>;

template <class T>
using Sets = DftMcolCodeletSetsOf<T>;

// Bytes of one complex point.
template <class T>
constexpr std::int64_t point_bytes = 2 * sizeof(T);

// Linear search up to the closing row of zeros, so the order of the rows does not matter. Null
// means the length is not served, and a length of 0 never matches.
const DftTabradFactorRecord* row_of(const DftTabradFactorRecord* table, std::int32_t n) {
  for (; table->n != 0; ++table) {
    if (table->n == n) return table;
  }
  return nullptr;
}

// A pass's codelet of length n in a set; every factor of the tables has one.
template <class T>
const Record<T>& record_of(const Record<T>* set, std::int32_t n) {
  // The lookup's result is dereferenced without a test, so a factor may enter a table only if the
  // set its pass uses has a codelet of that length.
  return *zor_dft_batch_record(set, n);
}

// Transforms first ... first + count - 1 of unit strides: one looped call for a single factor,
// else each transform through a scratch of its length, ending with the looped twiddle stage.
template <class T>
DftStatus run_transforms(const Plan<T>& plan, const T* in, T* out, bool forward, T scale,
                         std::ptrdiff_t first, std::int32_t count) {
  // The codelets share one signature. As called here, it takes the scale or twiddles, input,
  // output, adjacent columns, input and output stride within a transform, the number of repeats,
  // and the input and output advance between repeats. Strides and advances count complex points,
  // not scalars.
  Codelet<T>* pass1 = forward ? plan.pass1_fwd : plan.pass1_bwd;
  Codelet<T>* pass2 = forward ? plan.pass2_fwd : plan.pass2_bwd;
  Codelet<T>* pass3 = forward ? plan.pass3_fwd : plan.pass3_bwd;
  const std::int32_t f1 = plan.factor1, f2 = plan.factor2, f3 = plan.factor3;
  // Distances between transforms, doubled because the pointers step over scalars, two to a point.
  const std::ptrdiff_t di = 2 * std::ptrdiff_t{plan.idist}, dd = 2 * std::ptrdiff_t{plan.odist};
  in += first * di;
  out += first * dd;
  // The looped codelet walks the batch itself by idist and odist. The zeros stand where a strided
  // codelet takes its columns and strides.
  if (!f2) {
    pass1(&scale, in, out, 0, 0, 0, count, plan.idist, plan.odist);
    return dft_ok;
  }
  // Every call of this function has its own scratch, so team members never share one, and the
  // transforms of a share reuse it in turn.
  DftFrameWork work(static_cast<std::size_t>(plan.scratch_bytes));
  if (work.failed()) return dft_no_memory;
  auto* scratch = static_cast<T*>(work.get());
  for (std::int32_t t = 0; t < count; ++t) {
    const T* from = in + t * di;
    T* to = out + t * dd;
    // Two passes: f2 adjacent transforms of length f1 with stride f2 go into the scratch, then f1
    // rows of f2 points go out with stride f1. For 40 = 5 * 8 the first pass does 8 columns of 5
    // points, the second 5 rows of 8, row 2 landing at outputs 2, 7, 12 and so on. The input has
    // been read in full before the output is written, which lets a transform run in place.
    if (!f3) {
      pass1(&scale, from, scratch, static_cast<std::uint32_t>(f2), f2, f2, 1, 0, 0);
      pass2(plan.twiddles2, scratch, to, 0, 0, f1, f1, 0, 0);
      continue;
    }
    // Three passes, for 280 = 7 * 5 * 8: five blocks of 8 columns, with 7 points 40 apart in the
    // input, 8 apart in the scratch and blocks 56 apart; then seven blocks of 8 columns, with 5
    // points 56 apart, run over the scratch in place; last, m = 35 rows of 8 points, written 35
    // apart. Row k of the last pass takes row k of twiddles3, so the second pass must leave its
    // results in that order.
    const std::int32_t m = f1 * f2;
    pass1(&scale, from, scratch, static_cast<std::uint32_t>(f3), f2 * f3, f3, f2, f3, f1 * f3);
    pass2(plan.twiddles2, scratch, scratch, static_cast<std::uint32_t>(f3), f1 * f3, f1 * f3, f1,
          f3, f3);
    pass3(plan.twiddles3, scratch, to, 0, 0, m, m, 0, 0);
  }
  return dft_ok;
}

// Columns first ... first + count - 1, in groups of a vector's columns, through the passes of the
// plan.
template <class T>
DftStatus run_columns(const Plan<T>& plan, const T* in, T* out, bool forward, T scale,
                      std::ptrdiff_t first, std::int32_t count) {
  constexpr std::int32_t width = mcol_columns<T>;
  Codelet<T>* pass1 = forward ? plan.pass1_fwd : plan.pass1_bwd;
  Codelet<T>* pass2 = forward ? plan.pass2_fwd : plan.pass2_bwd;
  Codelet<T>* pass3 = forward ? plan.pass3_fwd : plan.pass3_bwd;
  const std::int32_t f1 = plan.factor1, f2 = plan.factor2, f3 = plan.factor3;
  const std::int32_t is = plan.istride, os = plan.ostride;
  in += 2 * first;
  out += 2 * first;
  // One codelet call takes all the share's columns at once, without groups or scratch.
  if (!f2) {
    pass1(&scale, in, out, static_cast<std::uint32_t>(count), is, os, 1, 0, 0);
    return dft_ok;
  }
  DftFrameWork work(static_cast<std::size_t>(plan.scratch_bytes));
  if (work.failed()) return dft_no_memory;
  auto* scratch = static_cast<T*>(work.get());
  // The last group may be narrower: 10 columns in groups of 4 run as 4, 4 and 2. Each group reads
  // and writes its own columns alone, so members working on different groups do not meet.
  for (std::int32_t c = 0; c < count; c += width) {
    const std::int32_t q = std::min(width, count - c);
    const T* from = in + 2 * std::ptrdiff_t{c};
    T* to = out + 2 * std::ptrdiff_t{c};
    const auto columns = static_cast<std::uint32_t>(q);
    if (!f3) {
      // Not in place the output holds the intermediate, and the second pass runs over it.
      T* between = scratch ? scratch : to;
      // Distance between rows of the intermediate. The scratch keeps full-width rows even for a
      // narrow last group, while in the output rows lie os apart. There e equals os, so the second
      // pass reads and writes at the same strides and advances, f1 * os and os, and each of its
      // transforms replaces just its own input.
      const std::int32_t e = scratch ? width : os;
      pass1(&scale, from, between, columns, f2 * is, e, f2, is, f1 * e);
      pass2(plan.twiddles2, between, to, columns, f1 * e, f1 * os, f1, e, os);
      continue;
    }
    // The first pass runs once for each residue j3 of the input row modulo f3. The scratch is
    // packed by q rather than by width, so that the f3 residues of q columns lie side by side
    // without gaps.
    for (std::int32_t j3 = 0; j3 < f3; ++j3) {
      pass1(&scale, from + 2 * std::ptrdiff_t{j3} * is, scratch + 2 * j3 * q, columns, f2 * f3 * is,
            f3 * q, f2, f3 * is, f1 * f3 * q);
    }
    // That packing lets one call treat residues and columns alike as f3 * q adjacent columns: for
    // 3920 = 49 * 10 * 8 and 4 columns, 32 at a time. Spacing the rows by width instead would
    // leave holes in a narrow group.
    pass2(plan.twiddles2, scratch, scratch, static_cast<std::uint32_t>(f3 * q), f1 * f3 * q,
          f1 * f3 * q, f1, f3 * q, f3 * q);
    // Separates the residues again: the f3 points of a transform lie q apart in the scratch, and
    // the results go out f1 * f2 rows apart.
    pass3(plan.twiddles3, scratch, to, columns, q, f1 * f2 * os, f1 * f2, f3 * q, os);
  }
  return dft_ok;
}

// Whole transforms, or whole groups of a vector's columns.
template <class T>
DftSlice share_of(const Plan<T>& plan, int size, int member) {
  // Shares of columns are cut at group boundaries, so a narrow group can occur at the end of the
  // batch but not between two members.
  constexpr std::int32_t width = mcol_columns<T>;
  if (plan.contiguous) return zor_dft_batch_share(plan.howmany, size, member);
  const std::int32_t columns = plan.howmany;
  const DftSlice groups = zor_dft_batch_share((columns + width - 1) / width, size, member);
  const auto first = static_cast<std::int32_t>(groups.first);
  // Clips the last group to the real number of columns. With 10 columns in groups of 4, a member
  // given group 2 alone gets end = min(10, 12) = 10 and so the slice {8, 2}.
  const std::int32_t end =
      std::min<std::int32_t>(columns, width * (first + static_cast<std::int32_t>(groups.count)));
  // A member without groups can start past the end, for example at group 3 of those 10 columns,
  // where 10 - 12 is negative; the count is then held at 0.
  return {width * std::ptrdiff_t{first}, std::max(0, end - width * first)};
}

template <class T>
DftStatus run(const Plan<T>& plan, const T* in, T* out, bool forward, T scale, std::ptrdiff_t first,
              std::int32_t count) {
  return plan.contiguous ? run_transforms(plan, in, out, forward, scale, first, count)
                         : run_columns(plan, in, out, forward, scale, first, count);
}

// Entry point installed in the descriptor, one instance for each direction. It allocates nothing
// in the plan and changes nothing there; the working memory belongs to the calls below.
template <class T, bool Forward>
DftStatus compute(DftDescriptor* d, void* a1, void* a2, void*, void*, int) {
  const auto& plan = *static_cast<const Plan<T>*>(d->plan);
  const T scale = zor_dft_scale_of<T>(d, Forward);
  const T* in = static_cast<const T*>(a1) + 2 * std::ptrdiff_t{d->offset_in};
  // If both arguments denote one array, the output starts at the input's offset and offset_out
  // plays no part, in line with build, which then uses the input's steps for the output too.
  T* out = zor_dft_same_array(a1, a2) ? static_cast<T*>(a1) + 2 * std::ptrdiff_t{d->offset_in}
                                      : static_cast<T*>(a2) + 2 * std::ptrdiff_t{d->offset_out};
  // build has already lowered the thread count to what the data are worth, so small work comes
  // through here without starting a team.
  if (d->threads == 1) return run(plan, in, out, Forward, scale, 0, plan.howmany);
  const auto worker = [&](int thread, int team_size) {
    // Divided by the team's actual size rather than d->threads, so that the whole batch is covered
    // even if fewer members turn up.
    const DftSlice share = share_of(plan, team_size, thread);
    if (share.count <= 0) return 0;
    return static_cast<int>(
        run(plan, in, out, Forward, scale, share.first, static_cast<std::int32_t>(share.count)));
  };
  // A member may fail to get its scratch, so each one's status travels as an int and the team's
  // result is turned back into a status.
  return static_cast<DftStatus>(d->threading->parallel_dynamic_team(d->threads, worker));
}

// Also fits a plan that was abandoned halfway: build allocates it zeroed, so a table not reached
// yet is null and skipped. Clearing d->plan makes a second call do nothing.
template <class T>
void release(DftDescriptor* d) {
  if (auto* plan = static_cast<Plan<T>*>(d->plan)) {
    if (plan->twiddles2) zor_dft_free(plan->twiddles2);
    if (plan->twiddles3) zor_dft_free(plan->twiddles3);
    zor_dft_free(plan);
  }
  d->plan = nullptr;
}

// The scaled codelet where the direction's scale is not exactly 1, a NaN included.
template <class T>
Codelet<T>* chosen(const Record<T>* scaled, const Record<T>* unscaled, std::int32_t n, double scale,
                   bool forward) {
  // The choice is made at commit for each direction apart, so a forward scale of 1 with a backward
  // scale of 1/n pairs an unscaled with a scaled codelet.
  const Record<T>& r = record_of(scale == 1.0 ? unscaled : scaled, n);
  return forward ? r.forward : r.backward;
}

// The closing pass of a plan with two or three factors. For unit strides it reads rows of
// consecutive points, which needs the looped kind; for columns it is strided like the passes
// before it.
template <class T>
const Record<T>& last_pass(const Sets<T>& sets, bool contiguous, std::int32_t n) {
  return record_of(contiguous ? sets.looped_twiddled : sets.twiddled, n);
}

// Fills the plan from a table row: strides, twiddles, codelets, scratch size and thread count. On
// failure it leaves the partly filled plan on the descriptor, and the caller has to release it.
template <class T>
DftStatus build(DftDescriptor* d, const DftTabradFactorRecord& row, const DftDimRecord& dim,
                const DftDimRecord& batch, std::int32_t howmany, bool contiguous) {
  auto* plan = static_cast<Plan<T>*>(zor_dft_calloc(1, sizeof(Plan<T>)));
  if (!plan) return dft_no_memory;
  // Attached before the tables are allocated, so that release finds the plan and whatever it
  // already owns if one of them fails.
  d->plan = plan;
  plan->factor1 = row.factor1;
  plan->factor2 = row.factor2;
  plan->factor3 = row.factor3;
  plan->istride = dim.step_in;
  // In place, the output steps of the descriptor are ignored and the input steps serve both sides.
  plan->ostride = d->placement == dft_in_place ? dim.step_in : dim.step_out;
  plan->howmany = howmany;
  plan->idist = batch.step_in;
  plan->odist = d->placement == dft_in_place ? batch.step_in : batch.step_out;
  plan->placement = d->placement;
  plan->contiguous = contiguous;
  if (row.factor2) {
    // The looped twiddle stage leaves column 0's points from its last whole vector on untouched
    // only through leading ones, which pad a row to whole vectors.
    const std::int32_t ones = contiguous && !row.factor3 ? row.factor2 % mcol_columns<T> : 0;
    // The first two passes form transforms of length factor1 * factor2, so the angles are taken
    // over that product and not over the full length: for 280 = 7 * 5 * 8, 6 rows of 5 over 35.
    // Ones are added just when this is the looped closing pass; with 4 columns to a vector, a
    // second factor of 10 gets 10 % 4 = 2 of them.
    plan->twiddles2 =
        zor_dft_tabrad_twiddles<T>(row.factor1 - 1, row.factor2, row.factor1 * row.factor2, ones);
    if (!plan->twiddles2) return dft_no_memory;
  }
  if (row.factor3) {
    const std::int32_t ones = contiguous ? row.factor3 % mcol_columns<T> : 0;
    // One row for each result of the first two passes except result 0, over the full length: for
    // 280, 34 rows of 8.
    plan->twiddles3 =
        zor_dft_tabrad_twiddles<T>(row.factor1 * row.factor2 - 1, row.factor3, row.n, ones);
    if (!plan->twiddles3) return dft_no_memory;
  }
  const Sets<T>& sets = zor_dft_mcol_sets<T>();
  const double fwd = d->user_scale_forward, bwd = d->user_scale_backward;
  // A single factor of unit stride is the one case where the first pass is looped. Otherwise the
  // first pass works on adjacent columns, even in a contiguous transform.
  if (contiguous && !row.factor2) {
    plan->pass1_fwd = chosen(sets.looped_scaled, sets.looped_unscaled, row.n, fwd, true);
    plan->pass1_bwd = chosen(sets.looped_scaled, sets.looped_unscaled, row.n, bwd, false);
  } else {
    plan->pass1_fwd = chosen(sets.scaled, sets.unscaled, row.factor1, fwd, true);
    plan->pass1_bwd = chosen(sets.scaled, sets.unscaled, row.factor1, bwd, false);
  }
  // With a third factor the second pass is a middle one and takes the strided twiddled codelet
  // whatever the layout; without one it closes the transform.
  if (row.factor2) {
    const Record<T>& r = row.factor3 ? record_of(sets.twiddled, row.factor2)
                                     : last_pass(sets, contiguous, row.factor2);
    plan->pass2_fwd = r.forward;
    plan->pass2_bwd = r.backward;
  }
  if (row.factor3) {
    const Record<T>& r = last_pass(sets, contiguous, row.factor3);
    plan->pass3_fwd = r.forward;
    plan->pass3_bwd = r.backward;
  }
  const bool in_place = d->placement == dft_in_place;
  // Bytes the whole batch touches, input and output counted apart when they differ. The product
  // starts from a 64-bit value, so it does not overflow 32 bits.
  const std::int64_t bytes = point_bytes<T> * row.n * howmany * (in_place ? 1 : 2);
  int cap = 1;
  if (contiguous) {
    // One transform's scratch; one member per page of data touched, none without a transform.
    plan->scratch_bytes = row.factor2 ? point_bytes<T> * row.n : 0;
    // Rounded up to pages of 4096 bytes. Ten double-precision transforms of 64 points take 10240
    // bytes in place, which allows 3 members, and 20480 out of place, which allows 5.
    cap =
        howmany > 1 ? static_cast<int>(std::min<std::int64_t>(howmany, (bytes + 4095) / 4096)) : 1;
  } else {
    // One vector's columns of the intermediate: 64 bytes a row in either precision.
    plan->scratch_bytes = row.factor2 && (in_place || row.factor3) ? 64 * std::int64_t{row.n} : 0;
    // One member per group of columns, and one alone where the data fit the first cache.
    const std::int64_t cache = d->threading->cache_size(1);
    constexpr std::int32_t width = mcol_columns<T>;
    cap = bytes <= cache ? 1 : (howmany + width - 1) / width;
  }
  // Lowers the descriptor's own thread count, which compute reads later, and never raises it or
  // lets it fall below 1.
  d->threads = std::max(1, std::min(d->threads, cap));
  return dft_ok;
}

}  // namespace

// Tries the conditions first and declines before anything in the descriptor has changed, so
// another backend can still take it. Once the record is taken, the outcome is success or an error,
// no longer a decline.
template <class T>
DftStatus DftFactorTableBackend<T>::commit(const DftBackendRecord* record, DftDescriptor* d) {
  constexpr std::int32_t precision = sizeof(T) == 8 ? dft_double : dft_single;
  // A sizing commit lays its buffers out in the context's arenas, which the generic backend does.
  if (zor_dft_sizing_only(d) || d->precision != precision || d->domain != dft_complex ||
      d->storage_complex != dft_interleaved || d->working_dims.count != 1 ||
      d->working_batch.count > 1) {
    return dft_declines;
  }
  const DftDimRecord& dim = d->working_dims.records[0];
  // A single transform has no batch record.
  const DftDimRecord batch = d->working_batch.count ? d->working_batch.records[0] : DftDimRecord{1};
  const std::int32_t howmany = batch.n;
  const std::int32_t out_stride = d->placement == dft_in_place ? dim.step_in : dim.step_out;
  // Both sides must have unit stride. If just one has, the transform counts as strided and must
  // meet the rules for columns.
  const bool contiguous = dim.step_in == 1 && out_stride == 1;
  // An empty batch is declined, so the plan's howmany is at least 1.
  if (howmany < 1) return dft_declines;
  const DftTabradFactorRecord* row = nullptr;
  // With 8 threads, up to 4 transforms of 8192 points are declined and 5 are kept; lengths up to
  // 7000 pass whatever the batch. The product is taken in 64 bits so that a large batch cannot
  // overflow it.
  if (contiguous) {
    // Long transforms, two or fewer to a thread, are left to the backends that split one.
    if (2 * std::int64_t{howmany} <= d->threads && dim.n > 7000) return dft_declines;
    row = row_of(Traits<T>::contiguous_rows, dim.n);
  } else {
    // Transforms one element apart.
    if (!d->working_batch.count || howmany > Traits<T>::most_columns || batch.step_in != 1 ||
        (d->placement != dft_in_place && batch.step_out != 1)) {
      // run_columns finds column c at 2 * c scalars from the first, so the batch step must be 1 on
      // every side in use. A strided transform without a batch record is declined too.
      return dft_declines;
    }
    row = row_of(tabrad_mcol_factor_table, dim.n);
  }
  if (!row) return dft_declines;
  zor_dft_backend_take(record, d);
  if (const DftStatus status = build<T>(d, *row, dim, batch, howmany, contiguous);
      status != dft_ok) {
    // Frees whatever build had attached before it failed and clears d->plan, so no half-built plan
    // stays behind.
    release<T>(d);
    return status;
  }
  // Comes after the build because both entry points read d->plan without testing it.
  zor_dft_backend_install(d, compute<T, true>, compute<T, false>);
  zor_dft_backend_serve_as_kernel(d);
  return dft_ok;
}

template <class T>
DftStatus DftFactorTableBackend<T>::decommit(const DftBackendRecord* record, DftDescriptor* d) {
  // Hands over the same release that a failed commit uses, so the plan is freed in one way on both
  // paths.
  return zor_dft_backend_decommit(record, d, release<T>);
}

template struct DftFactorTableBackend<double>;
template struct DftFactorTableBackend<float>;

}  // namespace zor::dft
