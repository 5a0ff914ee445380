/*
 * Checks the low-level kernels one by one: aligned memory, scaling, complex products, conjugation,
 * twiddle tables, direct transforms, and the reading of processor features and floating-point
 * control words. Results are compared bit for bit where the order of roundings is fixed, and by
 * relative error where only accuracy is promised. Tables are built into plain byte vectors and
 * read from the first 64-byte boundary, and a master table has to exist before the tables sampled
 * from it. Tests that change a control register save it first and put it back, because the setting
 * would otherwise leak into later tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "primitives/conjugate.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/processor.h"
#include "primitives/stage_kernels.h"
#include "primitives/tables.h"
#include "primitives/vector.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using namespace primitives;

TEST(Kernels, BlocksAreAlignedAndKeepTheirOwnPointer) {
  EXPECT_EQ(vrx_malloc(0), nullptr);
  EXPECT_EQ(vrx_malloc(-5), nullptr);
  vrx_free_tail(nullptr);
  // The sizes lie on both sides of one 64-byte line, so rounding mistakes at 63 and 64 bytes would
  // show.
  for (const std::int32_t bytes : {1, 63, 64, 1000}) {
    auto* block = static_cast<std::byte*>(vrx_malloc(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    // The word just below the block holds the address of the raw allocation. The block starts at
    // least one pointer after it, to leave room for that word, and at most 63 bytes of padding
    // further. With 8-byte pointers and a raw address 16 past a boundary, the block lies 48 bytes
    // on.
    const auto* raw = static_cast<std::byte*>(reinterpret_cast<void**>(block)[-1]);
    EXPECT_LE(raw + sizeof(void*), block);
    EXPECT_LT(block, raw + 64 + sizeof(void*));
    block[bytes - 1] = std::byte{1};
    vrx_free_tail(block);
  }
  // 100 bytes lies between sizes that succeeded above, so the null must come from the failing
  // allocator and not from the request.
  FailingAllocator allocator = FailingAllocator::always();
  EXPECT_EQ(vrx_malloc(100), nullptr);
}

template <class T>
class KernelsOf : public testing::Test {};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(KernelsOf, Precisions);

TYPED_TEST(KernelsOf, HeadsCheckBeforeTheyTouch) {
  using T = TypeParam;
  std::vector<T> data(8, T(2));
  // Both arguments are bad here, which fixes the order of the checks: the pointer is reported
  // before the size.
  EXPECT_EQ(vrx_scale_inplace<T>(T(2), nullptr, 0), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_scale_inplace<T>(T(2), data.data(), 0), VrxStatus::size_error);
  EXPECT_EQ(vrx_mul_complex<T>(data.data(), nullptr, data.data(), 4), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_mul_complex_inplace<T>(data.data(), data.data(), -1), VrxStatus::size_error);
  EXPECT_EQ(vrx_conj_copy<T>(nullptr, data.data(), 4), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_zero<T>(data.data(), 0), VrxStatus::size_error);
  EXPECT_EQ(vrx_fill_bytes(1, nullptr, 4), VrxStatus::null_pointer);
  EXPECT_EQ(vrx_copy_bytes(data.data(), data.data() + 4, 0), VrxStatus::size_error);
  // None of the refused calls may have written a value.
  EXPECT_EQ(data, std::vector<T>(8, T(2)));
}

TYPED_TEST(KernelsOf, ScalingKnowsOneAndZero) {
  using T = TypeParam;
  constexpr T nan = std::numeric_limits<T>::quiet_NaN();
  constexpr T infinity = std::numeric_limits<T>::infinity();
  const std::vector<T> special = {nan, T(-0.0), infinity, T(3), T(-1), nan, T(5), T(0.5), T(7)};
  std::vector<T> data = special;
  ASSERT_EQ(vrx_scale_inplace(T(1), data.data(), 9), VrxStatus::ok);
  EXPECT_TRUE(same_bits(data, special));
  // A zero factor of either sign has to store +0 everywhere. Plain multiplication would leave NaN
  // for the NaNs and the infinity, and -0 for positive values such as 3.
  ASSERT_EQ(vrx_scale_inplace(T(-0.0), data.data(), 9), VrxStatus::ok);
  EXPECT_TRUE(same_bits(data, std::vector<T>(9, T(0))));
  // 149 values take each loop of the kernel on every vector width: four vectors a step, then
  // single vectors, then single values.
  for (const int n : {37, 149}) {
    const std::vector<T> values = random_values<T>(n);
    data = values;
    ASSERT_EQ(vrx_scale_inplace(T(0.3), data.data(), n), VrxStatus::ok);
    // Each value is a single product rounded once, so exact equality holds whichever loop handled
    // it. With sixteen floats to a vector, 149 is 2 * 64 + 16 + 5, while 37 is 2 * 16 + 5 and
    // skips the loop of four vectors.
    for (int k = 0; k < n; ++k) EXPECT_EQ(data[k], values[k] * T(0.3)) << n << " " << k;
  }
}

// re = a.re b.re - (b.im a.im), im = a.im b.re + (b.im a.re), fused where the variant fuses.
template <class T>
void product(const T* a, const T* b, T* to) {
  const bool fuses = zor_serv_processor_variant() <= Variant::v2;
  // The products with b.im are rounded first and those with b.re may be fused into them, so
  // exchanging a and b can change the last bit of the imaginary part. For a = (1, 2) and b = (3,
  // 4), t0 = 8 and t1 = 4, which gives (-5, 10).
  const T t0 = b[1] * a[1], t1 = b[1] * a[0];
  to[0] = fuses ? std::fma(a[0], b[0], -t0) : a[0] * b[0] - t0;
  to[1] = fuses ? std::fma(a[1], b[0], t1) : a[1] * b[0] + t1;
}

TYPED_TEST(KernelsOf, ProductsFollowTheirFormula) {
  using T = TypeParam;
  // 40000 values pass the sizes from which the SSE variants write past the caches.
  for (const int n : {1, 7, 8, 9, 17, 40000}) {
    const std::vector<T> a = random_values<T>(2 * n, 1), b = random_values<T>(2 * n, 2);
    std::vector<T> expected(2 * n), out(2 * n);
    for (int k = 0; k < n; ++k) product(&a[2 * k], &b[2 * k], &expected[2 * k]);
    ASSERT_EQ(vrx_mul_complex(a.data(), b.data(), out.data(), n), VrxStatus::ok);
    EXPECT_TRUE(same_bits(out, expected));
    out = b;
    ASSERT_EQ(vrx_mul_complex_inplace(a.data(), out.data(), n), VrxStatus::ok);
    for (int k = 0; k < n; ++k) product(&out[2 * k], &a[2 * k], &expected[2 * k]);
    std::vector<T> again = b;
    // The in-place kernel overwrites its second argument, so the expected values come from the
    // kept copy b. That operand goes first in the formula, the reverse of the out-of-place call.
    for (int k = 0; k < n; ++k) product(&b[2 * k], &a[2 * k], &again[2 * k]);
    EXPECT_TRUE(same_bits(out, again));
  }
  // A destination one value behind its source multiplies by the fresh result of its predecessor.
  std::vector<T> chain(10), expected(10);
  chain[0] = expected[0] = T(1);
  chain[1] = expected[1] = T(0.5);
  const std::vector<T> factors = random_values<T>(8);
  // The call reads pairs 0 to 3 and writes pairs 1 to 4, hence ten values. A loop that loaded
  // several pairs ahead would pick up the initial zeros instead of the products just written.
  ASSERT_EQ(vrx_mul_complex(chain.data(), factors.data(), chain.data() + 2, 4), VrxStatus::ok);
  for (int k = 0; k < 4; ++k) product(&expected[2 * k], &factors[2 * k], &expected[2 * k + 2]);
  EXPECT_TRUE(same_bits(chain, expected));
}

TYPED_TEST(KernelsOf, ConjugationFlipsOnlyTheSignBit) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const std::vector<T> values = {T(1), T(0), T(-2), T(-0.0), T(3), nan, T(4), T(5), T(6), T(-7)};
  std::vector<T> out(values.size());
  ASSERT_EQ(vrx_conj_copy(values.data(), out.data(), 5), VrxStatus::ok);
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  // The comparison works on bits because NaN never equals itself and 0 equals -0. Odd positions
  // are imaginary parts: the 0 at index 1 must become -0, and the NaN at index 5 keeps its
  // payload.
  const Bits sign = Bits{1} << (8 * sizeof(T) - 1);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(std::bit_cast<Bits>(out[k]), std::bit_cast<Bits>(values[k]) ^ (k % 2 ? sign : 0));
  }
}

TYPED_TEST(KernelsOf, MasterTablesAreExactBySymmetry) {
  using T = TypeParam;
  for (const int n : {1, 2, 4, 6, 8, 12, 17, 40, 97, 1020}) {
    SCOPED_TRACE(n);
    std::vector<std::byte> memory(vrx_size_master<T>(n) + 64);
    // The address is deliberately three bytes off, so the builder must find the boundary itself.
    // It returns the end of the n complex roots, 2n values past that boundary.
    const std::byte* end = vrx_dft_build_twiddles<T>(n, memory.data() + 3);
    const T* e = reinterpret_cast<const T*>(align64(memory.data() + 3));
    EXPECT_EQ(end, reinterpret_cast<const std::byte*>(e + 2 * n));
    EXPECT_EQ(e[0], T(1));
    // The imaginary part of the first root is -0, which a comparison with 0 would not tell from
    // +0.
    EXPECT_TRUE(std::signbit(e[1]));
    if (n % 2 == 0) EXPECT_EQ(e[n], T(-1));
    if (n % 4 == 0) {
      EXPECT_EQ(e[n / 2], T(0));
      EXPECT_EQ(e[n / 2 + 1], T(-1));
    }
    // Root n - k must be the exact conjugate of root k. The bound leaves out the middle root of an
    // even n, which mirrors itself: n = 8 checks k = 1 to 3, n = 17 checks k = 1 to 8.
    for (int k = 1; k < (n + 1) / 2; ++k) {
      EXPECT_EQ(e[2 * (n - k)], e[2 * k]);
      EXPECT_EQ(e[2 * (n - k) + 1], -e[2 * k + 1]);
    }
    Signal table, roots;
    for (int k = 0; k < n; ++k) {
      table.emplace_back(e[2 * k], e[2 * k + 1]);
      roots.push_back(root_of_unity(-k, n));
    }
    EXPECT_LT(relative_error(table, roots), 2 * unit_roundoff<T>);
  }
}

TYPED_TEST(KernelsOf, RadixTablesSampleTheMasterTable) {
  using T = TypeParam;
  std::vector<std::byte> master_memory(vrx_size_master<T>(30) + 64);
  vrx_dft_build_twiddles<T>(30, master_memory.data());
  const T* master = reinterpret_cast<const T*>(align64(master_memory.data()));
  std::vector<std::byte> memory(vrx_size_radix_table<T>(5, true) + 64);
  vrx_dft_build_radix_table<T>(5, master, 30, memory.data(), true);
  // The table holds three parts in a row: five complex roots (ten values), ten 32-bit offsets, and
  // the 5 by 5 complex matrix. Root k of 5 is root 6k of 30, so its real part sits at value 12k of
  // the master table.
  const T* roots = reinterpret_cast<const T*>(align64(memory.data()));
  const auto* runs = reinterpret_cast<const std::int32_t*>(roots + 10);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(roots[2 * k], master[12 * k]);
    EXPECT_EQ(roots[2 * k + 1], master[12 * k + 1]);
  }
  EXPECT_EQ(std::vector<std::int32_t>(runs, runs + 10),
            (std::vector<std::int32_t>{0, 2, 4, 6, 8, 0, 2, 4, 6, 8}));
  const T* matrix = reinterpret_cast<const T*>(runs + 10);
  // The matrix takes the angle of the unreduced exponent 6, not the root of 6 mod 5.
  EXPECT_EQ(matrix[2 * (2 * 5 + 3)], static_cast<T>(std::cos(6 * 6.283185307179586 / 5)));
  EXPECT_EQ(matrix[2 * (2 * 5 + 3) + 1], static_cast<T>(-std::sin(6 * 6.283185307179586 / 5)));
}

// The AVX-512 double records count each table 16 bytes shorter before rounding: 256 bytes for
// n = 62, where the others count 320. Both hold what the builders write, for every length.
TYPED_TEST(KernelsOf, RecombinationTablesFitTheirCounts) {
  using T = TypeParam;
  EXPECT_EQ(vrx_size_real_table<T>(62, true), sizeof(T) == 8 ? 256 : 128);
  EXPECT_EQ(vrx_size_real_table<T>(62, false), sizeof(T) == 8 ? 320 : 128);
  for (std::int32_t n = 2; n <= 260; n += 2) {
    std::vector<std::byte> master(vrx_size_master<T>(n) + 64);
    vrx_dft_build_twiddles<T>(n, master.data());
    const T* roots = reinterpret_cast<const T*>(align64(master.data()));
    std::vector<std::byte> memory(std::size_t(vrx_size_real_table<T>(n, true)) + 64);
    const std::byte* start = align64(memory.data());
    // A builder returns the end of what it wrote, so the distance from the aligned start is the
    // room used. The second builder overwrites the first one's table, as each is measured alone.
    EXPECT_LE(vrx_dft_build_real_coefficients<T>(n, roots, memory.data()) - start,
              vrx_size_real_table<T>(n, true))
        << n;
    EXPECT_LE(vrx_dft_build_real_twiddles<T>(n, roots, memory.data()) - start,
              vrx_size_real_table<T>(n, true))
        << n;
  }
}

TYPED_TEST(KernelsOf, DirectTransformsAgreeOnEveryVariant) {
  using T = TypeParam;
  for (const int n : {1, 2, 3, 4, 6, 17, 30, 89}) {
    SCOPED_TRACE(n);
    std::vector<std::byte> master_memory(vrx_size_master<T>(n) + 64);
    vrx_dft_build_twiddles<T>(n, master_memory.data());
    std::vector<std::byte> table(vrx_size_radix_table<T>(n, false) + 64);
    vrx_dft_build_radix_table<T>(n, reinterpret_cast<const T*>(align64(master_memory.data())), n,
                                 table.data(), false);
    const void* roots = align64(table.data());
    const std::vector<T> x = random_values<T>(2 * n, n);
    std::vector<T> work(2 * n + 8);
    // Collects three transforms in 5n values: interleaved output in the first 2n, split real and
    // imaginary parts in the next n each, and the real transform in the last n.
    auto run = [&](const VrxKernels<T>& kernels) {
      std::vector<T> out(5 * n);
      kernels.direct_c2c(x.data(), out.data(), n, 1, roots, work.data());
      kernels.direct_split(x.data(), x.data() + n, out.data() + 2 * n, out.data() + 3 * n, n, -1,
                           roots, work.data());
      kernels.direct_r2c(x.data(), out.data() + 4 * n, n, roots, work.data());
      return out;
    };
    const std::vector<T> mine = run(*vrx_kernels<T>.get());
    // Only the interleaved part is measured against the reference; the split and real parts are
    // compared between variants alone.
    EXPECT_LT(relative_error(interleaved_signal(mine.data(), n),
                             reference_dft(interleaved_signal(x.data(), n), -1)),
              transform_tolerance<T>(3, n));
    for (int variant = 0; variant <= static_cast<int>(Variant::v6); ++variant) {
      // Running a variant beyond the processor would execute instructions it does not have.
      if (!processor_runs(Variant(variant))) continue;
      EXPECT_TRUE(same_bits(run(*vrx_kernels<T>.of(Variant(variant))), mine)) << variant;
    }
  }
}

TEST(Kernels, TwiddleSlotsFollowTheirLayouts) {
  // Radix 5, rows 1 to 4 stored.
  EXPECT_EQ(twiddle_slot(VrxTwiddleLayout::columns, 4, 1, 3, 2).re, 2 * (4 * 2 + 2));
  // The last two arguments are the row, counted from 1, and the column. Column 3 is the second of
  // pair 1, which follows four rows of four values; row 2 adds one more group. The real part is
  // therefore at 4 * 5 + 1 = 21 and the imaginary part two further on.
  EXPECT_EQ(twiddle_slot(VrxTwiddleLayout::column_pairs, 4, 1, 2, 3).re, 4 * (4 + 1) + 1);
  EXPECT_EQ(twiddle_slot(VrxTwiddleLayout::column_pairs, 4, 1, 2, 3).im, 4 * (4 + 1) + 3);
  EXPECT_EQ(twiddle_slot(VrxTwiddleLayout::column_quads, 4, 1, 1, 6).im, 8 * 4 + 2 + 4);
  EXPECT_EQ(twiddle_slot(VrxTwiddleLayout::pair_values, 4, 1, 4, 1).re, 4 * 3 + 2);
  // Here column 0 stands alone in the first 8 values and the pairs begin at column 1. Column 4 is
  // the second of the pair (3, 4), so its row 2 lies at 8 + 16 + 4 + 2 = 30.
  EXPECT_EQ(twiddle_slot(VrxTwiddleLayout::odd_pairs, 4, 1, 1, 1).re, 8);
  EXPECT_EQ(twiddle_slot(VrxTwiddleLayout::odd_pairs, 4, 1, 2, 4).re, 8 + 16 + 4 + 2);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

TEST(Kernels, LeafTwoListsTheLargestCacheFirst) {
  // 0x49 (4 MiB) comes before 0x7D (2 MiB) in the table; 0x2C is not in it.
  const std::uint32_t listed[4] = {0x00002C01, 0x0000007D, 0x00000049, 0};
  EXPECT_EQ(vrx_cache_size_of_leaf2(listed, vrx_leaf2_cache_table), 4 << 20);
  // The low byte of the first register must be 1. With 2 there the answer is -1, although 0x49 is
  // listed.
  const std::uint32_t repeated[4] = {0x00490002, 0, 0, 0};
  EXPECT_EQ(vrx_cache_size_of_leaf2(repeated, vrx_leaf2_cache_table), -1);
  // A set top bit marks a register as holding no descriptors, so 0x49 does not count in any of the
  // four.
  const std::uint32_t invalid[4] = {0x80490001, 0x80000049, 0x80000049, 0x80000049};
  EXPECT_EQ(vrx_cache_size_of_leaf2(invalid, vrx_leaf2_cache_table), -1);
  const std::uint32_t unknown[4] = {0x00002C01, 0x01020304, 0, 0};
  EXPECT_EQ(vrx_cache_size_of_leaf2(unknown, vrx_leaf2_cache_table), -1);
}

TEST(Kernels, TheCacheIsAskedOnceAndKept) {
  EXPECT_EQ(vrx_cache_size(nullptr), VrxStatus::null_pointer);
  std::int32_t first = 0, again = 0;
  const VrxStatus status = vrx_cache_size(&first);
  // A failed query must repeat its status too; both values start at 0, so they also agree if
  // nothing is written.
  EXPECT_EQ(vrx_cache_size(&again), status);
  EXPECT_EQ(again, first);
  if (status == VrxStatus::ok) EXPECT_GT(first, 0);
}

TEST(Kernels, StreamingFillsWriteTheirRegionOnly) {
  constexpr std::size_t bytes = 0x200000 + 63;
  std::vector<unsigned char> memory(bytes + 256, 0x11);
  // Starting one byte past a boundary leaves 63 bytes before the next one, and the remaining
  // 0x200000 bytes are whole 64-byte lines. The bytes on either side stay inside the vector and
  // serve as guards.
  unsigned char* start = align64(memory.data()) + 1;
  vrx_kernels<double>->stream_fill(0xA5, start, bytes);
  EXPECT_EQ(std::count(start, start + bytes, 0xA5), static_cast<std::ptrdiff_t>(bytes));
  EXPECT_EQ(start[-1], 0x11);
  EXPECT_EQ(start[bytes], 0x11);
}

TEST(Kernels, ClassesOfDoublesAndTheControlRegister) {
  EXPECT_EQ(vrx_is_nan_d(std::numeric_limits<double>::infinity()), 0);
  // Infinity and NaN share an exponent of all ones; a single mantissa bit makes this one a NaN.
  EXPECT_EQ(vrx_is_nan_d(std::bit_cast<double>(std::uint64_t{0x7ff0000000000001})), 1);
  EXPECT_EQ(vrx_is_nan_d(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(vrx_is_finite_d(std::numeric_limits<double>::max()), 1);
  EXPECT_EQ(vrx_is_finite_d(-std::numeric_limits<double>::infinity()), 0);
  const std::uint32_t saved = vrx_mxcsr_reset();
  // The update returns the word from before the change, here the default 0x1F80 that the reset put
  // in place.
  EXPECT_EQ(vrx_mxcsr_rounding_update(0x6000), 0x1F80u);
  EXPECT_EQ(vrx_mxcsr_get() & 0x6000, 0x6000u);
  vrx_mxcsr_restore(saved);
  EXPECT_EQ(vrx_mxcsr_get(), saved);
}

TEST(Kernels, TheSignatureRecordReadsItsLeaves) {
  VrxCpuLeaves leaves{};
  leaves.leaf1[0] = 0x0A8F3C52;  // extended family 0xA8, model 0xF, type 3, family 0xC
  leaves.leaf1[1] = 0x00040000;  // four logical processors
  leaves.leaf1[2] = 0x18480201;  // SSE3, SSSE3, SSE4.1, MOVBE, OSXSAVE, AVX; SSE4.2 not
  leaves.leaf1[3] = 0x16800010;  // TSC, MMX, SSE2, SSE, more than one logical
  leaves.leaf2[0] = 0x00665501, leaves.leaf2[3] = 0x00770000;
  // The top six bits hold the core count less one: 7, so eight cores.
  leaves.leaf4[0] = 0x1C000121;
  leaves.extended1[3] = 1u << 29;
  struct Case {
    std::int32_t max_leaf;
    std::uint32_t max_extended;
    std::uint32_t cores, x86_64;
  };
  // The cases sit around the limits. Cores are read from leaf 4 only if max_leaf, compared as a
  // signed number, reaches 4, and otherwise count as 1. The 64-bit flag needs max_extended of at
  // least 0x80000001.
  for (const Case c : {Case{0x16, 0x80000008, 8, 1}, Case{3, 0x80000001, 1, 1},
                       Case{-0x7ffffff0, 0x80000000, 1, 0}, Case{4, 0x7fffffff, 8, 0}}) {
    leaves.max_leaf = c.max_leaf, leaves.max_extended = c.max_extended;
    VrxCpuSignature record;
    // The filler reveals words that are left unwritten: word 8 must still read 0xEEEEEEEE
    // afterwards.
    std::memset(&record, 0xEE, sizeof record);
    vrx_cpu_signature_of(leaves, &record);
    const std::uint32_t expected[23] = {
        0xC, 2,        5, 3,       0x16800010, 0x00665501, 0x00770000, 1,   0xEEEEEEEE, 1, 1, 1,
        1,   c.x86_64, 1, c.cores, 1,          0,          0xA8,       0xF, 1,          1, 1};
    std::uint32_t words[23];
    std::memcpy(words, &record, sizeof words);
    EXPECT_TRUE(std::equal(words, words + 23, expected)) << c.max_leaf;
  }
  leaves.leaf1[1] = 0x00010000;  // one logical processor, though the flag is set
  VrxCpuSignature record{};
  vrx_cpu_signature_of(leaves, &record);
  // The flag alone is not enough; the logical processor count in bits 16 to 23 must also exceed
  // one.
  EXPECT_EQ(record.multiple_logical, 0u);

  VrxCpuSignature live{};
  vrx_cpu_signature(&live);
  EXPECT_EQ(live.sse2, static_cast<std::uint32_t>(vrx_cpu_has_sse2()));
  EXPECT_EQ(live.ssse3, static_cast<std::uint32_t>(vrx_cpu_has_ssse3()));
  EXPECT_EQ(live.multiple_logical, static_cast<std::uint32_t>(vrx_cpu_has_multiple_logical()));
  EXPECT_EQ(live.cores_per_package, static_cast<std::uint32_t>(vrx_cpu_cores_per_package()));
  EXPECT_EQ(live.x86_64, static_cast<std::uint32_t>(vrx_cpu_has_64bit()));
  EXPECT_EQ(vrx_cpu_has_cpuid(), 1);
  EXPECT_EQ(vrx_cpu_has_sse2(), 1);
  EXPECT_EQ(vrx_cpu_has_avx(), processor_runs(Variant::v3) ? 1 : 0);
}

TEST(Kernels, PortableControlWordsTranslateBothWays) {
  struct Case {
    std::uint32_t x87, portable, back;
  };
  for (const Case c : {
           Case{0x037F, 0x8001F, 0x033F},  // the default: everything masked, 64 bits, nearest
           Case{0x1E00, 0x50300, 0x1E00},  // affine, toward zero, 53 bits, nothing masked
           Case{0x0500, 0x00100, 0x0700},  // the reserved precision reads as 64 bits
           Case{0x0804, 0x20208, 0x0804},  // 24 bits, up, zero divide masked
       }) {
    // The way back is not always the identity: 0x037F loses the reserved bit 6, and the reserved
    // precision of 0x0500 returns as 0x0700.
    EXPECT_EQ(vrx_fp_portable_of_x87(c.x87), c.portable) << std::hex << c.x87;
    EXPECT_EQ(vrx_x87_of_fp_portable(c.portable), c.back) << std::hex << c.x87;
  }
  EXPECT_EQ(vrx_x87_of_fp_portable(0x30000), 0u);
  EXPECT_EQ(vrx_x87_of_fp_portable(0xFFF30000), 0u);  // nothing outside the fields
}

TEST(Kernels, TheX87ControlAndStatusWords) {
  const std::uint32_t saved = vrx_x87_cw_get();
  ASSERT_LT(saved, 0x10000u);
  constexpr std::uint32_t fields = 0x1F3F;  // exception masks, precision, rounding, infinity
  // The second argument is the mask of bits to change, so a zero mask only reads. This call
  // returns the new portable word, whereas the x87 update further down returns the old one.
  const std::uint32_t current = vrx_fp_control_set(0xFFFFFFFF, 0);
  EXPECT_EQ(current, vrx_fp_portable_of_x87(saved));
  EXPECT_EQ(vrx_x87_cw_get() & fields, saved & fields);
  EXPECT_EQ(vrx_fp_control_set(0x300, 0x300), current | 0x300);
  EXPECT_EQ(vrx_x87_cw_get() & fields, (saved & fields) | 0xC00);

  // Bit 6 is reserved: processors read it back as 1, emulators as it was written.
  EXPECT_EQ(vrx_x87_cw_update(0x800, 0xC00) & ~0x40u, (saved & ~0xC40u) | 0xC00);
  EXPECT_EQ(vrx_x87_cw_get() & 0xC00, 0x800u);
  EXPECT_EQ(vrx_x87_cw_set_masked(0xFFFF, 0x300) & 0xC00, 0x800u);
  EXPECT_EQ(vrx_x87_cw_get() & 0xF00, 0xB00u);
  vrx_x87_cw_restore(saved);
  EXPECT_EQ(vrx_x87_cw_get(), saved);

  // Earlier flags are cleared so that the zero divide seen below comes from this division;
  // volatile operands keep it from being folded at compile time.
  vrx_x87_sw_get_clear();
  volatile long double one = 1, zero = 0;
  volatile long double quotient = one / zero;  // x87 arithmetic: raises the masked zero divide
  (void)quotient;
  EXPECT_LT(vrx_x87_sw_get(), 0x10000u);
  EXPECT_EQ(vrx_fp_status_get() & 0x8, 0x8u);
  EXPECT_EQ(vrx_fp_status_get_clear() & 0x8, 0x8u);
  EXPECT_EQ(vrx_fp_status_get(), 0u);
  EXPECT_EQ(vrx_x87_sw_get() & 0x3F, 0u);
}

TEST(Kernels, DenormalsAreZeroWhereTheProcessorSaysSo) {
  // Setting the denormals-are-zero bit on a processor without it would fault.
  if (!vrx_cpu_has_daz()) GTEST_SKIP() << "no denormals-are-zero";
  const std::uint32_t saved = vrx_mxcsr_set_masked(0x40, 0x40);
  volatile double tiny = std::numeric_limits<double>::denorm_min();
  volatile double sum = tiny + 0.0;
  EXPECT_EQ(vrx_mxcsr_get() & 0x40, 0x40u);
  // The mode has to be off before the comparison: under it a denormal sum would also compare equal
  // to 0, and the test could not fail.
  vrx_mxcsr_restore(saved);
  EXPECT_EQ(sum, 0.0);
}

// The ordered read exists where extended leaf 0x80000001 sets bit 27 of EDX.
TEST(Kernels, TheTimeStampCounterMovesOn) {
  const std::uint64_t before = vrx_tsc_read_before_cpuid();
  EXPECT_GE(vrx_tsc_read_after_cpuid(), before);
  std::uint32_t extended[4];
  vrx_cpuid(extended, 0x80000000, 0);
  std::uint32_t features[4] = {};
  // The leaf is queried only if the processor reports it; otherwise the features stay zero and the
  // test skips the ordered read, an instruction that would then be invalid.
  if (extended[0] >= 0x80000001) vrx_cpuid(features, 0x80000001, 0);
  if (!(features[3] >> 27 & 1)) GTEST_SKIP() << "no ordered time-stamp read";
  EXPECT_GE(vrx_tscp_read_after_cpuid(), before);
  const std::uint64_t ordered = vrx_tscp_read_before_cpuid();
  EXPECT_GE(vrx_tsc_read(), ordered);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

TEST(Kernels, ConjugationsSaturateSixteenBitParts) {
  // Negating -32768 does not fit in 16 bits and must give 32767. The flipped copy reverses the
  // order of the pairs but keeps real before imaginary, so (4, -5) comes first as (4, 5).
  const std::vector<std::int16_t> values = {1, -32768, 2, 32767, 3, 0, 4, -5};
  std::vector<std::int16_t> copy(8), flipped(8), in_place = values;
  vrx_conj_copy_kernel(values.data(), copy.data(), 4);
  vrx_conj_flip_copy(values.data(), flipped.data(), 4);
  vrx_conj_inplace(in_place.data(), 4);
  EXPECT_EQ(copy, (std::vector<std::int16_t>{1, 32767, 2, -32767, 3, 0, 4, 5}));
  EXPECT_EQ(in_place, copy);
  EXPECT_EQ(flipped, (std::vector<std::int16_t>{4, 5, 3, 0, 2, -32767, 1, 32767}));
  const std::vector<double> doubles = {1, 2, 3, -0.0};
  std::vector<double> back(4);
  vrx_conj_flip_copy(doubles.data(), back.data(), 2);
  EXPECT_EQ(back[0], 3);
  EXPECT_FALSE(std::signbit(back[1]));
  EXPECT_EQ(back[3], -2);
}

}  // namespace
}  // namespace zor::test
