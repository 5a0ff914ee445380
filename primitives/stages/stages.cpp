// The mixed-radix stages: one frame per kind of stage around the network of its radix.
//
// A value of the work layout is a split complex vector of `lanes` adjacent positions: the real
// parts at scalar 2p and the imaginary parts `group` scalars later. Grouped columns (pairs of
// doubles, quads of floats) are one 16-byte vector each; interleaved data are taken one lane at a
// time with the same formulas, so that both forms round alike.
#include "primitives/stages/stages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "butterflies/small_radix.h"
#include "primitives/codelet_table.h"
#include "primitives/interleaved.h"
#include "primitives/stages/extended_twiddled.h"
#include "service/variant.h"
#include "simd/memory.h"
#include "simd/staging.h"

namespace zor::primitives::ZOR_VARIANT {

namespace {

using butterflies::Rows;
using butterflies::Sign;
using butterflies::Split;

// Columns grouped in the work layout: 2 doubles, 4 floats.
template <class T>
constexpr int group = sizeof(T) == 8 ? 2 : 4;

template <class T>
constexpr bool grouped(std::int32_t count) {
  return count % group<T> == 0;
}

// The work layouts: columns grouped as the type groups them where the count divides, else
// interleaved; or in quads (four real parts, then four imaginary parts), for double on 32-byte
// vectors where every column count of the plan is a multiple of 4, so that a vector of four
// columns loads and stores whole.
enum class Work { grouped, quads };

// The width of the groups of a layout over `count` columns.
template <class T, Work L>
constexpr int width_of(std::int32_t count) {
  if (L == Work::quads) return 4;
  return grouped<T>(count) ? group<T> : 1;
}

// Where position p lies in a layout whose groups are `width` positions wide (1: interleaved).
template <class T>
std::ptrdiff_t real_at(std::ptrdiff_t p, int width) {
  return 2 * width * (p / width) + p % width;
}

// The sign of the network and of the twiddle products of a direction.
template <int Direction>
constexpr Sign sign_of = Direction == 0 ? butterflies::forward : butterflies::backward;

// Two groups' parts, from `first` (their real parts, then their imaginary ones) and `second`
// alike: the real parts of both and the imaginary parts of both, for 32-byte W. `second` lies at
// least a group after `first`, and every byte between them is readable: each result is a load at
// `first` or 16 bytes on, blended with the 32 bytes that end or start at `second`'s upper 16 bytes.
template <class W, class T>
ZOR_INLINE Split<W> two_groups(const T* first, const T* second) {
  constexpr int half = W::lanes / 2;
  return {simd::with_upper_block_of(W::load(first), second - half),
          simd::with_upper_block_of(W::load(first + half), second)};
}

// The same for two groups that follow each other at `first`: the 32 bytes that straddle them
// hold the first's imaginary parts and the second's real ones, and each result takes its other
// block from memory.
template <class W, class T>
ZOR_INLINE Split<W> adjacent_groups(const T* first) {
  const W middle = W::load(first + W::lanes / 2);
  return {simd::with_lower_block_of(middle, first),
          simd::with_upper_block_of(middle, first + W::lanes)};
}

// The inverse: the imaginary parts go whole to the second group's 32 bytes, then the 32 bytes
// that straddle the groups take the first group's imaginary parts and the second's real ones,
// blended within blocks, and the first 16 bytes the first group's real parts. Three stores and no
// lane moved across blocks, where the halves of each part would take two exchanges.
template <class W, class T>
ZOR_INLINE void store_adjacent_groups(T* first, Split<W> value) {
  static_assert(W::bytes == 32);
  constexpr int half = W::lanes / 2;
  simd::store(first + W::lanes, value.im);
  simd::store(first + half, simd::permute(value.im, value.re, [](int lane) {
                return lane < W::lanes / 2 ? lane : lane + W::lanes;
              }));
  simd::store(first, simd::low_half(value.re));
}

// A form of the work layout: W holds `Lanes` adjacent positions of data whose groups are `Width`
// positions wide (1: interleaved). Lanes is 1, the group, or two groups where the vectors have room
// for them.
template <class T, int Lanes, int Width>
struct Form {
  using W = simd::Pack<T, Lanes* int{sizeof(T)}>;
  using Value = Split<W>;
  static constexpr int width = Width;
  static_assert(Lanes == 1 || Lanes == Width || Lanes == 2 * Width);

