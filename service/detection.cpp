#include "service/detection.h"

#include <algorithm>

namespace zor {
namespace {

using Raw = ServCpuRawCode;

// The extensions that a cap can forbid. Every cap allows SSE4.2.
enum ServIsaAllowFlags : unsigned {
  allow_avx = 1 << 0,
  allow_avx2 = 1 << 1,
  allow_avx2_e1 = 1 << 2,
  allow_avx512 = 1 << 3,
  allow_e1 = 1 << 4,
  allow_e2 = 1 << 5,
  allow_e3 = 1 << 6,
  allow_e4 = 1 << 7,
};

constexpr unsigned up_to_avx2 = allow_avx | allow_avx2;
constexpr unsigned up_to_e1 = up_to_avx2 | allow_avx512 | allow_e1;

struct ServInstructionCap {
  std::string_view name;
  bool CpuFacts::* required;
  unsigned allowed;
};

constexpr ServInstructionCap caps[] = {
    {"AVX512_E4", &CpuFacts::avx512_fp16, up_to_e1 | allow_e2 | allow_e3 | allow_e4},
    {"AVX512_E3", &CpuFacts::avx512_bf16, up_to_e1 | allow_e3},
    {"AVX512_E2", &CpuFacts::avx512_aes, up_to_e1 | allow_e2},
    {"AVX512_E1", &CpuFacts::avx512_vnni, up_to_e1},
    {"AVX512", &CpuFacts::avx512, up_to_avx2 | allow_avx512},
    {"AVX2_E1", &CpuFacts::avx_vnni, up_to_avx2 | allow_avx2_e1},
    {"AVX2", &CpuFacts::avx2, up_to_avx2},
    {"AVX", &CpuFacts::avx, allow_avx},
    {"SSE4_2", &CpuFacts::sse4_2, 0},
};

struct BranchName {
  std::string_view name;
  Branch code;
};

constexpr BranchName branch_names[] = {
    {"AUTO", Branch::automatic},      {"COMPATIBLE", Branch::compatible},
    {"SSE2", Branch::sse2},           {"SSE3", Branch::sse2},
    {"SSSE3", Branch::ssse3},         {"SSE4_1", Branch::sse4_1},
    {"SSE4_2", Branch::sse4_2},       {"AVX", Branch::avx},
    {"AVX2", Branch::avx2},           {"AVX512_ZEB", Branch::avx2},
    {"AVX512", Branch::avx512},       {"AVX512_ZEB_E1", Branch::avx2},
    {"AVX512_E1", Branch::avx512_e1},
};

// An unknown cap, or one that names more than the processor has, forbids nothing.
unsigned zor_serv_enable_instructions_caps(const CpuFacts& facts, std::string_view name) {
  const auto* cap = std::ranges::find(caps, name, &ServInstructionCap::name);
  const bool applies = zor_serv_cpu_is_vendor() && cap != std::end(caps) && facts.*cap->required;
  return applies ? cap->allowed : ~0u;
}

Raw classify_avx(const CpuFacts& facts, unsigned allowed) {
  if (!facts.avx2) return Raw::avx;
  if (allowed & allow_avx512 && facts.avx512) {
    if (allowed & allow_e4 && facts.avx512_fp16) return Raw::avx512_e4;
    if (allowed & allow_e3 && facts.avx512_bf16) return Raw::avx512_e3;
    if (allowed & allow_e2 && facts.avx512_aes) return Raw::avx512_e2;
    if (allowed & allow_e1 && facts.avx512_vnni) return Raw::avx512_e1;
    return Raw::avx512;
  }
  if (allowed & allow_avx2_e1 && facts.avx_vnni) return Raw::avx2_e1;
  return allowed & allow_avx2 ? Raw::avx2 : Raw::avx;
}

Raw zor_serv_cpu_detect_raw(const CpuFacts& facts, unsigned allowed) {
  if (!facts.has_cpuid) return Raw::sse2;
  if (zor_serv_cpu_is_vendor() && allowed & allow_avx && facts.avx) {
    return classify_avx(facts, allowed);
  }
  if (facts.sse4_2) return Raw::sse4_2;
  if (facts.ssse3) return Raw::ssse3;
  return facts.sse3 ? Raw::sse2 : Raw::below_minimum;
}

// The newest branch that the processor can run.
Branch branch_of(Raw raw, const CpuFacts& facts) {
  switch (raw) {
    case Raw::below_minimum:
    case Raw::sse2: return Branch::sse2;
    case Raw::ssse3: return facts.sse4_1 ? Branch::sse4_1 : Branch::ssse3;
    case Raw::sse4_2: return Branch::sse4_2;
    case Raw::avx: return Branch::avx;
    case Raw::avx2:
    case Raw::avx2_e1: return Branch::avx2;
    case Raw::avx512: return Branch::avx512;
    default: return Branch::avx512_e1;
  }
}

ServCpuType type_of(Branch branch) {
  if (branch >= Branch::avx512) return ServCpuType::avx512;
  if (branch == Branch::avx2) return ServCpuType::avx2;
  if (branch == Branch::avx) return ServCpuType::avx;
  if (branch == Branch::sse4_2) return ServCpuType::sse4_2;
  return branch >= Branch::ssse3 ? ServCpuType::ssse3 : ServCpuType::sse2;
}

bool zor_serv_cbwr_validate(Branch code, Branch native) {
  return code <= (zor_serv_cpu_is_vendor() ? native : Branch::compatible);
}

// Removes a trailing ", STRICT". Blanks may follow the comma, but those before it join the name.
bool take_strict_suffix(std::string_view& text) {
  constexpr std::string_view suffix = "STRICT";
  if (!text.ends_with(suffix)) return false;
  const std::string_view head(text.data(), text.size() - suffix.size());
  const std::size_t comma = head.find(',', head.find_last_not_of(", ") + 1);
  if (comma == std::string_view::npos) return false;
  text.remove_suffix(text.size() - comma);
  return true;
}

ServCbwrBranch parse_branch(std::string_view text, Branch native) {
  if (text.empty()) return {Branch::off};
  const bool strict = take_strict_suffix(text);
  constexpr std::string_view prefix = "BRANCH=";
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());

  const auto* entry = std::ranges::find(branch_names, text, &BranchName::name);
  if (entry == std::end(branch_names)) return {Branch::automatic};
  return {zor_serv_cbwr_validate(entry->code, native) ? entry->code : Branch::automatic, strict};
}

}  // namespace

Processor zor_serv_cpu_detect(const CpuFacts& facts, std::string_view cap,
                              std::string_view branch) {
  const Raw raw = zor_serv_cpu_detect_raw(facts, zor_serv_enable_instructions_caps(facts, cap));
  const Branch newest = branch_of(raw, facts);
  const Branch native = zor_serv_cpu_is_vendor() ? newest : Branch::automatic;
  const ServCbwrBranch chosen = parse_branch(branch, native);
  return {.raw_code = raw,
          .native_branch = native,
          .branch = chosen,
          .type = type_of(chosen.is_fixed() ? chosen.code : newest)};
}

}  // namespace zor
