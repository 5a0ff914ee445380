/*
 * Runs the running variant's block copy and fill routines over lengths, offsets and reported cache
 * sizes, and compares every result with the source bytes or the fill value. Destinations lie
 * mostly between guard bytes, so a write outside the requested range fails the test too. The
 * routines take the cache size through a callback; the tests pass one that counts its calls and so
 * see at which lengths a routine asks. That callback works on two globals, which a test must set
 * before the calls it measures. Tests for the SSE or the AVX routines skip themselves on the other
 * family, and a last test checks the packed cache table.
 */
#include <gtest/gtest.h>
#include <x86intrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "primitives/kernels.h"
#include "primitives/processor.h"
#include "primitives/vector.h"
#include "service/dispatch.h"

namespace zor::test {
namespace {

using namespace primitives;

// A lookup that reports a chosen cache size and counts its calls.
std::int32_t reported_cache = -1;
// Only ever grows in the callback, so each measurement first sets it back to zero.
int lookups = 0;
std::int32_t counting_lookup() {
  ++lookups;
  return reported_cache;
}

// Returns null where the variant has no record and does not skip by itself: GTEST_SKIP returns
// from the function it stands in, so each test has to call it in its own body.
const VrxBlockMemory* memory_or_skip() { return vrx_kernels<double>->block_memory; }

// A region with guard bytes around it, its start `offset` bytes past a 64-byte boundary.
struct Region {
  // No fill in these tests writes this byte, so a fill that runs over its end cannot pass for an
  // intact guard.
  static constexpr unsigned char guard = 0x5C;
  std::vector<unsigned char> memory;
  // Points into this object's own vector; a copy of a Region would still point into the
  // original's.
  unsigned char* start;
  std::int64_t bytes;

