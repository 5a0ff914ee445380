#include "service/cpu_facts.h"

#include <cpuid.h>

#include <cstring>

#include "service/lock.h"

namespace zor {
namespace {

// Bits `low` to `high` of a register, both included.
std::uint32_t field(std::uint32_t word, int high, int low) {
  return word >> low & ((2u << (high - low)) - 1);
}

template <class... Position>
bool has_bits(std::uint32_t word, Position... position) {
  return (... && (word >> position & 1));
}

// The emulated build compiles v1 for AVX2 and FMA, which then suffice to run it.
#ifdef ZOR_EMULATED_AVX512
constexpr bool emulating_avx512 = true;
#else
constexpr bool emulating_avx512 = false;
#endif

bool is_amd() {
  const CpuidLeaf leaf = read_cpuid(0);
  const std::uint32_t vendor[] = {leaf.ebx, leaf.edx, leaf.ecx};
  return std::memcmp(vendor, "AuthenticAMD", sizeof vendor) == 0;
}

// The register sets that the operating system saves on a context switch.
std::uint32_t saved_state(const CpuidLeaf& basic) {
  constexpr int osxsave = 27;
  if (!has_bits(basic.ecx, osxsave)) return 0;
  std::uint32_t low;
  asm volatile("xgetbv" : "=a"(low) : "c"(0) : "edx");
  return low;
}

CpuFacts read_facts() {
  const CpuidLeaf basic = read_cpuid(1);
  const CpuidLeaf more = read_cpuid(7, 0);
  const CpuidLeaf latest = more.eax >= 1 ? read_cpuid(7, 1) : CpuidLeaf{};
  const CpuidLeaf extended = read_cpuid(0x80000001);
  const std::uint32_t state = saved_state(basic);
  const bool avx = has_bits(state, 1, 2) && has_bits(basic.ecx, 28);
  const bool avx512f = avx && has_bits(state, 5, 6, 7) && has_bits(more.ebx, 16);
  const bool avx2 =
      avx && has_bits(more.ebx, 3, 5) && has_bits(basic.ecx, 1, 12) && has_bits(extended.ecx, 5);
  return {
      .has_cpuid = zor_serv_cpu_has_cpuid(),
      .amd = is_amd(),
      .sse3 = has_bits(basic.ecx, 0),
      .ssse3 = has_bits(basic.ecx, 9),
      .sse4_1 = has_bits(basic.ecx, 19),
      .sse4_2 = has_bits(basic.ecx, 20),
      .avx = avx,
      .f16c = avx && has_bits(basic.ecx, 29),
      .fma4 = avx && has_bits(extended.ecx, 16),
      .avx2 = avx2,
      .avx_vnni = avx && has_bits(latest.eax, 4),
      .avx512 = (avx512f && has_bits(more.ebx, 17, 30, 31)) || (emulating_avx512 && avx2),
      .avx512_vnni = avx512f && has_bits(more.ecx, 11),
      .avx512_aes = avx512f && has_bits(more.ecx, 9, 10),
      .avx512_bf16 = avx512f && has_bits(latest.eax, 5),
      .avx512_fp16 = avx512f && has_bits(more.edx, 23),
      .high_bandwidth_memory = avx512f && has_bits(more.ebx, 26, 27, 28),
  };
}

void add_level(ServCacheTable& table, std::int64_t bytes) {
  if (bytes > 0) table[++table[0]] = bytes;
}

ServCacheTable caches_from_leaf_4() {
  constexpr std::uint32_t no_more = 0;
  constexpr std::uint32_t instructions = 2;
  ServCacheTable table{};
  for (std::uint32_t subleaf = 0; table[0] < 4; ++subleaf) {
    const CpuidLeaf cache = read_cpuid(4, subleaf);
    const std::uint32_t kind = field(cache.eax, 4, 0);
    if (kind == no_more) break;
    if (kind == instructions) continue;
    const std::int64_t ways = field(cache.ebx, 31, 22) + 1;
    const std::int64_t partitions = field(cache.ebx, 21, 12) + 1;
    const std::int64_t line_bytes = field(cache.ebx, 11, 0) + 1;
    add_level(table, ways * partitions * line_bytes * (std::int64_t{cache.ecx} + 1));
  }
  return table;
}

ServCacheTable caches_from_extended_leaves() {
  constexpr std::int64_t kibibyte = 1024;
  const CpuidLeaf outer = read_cpuid(0x80000006);
  ServCacheTable table{};
  add_level(table, field(read_cpuid(0x80000005).ecx, 31, 24) * kibibyte);
  add_level(table, field(outer.ecx, 31, 16) * kibibyte);
  add_level(table, field(outer.edx, 31, 18) * (512 * kibibyte));
  return table;
}

}  // namespace

CpuFacts& zor_serv_cpu_facts() {
  static constinit Once<CpuFacts> facts;
  return facts.get(read_facts);
}

bool zor_serv_cpu_has_cpuid() { return __get_cpuid_max(0, nullptr) != 0; }

CpuidLeaf read_cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  CpuidLeaf result;
  __get_cpuid_count(leaf, subleaf, &result.eax, &result.ebx, &result.ecx, &result.edx);
  return result;
}

ServCacheTable read_cache_table() {
  // Many processors leave leaf 4 empty.
  const ServCacheTable table = caches_from_leaf_4();
  return table[0] > 0 ? table : caches_from_extended_leaves();
}

}  // namespace zor
