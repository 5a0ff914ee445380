/*
 * Reads what the processor reports about itself and gets or sets its floating-point control state.
 * The feature, signature and cache queries all go through vrx_cpuid; the cache size comes from
 * leaf 4 where it exists and from the leaf 2 descriptors otherwise. Only that result is
 * remembered, in two atomics; the other queries go back to the hardware at each call. The setters
 * of MXCSR and of the x87 control word return the old value, so a caller can hand it to the
 * matching restore function. The portable functions translate between the x87 words and a second
 * bit layout.
 */
#include "primitives/processor.h"

#include <immintrin.h>
#include <x86intrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace zor::primitives {

namespace {

constexpr std::uint32_t KiB = 1024, MiB = 1024 * KiB;

// The state of the cache query: status 1 and size -1 until the first query.
std::atomic<std::int32_t> cached_status{1};
std::atomic<std::int32_t> cached_size{-1};

// Finds the largest single cache that holds data, not a sum over levels. Subleaves are walked
// until type 0 ends the list, and the bound of 32 stops the walk if no such entry comes. With no
// usable entry the result is 0, which vrx_cache_size turns into no_cache_info.
std::int32_t largest_by_leaf4() {
  std::int64_t largest = 0;
  for (std::uint32_t subleaf = 0; subleaf < 32; ++subleaf) {
    std::uint32_t r[4];
    vrx_cpuid(r, 4, subleaf);
    const std::uint32_t type = r[0] & 31;
    if (type == 0) break;
    if (type == 2) continue;  // an instruction cache
    // Each field holds its count less one. With r[1] = 0x01C0003F and r[2] = 63 this gives 8 ways,
    // 1 partition, lines of 64 bytes and 64 sets, so 32768 bytes.
    const std::uint32_t ways = (r[1] >> 22) + 1, partitions = ((r[1] >> 12) & 0x3ff) + 1;
    const std::uint32_t line = (r[1] & 0xfff) + 1, sets = r[2] + 1;
    const auto bytes = static_cast<std::int32_t>(ways * partitions * line * sets);
    if (bytes > largest) largest = bytes;
  }
  return static_cast<std::int32_t>(largest);
}

}  // namespace

// Sizes must stay in descending order: the search stops at the first entry that the processor
// lists, and this order makes that the largest. The zero descriptor at the end stops the search.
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

// EAX and ECX carry the leaf and subleaf in, and all four registers come out in the order EAX,
// EBX, ECX, EDX. The volatile keeps the instruction even when its results are ignored, which
// identify relies on.
void vrx_cpuid(std::uint32_t out[4], std::uint32_t leaf, std::uint32_t subleaf) {
  std::uint32_t a = leaf, b = 0, c = subleaf, d = 0;
  asm volatile("cpuid" : "+a"(a), "+b"(b), "+c"(c), "+d"(d));
  out[0] = a, out[1] = b, out[2] = c, out[3] = d;
}

// The identification instruction exists where the ID flag, bit 21 of EFLAGS, can be inverted.
int vrx_cpu_has_cpuid() {
  constexpr unsigned id_flag = 0x200000;
  const auto before = __readeflags();
  __writeeflags(before ^ id_flag);
  const auto after = __readeflags();
  __writeeflags(before);
  return (before ^ after) & id_flag ? 1 : 0;
}

// Accepts every vendor, so this test in vrx_cache_size turns no processor away.
int vrx_cpu_vendor_check() { return 1; }

std::int32_t vrx_cpu_max_leaf() {
  std::uint32_t r[4];
  vrx_cpuid(r, 0, 0);
  return static_cast<std::int32_t>(r[0]);
}

namespace {

// The descriptor bytes of the leaf-2 registers, or none when the repeat count in the low byte of
// EAX is not 1.
struct Leaf2Descriptors {
  // Only the first `count` bytes are set. At most 15 can be: three from EAX, whose low byte is the
  // repeat count, and four from each other register.
  std::uint8_t bytes[16];
  int count = 0;

  explicit Leaf2Descriptors(const std::uint32_t registers[4]) {
    if ((registers[0] & 0xff) != 1) return;
    for (int r = 0; r < 4; ++r) {
      // A set top bit marks a register that holds no valid descriptors.
      if (registers[r] >> 31) continue;
      for (int b = r == 0 ? 1 : 0; b < 4; ++b) {
        // Zero bytes are null descriptors and are dropped, so the zero that ends a table can never
        // match.
        if (const std::uint8_t byte = registers[r] >> (8 * b) & 0xff) bytes[count++] = byte;
      }
    }
  }

