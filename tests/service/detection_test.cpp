#include "service/detection.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zor::test {
namespace {

// Processors by what their cpuid reports, oldest first, each named by what it adds to an older one.
constexpr CpuFacts with(CpuFacts facts, auto... added) {
  ((facts.*added = true), ...);
  return facts;
}

using F = CpuFacts;
constexpr CpuFacts without_cpuid = {.has_cpuid = false};
constexpr CpuFacts sse2_only = {};
constexpr CpuFacts prescott = with(sse2_only, &F::sse3);
constexpr CpuFacts conroe = with(prescott, &F::ssse3);
constexpr CpuFacts penryn = with(conroe, &F::sse4_1);
constexpr CpuFacts nehalem = with(penryn, &F::sse4_2);
constexpr CpuFacts sandy_bridge = with(nehalem, &F::avx, &F::f16c);
constexpr CpuFacts bulldozer = with(nehalem, &F::amd, &F::avx, &F::fma4);
constexpr CpuFacts haswell = with(sandy_bridge, &F::avx2);
constexpr CpuFacts alder_lake = with(haswell, &F::avx_vnni);
constexpr CpuFacts skylake_x = with(haswell, &F::avx512);
constexpr CpuFacts cascade_lake = with(skylake_x, &F::avx512_vnni);
constexpr CpuFacts ice_lake = with(cascade_lake, &F::avx512_aes);
constexpr CpuFacts sapphire_rapids = with(ice_lake, &F::avx_vnni, &F::avx512_bf16, &F::avx512_fp16);

using Raw = ServCpuRawCode;
using Type = ServCpuType;

struct Case {
  const char* processor;
  const CpuFacts& facts;
  const char* cap;     // ZOR_ENABLE_INSTRUCTIONS
  const char* branch;  // ZOR_CBWR
  Raw raw;
  Branch native;
  Branch chosen;
  bool strict;
  Type type;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.processor << " with ZOR_ENABLE_INSTRUCTIONS=\"" << c.cap << "\" ZOR_CBWR=\""
             << c.branch << '"';
}

class Detection : public testing::TestWithParam<Case> {};

TEST_P(Detection, FollowsTheFactsAndTheSettings) {
  const Case& c = GetParam();
  const Processor processor = zor_serv_cpu_detect(c.facts, c.cap, c.branch);
  EXPECT_EQ(processor.raw_code, c.raw);
  EXPECT_EQ(processor.native_branch, c.native);
  EXPECT_EQ(processor.branch.code, c.chosen);
  EXPECT_EQ(processor.branch.strict, c.strict);
  if (c.raw != Raw::below_minimum) {
    EXPECT_EQ(processor.type, c.type);
  }
}

constexpr bool strict = true;

// clang-format off
INSTANTIATE_TEST_SUITE_P(EachClass, Detection, testing::Values(
    Case{"no cpuid", without_cpuid, "", "", Raw::sse2, Branch::sse2, Branch::off, !strict, Type::sse2},
    Case{"SSE2 only", sse2_only, "", "", Raw::below_minimum, Branch::sse2, Branch::off, !strict, {}},
    Case{"Prescott", prescott, "", "", Raw::sse2, Branch::sse2, Branch::off, !strict, Type::sse2},
    Case{"Conroe", conroe, "", "", Raw::ssse3, Branch::ssse3, Branch::off, !strict, Type::ssse3},
    Case{"Penryn", penryn, "", "", Raw::ssse3, Branch::sse4_1, Branch::off, !strict, Type::ssse3},
    Case{"Nehalem", nehalem, "", "", Raw::sse4_2, Branch::sse4_2, Branch::off, !strict, Type::sse4_2},
    Case{"Sandy Bridge", sandy_bridge, "", "", Raw::avx, Branch::avx, Branch::off, !strict, Type::avx},
    Case{"Bulldozer", bulldozer, "", "", Raw::avx, Branch::avx, Branch::off, !strict, Type::avx},
    Case{"Haswell", haswell, "", "", Raw::avx2, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Alder Lake", alder_lake, "", "", Raw::avx2_e1, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Skylake-X", skylake_x, "", "", Raw::avx512, Branch::avx512, Branch::off, !strict, Type::avx512},
    Case{"Cascade Lake", cascade_lake, "", "", Raw::avx512_e1, Branch::avx512_e1, Branch::off, !strict, Type::avx512},
    Case{"Ice Lake", ice_lake, "", "", Raw::avx512_e2, Branch::avx512_e1, Branch::off, !strict, Type::avx512},
    Case{"Sapphire Rapids", sapphire_rapids, "", "", Raw::avx512_e4, Branch::avx512_e1, Branch::off, !strict, Type::avx512}));

// A cap forbids what lies above it, but only where the processor has what it names.
INSTANTIATE_TEST_SUITE_P(InstructionCaps, Detection, testing::Values(
    Case{"Cascade Lake", cascade_lake, "AVX2", "", Raw::avx2, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Cascade Lake", cascade_lake, "AVX512", "", Raw::avx512, Branch::avx512, Branch::off, !strict, Type::avx512},
    Case{"Sapphire Rapids", sapphire_rapids, "AVX512_E3", "", Raw::avx512_e3, Branch::avx512_e1, Branch::off, !strict, Type::avx512},
    Case{"Sapphire Rapids", sapphire_rapids, "AVX512_E2", "", Raw::avx512_e2, Branch::avx512_e1, Branch::off, !strict, Type::avx512},
    Case{"Sapphire Rapids", sapphire_rapids, "AVX2_E1", "", Raw::avx2_e1, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Sapphire Rapids", sapphire_rapids, "SSE4_2", "", Raw::sse4_2, Branch::sse4_2, Branch::off, !strict, Type::sse4_2},
    Case{"Haswell", haswell, "AVX", "", Raw::avx, Branch::avx, Branch::off, !strict, Type::avx},
    Case{"Haswell", haswell, "AVX512", "", Raw::avx2, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Haswell", haswell, "AVX2_E1", "", Raw::avx2, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Haswell", haswell, "avx2", "", Raw::avx2, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Haswell", haswell, "AVX ", "", Raw::avx2, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Haswell", haswell, "\xff\x01garbage", "", Raw::avx2, Branch::avx2, Branch::off, !strict, Type::avx2},
    Case{"Nehalem", nehalem, "AVX", "", Raw::sse4_2, Branch::sse4_2, Branch::off, !strict, Type::sse4_2},
    Case{"Conroe", conroe, "SSE4_2", "", Raw::ssse3, Branch::ssse3, Branch::off, !strict, Type::ssse3}));

// A branch fixes the type unless it asks for more than the (capped) processor runs.
INSTANTIATE_TEST_SUITE_P(Branches, Detection, testing::Values(
    Case{"Haswell", haswell, "", "AUTO", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Haswell", haswell, "", "OFF", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Haswell", haswell, "", "COMPATIBLE", Raw::avx2, Branch::avx2, Branch::compatible, !strict, Type::sse2},
    Case{"Haswell", haswell, "", "SSE3", Raw::avx2, Branch::avx2, Branch::sse2, !strict, Type::sse2},
    Case{"Haswell", haswell, "", "SSSE3", Raw::avx2, Branch::avx2, Branch::ssse3, !strict, Type::ssse3},
    Case{"Haswell", haswell, "", "SSE4_1", Raw::avx2, Branch::avx2, Branch::sse4_1, !strict, Type::ssse3},
    Case{"Haswell", haswell, "", "SSE4_2", Raw::avx2, Branch::avx2, Branch::sse4_2, !strict, Type::sse4_2},
    Case{"Haswell", haswell, "", "AVX", Raw::avx2, Branch::avx2, Branch::avx, !strict, Type::avx},
    Case{"Haswell", haswell, "", "AVX512_ZEB", Raw::avx2, Branch::avx2, Branch::avx2, !strict, Type::avx2},
    Case{"Haswell", haswell, "", "AVX512", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Haswell", haswell, "", "avx2", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Haswell", haswell, "AVX", "AVX2", Raw::avx, Branch::avx, Branch::automatic, !strict, Type::avx},
    Case{"Penryn", penryn, "", "SSE4_1", Raw::ssse3, Branch::sse4_1, Branch::sse4_1, !strict, Type::ssse3},
    Case{"Conroe", conroe, "", "SSE4_1", Raw::ssse3, Branch::ssse3, Branch::automatic, !strict, Type::ssse3},
    Case{"Conroe", conroe, "", "SSE2", Raw::ssse3, Branch::ssse3, Branch::sse2, !strict, Type::sse2},
    Case{"Cascade Lake", cascade_lake, "", "AVX512_E1", Raw::avx512_e1, Branch::avx512_e1, Branch::avx512_e1, !strict, Type::avx512},
    Case{"Skylake-X", skylake_x, "", "AVX512_E1", Raw::avx512, Branch::avx512, Branch::automatic, !strict, Type::avx512}));

// The flag follows a comma; blanks may stand between them, but those before the comma join the name.
INSTANTIATE_TEST_SUITE_P(StrictBranches, Detection, testing::Values(
    Case{"Haswell", haswell, "", "AVX2,STRICT", Raw::avx2, Branch::avx2, Branch::avx2, strict, Type::avx2},
    Case{"Haswell", haswell, "", "BRANCH=AVX2, STRICT", Raw::avx2, Branch::avx2, Branch::avx2, strict, Type::avx2},
    Case{"Haswell", haswell, "", "AVX2,,STRICT", Raw::avx2, Branch::avx2, Branch::avx2, strict, Type::avx2},
    Case{"Haswell", haswell, "", "AVX2 ,STRICT", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Haswell", haswell, "", "AVX2STRICT", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Haswell", haswell, "", "AVX2 STRICT", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Haswell", haswell, "", ",STRICT", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Haswell", haswell, "", "STRICT", Raw::avx2, Branch::avx2, Branch::automatic, !strict, Type::avx2},
    Case{"Sandy Bridge", sandy_bridge, "", "AVX2,STRICT", Raw::avx, Branch::avx, Branch::automatic, strict, Type::avx}));
// clang-format on

}  // namespace
}  // namespace zor::test
