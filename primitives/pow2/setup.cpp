// Size queries, inits and tables of the power-of-two records (fft_spec.h).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "primitives/memory.h"
#include "primitives/pow2/fft_spec.h"
#include "primitives/spec.h"

namespace zor::primitives {

namespace {

// The double nearest to 2 pi, divided by the length once and multiplied by the index.
constexpr double two_pi = 6.283185307179586;

// exp(-2 pi i j / 2^order) for j < the whole turn, by the quarter-wave symmetries.
template <class T>
void root(VrxSineSource<T> source, std::int64_t j, T& re, T& im) {
  // Q is a quarter turn in steps of the source table, which holds Q + 1 values, sin 0 up to sin of
  // a quarter turn. The index is not reduced, so j has to lie in 0 ... 4Q; the callers keep power
  // times index below the turn before they shift.
  const std::int64_t Q = (std::int64_t{1} << source.order) / 4;
  const T* s = source.sine;
  T cosine, sine;
  // Each branch takes its upper boundary, so the subscripts stay within 0 ... Q. With order 10, Q
  // is 256 and j = 384 falls in the second quarter: the cosine is -s[128] and the sine s[128].
  if (j <= Q) {
    cosine = s[Q - j];
    sine = s[j];
  } else if (j <= 2 * Q) {
    cosine = -s[j - Q];
    sine = s[2 * Q - j];
  } else if (j <= 3 * Q) {
    cosine = -s[3 * Q - j];
    sine = -s[j - 2 * Q];
  } else {
    cosine = s[j - 3 * Q];
    sine = -s[4 * Q - j];
  }
  re = cosine;
  // The sign belongs to the forward transform, exp(-i x) = cos x - i sin x, so the tables built
  // through here hold negated sines as their imaginary parts.
  im = -sine;
}

// sin(j delta) up to an eighth of the turn and cos((Q/4 - j) delta) above, so that no argument
// passes pi/4; computed in double and rounded once.
template <class T>
void quarter_wave(std::int32_t order, T* sine) {
  // Writes n/4 + 1 values, the last of them cos(0) = 1 exactly. The order has to be at least 2; at
  // order 2 the first loop writes sin(0) and the second the closing 1.
  const std::int64_t n = std::int64_t{1} << order;
  const double step = two_pi / static_cast<double>(n);
  for (std::int64_t j = 0; j <= n / 8; ++j) {
    sine[j] = static_cast<T>(std::sin(static_cast<double>(j) * step));
  }
  for (std::int64_t j = n / 8 + 1; j <= n / 4; ++j) {
    sine[j] = static_cast<T>(std::cos(static_cast<double>(n / 4 - j) * step));
  }
}

// The quarter wave of order 10, thus 1024 / 4 + 1 = 257 values. Its users pair the pointer with
// O::static_source as the order, so that constant, the 10 and the array length have to change
// together.
template <class T>
struct StaticSine {
  T values[257];
  StaticSine() { quarter_wave(10, values); }
};

// The stage layouts of the variants.
constexpr VrxPow2StageLayout stage_layouts[] = {
    {2, false}, {4, false}, {8, false}, {16, false}, {4, true}};
// The index has to follow the order of stage_layouts. A group between two listed ones falls to the
// lower, so 12 gives the entry of group 8, and radix2_last picks the last entry whatever the group
// is.
constexpr int layout_index(VrxPow2StageLayout layout) {
  if (layout.radix2_last) return 4;
  return layout.group >= 16 ? 3 : layout.group >= 8 ? 2 : layout.group >= 4 ? 1 : 0;
}

// The tables of every order without tables of its own, for each stage layout.
template <class T>
struct SmallOrders {
  using O = VrxFftOrders<T>;
  // The bands are taken at compile time because they size the arrays below; an order above them
  // has no row here and needs tables in its own record.
  static constexpr VrxPow2Bands widest = vrx_pow2_widest_bands(sizeof(T) == 4);
  static constexpr int orders = widest.small_complex + 1;
  static constexpr int real_orders = widest.small_real + 1;
  static constexpr int layouts = std::size(stage_layouts);
  // A complex value takes two T, and the stages of order n write fewer than 2 * 2^n values in
  // either layout form, so a row of this length holds the largest order too.
  static constexpr std::int64_t stride = 2 * (std::int64_t{1} << widest.small_complex) + 8;
  static constexpr std::int64_t real_stride = vrx_pow2_real_values(widest.small_real);
  alignas(64) T twiddles[layouts][orders][stride];
  std::uint32_t bitrev[orders][(1 << widest.small_complex) / 4 + 1];
  T real[2][real_orders][real_stride];

