// What the processor says of itself.
#pragma once

#include <array>
#include <cstdint>

namespace zor {

// A feature counts only when the operating system also saves its registers.
struct CpuFacts {
  bool has_cpuid = true;
  bool amd = false;
  bool sse3 = false;
  bool ssse3 = false;
  bool sse4_1 = false;
  bool sse4_2 = false;
  bool avx = false;
  bool f16c = false;
  bool fma4 = false;
  bool avx2 = false;  // With FMA, BMI, LZCNT and PCLMULQDQ.
  bool avx_vnni = false;
  bool avx512 = false;  // F, DQ, BW and VL.
  bool avx512_vnni = false;
  bool avx512_aes = false;  // F, VAES and VPCLMULQDQ.
  bool avx512_bf16 = false;
  bool avx512_fp16 = false;
  bool high_bandwidth_memory = false;  // AVX-512 F, ER, PF and CD.
};

// Read once. Tests pose as an older processor by clearing facts before the library's first use.
CpuFacts& zor_serv_cpu_facts();

bool zor_serv_cpu_has_cpuid();

struct CpuidLeaf {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
};

// All zero for a leaf that the processor does not have.
CpuidLeaf read_cpuid(std::uint32_t leaf, std::uint32_t subleaf = 0);

// The number of data-cache levels, then the bytes of levels 1 to 4.
using ServCacheTable = std::array<std::int64_t, 5>;
ServCacheTable read_cache_table();

}  // namespace zor