  bool lists(std::uint32_t descriptor) const {
    return std::find(bytes, bytes + count, descriptor & 0xff) != bytes + count;
  }
};

}  // namespace

// The order of the table decides, not that of the registers. The table must end with a zero
// descriptor. The result is -1 when nothing matches, which includes a repeat count other than 1.
std::int32_t vrx_cache_size_of_leaf2(const std::uint32_t registers[4],
                                     const VrxCacheDescriptor* table) {
  const Leaf2Descriptors listed(registers);
  for (; table->descriptor; ++table) {
    if (listed.lists(table->descriptor)) return static_cast<std::int32_t>(table->bytes);
  }
  return -1;
}

// Pairs of a descriptor and a packed size, tried in order, so the first listed pair wins. A single
// zero in a descriptor's place ends the list.
const std::uint8_t vrx_cache_desc_table16[87] = {
    0xEC, 0xC3, 0xEB, 0x93, 0x4D, 0x16, 0xEA, 0x34, 0x4C, 0x34, 0xE4, 0x15, 0xDE, 0x15, 0x4B,
    0x15, 0x47, 0x15, 0x4E, 0x33, 0x4A, 0x33, 0xE3, 0x14, 0xDD, 0x14, 0xD8, 0x14, 0x49, 0x14,
    0x29, 0x14, 0x46, 0x14, 0x48, 0x32, 0xE2, 0x13, 0xDC, 0x13, 0xD7, 0x13, 0xD2, 0x13, 0x25,
    0x13, 0x7D, 0x13, 0x85, 0x13, 0x45, 0x13, 0xD6, 0x12, 0xD1, 0x12, 0x23, 0x12, 0x87, 0x12,
    0x7C, 0x12, 0x78, 0x12, 0x84, 0x12, 0x44, 0x12, 0xD0, 0x11, 0x22, 0x11, 0x7B, 0x11, 0x80,
    0x11, 0x86, 0x11, 0x3E, 0x11, 0x7F, 0x11, 0x83, 0x11, 0x43, 0x11, 0};

std::int32_t vrx_cache_size_of_leaf2_packed(const std::uint32_t registers[4],
                                            const std::uint8_t* table) {
  const Leaf2Descriptors listed(registers);
  for (; table[0]; table += 2) {
    // The high four bits are a multiplier and the low four a shift on top of 18: a size byte of
    // 0x34 gives 3 << 22, which is 12 MiB.
    if (listed.lists(table[0])) return (table[1] >> 4) << ((table[1] & 15) + 18);
  }
  return -1;
}

// Every vendor's processor may list its caches in leaf 2.
std::int32_t vrx_cache_size_leaf2_embedded() {
  std::uint32_t r[4];
  vrx_cpuid(r, 2, 0);
  return vrx_cache_size_of_leaf2_packed(r, vrx_cache_desc_table16);
}

// Leaf 2 is read without checking that it exists; vrx_cache_size makes that check before it calls.
std::int32_t vrx_cache_size_leaf2(const VrxCacheDescriptor* table) {
  std::uint32_t r[4];
  vrx_cpuid(r, 2, 0);
  return vrx_cache_size_of_leaf2(r, table);
}

VrxStatus vrx_cache_size(std::int32_t* bytes) {
  if (!bytes) return VrxStatus::null_pointer;
  const std::int32_t size = cached_size.load(std::memory_order_acquire);
  const std::int32_t status = cached_status.load(std::memory_order_acquire);
  // An unsupported query is stored with size -1, the same as before the first query, so the size
  // alone cannot show that it has been settled; the status has to be tested too.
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
  // A leaf 2 search without a match gives -1 and an empty leaf 4 gives 0. Both are stored as 0, so
  // later calls return at the size test above.
  if (found <= 0) return settle(VrxStatus::no_cache_info, 0);
  return settle(VrxStatus::ok, found);
}

std::uint32_t vrx_mxcsr_get() { return _mm_getcsr(); }

std::uint32_t vrx_mxcsr_reset() {
  const std::uint32_t previous = _mm_getcsr();
  // Masks all six SSE exceptions, clears their flags, rounds to nearest and turns off
  // flush-to-zero and denormals-are-zero.
  _mm_setcsr(0x1F80);
  return previous;
}

