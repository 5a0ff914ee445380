// The twiddle tables of the single complex engine's leaves. Every factor is evaluated on its own
// from the column's angle, with no recurrence: x = (a_j * (sign 2k)) / r, the product rounded and
// then the quotient, and the float cosine and sine of the rounded pi x.
//
// A compact table holds a column's factors two to a pair, in the order in which the run branch's
// kernels take their inputs: prime-factor and digit splits, generator orders of the primes (whose
// input 0 takes no factor), exponent 0 as the constant 1 and pads as zeros. Where a radix has two
// sections, each direction's top and deeper kernels read them in an order of their own.
//
// A full table holds the factors of exponents 1 to r - 1 in natural order, each in both halves of
// its pair, once or, for eight radices, twice over.
#include <algorithm>
#include <array>
#include <span>

#include "dft/engine/single_engine.h"

namespace zor::dft {
namespace {

constexpr std::uint32_t round256(std::uint32_t v) { return (v + 255u) & ~255u; }

// Exponents of a pair; a pad takes no factor.
inline constexpr std::int8_t pad = -1;
struct Exponents {
  std::int8_t a;
  std::int8_t b;
};

// 1 and 2 change places, 0 and 3 stay.
constexpr int swap_middle(int bits) { return bits == 1 ? 2 : bits == 2 ? 1 : bits; }

// Radices 32, 64 and 128: pairs (2p, 2p + 1), the lowest two bits of the pair's number taken
// with their middle values exchanged as the highest digit of p.
template <int R>
constexpr std::array<Exponents, R / 2> power_of_two_order() {
  std::array<Exponents, R / 2> pairs{};
  for (int u = 0; u < R / 2; ++u) {
    const int low = u % 4, middle = (u / 4) % 4, high = u / 16;
    const int p = R == 32   ? middle + 4 * swap_middle(low)
                  : R == 64 ? high + 2 * middle + 8 * swap_middle(low)
                            : high + 4 * middle + 16 * swap_middle(low);
    pairs[u] = {static_cast<std::int8_t>(2 * p), static_cast<std::int8_t>(2 * p + 1)};
  }
  return pairs;
}

constexpr Exponents r2[] = {{0, 1}};
constexpr Exponents r3[] = {{1, 2}};
constexpr Exponents r4[] = {{0, 1}, {2, 3}};
constexpr Exponents r5[] = {{1, 2}, {4, 3}};
constexpr Exponents r6[] = {{0, 2}, {3, 5}, {4, pad}, {1, pad}};
constexpr Exponents r7[] = {{1, 2}, {6, 5}, {4, pad}, {3, pad}};
constexpr Exponents r8[] = {{0, 1}, {4, 5}, {2, 3}, {6, 7}};
constexpr Exponents r9_row0[] = {{0, 1}, {2, pad}};
constexpr Exponents r9_rows[] = {{3, 4}, {6, 7}, {5, pad}, {8, pad}};
constexpr Exponents r10[] = {{0, 2}, {5, 7}, {4, 6}, {9, 1}, {8, pad}, {3, pad}};
constexpr Exponents r11[] = {{1, 4}, {10, 7}, {5, 9}, {6, 2}, {3, pad}, {8, pad}};
constexpr Exponents r12_first[] = {{0, 1}, {6, 7}};
constexpr Exponents r12_second[] = {{4, 5}, {8, 9}, {10, 11}, {2, 3}};
constexpr Exponents r13_four[] = {{3, 6}, {9, 5}, {10, 7}, {4, 8}};
constexpr Exponents r13_two[] = {{1, 2}, {12, 11}};
constexpr Exponents r14[] = {{0, 2},  {7, 9}, {4, 6},    {11, 13},
                             {8, 10}, {1, 3}, {12, pad}, {5, pad}};
constexpr Exponents r15_moved[] = {{5, 8}, {10, 13}, {11, 14}, {1, 4}, {2, pad}, {7, pad}};
constexpr Exponents r15_still[] = {{0, 3}, {6, 9}, {12, pad}};
constexpr Exponents r16[] = {{0, 1}, {8, 9}, {4, 5}, {12, 13}, {2, 3}, {10, 11}, {6, 7}, {14, 15}};
constexpr Exponents r20_moved[] = {{4, 9},   {16, 1}, {8, 13}, {12, 17},
                                   {14, 19}, {6, 11}, {18, 3}, {2, 7}};
constexpr Exponents r20_still[] = {{0, 5}, {10, 15}};
constexpr Exponents r25_rows[] = {{5, 6},   {20, 21}, {10, 11}, {15, 16},  {7, 8},    {22, 23},
                                  {12, 13}, {17, 18}, {9, pad}, {24, pad}, {14, pad}, {19, pad}};
constexpr Exponents r25_row0[] = {{0, 1}, {2, 3}, {4, pad}};
constexpr auto r32 = power_of_two_order<32>();
constexpr auto r64 = power_of_two_order<64>();
constexpr auto r128 = power_of_two_order<128>();

// The sections of a column by radix index, in the order that the backward top kernels read.
struct CompactOrder {
  std::span<const Exponents> first;
  std::span<const Exponents> second;
  // Which kinds of table hold the sections the other way round.
  bool swapped_forward_top;
  bool swapped_forward_inner;
  bool swapped_backward_inner;
};

constexpr CompactOrder compact_orders[21] = {
    {},
    {r2, {}, false, false, false},
    {r3, {}, false, false, false},
    {r4, {}, false, false, false},
    {r5, {}, false, false, false},
    {r6, {}, false, false, false},
    {r7, {}, false, false, false},
    {r8, {}, false, false, false},
    {r9_row0, r9_rows, true, false, true},
    {r10, {}, false, false, false},
    {r11, {}, false, false, false},
    {r12_first, r12_second, false, false, false},
    {r13_four, r13_two, false, false, true},
    {r14, {}, false, false, false},
    {r15_moved, r15_still, false, false, true},
    {r16, {}, false, false, false},
    {r20_moved, r20_still, true, true, true},
    {r25_rows, r25_row0, false, true, false},
    {r32, {}, false, false, false},
    {r64, {}, false, false, false},
    {r128, {}, false, false, false},
};

// The radices whose full table is held twice.
constexpr bool full_twice(std::int32_t r) {
  return r == 6 || r == 9 || r == 11 || r == 13 || r == 14 || r == 15 || r == 20 || r == 25;
}

// The sections of a compact table in memory order.
std::array<std::span<const Exponents>, 2> sections(DftCnodeSign sign, DftCnodeTable table,
                                                   std::int32_t radix_index) {
  const CompactOrder& order = compact_orders[radix_index];
  const bool swapped = sign == dft_cnode_forward
                           ? (table == dft_cnode_compact_top ? order.swapped_forward_top
                                                             : order.swapped_forward_inner)
                           : table == dft_cnode_compact_inner && order.swapped_backward_inner;
  if (swapped) return {order.second, order.first};
  return {order.first, order.second};
}

// The fraction of a turn of column j's factor of exponent k: (a_j (sign 2k)) / r.
float turn(DftCnodeSign sign, float angle, std::int32_t k, std::int32_t radix) {
  const float product = angle * static_cast<float>(sign * 2 * k);
  return product / static_cast<float>(radix);
}

float angle_of(const DftAngleNode* angle, std::int32_t j) {
  return reinterpret_cast<const DftCnodeClass*>(angle->node_class)->angle(angle, j);
}

// One half of a pair: the factor of exponent k of column j in lanes `half` of both vectors. The
// forward top tables keep the sine lanes of exponent 0 and of the pads at +0; the others store
// their zero imaginary parts as (-0, +0), as they store every factor.
void put(DftCnodeTwiddle* pair, int half, DftCnodeSign sign, bool plain_zeros,
         const DftAngleNode* angle, std::int32_t j, std::int32_t k, std::int32_t radix) {
  float cosine = 0.0f, sine = 0.0f;
  if (k == 0) {
    cosine = 1.0f;
  } else if (k != pad) {
    const float x = turn(sign, angle_of(angle, j), k, radix);
    cosine = zor_dft_cospi_s(x);
    sine = zor_dft_sinpi_s(x);
  }
  pair->cosine[2 * half] = pair->cosine[2 * half + 1] = cosine;
  pair->sine[2 * half] = k < 1 && plain_zeros ? 0.0f : -sine;
  pair->sine[2 * half + 1] = sine;
}

void fill_compact(std::byte* block, DftCnodeSign sign, DftCnodeTable table, std::int32_t radix,
                  std::int32_t radix_index, std::int32_t columns, const DftAngleNode* angle) {
  const bool plain_zeros = sign == dft_cnode_forward && table == dft_cnode_compact_top;
  std::byte* base = block;
  for (std::span<const Exponents> section : sections(sign, table, radix_index)) {
    const std::uint32_t column_bytes = 32u * static_cast<std::uint32_t>(section.size());
    for (std::int32_t j = 0; j < columns; ++j) {
      auto* pair =
          reinterpret_cast<DftCnodeTwiddle*>(base + static_cast<std::size_t>(j) * column_bytes);
      for (const Exponents& exponents : section) {
        put(pair, 0, sign, plain_zeros, angle, j, exponents.a, radix);
        put(pair, 1, sign, plain_zeros, angle, j, exponents.b, radix);
        ++pair;
      }
    }
    base += round256(static_cast<std::uint32_t>(columns) * column_bytes);
  }
}

void fill_full(std::byte* block, DftCnodeSign sign, std::int32_t radix, std::int32_t columns,
               const DftAngleNode* angle) {
  const std::uint32_t copy_bytes =
      round256(32u * static_cast<std::uint32_t>(radix - 1) * static_cast<std::uint32_t>(columns));
  for (int copy = 0; copy < (full_twice(radix) ? 2 : 1); ++copy) {
    auto* entry = reinterpret_cast<DftCnodeTwiddle*>(block + copy * copy_bytes);
    for (std::int32_t j = 0; j < columns; ++j) {
      for (std::int32_t k = 1; k < radix; ++k, ++entry) {
        const float a = angle_of(angle, j);
        // The backward 6-point factor of exponent 3 takes the angle itself: (a 6) / 6 may differ
        // from it in the last bit.
        const float x =
            sign == dft_cnode_backward && radix == 6 && k == 3 ? a : turn(sign, a, k, radix);
        const float cosine = zor_dft_cospi_s(x);
        const float sine = zor_dft_sinpi_s(x);
        *entry = {.cosine = {cosine, cosine, cosine, cosine}, .sine = {-sine, sine, -sine, sine}};
      }
    }
  }
}

}  // namespace

std::uint32_t zor_dft_cnode_table_bytes(DftCnodeTable table, std::int32_t radix_index,
                                        std::int32_t columns) {
  if (radix_index < 1 || radix_index > 20 || columns < 1) return 0;
  const auto m = static_cast<std::uint32_t>(columns);
  if (table == dft_cnode_full) {
    const std::int32_t r = dft_cnode_radices[radix_index - 1];
    return (full_twice(r) ? 2u : 1u) * round256(32u * static_cast<std::uint32_t>(r - 1) * m);
  }
  const CompactOrder& order = compact_orders[radix_index];
  return round256(m * 32u * static_cast<std::uint32_t>(order.first.size())) +
         round256(m * 32u * static_cast<std::uint32_t>(order.second.size()));
}

DftStatus zor_dft_cnode_fill_twiddles(DftCnodeSign sign, DftCnodeTable table, DftArenaTop* arena,
                                      std::int32_t radix, std::int32_t columns,
                                      const DftAngleNode* angle, const DftCnodeTwiddle** out,
                                      std::int32_t* radix_index) {
  const std::int32_t index = zor_dft_cnode_radix_index(radix);
  *radix_index = index;
  if (index == 0) return dft_internal_error;
  std::byte* block = zor_dft_arena_alloc(arena, zor_dft_cnode_table_bytes(table, index, columns));
  *out = reinterpret_cast<const DftCnodeTwiddle*>(block);
  if (table == dft_cnode_full) {
    fill_full(block, sign, radix, columns, angle);
  } else {
    fill_compact(block, sign, table, radix, index, columns, angle);
  }
  return dft_ok;
}

float zor_dft_cnode_angle_k(const DftAngleNode* angle, std::int32_t k) {
  return static_cast<float>(k) / static_cast<float>(angle->n / angle->m);
}

}  // namespace zor::dft
