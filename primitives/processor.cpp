#include "primitives/processor.h"

#include <immintrin.h>
#include <x86intrin.h>

#include <atomic>
#include <bit>

#include "service/cpu_facts.h"

namespace zor::primitives {

namespace {

constexpr std::uint32_t KiB = 1024, MiB = 1024 * KiB;

// The state of the cache query: status 1 and size -1 until the first query.
std::atomic<std::int32_t> cached_status{1};
std::atomic<std::int32_t> cached_size{-1};

std::int32_t largest_by_leaf4() {
  std::int64_t largest = 0;
  for (std::uint32_t subleaf = 0; subleaf < 32; ++subleaf) {
    std::uint32_t r[4];
    vrx_cpuid(r, 4, subleaf);
    const std::uint32_t type = r[0] & 31;
    if (type == 0) break;
    if (type == 2) continue;  // an instruction cache
    const std::uint32_t ways = (r[1] >> 22) + 1, partitions = ((r[1] >> 12) & 0x3ff) + 1;
    const std::uint32_t line = (r[1] & 0xfff) + 1, sets = r[2] + 1;
    const auto bytes = static_cast<std::int32_t>(ways * partitions * line * sets);
    if (bytes > largest) largest = bytes;
  }
  return static_cast<std::int32_t>(largest);
}

}  // namespace

const VrxCacheDescriptor vrx_leaf2_cache_table[56] = {
    {0xEC, 24 * MiB},  {0xEB, 18 * MiB},  {0x4D, 16 * MiB},  {0xEA, 12 * MiB},
    {0x4C, 12 * MiB},  {0xE4, 8 * MiB},   {0xDE, 8 * MiB},   {0x4B, 8 * MiB},
    {0x47, 8 * MiB},   {0x4E, 6 * MiB},   {0x4A, 6 * MiB},   {0xE3, 4 * MiB},
    {0xDD, 4 * MiB},   {0xD8, 4 * MiB},   {0x49, 4 * MiB},   {0x29, 4 * MiB},
    {0x46, 4 * MiB},   {0x48, 3 * MiB},   {0xE2, 2 * MiB},   {0xDC, 2 * MiB},
    {0xD7, 2 * MiB},   {0xD2, 2 * MiB},   {0x25, 2 * MiB},   {0x7D, 2 * MiB},
    {0x85, 2 * MiB},   {0x45, 2 * MiB},   {0xD6, 1 * MiB},   {0xD1, 1 * MiB},
    {0x23, 1 * MiB},   {0x87, 1 * MiB},   {0x7C, 1 * MiB},   {0x78, 1 * MiB},
    {0x84, 1 * MiB},   {0x44, 1 * MiB},   {0xD0, 512 * KiB}, {0x22, 512 * KiB},
    {0x7B, 512 * KiB}, {0x80, 512 * KiB}, {0x86, 512 * KiB}, {0x3E, 512 * KiB},
    {0x7F, 512 * KiB}, {0x83, 512 * KiB}, {0x43, 512 * KiB}, {0x3D, 384 * KiB},
    {0x21, 256 * KiB}, {0x7A, 256 * KiB}, {0x82, 256 * KiB}, {0x3C, 256 * KiB},
    {0x3F, 256 * KiB}, {0x42, 256 * KiB}, {0x3A, 192 * KiB}, {0x79, 128 * KiB},
    {0x39, 128 * KiB}, {0x3B, 128 * KiB}, {0x41, 128 * KiB}, {0, 0}};

void vrx_cpuid(std::uint32_t out[4], std::uint32_t leaf, std::uint32_t subleaf) {
  const CpuidLeaf result = read_cpuid(leaf, subleaf);
  out[0] = result.eax, out[1] = result.ebx, out[2] = result.ecx, out[3] = result.edx;
}

int vrx_cpu_has_cpuid() { return zor_serv_cpu_has_cpuid() ? 1 : 0; }

int vrx_cpu_vendor_check() { return 1; }

std::int32_t vrx_cpu_max_leaf() {
  std::uint32_t r[4];
  vrx_cpuid(r, 0, 0);
  return static_cast<std::int32_t>(r[0]);
}

std::int32_t vrx_cache_size_of_leaf2(const std::uint32_t registers[4],
                                     const VrxCacheDescriptor* table) {
  if ((registers[0] & 0xff) != 1) return -1;
  std::uint8_t bytes[16];
  int count = 0;
  for (int r = 0; r < 4; ++r) {
    if (registers[r] >> 31) continue;
    for (int b = r == 0 ? 1 : 0; b < 4; ++b) {
      if (const std::uint8_t byte = registers[r] >> (8 * b) & 0xff) bytes[count++] = byte;
    }
  }
  for (; table->descriptor; ++table) {
    for (int b = 0; b < count; ++b) {
      if (bytes[b] == (table->descriptor & 0xff)) return static_cast<std::int32_t>(table->bytes);
    }
  }
  return -1;
}

std::int32_t vrx_cache_size_leaf2(const VrxCacheDescriptor* table) {
  std::uint32_t r[4];
  vrx_cpuid(r, 2, 0);
  return vrx_cache_size_of_leaf2(r, table);
}

VrxStatus vrx_cache_size(std::int32_t* bytes) {
  if (!bytes) return VrxStatus::null_pointer;
  const std::int32_t size = cached_size.load(std::memory_order_acquire);
  const std::int32_t status = cached_status.load(std::memory_order_acquire);
  if (size >= 0 || status != 1) {
    *bytes = size;
    return static_cast<VrxStatus>(status);
  }
  // Racing first callers store the same values; the status goes first.
  auto settle = [&](VrxStatus result, std::int32_t found) {
    cached_status.store(static_cast<std::int32_t>(result), std::memory_order_release);
    cached_size.store(found, std::memory_order_release);
    *bytes = found;
    return result;
  };
  const std::int32_t leaves = vrx_cpu_has_cpuid() ? vrx_cpu_max_leaf() : 0;
  if (leaves < 2 || !vrx_cpu_vendor_check()) return settle(VrxStatus::query_unsupported, -1);
  const std::int32_t found =
      leaves < 4 ? vrx_cache_size_leaf2(vrx_leaf2_cache_table) : largest_by_leaf4();
  if (found <= 0) return settle(VrxStatus::no_cache_info, 0);
  return settle(VrxStatus::ok, found);
}

std::uint32_t vrx_mxcsr_get() { return _mm_getcsr(); }

std::uint32_t vrx_mxcsr_reset() {
  const std::uint32_t previous = _mm_getcsr();
  _mm_setcsr(0x1F80);
  return previous;
}

std::uint32_t vrx_mxcsr_set_masked(std::uint32_t value, std::uint32_t mask) {
  const std::uint32_t previous = _mm_getcsr();
  _mm_setcsr((previous & ~mask) | (value & mask));
  return previous;
}

std::uint32_t vrx_mxcsr_rounding_update(std::uint32_t rounding) {
  constexpr std::uint32_t field = 0x6000;
  const std::uint32_t previous = _mm_getcsr();
  if ((previous & field) != rounding) _mm_setcsr((previous & ~field) | rounding);
  return previous;
}

void vrx_mxcsr_restore(std::uint32_t saved) { _mm_setcsr(saved); }

std::uint64_t vrx_tsc_read() { return __rdtsc(); }

int vrx_is_nan_d(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  return (bits & 0x7ff0000000000000) == 0x7ff0000000000000 && (bits & 0xfffffffffffff) ? 1 : 0;
}

int vrx_is_finite_d(double x) {
  return (std::bit_cast<std::uint64_t>(x) & 0x7ff0000000000000) != 0x7ff0000000000000;
}

}  // namespace zor::primitives