  // The 192 extra bytes hold up to 63 to reach a 64-byte boundary, 64 of leading guard and the
  // offset. With the largest offset used, 31, at least 34 guard bytes remain behind the region.
  Region(std::int64_t size, int offset) : memory(std::size_t(size + 192), guard), bytes(size) {
    const auto base = reinterpret_cast<std::uintptr_t>(memory.data());
    // The outer remainder keeps an aligned base from moving by 64. With base % 64 = 16 and offset
    // 5 the start is 48 + 64 + 5 = 117 bytes in, at address 5 modulo 64.
    start = memory.data() + ((64 - base % 64) % 64) + 64 + offset;
  }
  bool guards_intact() const {
    for (const unsigned char* p = memory.data(); p < start; ++p) {
      if (*p != guard) return false;
    }
    for (const unsigned char* p = start + bytes; p < memory.data() + memory.size(); ++p) {
      if (*p != guard) return false;
    }
    return true;
  }
};

// Bytes from 1 to 251, never zero. The sequence repeats only after 251 bytes, a prime, so a block
// copied from 16, 64 or 4096 bytes off does not match. Seed 11 starts 12, 143, 23.
std::vector<unsigned char> pattern(std::int64_t bytes, unsigned seed) {
  std::vector<unsigned char> values(static_cast<std::size_t>(bytes));
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = (k * 131 + seed) % 251 + 1;
  return values;
}

TEST(Kernels, BlockCopiesAndFillsWriteTheirBytesOnly) {
  const VrxBlockMemory* memory = memory_or_skip();
  if (!memory) GTEST_SKIP() << "the variant takes the runtime library's routines";
  // The count is cleared once for the whole test: the check at the end covers all copies and fills
  // of 1 to 200 bytes together.
  reported_cache = 1 << 20, lookups = 0;
  for (int n = 1; n <= 200; ++n) {
    for (int d = 0; d < 16; ++d) {
      for (int s = 0; s < 16; ++s) {
        // Sixteen spare bytes let the copy start at any s up to 15 and still read n bytes inside
        // the vector.
        const std::vector<unsigned char> source = pattern(n + 16, n + s);
        Region region(n, d);
        EXPECT_EQ(memory->copy(source.data() + s, region.start, n, counting_lookup), region.start);
        ASSERT_EQ(std::memcmp(region.start, source.data() + s, std::size_t(n)), 0) << n << d << s;
        ASSERT_TRUE(region.guards_intact()) << n << " " << d << " " << s;
      }
      Region zeroed(n, d), filled(n, d);
      EXPECT_EQ(memory->zero(zeroed.start, n, counting_lookup), zeroed.start);
      // The value is wider than a byte on purpose: only its low byte, 0xA7, may reach memory.
      EXPECT_EQ(memory->fill8(0x1A7, filled.start, n, counting_lookup), filled.start);
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(zeroed.start[k], 0) << n << " " << d;
        ASSERT_EQ(filled.start[k], 0xA7) << n << " " << d;
      }
      ASSERT_TRUE(zeroed.guards_intact() && filled.guards_intact()) << n << " " << d;
    }
  }
  EXPECT_EQ(lookups, 0);
}

// The SSE variants' record, or null.
const VrxBlockMemory* sse_memory() {
  // Relies on the order of the enumerators: v4 and those after it are the SSE variants. The AVX
  // tests use a non-null result to skip themselves.
  return zor_serv_processor_variant() >= Variant::v4 ? memory_or_skip() : nullptr;
}

// Aligned copies run forward or backward by the two addresses' offsets within a page.
TEST(Kernels, AlignedCopiesGoEitherWay) {
  const VrxBlockMemory* memory = memory_or_skip();
  if (!memory) GTEST_SKIP() << "the variant takes the runtime library's routines";
  // Rounding up to a page costs at most 4095 bytes, so 8193 remain; the farthest byte touched is
  // below 3984 + 1037 + 16 = 5037.
  std::vector<unsigned char> source_pages(3 * 4096), destination_pages(3 * 4096);
  auto page = [](std::vector<unsigned char>& v) {
    const auto at = reinterpret_cast<std::uintptr_t>(v.data());
    return v.data() + (4096 - at % 4096) % 4096;
  };
  const std::vector<unsigned char> values = pattern(2048, 11);
  struct Case {
    int source, destination;  // offsets within a page
  };
  // Every offset is a multiple of 16, so both addresses are aligned. Source minus destination,
  // modulo 4096, is 16, 160, 176, 0, 144, 160 and 3072. The buffers themselves never overlap; only
  // their places within a page come close.
  for (const Case c : {Case{2064, 2048}, Case{2208, 2048}, Case{2224, 2048}, Case{2048, 2048},
                       Case{32, 3984}, Case{32, 3968}, Case{1024, 2048}}) {
    for (const std::int32_t n : {127, 1037}) {
      unsigned char* s = page(source_pages) + c.source;
      unsigned char* d = page(destination_pages) + c.destination;
      std::memcpy(s, values.data(), std::size_t(n));
      // Sixteen bytes on each side are reset for every case, since the pages are reused and hold
      // what earlier cases wrote.
      std::memset(d - 16, 0x5C, std::size_t(n) + 32);
      memory->copy(s, d, n, nullptr);
      EXPECT_EQ(std::memcmp(d, values.data(), std::size_t(n)), 0) << c.source << " " << n;
      EXPECT_EQ(d[-1], 0x5C);
      EXPECT_EQ(d[n], 0x5C);
    }
  }
}

TEST(Kernels, ElementFillsKeepEveryElementWhole) {
  const VrxBlockMemory* memory = memory_or_skip();
  if (!memory || !memory->fill16) GTEST_SKIP() << "the variant has no element fills";
  reported_cache = -1;
  // Sixteen different bytes, so that an element written rotated, shifted or with its halves
  // exchanged does not compare equal.
  const unsigned char value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::uint16_t v16;
  std::uint32_t v32;
  std::uint64_t v64, high;
  std::memcpy(&v16, value, 2), std::memcpy(&v32, value, 4), std::memcpy(&v64, value, 8);
  std::memcpy(&high, value + 8, 8);
  for (const int size : {2, 4, 8, 16}) {
    for (const int count :
         {1, 2, 3, 5, 8, 13, 16, 17, 31, 40, 64, 127, 128, 129, 300, 9000, 20000}) {
      // Offsets that are no multiple of the element size matter most: there an aligned vector
      // store begins in the middle of an element and needs the value rotated to match.
      for (int d = 0; d < 16; ++d) {
        Region region(std::int64_t{count} * size, d);
        // Bits above the sixteenth are set and must be ignored: 0x70201 has to arrive as the bytes
        // 1, 2.
        void* result = size == 2   ? memory->fill16(0x70000 | v16, region.start, count, nullptr)
                       : size == 4 ? memory->fill32(v32, region.start, count, nullptr)
                       : size == 8 ? memory->fill64(v64, region.start, count, nullptr)
                                   : memory->fill128(v64, high, region.start, count, nullptr);
        EXPECT_EQ(result, region.start);
        for (int k = 0; k < count; ++k) {
          ASSERT_EQ(std::memcmp(region.start + k * size, value, std::size_t(size)), 0)
              << size << " " << count << " " << d << " " << k;
        }
        ASSERT_TRUE(region.guards_intact()) << size << " " << count << " " << d;
      }
    }
  }
}

// The lengths from which a routine asks for the cache, and what it writes when it streams.
TEST(Kernels, BlockRoutinesAskTheCacheOnlyForLargeRegions) {
  const VrxBlockMemory* memory = sse_memory();
  if (!memory) GTEST_SKIP() << "the variant has no SSE block routines";
  struct Case {
    const char* what;
    std::int32_t length;
    int offset;
    bool asks;
  };
  auto zero_asks = [&](std::int32_t bytes, int offset) {
    Region region(bytes, offset);
    lookups = 0;
    memory->zero(region.start, bytes, counting_lookup);
    return lookups > 0;
  };
  reported_cache = 1 << 20;
  // The limit applies to what is left after the head up to a 16-byte boundary. At offset 5 the
  // head takes 11 bytes: 0x80001 leaves 0x7FFF6 and no call, 0x80010 leaves 0x80005 and a call.
  for (const Case c : {Case{"zero", 0x80000, 0, false}, Case{"zero", 0x80001, 0, true},
                       Case{"zero after its head", 0x80001, 5, false},
                       Case{"zero after its head", 0x80000 + 16, 5, true}}) {
    EXPECT_EQ(zero_asks(c.length, c.offset), c.asks) << c.what << " " << c.length;
  }
  auto fill16_asks = [&](std::int32_t count, int offset) {
    Region region(std::int64_t{count} * 2, offset);
    lookups = 0;
    memory->fill16(0xBEEF, region.start, count, counting_lookup);
    // Little-endian elements begin with 0xEF and end with 0xBE; a true result needs these two end
    // bytes as well as a call.
    const bool whole = region.start[0] == 0xEF && region.start[2 * count - 1] == 0xBE;
    return lookups > 0 && whole;
  };
  // The limit counts elements here, not bytes: 0x80000 of them fill 1 MiB. At an odd address no
  // two-byte element starts on a 16-byte boundary, and the same count brings no call.
  EXPECT_FALSE(fill16_asks(0x80000, 0));
  EXPECT_TRUE(fill16_asks(0x80001, 0));
  EXPECT_FALSE(fill16_asks(0x80001, 1));

  // The SSE2 copy asks beyond 0x20000 bytes; the others from 1 MiB on, and never when the
  // source is as far off a 16-byte boundary as the destination.
  auto copy_asks = [&](std::int32_t bytes, int d, int s) {
    const std::vector<unsigned char> source(std::size_t(bytes) + 16, 0x42);
    Region region(bytes, d);
    lookups = 0;
    memory->copy(source.data() + s, region.start, bytes, counting_lookup);
    return lookups > 0;
  };
  if (zor_serv_processor_variant() >= Variant::v6) {
    EXPECT_FALSE(copy_asks(0x20000, 0, 0));
    EXPECT_TRUE(copy_asks(0x20001, 0, 0));
    // Equal offsets do not keep this copy from asking: the 11 bytes up to the boundary leave
    // 0x20005, still above the limit.
    EXPECT_TRUE(copy_asks(0x20000 + 16, 5, 5));
  } else {
    EXPECT_FALSE(copy_asks(0xFFFFF, 0, 0));
    EXPECT_TRUE(copy_asks(0x100000, 0, 3));
    EXPECT_FALSE(copy_asks(0x200000, 5, 5));
    EXPECT_TRUE(copy_asks(0x200000, 5, 6));
  }

  // Streaming or not, every byte arrives: regions a little over the reported size.
  const std::int32_t bytes = 0x100000 + 0x40000 + 37;
  const std::vector<unsigned char> source = pattern(bytes + 16, 3);
  // The region has 0x140025 bytes: more than the first cache, less than the second, and the third
  // stands for an unknown size.
  for (const std::int32_t cache : {0x100000, 0x200000, -1}) {
    reported_cache = cache;
    for (const int d : {0, 7}) {
      for (const int s : {0, 4, 9}) {
        Region region(bytes, d);
        memory->copy(source.data() + s, region.start, bytes, counting_lookup);
        ASSERT_EQ(std::memcmp(region.start, source.data() + s, std::size_t(bytes)), 0)
            << cache << " " << d << " " << s;
        ASSERT_TRUE(region.guards_intact());
      }
      Region filled(bytes, d);
      memory->fill8(0x33, filled.start, bytes, counting_lookup);
      EXPECT_EQ(std::count(filled.start, filled.start + bytes, 0x33), bytes);
      EXPECT_TRUE(filled.guards_intact());
      Region elements(std::int64_t{0x20001} * 8, d);
      memory->fill64(0x0102030405060708, elements.start, 0x20001, counting_lookup);
      // Steps of 8191 sample 17 of the 131073 elements, the last at 131056; the guards watch the
      // ends.
      for (std::int64_t k = 0; k < 0x20001; k += 0x1fff) {
        std::uint64_t got;
        std::memcpy(&got, elements.start + 8 * k, 8);
        ASSERT_EQ(got, 0x0102030405060708u) << k;
      }
      EXPECT_TRUE(elements.guards_intact());
    }
  }
}

// The AVX2 and AVX routines change method at 128, 256, 891, 16384 and 32768 bytes; string moves
// take the widest unit that the two addresses allow, forward whatever the direction flag says.
TEST(Kernels, AvxBlockCopiesAndFillsAcrossTheirMethods) {
  const VrxBlockMemory* memory = memory_or_skip();
  if (!memory || sse_memory()) GTEST_SKIP() << "the variant has no AVX block routines";
  const std::vector<unsigned char> source = pattern(0x20000, 7);
  for (const std::int32_t n : {127, 128, 255, 256, 890, 891, 16383, 16384, 16384 + 95, 32767}) {
    for (const int d : {0, 1, 8, 17, 31}) {
      // The last source offset makes the two offsets add up to 32.
      for (const int s : {0, 3, 16, 32 - d}) {
        Region region(n, d);
        memory->copy(source.data() + s, region.start, n, nullptr);
        ASSERT_EQ(std::memcmp(region.start, source.data() + s, std::size_t(n)), 0)
            << n << " " << d << " " << s;
        ASSERT_TRUE(region.guards_intact()) << n << " " << d << " " << s;
      }
      Region filled(n, d), zeroed(n, d);
      memory->fill8(0x2E9, filled.start, n, nullptr);
      memory->zero(zeroed.start, n, nullptr);
      ASSERT_EQ(std::count(filled.start, filled.start + n, 0xE9), n) << n << " " << d;
      ASSERT_EQ(std::count(zeroed.start, zeroed.start + n, 0), n) << n << " " << d;
      ASSERT_TRUE(filled.guards_intact() && zeroed.guards_intact()) << n << " " << d;
    }
  }
  for (const std::int32_t n : {1, 31, 4099}) {
    for (const bool downward : {false, true}) {
      Region region(n, 3);
      std::memset(region.start, 0x77, std::size_t(n));
      // The calling convention expects the direction flag clear, so it is set only around the call
      // and cleared before other library code runs.
      if (downward) asm volatile("std");
      EXPECT_EQ(memory->zero_string(region.start, n, nullptr), region.start);
      // Bit 10 of the flags is the direction flag. It is read before the clear below, to see that
      // the routine gave it back as it found it.
      const bool still = __readeflags() & 0x400;
      asm volatile("cld");
      EXPECT_EQ(still, downward);
      EXPECT_EQ(std::count(region.start, region.start + n, 0), n);
      EXPECT_TRUE(region.guards_intact());
    }
  }
  EXPECT_EQ(memory->copy_large_from, 32768);
  // The lengths leave 0, 3 and 1 bytes over a multiple of 4, and the offsets cover each pairing of
  // the two addresses modulo 4.
  for (const std::int32_t n : {32768, 32771, 40001}) {
    for (int d = 0; d < 4; ++d) {
      for (int s = 0; s < 4; ++s) {
        Region region(n, d);
        const bool downward = (d + s) % 2;
        if (downward) asm volatile("std");
        memory->copy_large(source.data() + s, region.start, n, nullptr);
        const bool still = __readeflags() & 0x400;
        asm volatile("cld");
        EXPECT_EQ(still, downward);
        ASSERT_EQ(std::memcmp(region.start, source.data() + s, std::size_t(n)), 0)
            << n << " " << d << " " << s;
        ASSERT_TRUE(region.guards_intact()) << n << " " << d << " " << s;
      }
    }
  }
}

TEST(Kernels, AvxLargeFillsStreamPastTheCache) {
  const VrxBlockMemory* memory = memory_or_skip();
  if (!memory || sse_memory()) GTEST_SKIP() << "the variant has no AVX block routines";
  EXPECT_EQ(memory->fill_large_above, 0x200000);
  struct Case {
    std::int32_t bytes;
    int offset;
    std::int32_t cache;
    bool asks;
  };
  // The length decides whether the routine asks: 0x200000 bytes do not, one more does. The answers
  // then lie below, at or just under the length, or are unknown, and the fill must be complete for
  // each.
  for (const Case c : {Case{0x200000, 0, 0x100000, false}, Case{0x200001, 0, 0x100000, true},
                       Case{0x200000 + 63, 1, 0x100000, true}, Case{0x400000, 0, 0x400000, true},
                       Case{0x400001, 0, 0x400000, true}, Case{0x200000 + 77, 3, -1, true}}) {
    reported_cache = c.cache;
    for (const bool zero : {false, true}) {
      Region region(c.bytes, c.offset);
      lookups = 0;
      if (zero) {
        std::memset(region.start, 0x77, std::size_t(c.bytes));
        memory->zero_large(region.start, c.bytes, counting_lookup);
      } else {
        memory->fill8_large(0x3C, region.start, c.bytes, counting_lookup);
      }
      EXPECT_EQ(lookups > 0, c.asks) << c.bytes;
      EXPECT_EQ(std::count(region.start, region.start + c.bytes, zero ? 0 : 0x3C), c.bytes)
          << c.bytes << " " << c.offset << " " << zero;
      EXPECT_TRUE(region.guards_intact()) << c.bytes << " " << c.offset;
    }
  }
}

TEST(Kernels, TheBlockRoutinesPackedCacheTable) {
  // The packed table is the leaf-2 table's first 43 entries, of 512 KiB and more.
  for (int k = 0; k < 43; ++k) {
    // Each entry takes two bytes, the descriptor and its packed size: the high four bits shifted
    // left by the low four plus 18. A size byte 0x11 would mean 1 << 19, or 512 KiB.
    const std::uint8_t* entry = vrx_cache_desc_table16 + 2 * k;
    EXPECT_EQ(entry[0], vrx_leaf2_cache_table[k].descriptor) << k;
    EXPECT_EQ((entry[1] >> 4) << ((entry[1] & 15) + 18),
              static_cast<std::int32_t>(vrx_leaf2_cache_table[k].bytes))
        << k;
  }
  EXPECT_EQ(vrx_cache_desc_table16[86], 0);
  struct Case {
    std::uint32_t registers[4];
    std::int32_t size;
  };
  // The low byte of the first register is the repeat count and has to be 1; the other bytes are
  // descriptors. With 0x43 and 0x4D both present the answer is the 16 MiB of the second; with bit
  // 31 set in its register, 0x4D no longer counts and 512 KiB remains.
  for (const Case& c : {
           Case{{0x00004301, 0, 0, 0}, 512 << 10}, Case{{0x00004301, 0, 0x4D000000, 0}, 16 << 20},
           Case{{0x00004301, 0x8000004D, 0, 0}, 512 << 10},  // bit 31: nothing listed
           Case{{0x00004302, 0, 0, 0}, -1},                  // a repeat count of 2
           Case{{0x00000001, 0x003C0000, 0, 0}, -1},         // 256 KiB is not in it
       }) {
    EXPECT_EQ(vrx_cache_size_of_leaf2_packed(c.registers, vrx_cache_desc_table16), c.size)
        << std::hex << c.registers[0] << " " << c.registers[1] << " " << c.registers[2];
  }
}

}  // namespace
}  // namespace zor::test
