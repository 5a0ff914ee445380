/*
 * Makes the library see an older processor by clearing features in its shared CPU facts. The
 * variant named on the command line is first checked against the real facts, and only then are the
 * features of newer variants cleared; this order matters, because the check keeps its copy of the
 * facts from its first call.
 */
#include "tests/support/variants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "service/cpu_facts.h"
#include "tests/support/system.h"

namespace zor::test {
namespace {

constexpr std::string_view variant_names[variant_count] = {"v1", "v2", "v3", "v4",
                                                           "v5", "v6", "v6c"};

// The feature that sets each of v1 to v5 apart from the next variant.
constexpr bool CpuFacts::* distinguishing_facts[] = {
    &CpuFacts::avx512, &CpuFacts::avx2, &CpuFacts::avx, &CpuFacts::sse4_2, &CpuFacts::ssse3};

void pose_as(Variant variant) {
  // The enumerators count from 0, so v3 clears two facts, avx512 and avx2. v6c is capped at v6, as
  // the table has only five entries.
  const int newer_variants = static_cast<int>(std::min(variant, Variant::v6));
  for (const auto fact : std::span(distinguishing_facts, newer_variants)) {
    zor_serv_cpu_facts().*fact = false;
  }
  // The table names one feature for each variant, so SSE4.1 needs its own line.
  if (variant >= Variant::v5) zor_serv_cpu_facts().sse4_1 = false;
  if (variant == Variant::v6c) set_environment("ZOR_CBWR", "COMPATIBLE");
}

}  // namespace

bool processor_runs(Variant variant) {
  static const CpuFacts real = zor_serv_cpu_facts();
  // v6 and v6c need no listed feature, and testing them first keeps the index inside the table.
  return variant >= Variant::v6 || real.*distinguishing_facts[static_cast<int>(variant)];
}

bool pose_as_requested_variant(int argument_count, char** arguments) {
  constexpr std::string_view option = "--variant=";
  for (const std::string_view argument : std::span(arguments, argument_count)) {
    if (!argument.starts_with(option)) continue;
    const auto* name = std::ranges::find(variant_names, argument.substr(option.size()));
    if (name == std::end(variant_names)) {
      std::fprintf(stderr, "No such variant: %s\n", argument.data());
      std::exit(EXIT_FAILURE);
    }
    const auto variant = static_cast<Variant>(name - variant_names);
    if (!processor_runs(variant)) return false;
    pose_as(variant);
  }
  return true;
}

}  // namespace zor::test