std::uint32_t vrx_mxcsr_set_masked(std::uint32_t value, std::uint32_t mask) {
  const std::uint32_t previous = _mm_getcsr();
  _mm_setcsr((previous & ~mask) | (value & mask));
  return previous;
}

// `rounding` must already sit in bits 13 and 14, with no other bit set, since it is compared and
// merged unshifted: 0x6000 turns 0x1F80 into 0x7F80. The register is written only when the mode
// changes.
std::uint32_t vrx_mxcsr_rounding_update(std::uint32_t rounding) {
  constexpr std::uint32_t field = 0x6000;
  const std::uint32_t previous = _mm_getcsr();
  if ((previous & field) != rounding) _mm_setcsr((previous & ~field) | rounding);
  return previous;
}

void vrx_mxcsr_restore(std::uint32_t saved) { _mm_setcsr(saved); }

namespace {

constexpr int eax = 0, ebx = 1, ecx = 2, edx = 3;

std::uint32_t bit(std::uint32_t word, int position) { return word >> position & 1; }

std::uint32_t leaf1_bit(int reg, int position) {
  std::uint32_t r[4];
  vrx_cpuid(r, 1, 0);
  return bit(r[reg], position);
}

// Returns the low half of XCR0, the register states that the system has enabled. The instruction
// faults unless leaf 1 reports OSXSAVE, ECX bit 27, so callers must test that bit first.
std::uint32_t saved_state() {
  std::uint32_t low, high;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return low;
}

// Executed for its serializing effect alone; the time-stamp functions use it as a fence.
void identify() {
  std::uint32_t r[4];
  vrx_cpuid(r, 0, 0);
}

// The feature bit alone is not enough: the count of logical processors in EBX bits 16 to 23 must
// also exceed 1.
std::uint32_t multiple_logical(const std::uint32_t leaf1[4]) {
  return bit(leaf1[edx], 28) && (leaf1[ebx] >> 16 & 0xff) > 1;
}

VrxCpuSignature signature() {
  VrxCpuSignature record{};
  vrx_cpu_signature(&record);
  return record;
}

// The exception bits of the x87 control and status words, 0 to 5, and their portable bits.
constexpr std::uint32_t portable_exceptions[6] = {0x10, 0x80000, 0x8, 0x4, 0x2, 0x1};
// The x87 precision field, bits 8 and 9, by portable precision 0, 0x10000, 0x20000 and 0x30000.
constexpr std::uint32_t x87_precision[4] = {0x300, 0x200, 0, 0};

// Bits above 5 are ignored. A word of 0x05 has bits 0 and 2 set and gives 0x10 | 0x8 = 0x18.
std::uint32_t portable_of_exceptions(std::uint32_t word) {
  std::uint32_t portable = 0;
  for (int b = 0; b < 6; ++b) portable |= bit(word, b) ? portable_exceptions[b] : 0;
  return portable;
}

std::uint16_t x87_cw() {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

// Unmasking an exception whose flag is already set makes a later waiting x87 instruction raise it.
void load_x87_cw(std::uint32_t control) {
  const auto word = static_cast<std::uint16_t>(control);
  asm volatile("fldcw %0" : : "m"(word));
}

std::uint16_t x87_sw() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  return status;
}

void clear_x87_exceptions() { asm volatile("fnclex"); }

}  // namespace

int vrx_cpu_has_tsc() { return leaf1_bit(edx, 4); }
int vrx_cpu_has_mmx() { return leaf1_bit(edx, 23); }
int vrx_cpu_has_sse() { return leaf1_bit(edx, 25); }
int vrx_cpu_has_sse2() { return leaf1_bit(edx, 26); }
int vrx_cpu_has_sse3() { return leaf1_bit(ecx, 0); }
int vrx_cpu_has_ssse3() { return leaf1_bit(ecx, 9); }
int vrx_cpu_has_sse41() { return leaf1_bit(ecx, 19); }
int vrx_cpu_has_sse42() { return leaf1_bit(ecx, 20); }
int vrx_cpu_has_movbe() { return leaf1_bit(ecx, 22); }

int vrx_cpu_has_multiple_logical() {
  std::uint32_t r[4];
  vrx_cpuid(r, 1, 0);
  return static_cast<int>(multiple_logical(r));
}

