/*
 * Splits a transform length into radices, puts them in running order, and sizes or builds the
 * tables that the stages read. The radices come from the preset list or from trial division; both
 * leave them in the records of the spec, with last_stage two below their count. The sizing and
 * building entries share complete_plan, which orders the records, counts bytes and, given a master
 * table of roots, also writes tables through an advancing cursor. Both entries need the records as
 * the radix choice left them, because ordering them a second time can merge radices again.
 */
#include "primitives/planner.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "primitives/memory.h"
#include "primitives/stage_kernels.h"
#include "primitives/tables.h"

namespace zor::primitives {

namespace {

template <class T>
struct Rules {
  static constexpr bool single = sizeof(T) == 4;
  // Grouped columns of the work layout, and the scratch of a generic stage over them.
  static constexpr std::int32_t group = single ? 4 : 2;
};

// Radices that need a radix table: the odd ones from 15 up, composite 15 included, but not 14 or
// 16.
constexpr bool generic(std::int32_t radix) { return radix > 13 && radix % 2 == 1; }

// The lengths that start from their own radices, in record order; some single ones differ.
struct Preset {
  std::int32_t length;
  // Unused places are 0 and end the list. The product has to equal the length, because
  // order_records derives the remaining lengths by dividing by each radix in turn.
  std::int8_t radices[4];
  // A first entry of 0 means that single precision uses `radices` too.
  std::int8_t single[4];
};

// Keep the lengths ascending: the lookup is a binary search.
constexpr Preset presets[] = {
    {18, {6, 3}},
    {24, {3, 8}},
    {28, {4, 7}},
    {30, {5, 6}},
    {36, {6, 6}},
    {40, {5, 8}},
    {42, {7, 6}},
    {48, {6, 8}},
    {50, {10, 5}},
    {56, {7, 8}},
    {60, {10, 6}},
    {63, {7, 9}},
    {66, {6, 11}},
    {70, {10, 7}},
    {75, {15, 5}},
    {80, {5, 16}},
    {84, {14, 6}},
    {88, {11, 8}},
    {90, {10, 9}},
    {96, {6, 16}},
    {98, {7, 14}},
    {100, {4, 5, 5}},
    {105, {15, 7}},
    {108, {9, 12}},
    {110, {10, 11}},
    {112, {7, 16}},
    {120, {15, 8}},
    {126, {14, 9}},
    {140, {10, 14}},
    {144, {12, 12}},
    {160, {10, 16}},
    {162, {6, 3, 9}},
    {168, {14, 12}},
    {174, {6, 29}},
    {176, {11, 16}},
    {180, {15, 12}},
    {192, {12, 16}},
    {208, {13, 16}},
    {210, {15, 14}},
    {216, {3, 9, 8}},
    {224, {14, 16}},
    {240, {15, 16}},
    {250, {10, 5, 5}, {5, 10, 5}},
    {252, {4, 9, 7}},
    {255, {15, 17}},
    {288, {3, 6, 16}, {6, 3, 16}},
    {320, {4, 5, 16}},
    {336, {7, 3, 16}},
    {360, {5, 9, 8}},
    {384, {6, 8, 8}},
    {400, {5, 5, 16}},
    {432, {6, 9, 8}},
    {440, {11, 5, 8}},
    {448, {7, 8, 8}},
    {456, {3, 8, 19}},
    {480, {6, 5, 16}, {6, 10, 8}},
    {500, {5, 5, 4, 5}},
    {504, {7, 9, 8}},
    {640, {8, 5, 16}},
    {656, {16, 41}},
    {720, {15, 3, 16}},
    {864, {6, 9, 16}},
    {960, {15, 8, 8}},
    {1000, {5, 5, 5, 8}},
    {1248, {12, 13, 8}},
    {1280, {16, 5, 16}},
    {1458, {2, 9, 9, 9}},
    {1728, {12, 9, 16}},
    {1920, {8, 15, 16}},
    {1960, {5, 7, 7, 8}},
    {2916, {6, 6, 9, 9}},
    {4116, {7, 7, 12, 7}},
};

}  // namespace

// Turns the variant's flags into rules. `interleaved` is not set here and stays false unless the
// caller changes it.
template <class T>
VrxPlanRules vrx_plan_rules(bool extended, bool radix_matrix, VrxStorage storage, bool odd_real) {
  constexpr bool single = sizeof(T) == 4;
  // An even real length runs as a complex plan of half the length, so it follows the complex
  // rules; an odd one does not.
  const bool complex_plan =
      storage == VrxStorage::complex || (storage == VrxStorage::real && !odd_real);
  const bool narrow = extended && !single;
  return {
      .largest_divisor = single   ? 49
                         : narrow ? 75
                                  : 89,
      .largest_odd_last = single   ? 50
                          : narrow ? 75
                                   : 90,
      .nines = extended && complex_plan,
      .presets = extended && complex_plan,
      .own_order = narrow && storage != VrxStorage::split,
      .radix_matrix = radix_matrix,
      .real_groups = extended && odd_real,
  };
}

// Does not consult rules.presets, so the caller decides whether the lookup applies. The records
// are written only when an entry is found.
template <class T>
bool vrx_dft_preset_factors(VrxDftSpec<T>* spec, std::int32_t n) {
  if (spec->kind == kind_id<T>(VrxStorage::split)) return false;
  const bool real = spec->kind == kind_id<T>(VrxStorage::real);
  if (real && n % 2 == 1) return false;
  const std::int32_t m = real ? n / 2 : n;
  const Preset* entry = std::lower_bound(
      std::begin(presets), std::end(presets), m,
      [](const Preset& preset, std::int32_t length) { return preset.length < length; });
  if (entry == std::end(presets) || entry->length != m) return false;
  const std::int8_t* radices = sizeof(T) == 4 && entry->single[0] ? entry->single : entry->radices;
  int count = 0;
  for (; count < 4 && radices[count]; ++count) spec->plan.stages[count].radix = radices[count];
  // last_stage indexes the last twiddled record, and one more record follows it. Length 250 in
  // single precision has radices 5, 10, 5, so count is 3 and last_stage 1.
  spec->plan.last_stage = count - 2;
  return true;
}

// On failure some radices may already have been overwritten, but last_stage and plan_present keep
// their values.
template <class T>
bool vrx_dft_factor_search(VrxDftSpec<T>* spec, std::int32_t m, const VrxPlanRules& rules) {
  VrxFactorStage* stages = spec->plan.stages;
  int count = 0;
  std::int32_t rest = m;
  auto append = [&](std::int32_t radix) {
    stages[count++].radix = radix;
    // A lone 2 and a first 3 make a 6.
    if (radix == 3 && stages[0].radix == 2 && stages[1].radix != 4) {
      stages[0].radix = 6;
      --count;
    }
  };
  // A 3 that follows a 3 makes a 9 with it.
  auto merges_nine = [&](std::int32_t factor) {
    return rules.nines && factor == 3 && count >= 1 && stages[count - 1].radix == 3;
  };
  while (rest % 4 == 0) {
    rest /= 4;
    stages[count++].radix = 4;
  }
  // One factor 2 is left. Appending a 4 and then turning the first record into the 2 puts the 2 in
  // front without shifting: 32 times an odd number goes from 4, 4 to 2, 4, 4. With no 4 before it,
  // the single record just becomes 2.
  if (rest % 2 == 0) {
    rest /= 2;
    stages[count++].radix = 4;
    stages[0].radix = 2;
  }
  // Below 9 the odd rest is 1, 3, 5 or 7, with nothing to split. Otherwise a divisor is tried
  // again after it succeeds, so repeated factors end up next to each other, and the loop ends with
  // a prime rest no smaller than the factors taken out.
  if (rest >= 9) {
    std::int32_t divisor = 3;
    do {
      if (rest % divisor == 0) {
        rest /= divisor;
        if (merges_nine(divisor)) {
          stages[count - 1].radix = 9;
        } else {
          append(divisor);
        }
      } else if ((divisor += 2) > rules.largest_divisor) {
        return false;
      }
    } while (divisor * divisor <= rest);
  }
  const bool roomy = sizeof(T) == 4 ? m % 4 == 0 : m % 2 == 0;
  // A count of 0 means that m itself is an odd prime, which leaves no twiddled stage. The bound
  // depends on the precision: 106 = 2 * 53 passes in double, where an even m allows 150, but fails
  // in single, where 106 is not a multiple of 4 and 53 exceeds 50.
  if (count == 0 || rest > (roomy ? 150 : rules.largest_odd_last)) return false;
  if (merges_nine(rest)) {
    stages[count - 1].radix = 9;
  } else {
    append(rest);
  }
  // For m above 16 there are at least two records here, so last_stage is not negative; only 6 and
  // 9 would collapse into one.
  spec->plan.last_stage = count - 2;
  spec->plan.plan_present = 1;
  return true;
}

namespace {

// The plan's order and lengths, the same for the planner and the builder.
template <class T>
void order_records(VrxDftSpec<T>* spec, std::int32_t n, const VrxPlanRules& rules) {
  VrxFactorPlan& plan = spec->plan;
  VrxFactorStage* stages = plan.stages;
  // The search's leading 2, 4 or 4, 4 becomes 8 or 16 and the later records move down one. For 48
  // the records 4, 4, 3 become 16, 3, and the swap below makes them 3, 16. Records that are
  // already ordered must not come back here: 28 ordered as 7, 4 would merge into 28.
  if (stages[1].radix == 4 && stages[0].radix != 6) {
    stages[0].radix *= 4;
    for (int i = 1; i <= plan.last_stage; ++i) stages[i].radix = stages[i + 1].radix;
    --plan.last_stage;
  }
  // An even first radix moves to the first pass. The AVX-512 double plans keep a 2 or a 4 as the
  // top stage, and a first pass of 3, 8, 13 or 16 and above where it is.
  const int last = plan.last_stage + 1;
  const std::int32_t first = stages[0].radix, f = stages[last].radix;
  const bool swaps =
      rules.own_order
          ? (first == 6 || first == 8 || first == 16) && f < 16 && f != 3 && f != 8 && f != 13
          : first == 2 || first == 4 || first == 6 || first == 8 || first == 16;
  if (swaps) std::swap(stages[0].radix, stages[last].radix);
  // `product` covers the radices before a record and `remaining` those after it, so product *
  // radix * remaining is n. For 3, 16 the products are 1, 3 and the remaining lengths 16, 1.
  std::int32_t product = 1, remaining = n;
  for (int i = 0; i <= last; ++i) {
    stages[i].product = product;
    product *= stages[i].radix;
    remaining /= stages[i].radix;
    stages[i].remaining = remaining;
  }
}

// The twiddle layout of a stage, by the work layout of its column count.
template <class T>
VrxTwiddleLayout layout_of(std::int32_t m, bool real_plan) {
  // The narrower layouts need whole pairs or quads of columns, so the column count's divisibility
  // decides.
  if constexpr (sizeof(T) == 8) {
    return m % 2 == 0 ? VrxTwiddleLayout::column_pairs : VrxTwiddleLayout::columns;
  } else {
    if (m % 4 == 0) return VrxTwiddleLayout::column_quads;
    if (m % 2 == 0) return VrxTwiddleLayout::pair_values;
    return real_plan ? VrxTwiddleLayout::columns : VrxTwiddleLayout::odd_pairs;
  }
}

// The twiddles of 64 bytes of interleaved columns, and the radices that read them so.
template <class T>
constexpr VrxTwiddleLayout in_groups =
    sizeof(T) == 8 ? VrxTwiddleLayout::column_fours : VrxTwiddleLayout::column_eights;

bool grouped_twiddles(const VrxFactorStage& stage, const VrxPlanRules& rules) {
  return rules.interleaved && stage.radix <= 16;
}

// The AVX-512 real stages of 3 and 5 read their twiddles by 64 bytes of columns too.
bool real_in_groups(const VrxFactorStage& stage, bool real_plan, const VrxPlanRules& rules) {
  return rules.real_groups && real_plan && (stage.radix == 3 || stage.radix == 5);
}

// W(t, j) = master[t j p N / n] for the stored rows.
template <class T>
void write_stage_twiddles(const VrxFactorStage& stage, bool real_plan, const VrxPlanRules& rules,
                          const T* master, std::int64_t step, T* table) {
  const std::int32_t r = stage.radix, m = stage.remaining;
  // Row 0 holds only the root at index 0, so the smaller radices leave it out; above the bound the
  // table keeps it, and `rows` grows by one.
  const int first_row = r > (rules.interleaved ? 16 : 13) ? 0 : 1;
  const int rows = r - first_row;
  VrxTwiddleLayout layout = layout_of<T>(m, real_plan);
  // The order of these overrides matters: the interleaved choice comes last and replaces any made
  // before it.
  if (r > 13 && sizeof(T) == 4 && layout != VrxTwiddleLayout::column_quads) {
    layout = VrxTwiddleLayout::columns;
  }
  if (real_in_groups(stage, real_plan, rules)) layout = in_groups<T>;
  if (rules.interleaved) layout = first_row == 0 ? VrxTwiddleLayout::columns : in_groups<T>;
  // With odd_pairs column 0 is not written; its index into the master table is 0 in every row.
  for (std::int32_t j = layout == VrxTwiddleLayout::odd_pairs ? 1 : 0; j < m; ++j) {
    for (int t = first_row; t < r; ++t) {
      // The index stays below N without a reduction, since t < r, j < m and r * m * product is n.
      // For radix 3 over 16 columns with N = 96 and n = 48, t = 2 and j = 15 give 2 * 15 * 1 * 2 =
      // 60, scalars 120 and 121.
      const std::int64_t at = std::int64_t{t} * j * stage.product * step;
      const VrxTwiddleSlot slot = twiddle_slot(layout, rows, first_row, t, j);
      table[slot.re] = master[2 * at];
      table[slot.im] = master[2 * at + 1];
    }
  }
}

// Sizes the plan's tables and, with a master table, lays them out after `cursor`.
template <class T>
std::int64_t complete_plan(VrxDftSpec<T>* spec, std::int32_t n, const T* master, std::int32_t N,
                           std::byte** cursor, const VrxPlanRules& rules) {
  // The radices must be final before anything is sized, as everything below reads their order and
  // remaining lengths.
  order_records(spec, n, rules);
  VrxFactorPlan& plan = spec->plan;
  VrxFactorStage* stages = plan.stages;
  const int K = plan.last_stage;
  std::int64_t bytes = 0;
  // A block of stages keeps its data and twiddles in cache.
  const std::int32_t block_bound = sizeof(T) == 4 || rules.own_order ? 2000 : 500;
  // last_generic starts at 1, which no generic radix equals, so the first one gets a table.
  std::int32_t block = 1, last_generic = 1, scratch = 0;
  const void* generic_table = nullptr;
  // Counts the bytes in both modes, but writes and moves the cursor only when there is a master
  // table.
  auto radix_table = [&](std::int32_t p) {
    bytes += vrx_size_radix_table<T>(p, rules.radix_matrix);
    if (!master) return static_cast<const void*>(nullptr);
    const void* table = align64(*cursor);
    *cursor = vrx_dft_build_radix_table(p, master, N, *cursor, rules.radix_matrix);
    return table;
  };
  for (int i = 0; i <= K; ++i) {
    VrxFactorStage& stage = stages[i];
    stage.per_block = block;
    if (generic(stage.radix)) {
      // A generic radix equal to the previous generic one shares its table, so the bytes are
      // counted once.
      if (stage.radix != last_generic) generic_table = radix_table(stage.radix);
      last_generic = stage.radix;
      stage.generic_table = generic_table;
      scratch = std::max(scratch, stage.radix);
    }
    // The record after the last twiddled one is not visited by this loop. Its radix equals stage
    // K's remaining length, so its table and scratch are settled here.
    if (i == K && generic(stage.remaining)) {
      stages[K + 1].generic_table =
          stage.remaining != last_generic ? radix_table(stage.remaining) : generic_table;
      scratch = std::max(scratch, stage.remaining);
    }
    // Tables in groups hold whole groups of columns, the padding zero.
    const std::int64_t group =
        grouped_twiddles(stage, rules) || real_in_groups(stage, spec->real_plan != 0, rules)
            ? 32 / sizeof(T)
            : 1;
    const bool padded = group > 1;
    // Rounds the columns up to whole groups: 5 columns in double become 8, and with radix 3 the
    // table takes 2 * 8 * 8 * 3 = 384 bytes.
    const std::int64_t columns = (stage.remaining + group - 1) / group * group;
    const std::int64_t table_bytes = 2 * std::int64_t{sizeof(T)} * columns * stage.radix;
    // Rounding up accounts for the bytes that the next align64 skips: a table of 240 bytes counts
    // as 256.
    bytes += a64(table_bytes);
    if (master) {
      T* table = reinterpret_cast<T*>(align64(*cursor));
      // Only slots of real columns are written afterwards, so the padding has to be cleared first.
      if (padded) std::fill(table, table + table_bytes / sizeof(T), T(0));
      write_stage_twiddles(stage, spec->real_plan != 0, rules, master, N / n, table);
      stage.twiddles = table;
      *cursor = reinterpret_cast<std::byte*>(table) + table_bytes;
    }
    if (!rules.interleaved && stage.radix > 13 && stage.remaining % Rules<T>::group == 0) {
      scratch = std::max(scratch, Rules<T>::group * stage.radix);
    }
    // While the sub-transform at this stage fits the bound, the next stage's block grows by this
    // radix; otherwise a new block starts at 1. For 1000 as 5, 5, 5, 8 with bound 500, per_block
    // is 1, 1, 5: 1000 is too long, 200 fits.
    if (i < K) block = stage.remaining * stage.radix <= block_bound ? block * stage.radix : 1;
  }
  spec->work_bytes =
      static_cast<std::int32_t>(2 * std::int64_t{sizeof(T)} * (std::int64_t{n} + scratch) + 128);

  // The offsets of the first stage's groups: a digit reversal over the radices of the last block.
  const std::int32_t entries = stages[K].per_block;
  bytes += a64(4 * std::int64_t{entries});
  if (master) {
    auto* list = reinterpret_cast<std::uint32_t*>(align64(*cursor));
    *cursor = reinterpret_cast<std::byte*>(list + entries);
    list[0] = 0;
    std::int32_t size = 1;
    // Walks from the innermost radix outwards. The list grows until it has `entries` values; the
    // radices above the block then only scale the offsets. In the example of 1000 it becomes 0 ...
    // 4, then 0, 5, 10, 15, 20.
    for (int i = K - 1; i >= 0; --i) {
      const std::uint32_t r = stages[i].radix;
      if (size < entries) {
        // Expands in place, so d = 0, which overwrites the values being read, must come last. From
        // 0, 1, 2 a radix 2 gives 0, 2, 4, 1, 3, 5.
        for (std::int32_t d = r - 1; d >= 0; --d) {
          for (std::int32_t k = size - 1; k >= 0; --k) list[d * size + k] = list[k] * r + d;
        }
        size *= r;
      } else {
        for (std::int32_t k = 0; k < size; ++k) list[k] *= r;
      }
    }
    plan.gather_index = list;
  }
  return bytes;
}

}  // namespace

// Without a master table no table is written, but the records are still reordered and completed.
template <class T>
std::int64_t vrx_dft_plan_factors(VrxDftSpec<T>* spec, std::int32_t n, const VrxPlanRules& rules) {
  return complete_plan<T>(spec, n, nullptr, n, nullptr, rules);
}

// Leaves the cursor just past the last table, not realigned. N has to be a multiple of n, as N / n
// is the step through the master table.
template <class T>
void vrx_dft_build_plan(VrxDftSpec<T>* spec, std::int32_t n, const T* master, std::int32_t N,
                        std::byte*& cursor, const VrxPlanRules& rules) {
  complete_plan(spec, n, master, N, &cursor, rules);
}

// The templates are defined in this source, so other sources can link only to the instances listed
// here; a new entry point needs a line too.
#define ZOR_PLANNER(T)                                                                           \
  template VrxPlanRules vrx_plan_rules<T>(bool, bool, VrxStorage, bool);                         \
  template bool vrx_dft_preset_factors(VrxDftSpec<T>*, std::int32_t);                            \
  template bool vrx_dft_factor_search(VrxDftSpec<T>*, std::int32_t, const VrxPlanRules&);        \
  template std::int64_t vrx_dft_plan_factors(VrxDftSpec<T>*, std::int32_t, const VrxPlanRules&); \
  template void vrx_dft_build_plan(VrxDftSpec<T>*, std::int32_t, const T*, std::int32_t,         \
                                   std::byte*&, const VrxPlanRules&);
ZOR_PLANNER(float)
ZOR_PLANNER(double)
#undef ZOR_PLANNER

}  // namespace zor::primitives