  // Complex orders start at 2, since the bit reversal works on order - 2 bits. The object has
  // static storage, so the rows skipped here stay zero. The shared sine table must be of at least
  // the largest order built, or the shifts by source.order - order would turn negative.
  SmallOrders() {
    const VrxSineSource<T> source{vrx_pow2_static_sine<T>(), O::static_source};
    for (int order = 2; order < orders; ++order) {
      vrx_pow2_build_bitrev(order, bitrev[order]);
      for (int g = 0; g < layouts; ++g) {
        vrx_pow2_build_stage_twiddles(order, source, stage_layouts[g], twiddles[g][order]);
      }
    }
    // Row 0 of real takes the halved coefficients and row 1 the plain twiddles;
    // vrx_pow2_small_real_table relies on this when it maps forward to 0 and inverse to 1.
    for (int order = 1; order < real_orders; ++order) {
      vrx_pow2_build_real_coefficients(order, source, real[0][order]);
      vrx_pow2_build_real_twiddles(order, source, real[1][order]);
    }
  }
};

// The tables are built on the first call and then shared. A function-local static is initialized
// once even when several threads arrive together, and the constructor fetches the static sine
// table in the same way.
template <class T>
const SmallOrders<T>& small_orders() {
  static const SmallOrders<T> tables;
  return tables;
}

// Reverses the low `bits` bits and drops the rest: 6 = 110 in three bits gives 011 = 3. With no
// bits the result is 0.
std::uint32_t reverse_bits(std::uint32_t value, int bits) {
  std::uint32_t reversed = 0;
  for (int b = 0; b < bits; ++b) reversed |= ((value >> b) & 1u) << (bits - 1 - b);
  return reversed;
}

// Precision and storage are folded into one number, from 7 for double and from 4 for four-byte
// values, so that vrx_pow2_get_buffer_size can reject a record of the other precision or storage
// with one comparison.
template <class T>
constexpr VrxFftKind kind_of(int storage) {
  return static_cast<VrxFftKind>((sizeof(T) == 8 ? 7 : 4) + storage);
}

// Bytes of one part of a record, in 64 bits.
template <class T>
struct Bytes {
  // The extra 64 bytes leave room for vrx_pow2_init to move the record up to an aligned address
  // inside the caller's memory. These sums have to cover what vrx_pow2_init writes, including its
  // alignment steps between tables.
  static constexpr std::int64_t header = sizeof(VrxFftSpec<T>);
  static constexpr std::int64_t bare = header + 64;  // a record without tables
  static constexpr std::int64_t with_tables = a64(header) + 64;
  // The stage twiddles are allotted N complex values and one more, the bit-reversal table N/4
  // entries and its end mark.
  static std::int64_t complex_tables(std::int32_t order) {
    // The bit reversal has n/4 entries of 4 bytes, which is n bytes, and 4 more for the end mark:
    // 1028 bytes at order 10 before rounding.
    const std::int64_t n = std::int64_t{1} << order;
    return a64(2 * sizeof(T) * (n + 1)) + a64(n + 4);
  }
  // The size of one table. A real record keeps a forward and an inverse one, so the caller doubles
  // it, and the choice of the long form must match the test in vrx_pow2_init.
  static std::int64_t real_table(std::int32_t order, const VrxPow2LargePlan& plan) {
    return a64(sizeof(T) * (order >= plan.real_long_from ? vrx_pow2_long_real_values<T>(order)
                                                         : vrx_pow2_real_values(order)));
  }
  // Up to the static order the shared sine table serves and no init buffer is needed. Above it the
  // buffer holds a quarter wave of n/4 + 1 values, with 64 bytes for aligning its start.
  static std::int64_t sine(std::int32_t order) {
    return order <= VrxFftOrders<T>::static_source
               ? 0
               : a64(sizeof(T) * ((std::int64_t{1} << order) / 4 + 1)) + 64;
  }
  static std::int64_t work(std::int32_t order) {
    return 2 * sizeof(T) * (std::int64_t{1} << order);
  }
};

// The bytes of a large order's tables past the header, and its work buffer, without slack: each
// level keeps a level table of 2^order / 2 complex values (of which the last 2^(order - A) stay
// unused), the innermost rows their stage twiddles, and a batch of the combine, the rows' work or
// the two blocks of the bit reversal fill the work buffer.
template <class T>
struct LargeBytes {
  std::int64_t tables, work;
};

// Mirrors build_level: it recurses on the rows until they fit in_cache_limit, then adds the level
// table of each order on the way back. Each outer[order] on that path has to be positive, or the
// recursion would not end. Tables add up over the levels, while the work buffer is reused and
// takes the maximum.
template <class T>
LargeBytes<T> level_bytes(const VrxPow2LargePlan& plan, std::int32_t order) {
  constexpr std::int64_t complex = 2 * sizeof(T);
  const std::int32_t rows = order - plan.outer[order];
  LargeBytes<T> bytes{};
  if (rows <= plan.in_cache_limit) {
    bytes = {a64(complex * (std::int64_t{1} << rows) + complex),
             a64(complex * (std::int64_t{1} << rows))};
  } else {
    bytes = level_bytes<T>(plan, rows);
  }
  // Half of 2^order complex values: for float at order 16 that is 4 * 65536 = 262144 bytes, on top
  // of what the rows below need.
  bytes.tables += complex / 2 * (std::int64_t{1} << order);
  bytes.work = std::max(bytes.work, complex * (std::int64_t{1} << plan.batch[order]));
  return bytes;
}

template <class T>
LargeBytes<T> large_bytes(const VrxPow2LargePlan& plan, std::int32_t order) {
  LargeBytes<T> bytes = level_bytes<T>(plan, order);
  const std::int32_t b = plan.block_order;
  // The pair list has 2^(order - 2b) entries for the middle bits and 2^(2b - 2) for the pairs, 4
  // bytes each; the closing 64 hold its end mark and the rounding before the next table. The test
  // has to match the one in build_large.
  if (order >= plan.pair_list_from) {
    bytes.tables +=
        4 * (std::int64_t{1} << (order - 2 * b)) + 4 * (std::int64_t{1} << (2 * b - 2)) + 64;
    // Multiplication binds tighter than the shift, so this is two blocks of 2^(2b) complex values.
    // For float and b = 5 it gives 16 * 1024 = 16384 bytes.
    bytes.work = std::max<std::int64_t>(bytes.work, 2 * 2 * sizeof(T) << (2 * b));
  } else {
    bytes.tables += a64((std::int64_t{1} << order) + 4);
  }
  return bytes;
}

bool is_large(const VrxPow2LargePlan& plan, std::int32_t complex_order) {
  return complex_order > plan.in_cache_limit;
}

// Sizes are summed in 64 bits and narrowed only here. On overflow the target is left untouched.
VrxStatus store(std::int64_t value, std::int32_t* to) {
  if (value > std::numeric_limits<std::int32_t>::max()) return VrxStatus::size_error;
  *to = static_cast<std::int32_t>(value);
  return VrxStatus::ok;
}

}  // namespace

template <class T>
const T* vrx_pow2_static_sine() {
  static const StaticSine<T> table;
  return table.values;
}

// Pointers into the shared tables, which the caller neither owns nor frees. The order is not
// checked: it has to be at least 2 to find built tables and at most the widest small_complex to
// stay inside the arrays.
template <class T>
VrxPow2SmallTables<T> vrx_pow2_small_tables(std::int32_t order, VrxPow2StageLayout layout) {
  const SmallOrders<T>& tables = small_orders<T>();
  return {tables.twiddles[layout_index(layout)][order], tables.bitrev[order]};
}

template <class T>
const T* vrx_pow2_small_real_table(std::int32_t order, bool forward) {
  return small_orders<T>().real[forward ? 0 : 1][order];
}

// Writes 2^(order - 2) entries, each twice the reversed index, and a 0 as end mark. Order 5 gives
// 0, 8, 4, 12, 2, 10, 6, 14 and then the mark. The order has to be at least 2; the result points
// past the mark, where the caller aligns the next table.
std::uint32_t* vrx_pow2_build_bitrev(std::int32_t order, std::uint32_t* memory) {
  const int bits = order - 2;
  const std::uint32_t count = std::uint32_t{1} << bits;
  for (std::uint32_t i = 0; i < count; ++i) memory[i] = 2 * reverse_bits(i, bits);
  memory[count] = 0;
  return memory + count + 1;
}

template <class T>
T* vrx_pow2_build_sine(std::int32_t order, T* memory) {
  quarter_wave(order, memory);
  return memory + (std::int64_t{1} << order) / 4 + 1;
}

// Lengths grow by a factor of 4 up to 2^order, from 16 for even orders and 32 for odd ones. With
// radix2_last an odd order instead runs its radix-4 lengths from 16 to 2^(order - 1) and ends in a
// radix-2 stage. Order 7 thus has lengths 32 and 128, or 16, 64 and a radix-2 stage of 128. The
// source must be at least of this order.
template <class T>
T* vrx_pow2_build_stage_twiddles(std::int32_t order, VrxSineSource<T> source,
                                 VrxPow2StageLayout layout, T* memory) {
  T* out = memory;
  const bool halves = layout.radix2_last && order % 2;
  for (std::int32_t log_length = order % 2 && !halves ? 5 : 4; log_length <= order - halves;
       log_length += 2) {
    const std::int64_t quarter = (std::int64_t{1} << log_length) / 4;
    // A length with fewer than `group` twiddles shrinks the group to what it has, so at length 16
    // a group of 8 becomes 4. Readers of the table have to use the same minimum.
    const std::int64_t g = std::min<std::int64_t>(layout.group, quarter);
    const std::int32_t stride_shift = source.order - log_length;
    for (std::int64_t k0 = 0; k0 < quarter; k0 += g) {
      for (std::int64_t lane = 0; lane < g; ++lane) {
        const std::int64_t k = k0 + lane;
        // A group is six runs of g values: real then imaginary parts of w^k, of w^2k and of w^3k.
        // As k stays below a quarter of the length, 3k stays below three quarters of the turn and
        // root needs no reduction.
        for (int power = 1; power <= 3; ++power) {
          root(source, (power * k) << stride_shift, out[(2 * power - 2) * g + lane],
               out[(2 * power - 1) * g + lane]);
        }
      }
      out += 6 * g;
    }
  }
  if (halves) {
    const std::int64_t half = (std::int64_t{1} << order) / 2;
    const std::int64_t g = std::min<std::int64_t>(layout.group, half);
    for (std::int64_t k = 0; k < half; ++k) {
      // Runs of g real parts alternate with runs of g imaginary parts. With g = 4, k = 6 puts its
      // real part at 8 + 2 = 10 and its imaginary part at 14.
      T* at = out + 2 * g * (k / g) + k % g;
      root(source, k << (source.order - order), at[0], at[g]);
    }
    out += 2 * half;
  }
  return out;
}

namespace {

// The twiddle segments of the passes from the length 2^d on, the radix of each by `radix_of`
// (order, d): for a pass of radix R at span s, w^(t j) of w = exp(-2 pi i / (R s)), j < s, in
// chunks of min(chunk, s) consecutive j, each chunk the cosines and then the negated sines for
// t = 1 ... R - 1. Returns the end of what it wrote.
template <class T, class RadixOf>
T* build_segments(std::int32_t order, VrxSineSource<T> source, std::int32_t d, std::int32_t chunk,
                  RadixOf radix_of, T* out) {
  while (d < order) {
    const int radix = radix_of(order, d);
    const std::int64_t span = std::int64_t{1} << d;
    // The span is taken before d advances and the shift after it: the index j runs over the old
    // length, but the twiddles are roots of the new length R * s. A radix other than 4 counts as
    // 8, and the radices have to end exactly on the order.
    d += radix == 4 ? 2 : 3;
    // The chunk should be a power of two, as the span is, so that the chunks divide the span
    // evenly.
    const std::int64_t c = std::min<std::int64_t>(chunk, span);
    const std::int32_t stride_shift = source.order - d;
    for (std::int64_t j0 = 0; j0 < span; j0 += c) {
      for (int t = 1; t < radix; ++t) {
        for (std::int64_t lane = 0; lane < c; ++lane) {
          root(source, (t * (j0 + lane)) << stride_shift, out[lane], out[c + lane]);
        }
        out += 2 * c;
      }
    }
  }
  return out;
}

}  // namespace

template <class T>
T* vrx_pow2_build_pass_twiddles(std::int32_t order, VrxSineSource<T> source,
                                std::int32_t first_order, std::int32_t group, T* memory) {
  // The leading values are cleared and the segments start behind them.
  const std::int64_t lead = vrx_pow2_pass_lead_values<T>;
  std::fill(memory, memory + lead, T{});
  T* const end = build_segments(
      order, source, first_order, group,
      [](std::int32_t n, std::int32_t d) { return n - d == 2 || n - d == 4 ? 4 : 8; },
      memory + lead);
  // The segments hold 2 * (2^order - 2^first_order) values, so the end depends on the lead as
  // well: from 2^3 to 2^10 they take 2032 of the 2048 values. Returning at least the full 2 *
  // 2^order keeps whatever follows clear of the table.
  return std::max(end, memory + 2 * (std::int64_t{1} << order));
}

template <class T>
T* vrx_pow2_build_upper_twiddles(std::int32_t order, VrxSineSource<T> source, std::int32_t chunk,
                                 T* memory) {
  // Starting from length 4 the segments fill 2 * (2^order - 4) values, so the last 8 remain
  // unwritten, and the returned end still counts the full table.
  build_segments(order, source, 2, chunk, vrx_pow2_upper_radix<T>, memory);
  return memory + 2 * (std::int64_t{1} << order);
}

namespace {

template <class T, class Entry>
T* build_real_table(std::int32_t order, VrxSineSource<T> source, T* table, Entry entry) {
  const std::int64_t blocks = vrx_pow2_real_values(order) / 4;
  const std::int64_t n = std::int64_t{1} << order;
  for (std::int64_t block = 0; block < blocks; ++block) {
    for (int lane = 0; lane < 2; ++lane) {
      // The table starts at k = 1. A block of four holds the real parts of two neighbours and then
      // their imaginary parts: k = 3 and 4 land at 4 and 5, their imaginary parts at 6 and 7.
      const std::int64_t k = 2 * block + 1 + lane;
      T re{}, im{};
      // The block count is rounded by vrx_pow2_real_values, so k may reach n. Such places are
      // still passed to `entry` with zeros instead of indexing the source past its turn.
      if (k < n) root(source, k << (source.order - order), re, im);
      entry(re, im, table[4 * block + lane], table[4 * block + 2 + lane]);
    }
  }
  return table + 4 * blocks;
}

}  // namespace

// Stores cos / 2 and (1 - sin) / 2, since im is already the negated sine. At k = n/4, where re is
// 0 and im is -1, both come out as 0.
template <class T>
T* vrx_pow2_build_real_coefficients(std::int32_t order, VrxSineSource<T> source, T* memory) {
  return build_real_table(order, source, memory, [](T re, T im, T& a, T& b) {
    a = T(0.5) * re;
    b = static_cast<T>(std::fma(0.5, static_cast<double>(im), 0.5));
  });
}

template <class T>
T* vrx_pow2_build_real_twiddles(std::int32_t order, VrxSineSource<T> source, T* memory) {
  return build_real_table(order, source, memory, [](T re, T im, T& a, T& b) {
    a = re;
    b = im;
  });
}

// First come the reversed middle bits shifted by block_order, then two lists over 2 * block_order
// - 2 bits. With block_order 2 and order 6 the first part is 0, 8, 4, 12 and the second 4, 8, 0,
// 12, 0. The order has to be at least twice block_order.
std::uint32_t* vrx_pow2_build_pair_list(std::int32_t order, std::int32_t block_order,
                                        std::uint32_t* memory) {
  const int middle_bits = order - 2 * block_order;
  for (std::uint32_t i = 0; i < std::uint32_t{1} << middle_bits; ++i) {
    *memory++ = reverse_bits(i, middle_bits) << block_order;
  }
  const int bits = 2 * block_order - 2;
  const std::uint32_t count = std::uint32_t{1} << bits;
  // Pairs grow from the front and self-reversed indices from the back. Index 0 is left out, so the
  // two fill count - 1 of the count places and never meet.
  std::uint32_t pair = 0, self = count - 1;
  for (std::uint32_t i = 1; i < count; ++i) {
    const std::uint32_t j = reverse_bits(i, bits);
    // Each pair is recorded once, from its smaller index; the visit from the larger one matches
    // neither branch.
    if (i < j) {
      memory[pair++] = 4 * i;
      memory[pair++] = 4 * j;
    } else if (i == j) {
      memory[self--] = 4 * i;
    }
  }
  // The one free place becomes the end mark of the pairs, and the place after the count ends the
  // self-reversed list. Entries start at 4, so 0 cannot be mistaken for one.
  memory[pair] = 0;
  memory[count] = 0;
  return memory + count + 1;
}

namespace {

// One level of a large order from `at` on: the levels below it or the innermost rows' twiddles
// (the radix-8 engine's upper level or the radix-4 stages), then its own level table, in the order
// in which the combine reads it: for each batch of W columns, for each pass of radix R that makes
// the length 2^(m + c), for each of the 2^c / R rows r combined before it (half of them in the
// last pass) and each group of G columns, w^pe of e = r 2^m + column for p = 1 ... R - 1 (1 and 2
// in the last pass), as G real parts then G imaginary parts.
template <class T>
std::byte* build_level(VrxFftSpec<T>& spec, std::int32_t order, std::int32_t level,
                       VrxSineSource<T> source, VrxPow2StageLayout layout,
                       const VrxPow2LargePlan& plan, std::byte* at) {
  const std::int32_t outer = plan.outer[order], rows = order - outer;
  constexpr std::int64_t complex = 2 * sizeof(T);
  T* table;
  // The innermost rows set stage_twiddles and assign work_bytes outright. This happens at the
  // bottom of the recursion, before any level raises work_bytes to its own maximum.
  if (rows <= plan.in_cache_limit) {
    spec.stage_twiddles = reinterpret_cast<T*>(at);
    if (plan.radix8_to) {
      vrx_pow2_build_upper_twiddles(rows, source, plan.upper_chunk, reinterpret_cast<T*>(at));
    } else {
      vrx_pow2_build_stage_twiddles(rows, source, layout, reinterpret_cast<T*>(at));
    }
    // The table start is computed from the allotted size, not from the builder's returned end, so
    // it does not depend on which twiddle form was written.
    table = reinterpret_cast<T*>(at + a64(complex * (std::int64_t{1} << rows)));
    spec.work_bytes = static_cast<std::int32_t>(a64(complex * (std::int64_t{1} << rows)));
  } else {
    table = reinterpret_cast<T*>(build_level(spec, rows, level + 1, source, layout, plan, at));
  }
  // Level 0 is the whole transform and higher levels lie further in, while in memory the innermost
  // tables come first.
  spec.outer[level] = table;
  const std::int64_t length = std::int64_t{1} << rows;
  const std::int32_t lanes = plan.group;
  // A batch of 2^batch[order] values spans 2^outer rows, which leaves this many columns. It has to
  // be a multiple of `group`, because the column loop writes whole groups.
  const std::int64_t columns = std::int64_t{1} << (plan.batch[order] - outer);
  T* out = table;
  for (std::int64_t batch = 0; batch < length; batch += columns) {
    for (std::int32_t done = 0; done < outer;) {
      const int radix = vrx_pow2_combine_radix(plan, outer - done);
      // Tested before `done` advances: a pass is the last when exactly two orders remain.
      const bool last = done + 2 == outer;
      done += radix == 8 ? 3 : 2;
      const std::int32_t log_length = rows + done;
      // For an outer of 4 combined as two radix-4 passes, the first has 1 row with 3 powers and
      // the last 16 / 4 / 2 = 2 rows with 2 powers. That is 3 + 4 = 7 complex values per column,
      // where the table allots 8.
      const std::int64_t pass_rows =
          (std::int64_t{1} << (log_length - rows)) / radix / (last ? 2 : 1);
      const int powers = last ? 2 : radix - 1;
      for (std::int64_t row = 0; row < pass_rows; ++row) {
        for (std::int64_t column = batch; column < batch + columns; column += lanes) {
          for (int power = 1; power <= powers; ++power) {
            for (std::int32_t lane = 0; lane < lanes; ++lane) {
              const std::int64_t e = (row << rows) + column + lane;
              root(source, (power * e) << (source.order - log_length), out[lane],
                   out[lanes + lane]);
            }
            out += 2 * lanes;
          }
        }
      }
    }
  }
  spec.work_bytes = static_cast<std::int32_t>(
      std::max<std::int64_t>(spec.work_bytes, complex * (std::int64_t{1} << plan.batch[order])));
  // The end is the allotted one, half of 2^order complex values, in step with level_bytes.
  return reinterpret_cast<std::byte*>(table) + complex / 2 * (std::int64_t{1} << order);
}

// The tables of a large order from the header end on; returns the end of the top level's table.
template <class T>
std::byte* build_large(VrxFftSpec<T>& spec, std::int32_t order, VrxSineSource<T> source,
                       VrxPow2StageLayout layout, const VrxPow2LargePlan& plan, std::byte* at) {
  // The permutation table directly follows the header and the level tables start at the next
  // aligned address after it.
  auto* bitrev = reinterpret_cast<std::uint32_t*>(at);
  spec.bitrev = bitrev;
  const bool pairs = order >= plan.pair_list_from;
  std::uint32_t* end = pairs ? vrx_pow2_build_pair_list(order, plan.block_order, bitrev)
                             : vrx_pow2_build_bitrev(order, bitrev);
  std::byte* tables =
      build_level(spec, order, 0, source, layout, plan, reinterpret_cast<std::byte*>(align64(end)));
  // Has to come after build_level, whose innermost rows overwrite work_bytes. The two blocks are
  // the same amount that large_bytes reports.
  if (pairs) {
    spec.work_bytes = std::max<std::int32_t>(
        spec.work_bytes, static_cast<std::int32_t>(2 * 2 * sizeof(T)) << (2 * plan.block_order));
  }
  return tables;
}

}  // namespace

// Splits the twiddles in two: w^k for k = 1 ... fine in groups, and w^(fine * j) as interleaved
// pairs. Any k from 1 to n/4 is fine * j + r with r in 1 ... fine, so its twiddle is the product
// of one value from each part. `fine` has to be a multiple of `group`, since the coarse part
// starts right after 2 * fine values.
template <class T>
T* vrx_pow2_build_long_real_twiddles(std::int32_t order, VrxSineSource<T> source,
                                     std::int32_t group, T* memory) {
  const std::int64_t fine = vrx_pow2_fine_twiddles<T>;
  const std::int32_t shift = source.order - order;
  for (std::int64_t k = 1; k <= fine; ++k) {
    const std::int64_t at = 2 * group * ((k - 1) / group) + (k - 1) % group;
    root(source, k << shift, memory[at], memory[at + group]);
  }
  T* coarse = memory + 2 * fine;
  for (std::int64_t j = 0; j < (std::int64_t{1} << order) / 4 / fine; ++j) {
    root(source, (fine * j) << shift, coarse[2 * j], coarse[2 * j + 1]);
  }
  return memory + vrx_pow2_long_real_values<T>(order);
}

template <class T>
VrxStatus vrx_pow2_get_size(int storage, std::int32_t order, std::int32_t flag,
                            std::int32_t* spec_bytes, std::int32_t* init_bytes,
                            std::int32_t* work_bytes, const VrxPow2LargePlan& plan) {
  using O = VrxFftOrders<T>;
  using B = Bytes<T>;
  // The order is checked first, then the pointers, the flag and finally the limit of this plan, so
  // with several bad arguments the earliest decides the status.
  if (order < 0 || order > O::any_limit) return VrxStatus::order_out_of_range;
  if (!spec_bytes || !init_bytes || !work_bytes) return VrxStatus::null_pointer;
  if (flag != scale_none && flag != scale_both && flag != scale_forward && flag != scale_inverse) {
    return VrxStatus::bad_scale_flag;
  }
  const bool real = storage == static_cast<int>(VrxStorage::real);
  if (order > vrx_pow2_kind_limit(plan, real)) return VrxStatus::order_out_of_range;
  // Small orders use the shared tables: the record is the bare header and both buffers are
  // reported as 0 bytes.
  std::int64_t spec = B::bare, init = 0, work = 0;
  const auto add_complex = [&](std::int32_t complex_order) {
    if (is_large(plan, complex_order)) {
      const LargeBytes<T> large = large_bytes<T>(plan, complex_order);
      spec += large.tables;
      work = large.work + 64;
    } else {
      spec += B::complex_tables(complex_order);
      work = B::work(complex_order) + 64;
    }
  };
  const VrxPow2Bands& bands = plan.bands;
  if (!real && order > bands.small_complex) {
    spec = B::with_tables;
    init = B::sine(order);
    add_complex(order);
  } else if (real && order > bands.small_real) {
    // The sine source is sized for the full real order, while the complex part has half the length
    // and so order - 1. That part is counted only inside this branch, so real_only must not lie
    // below small_real, or vrx_pow2_init would build tables that were not counted.
    spec = B::with_tables + 2 * B::real_table(order, plan);
    init = B::sine(order);
    if (order > bands.real_only) add_complex(order - 1);
  }
  // The results are stored one after another, so a size_error from a later one leaves the earlier
  // outputs already written.
  if (const VrxStatus status = store(spec, spec_bytes); status != VrxStatus::ok) return status;
  if (const VrxStatus status = store(init, init_bytes); status != VrxStatus::ok) return status;
  return store(work, work_bytes);
}

// Takes the same plan as vrx_pow2_get_size, as the memory is assumed to have the size reported
// there. The slot is written only on success, but the memory may already be changed when a later
// check fails. The record points into that memory, so it must neither be moved nor outlive it.
template <class T>
VrxStatus vrx_pow2_init(int storage, void** slot, std::int32_t order, std::int32_t flag,
                        std::int32_t hint, void* memory, void* init_buffer,
                        VrxPow2StageLayout layout, const VrxPow2LargePlan& plan) {
  using O = VrxFftOrders<T>;
  if (!slot) return VrxStatus::null_pointer;
  const bool real = storage == static_cast<int>(VrxStorage::real);
  if (order < 0 || order > vrx_pow2_kind_limit(plan, real)) {
    return VrxStatus::order_out_of_range;
  }
  if (!memory) return VrxStatus::null_pointer;
  auto* spec = align64(static_cast<VrxFftSpec<T>*>(memory));
  // Clearing leaves the table pointers, the scaling marks and work_bytes at zero for whatever is
  // not set below. With scale_none the scale stays 0, so it only means something where a scaling
  // mark is set.
  std::memset(static_cast<void*>(spec), 0, sizeof *spec);
  spec->order = order;
  spec->hint = hint;
  const std::int64_t n = std::int64_t{1} << order;
  switch (flag) {
    case scale_none: break;
    case scale_forward:
    case scale_inverse:
      (flag == scale_forward ? spec->fwd_scaled : spec->inv_scaled) = 1;
      // One direction carries the whole factor, 1/16 at order 4; with scale_both each carries 1 /
      // sqrt(16) = 1/4, so the round trip gives the same product.
      spec->scale = T(1) / static_cast<T>(n);
      break;
    case scale_both:
      spec->fwd_scaled = spec->inv_scaled = 1;
      spec->scale = static_cast<T>(1.0 / std::sqrt(static_cast<double>(n)));
      break;
    default: return VrxStatus::bad_scale_flag;
  }
  spec->kind = kind_of<T>(storage);
  const std::int32_t complex_order = real ? order - 1 : order;
  const VrxPow2Bands& bands = plan.bands;
  const bool complex_tables = real ? order > bands.real_only : order > bands.small_complex;
  const bool real_tables = real && order > bands.small_real;
  if (!complex_tables && !real_tables) {
    *slot = spec;
    return VrxStatus::ok;
  }
  VrxSineSource<T> source{vrx_pow2_static_sine<T>(), O::static_source};
  // The init buffer is needed only above the static order and may be null otherwise. The finished
  // record keeps no pointer into it, as the tables are computed from the sine values here.
  if (order > O::static_source) {
    if (!init_buffer) return VrxStatus::null_pointer;
    T* sine = align64(static_cast<T*>(init_buffer));
    vrx_pow2_build_sine(order, sine);
    source = {sine, order};
  }
  auto* cursor = reinterpret_cast<std::byte*>(spec + 1);
  if (complex_tables && is_large(plan, complex_order)) {
    cursor = build_large(*spec, complex_order, source, layout, plan, cursor);
  } else if (complex_tables) {
    auto* bitrev = reinterpret_cast<std::uint32_t*>(cursor);
    spec->bitrev = bitrev;
    T* twiddles = align64(reinterpret_cast<T*>(vrx_pow2_build_bitrev(complex_order, bitrev)));
    spec->stage_twiddles = twiddles;
    T* end;
    // The choice follows the plan: the pass layout up to radix8_to, the upper layout above it, and
    // the radix-4 stages when radix8_to is 0. The trailing zeros of the group give its logarithm,
    // 3 for a group of 8, so the group has to be a power of two.
    if (complex_order <= plan.radix8_to) {
      end = vrx_pow2_build_pass_twiddles(
          complex_order, source, std::countr_zero(unsigned(layout.group)), layout.group, twiddles);
    } else if (plan.radix8_to) {
      end = vrx_pow2_build_upper_twiddles(complex_order, source, plan.upper_chunk, twiddles);
    } else {
      end = vrx_pow2_build_stage_twiddles(complex_order, source, layout, twiddles);
    }
    cursor = reinterpret_cast<std::byte*>(end);
    // Kept without the slack for alignment, which vrx_pow2_get_buffer_size adds.
    spec->work_bytes = static_cast<std::int32_t>(Bytes<T>::work(complex_order));
  }
  if (real_tables) {
    T* forward = align64(reinterpret_cast<T*>(cursor));
    spec->real_fwd = forward;
    // From real_long_from on, the forward and inverse tables hold the same values; below it they
    // differ, halved coefficients forward and plain twiddles inverse.
    if (order >= plan.real_long_from) {
      T* inverse = align64(vrx_pow2_build_long_real_twiddles(order, source, plan.group, forward));
      spec->real_inv = inverse;
      vrx_pow2_build_long_real_twiddles(order, source, plan.group, inverse);
    } else {
      T* inverse = align64(vrx_pow2_build_real_coefficients(order, source, forward));
      spec->real_inv = inverse;
      vrx_pow2_build_real_twiddles(order, source, inverse);
    }
  }
  *slot = spec;
  return VrxStatus::ok;
}

// Reads the need from the record, so no plan is required. A record without a work buffer reports
// 0, and otherwise 64 bytes are added for aligning its start.
template <class T>
VrxStatus vrx_pow2_get_buffer_size(int storage, const void* spec, std::int32_t* bytes) {
  if (!spec || !bytes) return VrxStatus::null_pointer;
  const auto* record = static_cast<const VrxFftSpec<T>*>(spec);
  if (record->kind != kind_of<T>(storage)) return VrxStatus::wrong_kind;
  *bytes = record->work_bytes > 0 ? record->work_bytes + 64 : 0;
  return VrxStatus::ok;
}

// The template bodies are defined here, so callers in other translation units link against these
// instantiations; a further value type would need its own set.
template const float* vrx_pow2_static_sine<float>();
template VrxPow2SmallTables<float> vrx_pow2_small_tables<float>(std::int32_t, VrxPow2StageLayout);
template const float* vrx_pow2_small_real_table<float>(std::int32_t, bool);
template float* vrx_pow2_build_sine(std::int32_t, float*);
template float* vrx_pow2_build_stage_twiddles(std::int32_t, VrxSineSource<float>,
                                              VrxPow2StageLayout, float*);
template float* vrx_pow2_build_pass_twiddles(std::int32_t, VrxSineSource<float>, std::int32_t,
                                             std::int32_t, float*);
template float* vrx_pow2_build_upper_twiddles(std::int32_t, VrxSineSource<float>, std::int32_t,
                                              float*);
template double* vrx_pow2_build_upper_twiddles(std::int32_t, VrxSineSource<double>, std::int32_t,
                                               double*);
template double* vrx_pow2_build_pass_twiddles(std::int32_t, VrxSineSource<double>, std::int32_t,
                                              std::int32_t, double*);
template float* vrx_pow2_build_real_coefficients(std::int32_t, VrxSineSource<float>, float*);
template float* vrx_pow2_build_real_twiddles(std::int32_t, VrxSineSource<float>, float*);
template VrxStatus vrx_pow2_get_size<float>(int, std::int32_t, std::int32_t, std::int32_t*,
                                            std::int32_t*, std::int32_t*, const VrxPow2LargePlan&);
template VrxStatus vrx_pow2_init<float>(int, void**, std::int32_t, std::int32_t, std::int32_t,
                                        void*, void*, VrxPow2StageLayout, const VrxPow2LargePlan&);
template VrxStatus vrx_pow2_get_buffer_size<float>(int, const void*, std::int32_t*);
template const double* vrx_pow2_static_sine<double>();
template VrxPow2SmallTables<double> vrx_pow2_small_tables<double>(std::int32_t, VrxPow2StageLayout);
template const double* vrx_pow2_small_real_table<double>(std::int32_t, bool);
template double* vrx_pow2_build_sine(std::int32_t, double*);
template double* vrx_pow2_build_stage_twiddles(std::int32_t, VrxSineSource<double>,
                                               VrxPow2StageLayout, double*);
template double* vrx_pow2_build_real_coefficients(std::int32_t, VrxSineSource<double>, double*);
template double* vrx_pow2_build_real_twiddles(std::int32_t, VrxSineSource<double>, double*);
template VrxStatus vrx_pow2_get_size<double>(int, std::int32_t, std::int32_t, std::int32_t*,
                                             std::int32_t*, std::int32_t*, const VrxPow2LargePlan&);
template VrxStatus vrx_pow2_init<double>(int, void**, std::int32_t, std::int32_t, std::int32_t,
                                         void*, void*, VrxPow2StageLayout, const VrxPow2LargePlan&);
template VrxStatus vrx_pow2_get_buffer_size<double>(int, const void*, std::int32_t*);

}  // namespace zor::primitives