// The processor must have AVX and the system must save its registers: bits 1 and 2 of XCR0 stand
// for the SSE and AVX states. Bit 27 is tested before saved_state because xgetbv depends on it.
int vrx_cpu_has_avx() {
  if (!leaf1_bit(ecx, 27) || !leaf1_bit(ecx, 28)) return 0;
  return (saved_state() & 0x6) == 0x6;
}

// Tells only whether the system saves the opmask and ZMM states, bits 5 to 7 of XCR0. The AVX-512
// instruction bits and the AVX state need tests of their own.
int vrx_cpu_has_avx512_state() {
  if (!leaf1_bit(ecx, 27)) return 0;
  return (saved_state() & 0xE0) == 0xE0;
}

int vrx_cpu_cores_per_package() { return static_cast<int>(signature().cores_per_package); }
int vrx_cpu_has_64bit() { return static_cast<int>(signature().x86_64); }

int vrx_cpu_has_daz() {
  struct alignas(16) StateImage {
    unsigned char bytes[512];
  } image{};
  asm volatile("fxsave %0" : "+m"(image));
  std::uint32_t mask;
  // Bytes 28 to 31 of the FXSAVE image hold the mask of writable MXCSR bits, of which bit 6 is
  // denormals-are-zero. A zero mask means that the processor reports none, and then the mode is
  // absent.
  std::memcpy(&mask, image.bytes + 28, sizeof mask);
  return mask != 0 && bit(mask, 6);
}

// Leaf 4 and the extended leaf are read only when the reported maxima cover them; otherwise their
// arrays stay zero.
VrxCpuLeaves vrx_cpu_leaves() {
  VrxCpuLeaves leaves{};
  std::uint32_t r[4];
  vrx_cpuid(r, 0, 0);
  leaves.max_leaf = static_cast<std::int32_t>(r[0]);
  vrx_cpuid(leaves.leaf1, 1, 0);
  vrx_cpuid(leaves.leaf2, 2, 0);
  if (leaves.max_leaf >= 4) vrx_cpuid(leaves.leaf4, 4, 0);
  vrx_cpuid(r, 0x80000000, 0);
  leaves.max_extended = r[0];
  if (leaves.max_extended >= 0x80000001) vrx_cpuid(leaves.extended1, 0x80000001, 0);
  return leaves;
}

// Works only on the recorded leaves and runs no instruction of its own. Family and model are the
// raw fields, with the extended parts kept apart: an id of 0x906EA gives family 6, model 0xE,
// extended model 9 and stepping 0xA.
void vrx_cpu_signature_of(const VrxCpuLeaves& leaves, VrxCpuSignature* record) {
  const std::uint32_t* basic = leaves.leaf1;
  const std::uint32_t id = basic[eax], features = basic[edx], more = basic[ecx];
  record->family = id >> 8 & 0xf;
  record->stepping = id & 0xf;
  record->model = id >> 4 & 0xf;
  record->type = id >> 12 & 3;
  record->leaf1_edx = features;
  record->leaf2_eax = leaves.leaf2[eax];
  record->leaf2_edx = leaves.leaf2[edx];
  record->mmx = bit(features, 23);
  record->sse = bit(features, 25);
  record->sse2 = bit(features, 26);
  record->multiple_logical = multiple_logical(basic);
  record->sse3 = bit(more, 0);
  record->x86_64 = leaves.max_extended >= 0x80000001 ? bit(leaves.extended1[edx], 29) : 0;
  record->ssse3 = bit(more, 9);
  // The field holds the number of core identifiers reserved per package, less one, so it can
  // exceed the cores present. Without leaf 4 the answer is 1.
  record->cores_per_package = leaves.max_leaf >= 4 ? (leaves.leaf4[eax] >> 26) + 1 : 1;
  record->sse41 = bit(more, 19);
  record->sse42 = bit(more, 20);
  record->extended_family = id >> 20 & 0xff;
  record->extended_model = id >> 16 & 0xf;
  record->movbe = bit(more, 22);
  // This is the processor's bit alone; vrx_cpu_has_avx also checks that the system saves the
  // registers.
  record->avx = bit(more, 28);
  record->osxsave = bit(more, 27);
}

void vrx_cpu_signature(VrxCpuSignature* record) { vrx_cpu_signature_of(vrx_cpu_leaves(), record); }

std::uint64_t vrx_tsc_read() { return __rdtsc(); }

