// The block-size query and the machine constants of the factorisation.
#include <array>
#include <cstring>

#include "lapack/lu.h"
#include "service/cpu.h"

namespace zor::lapack {
namespace {

struct WidthStep {
  int columns_upto;
  int width;
};

// The block widths of the processors with AVX2 and AVX-512, by the column count; the last step
// holds every larger count.
constexpr std::array<WidthStep, 4> avx512_widths{{{2000, 48}, {4000, 96}, {14000, 224}, {0, 336}}};
constexpr std::array<WidthStep, 4> avx2_widths{{{1000, 24}, {2000, 128}, {2500, 160}, {0, 240}}};

template <std::size_t Steps>
int width_by_columns(const std::array<WidthStep, Steps>& steps, int columns) {
  for (std::size_t step = 0; step + 1 < Steps; ++step) {
    if (columns <= steps[step].columns_upto) return steps[step].width;
  }
  return steps[Steps - 1].width;
}

// The older processors halve a panel until it is at most 8 columns wide: the largest power of
// two below the column count, from 8 up to 32768.
int power_of_two_width(int columns) {
  if (columns <= 8) return 1;
  if (columns <= 32) return 8;
  if (columns <= 128) return 32;
  int width = 128;
  for (int upto = 256; columns > upto && width < 32768; upto *= 2) width *= 2;
  return width;
}

int dgetrf_block_width(const char* options, int columns) {
  switch (zor_serv_cpu_type()) {
    case ServCpuType::avx512: return width_by_columns(avx512_widths, columns);
    case ServCpuType::avx2: return width_by_columns(avx2_widths, columns);
    default: return options[0] == 'S' ? power_of_two_width(columns) : 1;
  }
}

// Whether the driver keeps the shape on the serial blocked path.
int dgetrf_serial(int rows, int columns) {
  if (columns <= 0) return 1;
  if (rows / columns < 3) return rows + columns < 300 ? 1 : 0;
  if (columns < 32) return 1;
  if (columns < 128) return rows < 4096 ? 1 : 0;
  return 0;
}

bool is_precision_letter(char letter) {
  return letter == 'D' || letter == 'S' || letter == 'C' || letter == 'Z';
}

struct MachineConstant {
  char letter;
  double value;
};

constexpr std::array<MachineConstant, 15> machine_constants{{
    {'E', 0x1p-53},    // relative precision, rounding
    {'S', 0x1p-1022},  // safe minimum: its reciprocal does not overflow
    {'B', 2.0},
    {'P', 0x1p-52},  // the precision times the base
    {'N', 53.0},
    {'R', 1.0},
    {'M', -1021.0},
    {'U', 0x1p-1022},
    {'L', 1024.0},
    {'O', 1.7976931348623157e308},
    {'T', 98.70149282610821},
    {'F', 0x1p-484},
    {'X', 0x1p484},
    {'A', 0x1p-340},
    {'I', 0x1p340},
}};

}  // namespace

int zor_lapack_block_size_query(const int* code, const char* name, const char* options,
                                const int* size1, const int* size2, const int* /*size3*/,
                                const int* /*size4*/) {
  if (std::strncmp(name, "CPU", 3) == 0) return static_cast<int>(zor_serv_cpu_type());
  if (*size1 <= 10 && *size2 <= 10 && *code == 1) return 1;
  if (*code < 1 || *code > 20) return -1;
  if (!is_precision_letter(name[0])) return 1;
  // Of the other routines and precisions nobody asks.
  if (name[0] != 'D' || std::strncmp(name + 1, "GETRF", 5) != 0) return 1;
  if (*code == 1) return dgetrf_block_width(options, *size2);
  if (*code == 3) return dgetrf_serial(*size1, *size2);
  return 1;
}

double zor_lapack_machine_constant(const char* letter) {
  const char upper = static_cast<char>(letter[0] & ~0x20);
  for (const MachineConstant& constant : machine_constants) {
    if (constant.letter == upper) return constant.value;
  }
  return 0.0;
}

}  // namespace zor::lapack
