// From the processor's facts and the user's two settings to the class of code that runs. These are
// pure functions; cpu.h has the answers for this process.
#pragma once

#include <string_view>

#include "service/cpu_facts.h"

namespace zor {

// Newer classes compare greater.
enum class ServCpuType { sse2 = 2, ssse3 = 4, sse4_2 = 5, avx = 6, avx2 = 7, avx512 = 9 };

// The finer classification behind it.
enum class ServCpuRawCode {
  below_minimum = -1,
  sse2 = 2,
  ssse3 = 4,
  sse4_2 = 5,
  avx = 6,
  avx2 = 7,
  avx512 = 9,
  avx512_e1 = 11,
  avx512_e2 = 12,
  avx512_e3 = 13,
  avx512_e4 = 14,
  avx2_e1 = 15,
};

// The reproducibility branch. Any but the first two fixes the processor type.
enum class Branch {
  off = 1,
  automatic = 2,
  compatible = 3,
  sse2 = 4,
  ssse3 = 6,
  sse4_1 = 7,
  sse4_2 = 8,
  avx = 9,
  avx2 = 10,
  avx512 = 12,
  avx512_e1 = 14,
};

struct ServCbwrBranch {
  Branch code = Branch::off;
  bool strict = false;

  bool is_fixed() const { return code > Branch::automatic; }
  bool operator==(const ServCbwrBranch&) const = default;
};

struct Processor {
  ServCpuRawCode raw_code;  // Under the instruction cap, but whatever the branch.
  Branch native_branch;
  ServCbwrBranch branch;
  ServCpuType type;
};

// Whether the processor may take the tuned paths. Every one may: its features decide.
constexpr bool zor_serv_cpu_is_vendor() { return true; }

// `cap` is the value of ZOR_ENABLE_INSTRUCTIONS and `branch` that of ZOR_CBWR, empty when unset.
Processor zor_serv_cpu_detect(const CpuFacts& facts, std::string_view cap, std::string_view branch);

}  // namespace zor