// The identification makes earlier instructions finish before the counter is read, which suits the
// start of a timed stretch.
std::uint64_t vrx_tsc_read_after_cpuid() {
  identify();
  return __rdtsc();
}

std::uint64_t vrx_tsc_read_before_cpuid() {
  const std::uint64_t count = __rdtsc();
  identify();
  return count;
}

std::uint64_t vrx_tscp_read_after_cpuid() {
  identify();
  unsigned aux;
  return __rdtscp(&aux);
}

// The counter read itself waits for earlier instructions, and the identification after it keeps
// later ones from starting first, which suits the end of a timed stretch.
std::uint64_t vrx_tscp_read_before_cpuid() {
  unsigned aux;
  const std::uint64_t count = __rdtscp(&aux);
  identify();
  return count;
}

std::uint32_t vrx_x87_cw_get() { return x87_cw(); }

std::uint32_t vrx_x87_cw_set_masked(std::uint32_t value, std::uint32_t mask) {
  const std::uint32_t old = x87_cw();
  load_x87_cw((old & ~mask) | (value & mask));
  return old;
}

// Unlike the masked setter, this expects `value` to lie within `mask`: a bit outside would defeat
// the comparison and be merged in. An unchanged field skips the load.
std::uint32_t vrx_x87_cw_update(std::uint32_t value, std::uint32_t mask) {
  const std::uint32_t old = x87_cw();
  if ((old & mask) != value) load_x87_cw((old & ~mask) | value);
  return old;
}

void vrx_x87_cw_restore(std::uint32_t saved) { load_x87_cw(saved); }

std::uint32_t vrx_x87_sw_get() { return x87_sw(); }

std::uint32_t vrx_x87_sw_get_clear() {
  // Read before clearing, which would wipe the flags to be returned.
  const std::uint32_t status = x87_sw();
  clear_x87_exceptions();
  return status;
}

std::uint32_t vrx_fp_portable_of_x87(std::uint32_t control) {
  // The reserved precision 0x100 reads as 64 bits, as 0x300 does.
  const std::uint32_t precision = control >> 8 & 3;
  // Rounding moves from bits 10 and 11 to 8 and 9, and bit 12 to 18. A control word of 0x027F
  // gives 0x8001F for the six exceptions and 0x10000 for the precision, 0x9001F in all.
  return portable_of_exceptions(control) | (control >> 10 & 3) << 8 |
         (precision == 2   ? 0x10000
          : precision == 0 ? 0x20000
                           : 0) |
         bit(control, 12) << 18;
}

// Portable bits with no x87 counterpart are dropped, and precision 0x30000 yields the same field
// as 0x20000.
std::uint32_t vrx_x87_of_fp_portable(std::uint32_t portable) {
  std::uint32_t control = 0;
  for (int b = 0; b < 6; ++b) control |= portable & portable_exceptions[b] ? 1u << b : 0;
  return control | (portable >> 8 & 3) << 10 | x87_precision[portable >> 16 & 3] |
         bit(portable, 18) << 12;
}

// Returns the merged portable word, not the previous one as the other setters do. A zero mask
// therefore reads the current state.
std::uint32_t vrx_fp_control_set(std::uint32_t value, std::uint32_t mask) {
  std::uint16_t control;
  asm volatile("fstcw %0" : "=m"(control));  // waits for pending x87 exceptions
  const std::uint32_t merged = (value & mask) | (vrx_fp_portable_of_x87(control) & ~mask);
  load_x87_cw(vrx_x87_of_fp_portable(merged));
  return merged;
}

std::uint32_t vrx_fp_status_get() { return portable_of_exceptions(x87_sw()); }

std::uint32_t vrx_fp_status_get_clear() {
  const std::uint32_t flags = portable_of_exceptions(x87_sw());
  clear_x87_exceptions();
  return flags;
}

int vrx_is_nan_d(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  // An exponent of all ones is shared with the infinities; the nonzero fraction tells a NaN apart.
  // The sign does not matter.
  return (bits & 0x7ff0000000000000) == 0x7ff0000000000000 && (bits & 0xfffffffffffff) ? 1 : 0;
}

// An exponent of all ones covers both infinities and NaNs, so either gives 0.
int vrx_is_finite_d(double x) {
  return (std::bit_cast<std::uint64_t>(x) & 0x7ff0000000000000) != 0x7ff0000000000000;
}

}  // namespace zor::primitives