  // The parts at scalars `at` and, for two groups, at + 2 Width.
  static W parts(const T* at) {
    if constexpr (Lanes == 2 * Width && Lanes > 1) {
      using H = simd::Half<W>;
      return simd::join(H::load(at), H::load(at + 2 * Width));
    } else {
      return W::load(at);
    }
  }
  static void store_parts(T* at, W value) {
    if constexpr (Lanes == 2 * Width && Lanes > 1) {
      simd::store(at, simd::low_half(value));
      simd::store(at + 2 * Width, simd::high_half(value));
    } else {
      simd::store(at, value);
    }
  }
  static Value load(const T* data, std::ptrdiff_t p) {
    const std::ptrdiff_t re = real_at<T>(p, Width);
    if constexpr (Lanes == 2 * Width && W::bytes == 32) {
      return adjacent_groups<W>(data + re);
    }
    return {parts(data + re), parts(data + re + Width)};
  }
  static void store(T* data, std::ptrdiff_t p, Value value) {
    const std::ptrdiff_t re = real_at<T>(p, Width);
    if constexpr (Lanes == 2 * Width && W::bytes == 32) {
      store_adjacent_groups(data + re, value);
      return;
    }
    store_parts(data + re, value.re);
    store_parts(data + re + Width, value.im);
  }
  // Interleaved (re, im) pairs of Lanes positions.
  static void store_interleaved(T* data, std::ptrdiff_t p, Value value) {
    if constexpr (Lanes == 1) {
      data[2 * p] = value.re[0];
      data[2 * p + 1] = value.im[0];
    } else if constexpr (W::bytes == 32) {
      // The pairs of each block's first half and of its second half, whose blocks then go to the
      // 64 bytes in turn.
      constexpr int B = 16 / int{sizeof(T)};
      const auto pairs = [&](auto half) ZOR_INLINED {
        return simd::permute(value.re, value.im, [](int lane) {
          return lane / B * B + lane % B / 2 + (lane % 2 ? W::lanes : 0) + decltype(half)() * B / 2;
        });
      };
      store_adjacent_groups<W>(data + 2 * p, {pairs(std::integral_constant<int, 0>{}),
                                              pairs(std::integral_constant<int, 1>{})});
    } else {
      primitives::ZOR_VARIANT::store_interleaved(data + 2 * p, value);
    }
  }
};

// The twiddle layout that the plan builder writes for a stage of radix r over m columns, and the
// rows that it stores.
template <class T>
struct StageTable {
  VrxTwiddleLayout layout;
  int first_row;
  int rows;
  bool odd;  // column 0 of an odd count is not twiddled
};

// Which table a stage reads: the plan's, in the layout above, or the copy in column quads that a
// caller keeps for the last stage of a plan in quads (vrx_last_twiddles_in_quads), whose roots
// then load whole where the plan's pairs are joined.
enum class Table { planned, quads };

template <class T, Table Tw = Table::planned>
constexpr StageTable<T> table_of(std::int32_t radix, std::int32_t m) {
  const int first_row = radix > 13 ? 0 : 1;
  VrxTwiddleLayout layout;
  if constexpr (Tw == Table::quads) {
    layout = VrxTwiddleLayout::column_quads;
  } else if constexpr (sizeof(T) == 8) {
    layout = m % 2 == 0 ? VrxTwiddleLayout::column_pairs : VrxTwiddleLayout::columns;
  } else {
    layout = m % 4 == 0   ? VrxTwiddleLayout::column_quads
             : radix > 13 ? VrxTwiddleLayout::columns
             : m % 2 == 0 ? VrxTwiddleLayout::pair_values
                          : VrxTwiddleLayout::odd_pairs;
  }
  return {layout, first_row, radix - first_row, m % 2 != 0};
}

// The roots w(t, j) of the columns from j of a value of form F, cosines and sines apart; the table
// holds w itself, cos - i sin.
template <class F, Table Tw = Table::planned, class T>
ZOR_INLINE typename F::Value roots_of(const T* table, StageTable<T> stage, int t, std::int32_t j) {
  using W = typename F::W;
  const VrxTwiddleSlot slot = twiddle_slot(stage.layout, stage.rows, stage.first_row, t, j);
  if constexpr (W::lanes > group<T> && Tw == Table::planned) {
    // The next group of columns lies one block of rows further in the grouped tables, whose
    // sines follow the cosines of their group.
    const std::ptrdiff_t next = 2 * group<T> * std::ptrdiff_t{stage.rows};
    return two_groups<W>(table + slot.re, table + slot.re + next);
  } else {
    return {W::load(table + slot.re), W::load(table + slot.im)};
  }
}

// Whether the columns from j are not twiddled: the twiddles of column 0 are 1, and for an odd
// count they are not read (nor stored in single).
template <class T>
constexpr bool untwiddled(StageTable<T> stage, std::int32_t j) {
  return stage.odd && j == 0;
}

// x w forward and x conj(w) backward, from the roots w of roots_of: the split twiddle of the
// opposite sign multiplies by cos + sign i s.
template <int Direction, butterflies::TwiddleOrder Order = butterflies::TwiddleOrder::cosine_fused,
          class V>
ZOR_INLINE V twiddled_by(V x, V roots) {
  return butterflies::twiddle<Order, butterflies::opposite(sign_of<Direction>)>(x, roots.re,
                                                                                roots.im);
}

// x w(t, j) forward and x conj(w(t, j)) backward, for the columns from j of a value of form F.
template <int Direction, class F, class T>
ZOR_INLINE typename F::Value twiddled(typename F::Value x, const T* table, StageTable<T> stage,
                                      int t, std::int32_t j) {
  if (untwiddled(stage, j)) return x;
  return twiddled_by<Direction>(x, roots_of<F>(table, stage, t, j));
}

using butterflies::EightPoint;
using butterflies::SixteenPoint;

// The kinds of stage, which a variant may round differently; `interleaved` is the generic
// twiddled stage on interleaved values.
enum class Frame { first, split_first, twiddled, split_last, interleaved };

// How the stages of a radix without kernels of its own compute its DFT: by symmetric pairs with
// the table's roots, every product and every twiddle product rounded; or, where the radix table
// holds the DFT matrix, the first stages by the matrix and the others by fused symmetric pairs.
enum class Generic { by_rounded_pairs, by_matrix_and_pairs };

// How a twiddled stage takes a count below 1: a count of 0 is the last block and a negative one
// does nothing; every count up to 0 is the last block; or, columns not grouped, nothing happens.
enum class FewBlocks { zero_is_last, up_to_zero_is_last, below_one_is_none };

// The networks of 8 and 16 points of a stage, and of 8 points for the odd last column of a first
// stage's entry, which a variant may run alone in a form of its own.
struct Networks {
  EightPoint eight;
  SixteenPoint sixteen;
  EightPoint lone_eight = eight;
};

// What the stages of a variant fix: the order of the prime sums and the networks of 8 and 16, by
// precision and frame. Where the order is free, the fast forms.
struct FreeOrders {
  template <class T, Frame F, int Direction, int Radix, bool Interleaved>
  using Primes = butterflies::Unfused;
  template <class T>
  static constexpr Networks networks(Frame /*frame*/) {
    return {EightPoint::by_halves, SixteenPoint::twiddled};
  }
  template <class T>
  static constexpr Generic generic(Frame /*frame*/) {
    return Generic::by_rounded_pairs;
  }
  // The twiddled and split last stages of radix 2 round both products of a twiddle.
  template <class T>
  static constexpr butterflies::TwiddleOrder twiddles(Frame frame, int radix) {
    return radix == 2 && (frame == Frame::twiddled || frame == Frame::split_last)
               ? butterflies::TwiddleOrder::rounded
               : butterflies::TwiddleOrder::cosine_fused;
  }
  // The twiddled stages of radix 2 take every count up to 0 as the last block.
  template <class T>
  static constexpr FewBlocks few_blocks(int radix, bool /*grouped*/) {
    return radix == 2 ? FewBlocks::up_to_zero_is_last : FewBlocks::zero_is_last;
  }
};

template <Variant V>
struct StageOrders : FreeOrders {};

// AVX-512: the generic stages of the interleaved complex plans by the matrix of the radix table
// and by fused symmetric pairs, in both precisions; the split plans keep the rounded pairs of the
// work layout, whichever the precision. The double twiddled stages of 13, which only the split
// plans run: forward by one chain per sum from the centre, backward in two chains.
template <>
struct StageOrders<Variant::v1> : FreeOrders {
  template <class T, Frame F, int Direction, int Radix, bool Interleaved>
  using Primes = std::conditional_t<sizeof(T) == 8 && F == Frame::twiddled && Radix == 13,
                                    std::conditional_t<Direction == 0, butterflies::FusedAscending,
                                                       butterflies::ThirteenInTwoChains>,
                                    butterflies::Unfused>;
  template <class T>
  static constexpr Generic generic(Frame frame) {
    return frame == Frame::first || frame == Frame::interleaved ? Generic::by_matrix_and_pairs
                                                                : Generic::by_rounded_pairs;
  }
};

// AVX2: the single split stages fuse their prime sums from the centre, the pairs from the last
// down, and the sine sums from the rounded product of pair 2; a lone sine fuses into the outputs.
template <>
struct StageOrders<Variant::v2> : FreeOrders {
  template <class T, Frame F, int Direction, int Radix, bool Interleaved>
  using Primes =
      std::conditional_t<sizeof(T) == 4 && (F == Frame::split_first || F == Frame::split_last),
                         butterflies::Fused<>, butterflies::Unfused>;
};

// AVX: every product rounded, the prime sums in ascending order with the centre last. The double
// first stages on interleaved data take sqrt(1/2) and the roots of 16 into the differences as real
// coefficients; every other stage multiplies by the inner twiddles as complex values.
template <>
struct StageOrders<Variant::v3> : FreeOrders {
  template <class T, Frame F, int Direction, int Radix, bool Interleaved>
  using Primes = butterflies::Unfused;
  template <class T>
  static constexpr Networks networks(Frame frame) {
    if (sizeof(T) == 8 && frame == Frame::first) {
      return {EightPoint::half_root, SixteenPoint::real_coefficients};
    }
    return {EightPoint::full_twiddles, SixteenPoint::full_twiddles};
  }
};

// SSE4.2, SSSE3 and SSE2: radix 5 on interleaved values takes the centre early, where the column
// groups of the pair and quad layouts add it last.
// The twiddled stages of 2 to 5 take every count up to 0 as the last block; the single ones of 7,
// 11 and 13 do nothing below 1 where the columns are not in quads.
struct SseOrders : FreeOrders {
  template <class T, Frame F, int Direction, int Radix, bool Interleaved>
  using Primes =
      std::conditional_t<Radix == 5 && Interleaved, butterflies::CentreEarly, butterflies::Unfused>;
  template <class T>
  static constexpr FewBlocks few_blocks(int radix, bool grouped) {
    if (radix <= 5) return FewBlocks::up_to_zero_is_last;
    const bool odd_prime = radix == 7 || radix == 11 || radix == 13;
    return sizeof(T) == 4 && odd_prime && !grouped ? FewBlocks::below_one_is_none
                                                   : FewBlocks::zero_is_last;
  }
};

// SSE4.2, SSSE3 and SSE2, single: the first stages take the columns of 8 in pairs and the odd
// last column of an entry alone, by the stored roots; 16 multiplies by every stored root. The
// pairs of SSE4.2 and SSE2 take sqrt(1/2) times the differences into them before the turns.
[[maybe_unused]] constexpr Networks single_first(EightPoint pairs) {
  return {pairs, SixteenPoint::full_twiddles, EightPoint::full_twiddles};
}

template <>
struct StageOrders<Variant::v4> : SseOrders {
  template <class T>
  static constexpr Networks networks(Frame frame) {
    if (sizeof(T) == 4 && frame == Frame::first) {
      return single_first(EightPoint::halves_into_differences);
    }
    return FreeOrders::networks<T>(frame);
  }
};

// SSSE3: the single pairs of 8 form the odd half's twiddled outputs whole before they meet the
// even half; the single split first stages multiply by every stored root.
template <>
struct StageOrders<Variant::v5> : SseOrders {
  template <class T>
  static constexpr Networks networks(Frame frame) {
    if (sizeof(T) == 4 && frame == Frame::first) return single_first(EightPoint::twiddled_odd_half);
    if (sizeof(T) == 4 && frame == Frame::split_first) {
      return {EightPoint::full_twiddles, SixteenPoint::full_twiddles};
    }
    return FreeOrders::networks<T>(frame);
  }
};

// SSE2: the single stages as SSSE3's but for the pairs of 8, which SSE4.2's form; the double first
// stages of 16, interleaved and split, take real coefficients.
template <>
struct StageOrders<Variant::v6> : SseOrders {
  template <class T>
  static constexpr Networks networks(Frame frame) {
    if (sizeof(T) == 8) {
      return frame == Frame::first || frame == Frame::split_first
                 ? Networks{EightPoint::by_halves, SixteenPoint::real_coefficients}
                 : FreeOrders::networks<T>(frame);
    }
    if (frame == Frame::first) return single_first(EightPoint::halves_into_differences);
    return StageOrders<Variant::v5>::networks<T>(frame);
  }
};

using Orders = StageOrders<this_variant>;

template <class T, Frame F, int Direction, int Radix, bool Interleaved, bool Lone = false>
using RecipeOf =
    butterflies::Recipe<typename Orders::template Primes<T, F, Direction, Radix, Interleaved>,
                        Lone ? Orders::template networks<T>(F).lone_eight
                             : Orders::template networks<T>(F).eight,
                        Orders::template networks<T>(F).sixteen>;

// `Interleaved`: the values of the stage's output lie in the interleaved layout.
template <class T, Frame F, int Direction, int Radix, bool Interleaved, class V, bool Lone = false>
ZOR_INLINE Rows<V, Radix> transform(const Rows<V, Radix>& x) {
  return butterflies::small_radix<RecipeOf<T, F, Direction, Radix, Interleaved, Lone>,
                                  sign_of<Direction>, Radix>(x);
}

// Whether a column group of form F takes the rows of an odd radix in the pairs that its network
// folds, t and r - t together, rather than in order: a double quad, whose network would otherwise
// hold every twiddled row until the last arrives.
template <class F, int Radix>
constexpr bool rows_in_pairs =
    Radix % 2 == 1 && F::width == 4 && sizeof(typename F::W::Scalar) == 8;

// The outputs of one column group of a twiddled block from its inputs, row(t) giving row t:
// twiddled by roots(t) from row 1 on unless `plain`, and transformed. The rows are taken in order,
// or t and r - t in turn where rows_in_pairs says so.
template <Frame K, int Direction, int Radix, class F, class Row, class Roots>
ZOR_INLINE Rows<typename F::Value, Radix> twiddled_outputs(Row row, Roots roots, bool plain) {
  using T = typename F::W::Scalar;
  Rows<typename F::Value, Radix> x;
  ZOR_UNROLL
  for (int at = 1; at < Radix; ++at) {
    const int t = !rows_in_pairs<F, Radix> ? at : at % 2 == 1 ? (at + 1) / 2 : Radix - at / 2;
    x[t] = row(t);
    if (!plain) {
      x[t] = twiddled_by<Direction, Orders::template twiddles<T>(K, Radix)>(x[t], roots(t));
    }
  }
  // Row 0, which is not twiddled, comes last: loaded first, it would wait in a register, or in
  // the frame, while the others are multiplied.
  x[0] = row(0);
  return transform<T, K, Direction, Radix, (F::width == 1)>(x);
}

// One column group of a twiddled block: the inputs t m + j.
template <Frame K, int Direction, int Radix, class F, class T, class Roots>
ZOR_INLINE Rows<typename F::Value, Radix> column_outputs(const T* in, std::int32_t m,
                                                         std::int32_t j, Roots roots, bool plain) {
  // The groups of a row divide m: row t starts 2 t m scalars on, each from the one before's (see
  // first_columns); the upper row of a pair r - 2t rows after its lower one, the last stepped to.
  const T* const first = in + real_at<T>(j, F::width);
  const T* row = first;
  const std::ptrdiff_t apart = 2 * std::ptrdiff_t{m};
  return twiddled_outputs<K, Direction, Radix, F>(
      [&](int t) ZOR_INLINED {
        if (t == 0) return F::load(first, 0);
        if constexpr (rows_in_pairs<F, Radix>) {
          if (2 * t > Radix) return F::load(row + (2 * t - Radix) * apart, 0);
          row += apart;
        } else {
          row += 2 * std::ptrdiff_t{m};
        }
        simd::keep_in_register(row);
        return F::load(row, 0);
      },
      roots, plain);
}

// Where a block's outputs go: the work layout, interleaved values, or two arrays.
enum class Output { work, interleaved, split };

// The outputs y of a column group: output k `k` rows on from `row` (and `row_im`), a row
// `apart` scalars after the one before, in the work layout of F, as interleaved values or into two
// arrays.
template <int Radix, Output output, class F, class T>
ZOR_INLINE void put_outputs(const Rows<typename F::Value, Radix>& y, T* row, T* row_im,
                            std::ptrdiff_t apart) {
  // Output k at `k` rows on; the rows' addresses step from row 0, or from the row after the last.
  const auto put = [&](int k, T* to, T* to_im) ZOR_INLINED {
    if constexpr (output == Output::work) {
      F::store(to, 0, y[k]);
    } else if constexpr (output == Output::interleaved) {
      F::store_interleaved(to, 0, y[k]);
    } else {
      simd::store(to, y[k].re);
      simd::store(to_im, y[k].im);
    }
  };
  const auto step = [&](T*& to, T*& to_im, std::ptrdiff_t by) ZOR_INLINED {
    to += by;
    simd::keep_in_register(to);
    if constexpr (output == Output::split) {
      to_im += by;
      simd::keep_in_register(to_im);
    }
  };
  T* low = row;
  T* low_im = row_im;
  put(0, low, low_im);
  if constexpr (Radix % 2 == 1) {
    // Outputs k and r - k of an odd radix come from one cosine sum and one sine sum: stored
    // together, neither waits in registers while the outputs between them go out.
    T* high = row + Radix * apart;
    T* high_im = output == Output::split ? row_im + Radix * apart : nullptr;
    ZOR_UNROLL
    for (int k = 1; 2 * k < Radix; ++k) {
      step(low, low_im, apart);
      put(k, low, low_im);
      step(high, high_im, -apart);
      put(Radix - k, high, high_im);
    }
  } else {
    ZOR_UNROLL
    for (int k = 1; k < Radix; ++k) {
      step(low, low_im, apart);
      put(k, low, low_im);
    }
  }
}

// Columns from, from + Lanes, ... below `to` of `blocks` consecutive blocks. The twiddles of a
// column group are the same in every block, and are taken once for the group of every block in
// turn where that saves work: up to radix 4 they stay in registers beside the group's values, and
// roots joined from two groups of the table lie whole in the frame. A single block, and the other
// radices, take the blocks one by one and load each row's roots where they multiply.
template <Frame K, int Direction, int Radix, int Lanes, int Width, Output output,
          Table Tw = Table::planned, class T>
ZOR_INLINE void block_columns(const T* in, T* out, T* out_im, std::int32_t m, std::int32_t blocks,
                              std::int32_t from, std::int32_t to, const T* table) {
  using F = Form<T, Lanes, Width>;
  using Roots = Rows<typename F::Value, Radix>;
  const StageTable<T> stage = table_of<T, Tw>(Radix, m);
  // Output k from row k, m positions on from the row before.
  const std::ptrdiff_t apart = output == Output::split ? m : 2 * std::ptrdiff_t{m};
  const std::ptrdiff_t size = 2 * std::ptrdiff_t{Radix} * m, size_out = Radix * apart;
  const auto columns = [&](std::int32_t b, std::int32_t j, auto roots) ZOR_INLINED {
    const auto y =
        column_outputs<K, Direction, Radix, F>(in + b * size, m, j, roots, untwiddled(stage, j));
    const std::ptrdiff_t at = output == Output::work          ? real_at<T>(j, Width)
                              : output == Output::interleaved ? 2 * std::ptrdiff_t{j}
                                                              : j;
    T* const row = out + b * size_out + at;
    T* const row_im = output == Output::split ? out_im + b * size_out + at : nullptr;
    put_outputs<Radix, output, F>(y, row, row_im, apart);
  };
  if constexpr (Radix <= 4 || Lanes > group<T>) {
    if (blocks > 1) {
      for (std::int32_t j = from; j + Lanes <= to; j += Lanes) {
        Roots roots{};
        if (!untwiddled(stage, j)) {
          ZOR_UNROLL
          for (int t = 1; t < Radix; ++t) roots[t] = roots_of<F, Tw>(table, stage, t, j);
        }
        for (std::int32_t b = 0; b < blocks; ++b) {
          columns(b, j, [&](int t) ZOR_INLINED { return roots[t]; });
        }
      }
      return;
    }
  }
  for (std::int32_t b = 0; b < blocks; ++b) {
    for (std::int32_t j = from; j + Lanes <= to; j += Lanes) {
      columns(b, j, [&](int t) ZOR_INLINED { return roots_of<F, Tw>(table, stage, t, j); });
    }
  }
}

// Two groups of columns per vector where the vectors hold them and the radix leaves the
// registers for them.
template <class T, int Radix>
constexpr int wide_lanes = simd::vector_bytes >= 32 && Radix <= 8 ? 2 * group<T> : group<T>;

// `blocks` consecutive blocks of r m positions: grouped columns two groups or one at a time,
// interleaved ones one by one; quads, whose m is a multiple of 4, a whole quad at a time. `Many`
// gives the last stage over several transforms a copy of its own, so that the stages' one block
// keeps its copy inlined where it is called.
template <Frame K, int Direction, int Radix, Output output, class T, Work L = Work::grouped,
          Table Tw = Table::planned, bool Many = false>
void blocks_of(const T* in, T* out, T* out_im, std::int32_t m, std::int32_t blocks,
               const T* table) {
  constexpr int g = group<T>, wide = wide_lanes<T, Radix>;
  static_assert(Tw == Table::planned || L == Work::quads);
  if (grouped<T>(m)) {
    if constexpr (L == Work::quads) {
      static_assert(wide == width_of<T, L>(0));
      block_columns<K, Direction, Radix, wide, wide, output, Tw>(in, out, out_im, m, blocks, 0, m,
                                                                 table);
    } else {
      const std::int32_t tail = m - m % wide;
      block_columns<K, Direction, Radix, wide, g, output>(in, out, out_im, m, blocks, 0, tail,
                                                          table);
      if constexpr (wide > g) {
        block_columns<K, Direction, Radix, g, g, output>(in, out, out_im, m, blocks, tail, m,
                                                         table);
      }
    }
  } else {
    block_columns<K, Direction, Radix, 1, 1, output>(in, out, out_im, m, blocks, 0, m, table);
  }
}

// The last blocks of `count` transforms, each written as interleaved values: ungrouped columns
// are interleaved in the work layout too.
template <int Direction, int Radix, class T, Work L = Work::grouped, Table Tw = Table::planned>
void last_stage_blocks(const T* in, T* out, std::int32_t m, std::int32_t count, const T* twiddles) {
  if (grouped<T>(m)) {
    blocks_of<Frame::twiddled, Direction, Radix, Output::interleaved, T, L, Tw, true>(
        in, out, nullptr, m, count, twiddles);
  } else {
    blocks_of<Frame::twiddled, Direction, Radix, Output::work, T, L, Tw, true>(in, out, nullptr, m,
                                                                               count, twiddles);
  }
}

template <int Direction, int Radix, class T, Work L = Work::grouped, Table Tw = Table::planned>
void twiddled_stage(const T* in, T* out, std::int32_t m, std::int32_t count, const T* twiddles) {
  const FewBlocks few = Orders::template few_blocks<T>(Radix, grouped<T>(m));
  if (count < 0 && few != FewBlocks::up_to_zero_is_last) return;
  if (count < 1 && few == FewBlocks::below_one_is_none) return;
  // The last block of the transform, written as interleaved values.
  if (count <= 0) {
    if (grouped<T>(m)) {
      blocks_of<Frame::twiddled, Direction, Radix, Output::interleaved, T, L, Tw>(in, out, nullptr,
                                                                                  m, 1, twiddles);
    } else {
      blocks_of<Frame::twiddled, Direction, Radix, Output::work, T, L, Tw>(in, out, nullptr, m, 1,
                                                                           twiddles);
    }
    return;
  }
  blocks_of<Frame::twiddled, Direction, Radix, Output::work, T, L, Tw>(in, out, nullptr, m, count,
                                                                       twiddles);
}

template <int Direction, int Radix, class T>
void split_last_stage(const T* work, T* dst_re, T* dst_im, std::int32_t m, const T* twiddles) {
  blocks_of<Frame::split_last, Direction, Radix, Output::split>(work, dst_re, dst_im, m, 1,
                                                                twiddles);
}

// W lanes of split values, lane l from re[at(l)] and im[at(l)].
template <class W, class T, class At>
ZOR_INLINE Split<W> gather_parts(const T* re, const T* im, At at) {
  T parts[2][W::lanes];
  ZOR_UNROLL
  for (int lane = 0; lane < W::lanes; ++lane) {
    parts[0][lane] = re[at(lane)];
    parts[1][lane] = im[at(lane)];
  }
  return {W::load(parts[0]), W::load(parts[1])};
}

// Lanes first, first + step, ... of `count` complex doubles, 16 bytes each from `at(lane)`.
template <int First, int Step, int Count, class T, class At>
ZOR_INLINE auto complex_doubles(const T* data, At at) {
  if constexpr (Count == 1) {
    return simd::Pack<T, 16>::load(data + at(First));
  } else {
    return simd::join(complex_doubles<First, Step, Count / 2>(data, at),
                      complex_doubles<First + Step * Count / 2, Step, Count / 2>(data, at));
  }
}

// W lanes of interleaved complex values, lane l from scalar at(l): in double a whole value a
// lane, the even lanes' in one vector and the odd lanes' in another, whose real and imaginary
// parts then merge; in single part by part.
template <class W, class T, class At>
ZOR_INLINE Split<W> gather_interleaved(const T* data, At at) {
  if constexpr (sizeof(T) == 8 && W::lanes > 1) {
    const W even = complex_doubles<0, 2, W::lanes / 2>(data, at);
    const W odd = complex_doubles<1, 2, W::lanes / 2>(data, at);
    return {simd::merge_evens(even, odd), simd::merge_odds(even, odd)};
  } else {
    return gather_parts<W>(data, data + 1, at);
  }
}

// Outputs k ... k + 3 of four double columns in quads: lane l's column's real parts in re[l] and
// its imaginary parts in im[l], the rows of the parts of the four outputs transposed.
template <class Y, class W>
ZOR_INLINE void quad_of_columns(const Y& y, int k, W (&re)[4], W (&im)[4]) {
  static_assert(W::lanes == 4);
  ZOR_UNROLL
  for (int i = 0; i < 4; ++i) {
    re[i] = y[k + i].re;
    im[i] = y[k + i].im;
  }
  simd::transpose(re);
  simd::transpose(im);
}

// The outputs y of W::lanes columns, each column's Radix positions from `at` in the form of the
// radix, lane l's `apart` scalars times column(l) further; only the lanes that column.stored()
// names go out. Four doubles a vector in pairs: the two parts of two outputs meet within their
// 16-byte blocks, and each column's four scalars go as one vector, where a lane at a time takes
// four single stores. Eight floats in quads: the parts of each quad of outputs, transposed, give
// every column its eight scalars of the quad in one vector.
template <int Radix, int Width, class W, class T, class Column>
ZOR_INLINE void store_columns(T* at, const Rows<Split<W>, Radix>& y, std::ptrdiff_t apart,
                              Column column) {
  const auto lane_at = [&](int lane) ZOR_INLINED { return apart * column(lane); };
  if constexpr (sizeof(T) == 4 && W::lanes == 8 && Width == 4) {
    ZOR_UNROLL
    for (int k = 0; k < Radix; k += 4) {
      W quad[8] = {y[k].re, y[k + 1].re, y[k + 2].re, y[k + 3].re,
                   y[k].im, y[k + 1].im, y[k + 2].im, y[k + 3].im};
      simd::transpose(quad);
      ZOR_UNROLL
      for (int lane = 0; lane < W::lanes; ++lane) {
        if (column.stored(lane)) simd::store(at + 2 * k + lane_at(lane), quad[lane]);
      }
    }
  } else if constexpr (sizeof(T) == 8 && W::lanes == 4 && Width == 2) {
    ZOR_UNROLL
    for (int k = 0; k < Radix; k += 2) {
      const W re_even = simd::merge_evens(y[k].re, y[k + 1].re);
      const W im_even = simd::merge_evens(y[k].im, y[k + 1].im);
      const W re_odd = simd::merge_odds(y[k].re, y[k + 1].re);
      const W im_odd = simd::merge_odds(y[k].im, y[k + 1].im);
      const simd::Half<W> lanes[4][2] = {{simd::low_half(re_even), simd::low_half(im_even)},
                                         {simd::low_half(re_odd), simd::low_half(im_odd)},
                                         {simd::high_half(re_even), simd::high_half(im_even)},
                                         {simd::high_half(re_odd), simd::high_half(im_odd)}};
      ZOR_UNROLL
      for (int lane = 0; lane < W::lanes; ++lane) {
        if (column.stored(lane)) {
          simd::store(at + 2 * k + lane_at(lane), simd::join(lanes[lane][0], lanes[lane][1]));
        }
      }
    }
  } else if constexpr (sizeof(T) == 8 && W::lanes == 4 && Width == 4) {
    ZOR_UNROLL
    for (int k = 0; k < Radix; k += 4) {
      W re[4], im[4];
      quad_of_columns(y, k, re, im);
      T* const to = at + 2 * k;
      ZOR_UNROLL
      for (int lane = 0; lane < 4; ++lane) {
        if (!column.stored(lane)) continue;
        simd::store(to + lane_at(lane), re[lane]);
        simd::store(to + lane_at(lane) + Width, im[lane]);
      }
    }
  } else {
    ZOR_UNROLL
    for (int k = 0; k < Radix; ++k) {
      const std::ptrdiff_t slot = real_at<T>(k, Width);
      ZOR_UNROLL
      for (int lane = 0; lane < W::lanes; ++lane) {
        if (!column.stored(lane)) continue;
        at[slot + lane_at(lane)] = y[k].re[lane];
        at[slot + Width + lane_at(lane)] = y[k].im[lane];
      }
    }
  }
}

// The real and the imaginary parts of the interleaved values of `first` and `second`: in each
// 16-byte block those of `first`'s block, then those of `second`'s, one shuffle apiece (for
// floats, where the parts in the order of merge_evens would take two).
template <class W>
ZOR_INLINE Split<W> crossed_parts(W first, W second) {
  constexpr int block = 16 / int{sizeof(typename W::Scalar)}, half = block / 2;
  const auto part = [&](auto odd) ZOR_INLINED {
    return simd::permute(first, second, [](int lane) {
      const int at = lane % block;
      return lane / block * block + at % half * 2 + decltype(odd)::value +
             (at < half ? 0 : W::lanes);
    });
  };
  return {part(std::integral_constant<int, 0>{}), part(std::integral_constant<int, 1>{})};
}

// Lane l of a vector of an entry's columns from c takes column c + lanes(l). `Crossed`: adjacent
// interleaved columns of stride 1, whose rows load as two vectors of half a vector's columns
// each; one shuffle of each part within 16-byte blocks parts them (see crossed_parts), and the
// first half of block b takes that block's columns of the first vector, its second half those of
// the second (double: 0, 2, 1, 3; single: 0, 1, 4, 5, 2, 3, 6, 7). `Last`: where fewer than a
// vector's columns are left, the lanes past the last repeat it, and only the first of them is
// stored; crossed lanes past the last take zeros and are not stored.
template <class W, bool Crossed = false, int Last = W::lanes - 1>
struct ColumnLanes {
  static constexpr bool crossed = Crossed;
  static constexpr bool whole = Last == W::lanes - 1;
  // The columns that the vector holds.
  static constexpr int columns = Last + 1;
  static_assert(!crossed || W::bytes == 32);
  static constexpr int column_of(int lane) {
    constexpr int block = 16 / int{sizeof(typename W::Scalar)};
    const int at = lane % block;
    const int half = block / 2;
    return crossed ? lane / block * half + at % half + (at < half ? 0 : W::lanes / 2) : lane;
  }
  static constexpr bool stored(int lane) {
    return crossed ? column_of(lane) <= Last : lane <= Last;
  }
  constexpr std::ptrdiff_t operator()(int lane) const {
    return column_of(lane) < Last ? column_of(lane) : Last;
  }
};

// The lane of a vector of columns that holds column `column`.
template <class Lanes>
constexpr int lane_of(int column) {
  for (int lane = 0;; ++lane) {
    if (Lanes::column_of(lane) == column) return lane;
  }
}

// The inputs of columns c ... c + Lanes::Last of an entry whose inputs start at `at`, a column to
// a lane as `lanes` says: a column's inputs lie stride columns apart.
template <int Radix, class W, class Lanes, class T>
ZOR_INLINE Rows<Split<W>, Radix> first_inputs(const T* re, const T* im, std::ptrdiff_t at,
                                              std::int32_t stride, std::int32_t columns,
                                              Lanes lanes) {
  // Each row's inputs from the row before's, a register apiece (see simd::keep_in_register).
  const std::ptrdiff_t scalars = im ? 1 : 2;
  const std::ptrdiff_t apart = scalars * stride, rows_apart = apart * columns;
  const T* row_re = re + scalars * at;
  const T* row_im = im ? im + at : nullptr;
  const auto lane_at = [&](int lane) ZOR_INLINED { return apart * lanes(lane); };
  Rows<Split<W>, Radix> x;
  ZOR_UNROLL
  for (int t = 0; t < Radix; ++t) {
    if (t > 0) {
      row_re += rows_apart;
      simd::keep_in_register(row_re);
      if (im) {
        row_im += rows_apart;
        simd::keep_in_register(row_im);
      }
    }
    if constexpr (Lanes::crossed) {
      constexpr int half = W::lanes / 2;
      const W pair = simd::load_first<W, 2 * std::min(Lanes::columns, half)>(row_re);
      const W next_pair =
          simd::load_first<W, 2 * std::max(Lanes::columns - half, 0)>(row_re + W::lanes);
      x[t] = crossed_parts(pair, next_pair);
    } else if (!im) {
      x[t] = gather_interleaved<W>(row_re, lane_at);
    } else if (Lanes::whole) {
      x[t] = {simd::load_strided<W>(row_re, stride), simd::load_strided<W>(row_im, stride)};
    } else {
      x[t] = gather_parts<W>(row_re, row_im, lane_at);
    }
  }
  return x;
}

// Whether a first stage in double quads whose columns load whole (see ColumnLanes) runs its network
// on the interleaved pairs of two columns as they load, where the split form parts each row first
// and transposes four rows of each part to the quads: a network of sums, real products and turns
// rounds every part alike in either form, and a pair's outputs reach its two columns' quads in one
// transposition of pairs. Radix 4, and 8 by halves, whose turns (a swap and a sign each) cost less
// than the gathers; AVX's 8 by 1 - i turns seven times.
template <Frame K, int Radix, Work L, class Lanes, class T>
constexpr bool network_on_pairs = [] {
  if constexpr (K != Frame::first || L != Work::quads || sizeof(T) != 8 ||
                simd::vector_bytes != 32 || !Lanes::crossed) {
    return false;
  } else {
    return Radix == 4 ||
           (Radix == 8 && Orders::template networks<T>(K).eight == EightPoint::by_halves);
  }
}();

// The first stage of the columns c ... c + Lanes::Last whose interleaved inputs start at `at`, a
// row stride columns inputs after the one before, in pairs of adjacent columns: output k of column
// j goes to the quads radix positions times places(lane of j) after `work`.
template <int Direction, int Radix, class Lanes, class T, class Places>
ZOR_INLINE void first_pairs(const T* src, std::ptrdiff_t at, std::int32_t stride,
                            std::int32_t columns, T* work, Places places) {
  using W = simd::Pack<T, 32>;
  static_assert(Radix % 4 == 0 && W::lanes == 4);
  const std::ptrdiff_t bytes_apart =
      2 * std::ptrdiff_t{stride} * columns * std::ptrdiff_t{sizeof(T)};
  unrolled<2>([&](auto pair) ZOR_INLINED {
    // The pair's columns 2 pair and 2 pair + 1, of which those past the last load as zeros.
    constexpr int loaded = std::clamp(Lanes::columns - 2 * decltype(pair)::value, 0, 2);
    if constexpr (loaded > 0) {
      // The rows' addresses in two chains, the first half of the rows and the second, so that
      // the last load waits for half as many steps; each step adds a count of bytes.
      const char* low = reinterpret_cast<const char*>(src + 2 * at + 4 * decltype(pair)::value);
      const char* high = low + Radix / 2 * bytes_apart;
      Rows<W, Radix> x;
      ZOR_UNROLL
      for (int t = 0; t < Radix / 2; ++t) {
        if (t > 0) {
          low += bytes_apart;
          high += bytes_apart;
          simd::keep_in_register(low);
          simd::keep_in_register(high);
        }
        x[t] = simd::load_first<W, 2 * loaded>(reinterpret_cast<const T*>(low));
        x[t + Radix / 2] = simd::load_first<W, 2 * loaded>(reinterpret_cast<const T*>(high));
      }
      const Rows<W, Radix> y = transform<T, Frame::first, Direction, Radix, false, W>(x);
      ZOR_UNROLL
      for (int k = 0; k < Radix; k += 4) {
        // Outputs k and k + 1, then k + 2 and k + 3: their real parts of each column together,
        // and their imaginary parts.
        const W re_low = simd::merge_evens(y[k], y[k + 1]);
        const W im_low = simd::merge_odds(y[k], y[k + 1]);
        const W re_high = simd::merge_evens(y[k + 2], y[k + 3]);
        const W im_high = simd::merge_odds(y[k + 2], y[k + 3]);
        unrolled<loaded>([&](auto second) ZOR_INLINED {
          constexpr bool upper = decltype(second)::value == 1;
          constexpr int lane = lane_of<Lanes>(2 * decltype(pair)::value + upper);
          const auto half = [](W value) ZOR_INLINED {
            return upper ? simd::high_half(value) : simd::low_half(value);
          };
          T* const to = work + 2 * std::ptrdiff_t{Radix} * places(lane) + 2 * k;
          simd::store(to, simd::join(half(re_low), half(re_high)));
          simd::store(to + 4, simd::join(half(im_low), half(im_high)));
        });
      }
    }
  });
}

// The same transformed, lane l's outputs, `radix` consecutive positions, from places(l) radix
// positions after `base`.
template <Frame K, int Direction, int Radix, Work L, class W, bool Lone, class Lanes, class T,
          class Places>
ZOR_INLINE void first_columns(const T* re, const T* im, std::ptrdiff_t at, std::int32_t stride,
                              std::int32_t columns, T* work, std::ptrdiff_t base, Lanes lanes,
                              Places places) {
  if constexpr (network_on_pairs<K, Radix, L, Lanes, T>) {
    first_pairs<Direction, Radix, Lanes>(re, at, stride, columns, work + 2 * base, places);
    return;
  }
  constexpr int width = width_of<T, L>(Radix);
  // The width divides the radix, and so every column's first position.
  store_columns<Radix, width>(work + 2 * base,
                              transform<T, K, Direction, Radix, (width == 1), Split<W>, Lone>(
                                  first_inputs<Radix, W>(re, im, at, stride, columns, lanes)),
                              2 * Radix, places);
}

// Column c of the W::lanes entries from `gather` on, one entry a lane: their inputs lie where
// the list says, and their outputs `columns` radix positions apart. `Crossed`: four interleaved
// double entries that follow each other, whose rows load as two vectors (see ColumnLanes).
template <Frame K, int Direction, int Radix, Work L, class W, bool Crossed, class T>
ZOR_INLINE void entry_columns(const T* re, const T* im, const std::uint32_t* gather,
                              std::int32_t stride, std::int32_t columns, std::int32_t c, T* work,
                              std::ptrdiff_t base) {
  using Value = Split<W>;
  constexpr int width = width_of<T, L>(Radix);
  const std::ptrdiff_t apart = std::ptrdiff_t{columns} * Radix;
  // Scalars from each lane's entry, the row's offset stepped from the row before's (see
  // first_columns).
  const std::ptrdiff_t scalars = im ? 1 : 2;
  const std::ptrdiff_t rows_apart = scalars * stride * columns;
  std::ptrdiff_t offset = scalars * stride * c;
  Rows<Value, Radix> x;
  ZOR_UNROLL
  for (int t = 0; t < Radix; ++t) {
    if (t > 0) {
      offset += rows_apart;
      simd::keep_in_register(offset);
    }
    const auto from = [&](int lane) ZOR_INLINED {
      return scalars * static_cast<std::ptrdiff_t>(gather[lane]) + offset;
    };
    if constexpr (Crossed) {
      const W pair = W::load(re + from(0)), next_pair = W::load(re + from(2));
      x[t] = crossed_parts(pair, next_pair);
    } else {
      x[t] = im ? gather_parts<W>(re, im, from) : gather_interleaved<W>(re, from);
    }
  }
  store_columns<Radix, width>(work + 2 * base,
                              transform<T, K, Direction, Radix, (width == 1), Value>(x), 2 * apart,
                              ColumnLanes<W, Crossed>{});
}

// Vectors of four doubles, whose lanes may take their columns crossed.
template <class W>
constexpr bool crossable = sizeof(typename W::Scalar) == 8 && W::lanes == 4 && W::bytes == 32;

// Whether the four entries from `gather` on take interleaved inputs that follow each other.
template <class W, class T>
bool adjacent_entries(const T* im, const std::uint32_t* gather) {
  return crossable<W> && !im && gather[1] == gather[0] + 1 && gather[2] == gather[0] + 2 &&
         gather[3] == gather[0] + 3;
}

// How a walk over a run of columns takes those that its whole vectors leave.
struct Rest {
  bool taken;               // false: whole vectors only
  std::int32_t padded_end;  // one more vector takes exactly the columns up to here
  std::int32_t paired;      // lanes one by one up to here, and a last column alone
};

// The columns 0 ... columns - 1 of a run, `step(c, V{}, Constant<Last>{}, bool_constant<Lone>{})`
// taking c ... c + Last in a vector V: whole vectors of W; then, where the rest is taken, those
// left in one more vector where they reach rest.padded_end and fill half a vector or more (see
// ColumnLanes for its lanes past the last), one by one below rest.paired, and the column there,
// if any, alone (Lone).
template <class W, class Step>
ZOR_INLINE void walk_columns(std::int32_t columns, Rest rest, Step step) {
  using Lane = simd::Lane<typename W::Scalar>;
  std::int32_t c = 0;
  const auto take = [&](auto vector, auto last, auto lone) ZOR_INLINED {
    step(c, vector, last, lone);
    c += decltype(last)::value + 1;
  };
  while (c + W::lanes <= columns) take(W{}, Constant<W::lanes - 1>{}, std::false_type{});
  if (!rest.taken) return;
  // The lanes' columns are constants, one form for each number of them.
  unrolled<W::lanes>([&](auto lanes) ZOR_INLINED {
    constexpr int n = decltype(lanes)::value;
    if constexpr (n >= std::max(W::lanes / 2, 2)) {
      if (rest.padded_end - c == n) take(W{}, Constant<n - 1>{}, std::false_type{});
    }
  });
  while (c < rest.paired) take(Lane{}, Constant<0>{}, std::false_type{});
  if (c < columns) take(Lane{}, Constant<0>{}, std::true_type{});
}

// The first pass: for entry e and column c, the DFT of src[gather[e] + stride (c + columns t)]
// into positions (e columns + c) radix + k, in the form of the radix, several columns at a time.
// `im` is null for interleaved sources. The columns that a vector of one entry leaves go a lane to
// an entry, W::lanes entries at a time, where the odd last column runs the network of the others;
// else each entry walks them itself, the odd last column alone in the network that the variant
// gives such a column, and in one more vector with the others only where that network is theirs.
// `Adjacent`: the columns of stride 1, where a vector's worth of interleaved columns loads as two
// vectors. GCC would read the inputs of a column past the last.
template <Frame K, int Direction, int Radix, class T, bool Adjacent, Work L>
ZOR_INLINE void entries_of(const T* re, const T* im, std::int32_t stride, T* work,
                           std::int32_t columns, std::int32_t count, const std::uint32_t* gather) {
  using W = simd::Pack<T, Radix <= 8 ? simd::vector_bytes : 16>;
  constexpr Networks networks = Orders::template networks<T>(K);
  const std::int32_t paired = columns - columns % 2;
  const std::int32_t left = columns - columns % W::lanes;
  const bool lone_alike = networks.lone_eight == networks.eight || paired == columns;
  const std::int32_t across = W::lanes > 1 && lone_alike ? count - count % W::lanes : 0;
  // Entries below `across` walk whole vectors only, of which fewer columns than lanes have none.
  for (std::int32_t e = columns < W::lanes ? across : 0; e < count; ++e) {
    const Rest rest{e >= across, lone_alike ? columns : paired, paired};
    walk_columns<W>(
        columns, rest,
        [&]<class V, int Last, bool Lone>(std::int32_t c, V, Constant<Last>,
                                          std::bool_constant<Lone>) ZOR_INLINED {
          const ColumnLanes<V, Adjacent && (V::lanes > 1), Last> lanes;
          first_columns<K, Direction, Radix, L, V, Lone>(
              re, im, static_cast<std::ptrdiff_t>(gather[e]) + std::ptrdiff_t{stride} * c, stride,
              columns, work, (std::ptrdiff_t{e} * columns + c) * Radix, lanes, lanes);
        });
  }
  for (std::int32_t e = 0; e < across; e += W::lanes) {
    const bool adjacent = adjacent_entries<W>(im, gather + e);
    for (std::int32_t c = left; c < columns; ++c) {
      const std::ptrdiff_t base = (std::ptrdiff_t{e} * columns + c) * Radix;
      if constexpr (crossable<W>) {
        if (adjacent) {
          entry_columns<K, Direction, Radix, L, W, true>(re, im, gather + e, stride, columns, c,
                                                         work, base);
          continue;
        }
      }
      entry_columns<K, Direction, Radix, L, W, false>(re, im, gather + e, stride, columns, c, work,
                                                      base);
    }
  }
}

template <Frame K, int Direction, int Radix, class T, bool Adjacent = false, Work L = Work::grouped>
[[gnu::noinline]] ZOR_NOT_VECTORIZED void first_entries(const T* re, const T* im,
                                                        std::int32_t stride, T* work,
                                                        std::int32_t columns, std::int32_t count,
                                                        const std::uint32_t* gather) {
  entries_of<K, Direction, Radix, T, Adjacent, L>(re, im, stride, work, columns, count, gather);
}

// One entry of adjacent columns, which short transforms have: the loops over entries and their
// set-up fold away.
template <int Direction, int Radix, class T, bool Adjacent, Work L>
[[gnu::noinline]] ZOR_NOT_VECTORIZED void one_entry(const T* src, T* work, std::int32_t columns,
                                                    const std::uint32_t* gather) {
  entries_of<Frame::first, Direction, Radix, T, Adjacent, L>(src, nullptr, 1, work, columns, 1,
                                                             gather);
}

// The most columns that a run takes, whose places a table on the stack holds.
constexpr std::int64_t longest_run = 512;

// Where the lanes of a vector of a run's columns go, from the run's table of places.
template <class Lanes>
struct RunPlaces {
  const std::int32_t* places;  // of the vector's first column
  static constexpr bool stored(int lane) { return Lanes::stored(lane); }
  std::ptrdiff_t operator()(int lane) const { return places[Lanes{}(lane)]; }
};

// The places of a run's columns, a vector of entries' at a time: `first_row(d)` gives column 0's
// for the entries from d on, and each column's are the column before's plus 1. What a vector writes
// past a column's last place lies in the next column's first vector, which is written after it (the
// vectors go from the last to the first), or past the run, in the `lanes` slots that the table
// keeps after it.
using RunPlaceRows = simd::Pack<std::int32_t, simd::vector_bytes>;

template <class FirstRow>
ZOR_INLINE void run_places(std::int32_t* places, std::int32_t columns, std::int32_t count,
                           FirstRow first_row) {
  using V = RunPlaceRows;
  const V one = V::broadcast(1);
  for (std::int32_t d = (count - 1) / V::lanes * V::lanes; d >= 0; d -= V::lanes) {
    V row = first_row(d);
    std::int32_t* at = places + d;
    // A store a column: the loop is kept as it is, which short runs take with least set-up.
    for (std::int32_t column = 0; column < columns; ++column, at += count) {
      simd::keep_in_register(at);
      simd::store(at, row);
      row = row + one;
    }
  }
}

// Whether more than one entry from `gather` start, in any order, at the `count` adjacent inputs
// from the least of them and lie `count` inputs apart, each entry's columns between the others':
// their inputs of a row then form one run of count x columns adjacent values, which is taken as one
// where it is not too long. Run column c count + d, d inputs after the least, is column c of the
// entry that starts there, and goes to its place in `places`, which has longest_run + lanes
// slots. The least input, or -1.
[[maybe_unused]] ZOR_INLINE std::int64_t interleaving(std::int32_t stride, std::int32_t columns,
                                                      std::int32_t count,
                                                      const std::uint32_t* gather,
                                                      std::int32_t* places) {
  using V = RunPlaceRows;
  if (count < 2 || stride != count || std::int64_t{count} * columns > longest_run) return -1;
  std::int32_t in_order = 1;
  while (in_order < count && gather[in_order] == gather[0] + static_cast<std::uint32_t>(in_order)) {
    ++in_order;
  }
  if (in_order == count) {
    // As most lists have it: entry d starts d inputs after the first, its column 0 at d columns.
    alignas(V::bytes) static constexpr auto lane_numbers = [] {
      std::array<std::int32_t, V::lanes> lane{};
      for (int l = 0; l < V::lanes; ++l) lane[l] = l;
      return lane;
    }();
    const V firsts = rounded(V::load(lane_numbers.data()) * V::broadcast(columns));
    run_places(places, columns, count,
               [&](std::int32_t d) { return firsts + V::broadcast(d * columns); });
    return gather[0];
  }
  // Column 0's places from the list, each entry's block, in whole vectors.
  const std::uint32_t least = *std::min_element(gather, gather + count);
  std::fill_n(places, (count + V::lanes - 1) / V::lanes * V::lanes, -1);
  for (std::int32_t e = 0; e < count; ++e) {
    const std::uint32_t d = gather[e] - least;
    if (d >= static_cast<std::uint32_t>(count) || places[d] >= 0) return -1;
    places[d] = e * columns;
  }
  run_places(places, columns, count, [&](std::int32_t d) { return V::load(places + d); });
  return least;
}

// The first pass over interleaving entries: the columns of the run from `start` walked as one
// entry's, crossed in whole vectors. The entries' last columns are not their own here, so the
// variant must give them the network of the others.
template <int Direction, int Radix, class T, Work L>
ZOR_NOT_VECTORIZED void first_run(const T* src, T* work, std::int32_t columns, std::int32_t count,
                                  std::ptrdiff_t start, const std::int32_t* places) {
  using W = simd::Pack<T, simd::vector_bytes>;
  const std::int32_t run = count * columns;
  walk_columns<W>(run, {true, run, run},
                  [&]<class V, int Last, bool Lone>(std::int32_t i, V, Constant<Last>,
                                                    std::bool_constant<Lone>) ZOR_INLINED {
                    using Lanes = ColumnLanes<V, (V::lanes > 1), Last>;
                    first_columns<Frame::first, Direction, Radix, L, V, Lone>(
                        src, static_cast<const T*>(nullptr), start + i, 1, run, work, 0, Lanes{},
                        RunPlaces<Lanes>{places + i});
                  });
}

template <int Direction, int Radix, class T, Work L = Work::grouped>
void first_stage(const T* src, std::int32_t stride, T* work, std::int32_t columns,
                 std::int32_t count, const std::uint32_t* gather) {
  constexpr bool adjacent = Radix <= 8 && simd::vector_bytes == 32;
  // Interleaving entries are taken as one run: their rows load whole, and the run's columns fill
  // every lane, where entry by entry a vector would hold only an entry's few columns.
  constexpr Networks networks = Orders::template networks<T>(Frame::first);
  if constexpr (adjacent && networks.lone_eight == networks.eight) {
    std::int32_t places[longest_run + RunPlaceRows::lanes];
    if (const std::int64_t start = interleaving(stride, columns, count, gather, places);
        start >= 0) {
      first_run<Direction, Radix, T, L>(src, work, columns, count, start, places);
      return;
    }
  }
  if (adjacent && stride == 1) {
    if (count == 1) {
      one_entry<Direction, Radix, T, adjacent, L>(src, work, columns, gather);
      return;
    }
    first_entries<Frame::first, Direction, Radix, T, adjacent, L>(src, nullptr, stride, work,
                                                                  columns, count, gather);
  } else {
    first_entries<Frame::first, Direction, Radix, T, false, L>(src, nullptr, stride, work, columns,
                                                               count, gather);
  }
}

// The first pass of `rows` transforms, row r's inputs `apart` values after the row before's and
// its work after the row before's, where each row's entries interleave: every row walks the whole
// vectors of its run, and the run's columns that they leave go a lane to a row, as entries_of
// takes an entry's, so a row's odd last column need not run alone. Each column's transform is a
// row alone's, its odd last column already in the network of the others (see first_stage).
template <int Direction, int Radix, class T, Work L>
ZOR_NOT_VECTORIZED void first_run_rows(const T* src, T* work, std::int32_t columns,
                                       std::int32_t count, std::int32_t rows,
                                       const std::uint32_t* starts, const std::int32_t* places) {
  using W = simd::Pack<T, simd::vector_bytes>;
  const std::int32_t run = count * columns;
  const std::ptrdiff_t length = std::ptrdiff_t{run} * Radix;
  const std::int32_t left = run - run % W::lanes;
  const std::int32_t across = left < run ? rows - rows % W::lanes : 0;
  for (std::int32_t r = 0; r < rows; ++r) {
    T* const row = work + 2 * r * length;
    walk_columns<W>(run, {r >= across, run, run},
                    [&]<class V, int Last, bool Lone>(std::int32_t i, V, Constant<Last>,
                                                      std::bool_constant<Lone>) ZOR_INLINED {
                      using Lanes = ColumnLanes<V, (V::lanes > 1), Last>;
                      first_columns<Frame::first, Direction, Radix, L, V, Lone>(
                          src, static_cast<const T*>(nullptr), starts[r] + i, 1, run, row, 0,
                          Lanes{}, RunPlaces<Lanes>{places + i});
                    });
  }
  for (std::int32_t r = 0; r < across; r += W::lanes) {
    for (std::int32_t c = left; c < run; ++c) {
      entry_columns<Frame::first, Direction, Radix, L, W, false>(
          src, static_cast<const T*>(nullptr), starts + r, 1, run, c, work,
          r * length + std::ptrdiff_t{places[c]} * Radix);
    }
  }
}

// first_stage for `rows` transforms, row r from src + r apart values into the work after row
// r - 1's: the bits of a call a row.
template <int Direction, int Radix, class T, Work L = Work::grouped>
void first_stage_rows(const T* src, std::int32_t stride, T* work, std::int32_t columns,
                      std::int32_t count, const std::uint32_t* gather, std::int32_t rows,
                      std::ptrdiff_t apart) {
  constexpr bool adjacent = Radix <= 8 && simd::vector_bytes == 32;
  constexpr Networks networks = Orders::template networks<T>(Frame::first);
  const std::ptrdiff_t length = std::ptrdiff_t{count} * columns * Radix;
  if constexpr (adjacent && networks.lone_eight == networks.eight) {
    constexpr std::int32_t most_rows = 256;
    std::int32_t places[longest_run + RunPlaceRows::lanes];
    if (const std::int64_t start = interleaving(stride, columns, count, gather, places);
        start >= 0 && rows <= most_rows &&
        start + (rows - 1) * apart <= std::numeric_limits<std::uint32_t>::max()) {
      std::uint32_t starts[most_rows];
      for (std::int32_t r = 0; r < rows; ++r) {
        starts[r] = static_cast<std::uint32_t>(start + r * apart);
      }
      first_run_rows<Direction, Radix, T, L>(src, work, columns, count, rows, starts, places);
      return;
    }
  }
  for (std::int32_t r = 0; r < rows; ++r) {
    first_stage<Direction, Radix, T, L>(src + 2 * r * apart, stride, work + 2 * r * length, columns,
                                        count, gather);
  }
}

// Both stages of a transform of First x Last points in quads, where one vector takes the first
// pass's every column: its outputs k ... k + 3, a quad of each column, are the rows of the last
// stage's columns k ... k + 3, which are twiddled, transformed and stored as interleaved values
// from the registers that the first pass leaves them in. Each output's operations are the two
// stages' own (first_entries, then block_columns over one block), and every input is read before
// the first output is written.
template <int Direction, int First, int Last, class T>
[[gnu::noinline]] ZOR_NOT_VECTORIZED void first_and_last(const T* src, T* dst, const T* twiddles) {
  using W = simd::Pack<T, 32>;
  using F = Form<T, 4, 4>;
  using Lanes = ColumnLanes<W, true, Last - 1>;
  static_assert(First % 4 == 0 && Last <= W::lanes && Lanes::columns == Last);
  const Rows<Split<W>, First> y = transform<T, Frame::first, Direction, First, false, Split<W>>(
      first_inputs<First, W>(src, static_cast<const T*>(nullptr), 0, 1, Last, Lanes{}));
  const StageTable<T> stage = table_of<T>(Last, First);
  ZOR_UNROLL
  for (int k = 0; k < First; k += 4) {
    W re[4], im[4];
    quad_of_columns(y, k, re, im);
    const auto z = twiddled_outputs<Frame::twiddled, Direction, Last, F>(
        [&](int t) ZOR_INLINED {
          const int lane = lane_of<Lanes>(t);
          return Split<W>{re[lane], im[lane]};
        },
        [&](int t) ZOR_INLINED { return roots_of<F>(twiddles, stage, t, k); },
        untwiddled(stage, k));
    put_outputs<Last, Output::interleaved, F>(z, dst + 2 * k, static_cast<T*>(nullptr), 2 * First);
  }
}

template <int Direction, int Radix, class T>
void split_first_stage(const T* src_re, const T* src_im, std::int32_t stride, T* work,
                       std::int32_t columns, std::int32_t count, const std::uint32_t* gather) {
  first_entries<Frame::split_first, Direction, Radix, T>(src_re, src_im, stride, work, columns,
                                                         count, gather);
}

// The generic radices by the DFT matrix D[l][f] = exp(-2 pi i l f / r) of the radix table, which
// follows the roots and two runs of r indices: output f is P + i Q forward and conj(P) + i conj(Q)
// backward, with P and Q the sums over l ascending of Re x_l D[l][f] and Im x_l D[l][f], fused.
template <int Direction, class T, class To>
ZOR_INLINE void matrix_dft(const T* x, std::int32_t radix, const void* radix_table, To to) {
  using W = simd::Lane<T>;
  const T* matrix = reinterpret_cast<const T*>(static_cast<const std::byte*>(radix_table) +
                                               2 * std::ptrdiff_t{radix} * sizeof(T) +
                                               2 * std::ptrdiff_t{radix} * sizeof(std::int32_t));
  for (std::int32_t f = 0; f < radix; ++f) {
    W p_re{}, p_im{}, q_re{}, q_im{};
    for (std::int32_t l = 0; l < radix; ++l) {
      const W d_re = W::broadcast(matrix[2 * (std::ptrdiff_t{l} * radix + f)]);
      const W d_im = W::broadcast(matrix[2 * (std::ptrdiff_t{l} * radix + f) + 1]);
      const W x_re = W::load(x + 2 * l), x_im = W::load(x + 2 * l + 1);
      if (l == 0) {
        p_re = rounded(x_re * d_re), p_im = rounded(x_re * d_im);
        q_re = rounded(x_im * d_re), q_im = rounded(x_im * d_im);
      } else {
        p_re = x_re * d_re + p_re, p_im = x_re * d_im + p_im;
        q_re = x_im * d_re + q_re, q_im = x_im * d_im + q_im;
      }
    }
    if constexpr (Direction == 0) {
      to(f, (p_re - q_im)[0], (p_im + q_re)[0]);
    } else {
      to(f, (p_re + q_im)[0], (q_re - p_im)[0]);
    }
  }
}

// The symmetric pairs of an odd radix: a_k = x_k + x_(r-k) and b_k = x_k - x_(r-k) replace x_k
// and x_(r-k), and X_0 = ((x_0 + a_1) + a_2) ... goes to output 0.
template <class T, class To>
ZOR_INLINE void fold_pairs(T* x, std::int32_t radix, To to) {
  using W = simd::Lane<T>;
  using V = Split<W>;
  const auto value = [&](std::int32_t k) { return V{W::load(x + 2 * k), W::load(x + 2 * k + 1)}; };
  V sum = value(0);
  for (std::int32_t k = 1; k <= (radix - 1) / 2; ++k) {
    const V a = value(k) + value(radix - k), b = value(k) - value(radix - k);
    sum = sum + a;
    x[2 * k] = a.re[0], x[2 * k + 1] = a.im[0];
    x[2 * (radix - k)] = b.re[0], x[2 * (radix - k) + 1] = b.im[0];
  }
  to(0, sum.re[0], sum.im[0]);
}

// Outputs q and r - q from the cosine sum A and the sine sum S: A + i S and A - i S forward, the
// signs of i S exchanged backward.
template <int Direction, class V, class To>
ZOR_INLINE void pair_outputs(std::int32_t q, std::int32_t radix, V cosine, V sine, To to) {
  const V turned = butterflies::quarter_turn<butterflies::backward>(sine);
  const V plus = Direction == 0 ? cosine + turned : cosine - turned;
  const V minus = Direction == 0 ? cosine - turned : cosine + turned;
  to(q, plus.re[0], plus.im[0]);
  to(radix - q, minus.re[0], minus.im[0]);
}

// How symmetric pairs sum A_k = x_0 + c a_1 + ... and B_k = s b_1 + ..., the pairs ascending.
enum class PairSums {
  // A fused onto x_0, B fused onto the rounded product of pair 1.
  fused,
  // The others with every product rounded:
  from_centre,  // A from x_0 and B from +0
  centre_last,  // A and B from +0, then x_0 added to A
  // The odd pairs onto x_0 and +0, the even ones onto +0, the two joined after the last even
  // pair; a last odd pair added to the whole.
  two_chains,
};

// Double sums in one chain, from x_0 on interleaved values and with x_0 last on column pairs;
// single ones in two chains on interleaved values and in one on column quads.
template <class T>
constexpr PairSums pair_sums(bool grouped_columns) {
  if constexpr (sizeof(T) == 8) {
    return grouped_columns ? PairSums::centre_last : PairSums::from_centre;
  } else {
    return grouped_columns ? PairSums::from_centre : PairSums::two_chains;
  }
}

// The same by symmetric pairs with the roots T[r] = (cos, -sin) of the radix table: X_0 = ((x_0 +
// a_1) + a_2) ..., A_q and B_q summed as `sums` says with a_k and b_k weighted by T[qk], then
// X_q = A + i B and X_(r-q) = A - i B forward, the signs of i B exchanged backward. The pair sums
// and differences replace the inputs in x; the radix is odd.
template <int Direction, class T, class To>
ZOR_INLINE void pairs_dft(T* x, std::int32_t radix, const void* radix_table, PairSums sums, To to) {
  using W = simd::Lane<T>;
  using V = Split<W>;
  const T* roots = static_cast<const T*>(radix_table);
  const std::int32_t h = (radix - 1) / 2;
  const auto value = [&](std::int32_t k) { return V{W::load(x + 2 * k), W::load(x + 2 * k + 1)}; };
  const V centre = value(0);
  fold_pairs(x, radix, to);
  const std::int32_t paired = sums == PairSums::two_chains ? h - h % 2 : 0;
  for (std::int32_t q = 1; q <= h; ++q) {
    V cosine[2] = {sums == PairSums::centre_last ? V{} : centre, V{}};
    V sine[2] = {};
    std::int32_t r = 0;
    for (std::int32_t k = 1; k <= h; ++k) {
      r = r + q < radix ? r + q : r + q - radix;
      const W c = W::broadcast(roots[2 * r]), s = W::broadcast(roots[2 * r + 1]);
      if (sums == PairSums::fused) {
        cosine[0] = c * value(k) + cosine[0];
        sine[0] = k == 1 ? rounded(s * value(radix - k)) : s * value(radix - k) + sine[0];
        continue;
      }
      const int chain = k <= paired && k % 2 == 0 ? 1 : 0;
      cosine[chain] = cosine[chain] + rounded(c * value(k));
      sine[chain] = sine[chain] + rounded(s * value(radix - k));
      if (k == paired) {
        cosine[0] = cosine[0] + cosine[1];
        sine[0] = sine[0] + sine[1];
      }
    }
    if (sums == PairSums::centre_last) cosine[0] = cosine[0] + centre;
    pair_outputs<Direction>(q, radix, cosine[0], sine[0], to);
  }
}

// The generic DFT of a stage of kind K, by the method of the variant; `grouped_columns` where the
// stage's columns lie in pairs or quads.
template <Frame K, int Direction, class T, class To>
ZOR_INLINE void generic_dft_of(T* x, std::int32_t radix, const void* radix_table,
                               bool grouped_columns, To to) {
  constexpr Generic method = Orders::template generic<T>(K);
  constexpr bool first = K == Frame::first || K == Frame::split_first;
  if constexpr (method == Generic::by_rounded_pairs) {
    pairs_dft<Direction>(x, radix, radix_table, pair_sums<T>(grouped_columns), to);
  } else if constexpr (method == Generic::by_matrix_and_pairs && first) {
    matrix_dft<Direction>(x, radix, radix_table, to);
  } else {
    pairs_dft<Direction>(x, radix, radix_table, PairSums::fused, to);
  }
}

// x w(t, j) as interleaved values, one lane.
template <int Direction, class T>
void twiddle_into(const T* table, StageTable<T> stage, int t, std::int32_t j, T re, T im, T* to) {
  using F = Form<T, 1, 1>;
  const auto y = twiddled<Direction, F>(typename F::Value{F::W::broadcast(re), F::W::broadcast(im)},
                                        table, stage, t, j);
  to[0] = y.re[0];
  to[1] = y.im[0];
}

// The same with both products rounded, and none where the rounded pairs leave the value alone:
// row 0, and column 0 of the interleaved layouts.
template <int Direction, class T>
void rounded_twiddle_into(const T* table, StageTable<T> stage, int t, std::int32_t j,
                          bool grouped_columns, T re, T im, T* to) {
  if (t == 0 || (j == 0 && !grouped_columns)) {
    to[0] = re;
    to[1] = im;
    return;
  }
  const VrxTwiddleSlot slot = twiddle_slot(stage.layout, stage.rows, stage.first_row, t, j);
  const T cosine = table[slot.re], sine = table[slot.im];
  to[0] = Direction == 0 ? re * cosine - im * sine : re * cosine + im * sine;
  to[1] = Direction == 0 ? im * cosine + re * sine : im * cosine - re * sine;
}

// One block of a generic radix; the scratch holds the radix inputs of a column.
template <Frame K, int Direction, class T>
void generic_block(const T* in, T* out, T* out_im, std::int32_t radix, std::int32_t m,
                   const void* radix_table, const T* twiddles, T* scratch, Output output) {
  const bool grouped_columns = grouped<T>(m);
  const int width = grouped_columns ? group<T> : 1;
  const StageTable<T> stage = table_of<T>(radix, m);
  T* x = scratch;
  for (std::int32_t j = 0; j < m; ++j) {
    for (std::int32_t t = 0; t < radix; ++t) {
      const std::ptrdiff_t re = real_at<T>(std::ptrdiff_t{t} * m + j, width);
      if constexpr (Orders::template generic<T>(K) == Generic::by_rounded_pairs) {
        rounded_twiddle_into<Direction>(twiddles, stage, t, j, grouped_columns, in[re],
                                        in[re + width], x + 2 * t);
      } else if (t == 0 && stage.first_row == 1) {
        x[0] = in[re];
        x[1] = in[re + width];
      } else {
        twiddle_into<Direction>(twiddles, stage, t, j, in[re], in[re + width], x + 2 * t);
      }
    }
    generic_dft_of<K, Direction>(x, radix, radix_table, grouped_columns,
                                 [&](std::int32_t k, T re, T im) {
                                   const std::ptrdiff_t p = std::ptrdiff_t{k} * m + j;
                                   if (output == Output::split) {
                                     out[p] = re;
                                     out_im[p] = im;
                                   } else {
                                     const std::ptrdiff_t at = real_at<T>(p, width);
                                     out[at] = re;
                                     out[at + width] = im;
                                   }
                                 });
  }
}

template <int Direction, class T>
void generic_twiddled(const T* in, T* out, std::int32_t radix, std::int32_t m,
                      const void* radix_table, const T* twiddles, T* scratch) {
  generic_block<Frame::twiddled, Direction, T>(in, out, nullptr, radix, m, radix_table, twiddles,
                                               scratch, Output::work);
}

// The same on interleaved values, the twiddles of column j a run of `radix` values from row 0;
// neither row 0 nor column 0 is multiplied.
template <int Direction, class T>
void generic_interleaved(const T* in, T* out, std::int32_t radix, std::int32_t m,
                         const void* radix_table, const T* twiddles, T* scratch) {
  const StageTable<T> stage{VrxTwiddleLayout::columns, 0, radix, true};
  T* x = scratch;
  for (std::int32_t j = 0; j < m; ++j) {
    x[0] = in[2 * j];
    x[1] = in[2 * j + 1];
    for (std::int32_t t = 1; t < radix; ++t) {
      const T* from = in + 2 * (std::ptrdiff_t{t} * m + j);
      twiddle_into<Direction>(twiddles, stage, t, j, from[0], from[1], x + 2 * t);
    }
    generic_dft_of<Frame::interleaved, Direction>(x, radix, radix_table, false,
                                                  [&](std::int32_t k, T re, T im) {
                                                    T* to = out + 2 * (std::ptrdiff_t{k} * m + j);
                                                    to[0] = re;
                                                    to[1] = im;
                                                  });
  }
}

template <int Direction, class T>
void generic_split_last(const T* work, T* dst_re, T* dst_im, std::int32_t radix, std::int32_t m,
                        const void* radix_table, const T* twiddles, T* scratch) {
  generic_block<Frame::split_last, Direction>(work, dst_re, dst_im, radix, m, radix_table, twiddles,
                                              scratch, Output::split);
}

template <Frame K, int Direction, class T>
void generic_first_entry(const T* re, const T* im, std::int32_t stride, T* work, std::int32_t radix,
                         std::int32_t columns, const void* radix_table, T* scratch) {
  const int width = grouped<T>(radix) ? group<T> : 1;
  T* x = scratch;
  for (std::int32_t c = 0; c < columns; ++c) {
    for (std::int32_t t = 0; t < radix; ++t) {
      const std::ptrdiff_t at = std::ptrdiff_t{stride} * (c + std::ptrdiff_t{columns} * t);
      x[2 * t] = im ? re[at] : re[2 * at];
      x[2 * t + 1] = im ? im[at] : re[2 * at + 1];
    }
    generic_dft_of<K, Direction>(
        x, radix, radix_table, false, [&](std::int32_t k, T out_re, T out_im) {
          const std::ptrdiff_t slot = real_at<T>(std::ptrdiff_t{c} * radix + k, width);
          work[slot] = out_re;
          work[slot + width] = out_im;
        });
  }
}

template <int Direction, class T>
void generic_first(const T* src, std::int32_t stride, T* work, std::int32_t radix,
                   std::int32_t columns, const void* radix_table, T* scratch) {
  generic_first_entry<Frame::first, Direction>(src, static_cast<const T*>(nullptr), stride, work,
                                               radix, columns, radix_table, scratch);
}

template <int Direction, class T>
void generic_split_first(const T* src_re, const T* src_im, std::int32_t stride, T* work,
                         std::int32_t radix, std::int32_t columns, const void* radix_table,
                         T* scratch) {
  generic_first_entry<Frame::split_first, Direction>(src_re, src_im, stride, work, radix, columns,
                                                     radix_table, scratch);
}

template <class T, int Direction, int... Radix>
constexpr void own_radices(VrxStageKernels<T>& kernels, std::integer_sequence<int, Radix...>) {
  ((kernels.first[Direction][Radix + 2] = first_stage<Direction, Radix + 2, T>,
    kernels.first_rows[Direction][Radix + 2] = first_stage_rows<Direction, Radix + 2, T>,
    kernels.split_first[Direction][Radix + 2] = split_first_stage<Direction, Radix + 2, T>,
    kernels.twiddled[Direction][Radix + 2] = twiddled_stage<Direction, Radix + 2, T>,
    kernels.last_blocks[Direction][Radix + 2] = last_stage_blocks<Direction, Radix + 2, T>,
    kernels.split_last[Direction][Radix + 2] = split_last_stage<Direction, Radix + 2, T>),
   ...);
}

// Quads of columns serve double on 32-byte vectors, where they load and store as whole vectors.
template <class T>
constexpr bool has_quads = sizeof(T) == 8 && simd::vector_bytes == 32;

// The twiddled stages take a whole quad a vector, as the last one must: it writes its outputs
// in place of its inputs, and interleaved values cover the quad that they come from. The radices
// that leave room for fewer columns only keep the pairs.
template <class T, int Direction, int Radix>
constexpr void add_quads(VrxStageKernels<T>& kernels) {
  if constexpr (wide_lanes<T, Radix> == 4) {
    kernels.twiddled_in_quads[Direction][Radix] = twiddled_stage<Direction, Radix, T, Work::quads>;
    kernels.last_in_quads[Direction][Radix] =
        twiddled_stage<Direction, Radix, T, Work::quads, Table::quads>;
    kernels.last_blocks_in_quads[Direction][Radix] =
        last_stage_blocks<Direction, Radix, T, Work::quads>;
    kernels.last_blocks_over_quads[Direction][Radix] =
        last_stage_blocks<Direction, Radix, T, Work::quads, Table::quads>;
  }
  if constexpr (Radix % 4 == 0) {
    kernels.first_in_quads[Direction][Radix] = first_stage<Direction, Radix, T, Work::quads>;
    kernels.first_rows_in_quads[Direction][Radix] =
        first_stage_rows<Direction, Radix, T, Work::quads>;
  }
}

template <class T, int Direction, int... Radix>
constexpr void quad_radices(VrxStageKernels<T>& kernels, std::integer_sequence<int, Radix...>) {
  (add_quads<T, Direction, Radix + 2>(kernels), ...);
}

// Both stages at once for the plans of two stages whose first pass of 4 or 8 points takes every
// column in one vector and keeps its outputs in the registers; the lengths that have codelets or
// are powers of two never take such a plan.
template <class T, int Direction, int First, int... Last>
constexpr void add_first_and_last(VrxStageKernels<T>& kernels,
                                  std::integer_sequence<int, Last...>) {
  constexpr auto planned = [](int n) { return n > vrx_codelet_lengths && (n & (n - 1)) != 0; };
  ((planned(First * (Last + 2)) ? void(kernels.first_and_last_in_quads[Direction][First][Last + 2] =
                                           first_and_last<Direction, First, Last + 2, T>)
                                : void()),
   ...);
}

template <class T, int Direction>
constexpr void first_and_last_radices(VrxStageKernels<T>& kernels) {
  using Last = std::make_integer_sequence<int, vrx_one_vector_radices - 2>;
  add_first_and_last<T, Direction, 4>(kernels, Last{});
  add_first_and_last<T, Direction, 8>(kernels, Last{});
}

template <class T>
constexpr VrxStageKernels<T> kernels_of() {
  VrxStageKernels<T> kernels{};
  own_radices<T, 0>(kernels, std::make_integer_sequence<int, vrx_own_radices - 2>{});
  own_radices<T, 1>(kernels, std::make_integer_sequence<int, vrx_own_radices - 2>{});
  if constexpr (has_quads<T>) {
    quad_radices<T, 0>(kernels, std::make_integer_sequence<int, vrx_own_radices - 2>{});
    quad_radices<T, 1>(kernels, std::make_integer_sequence<int, vrx_own_radices - 2>{});
    first_and_last_radices<T, 0>(kernels);
    first_and_last_radices<T, 1>(kernels);
  }
  kernels.generic_first[0] = generic_first<0, T>;
  kernels.generic_first[1] = generic_first<1, T>;
  kernels.generic_split_first[0] = generic_split_first<0, T>;
  kernels.generic_split_first[1] = generic_split_first<1, T>;
  kernels.generic_twiddled[0] = generic_twiddled<0, T>;
  kernels.generic_twiddled[1] = generic_twiddled<1, T>;
  kernels.generic_split_last[0] = generic_split_last<0, T>;
  kernels.generic_split_last[1] = generic_split_last<1, T>;
  kernels.generic_interleaved[0] = generic_interleaved<0, T>;
  kernels.generic_interleaved[1] = generic_interleaved<1, T>;
  if constexpr (this_variant == Variant::v1) kernels.interleaved = &vrx_extended_twiddled<T>;
  if constexpr (this_variant == Variant::v1)
    kernels.interleaved_first = &interleaved_first_stages<T>;
  return kernels;
}

}  // namespace

template <>
constinit const VrxStageKernels<float> stage_kernels_by_precision<float>::value =
    kernels_of<float>();
template <>
constinit const VrxStageKernels<double> stage_kernels_by_precision<double>::value =
    kernels_of<double>();

}  // namespace zor::primitives::ZOR_VARIANT
