#include "primitives/planner.h"

#include <algorithm>
#include <utility>

#include "primitives/memory.h"
#include "primitives/stage_kernels.h"
#include "primitives/tables.h"

namespace zor::primitives {

namespace {

template <class T>
struct Rules {
  static constexpr bool single = sizeof(T) == 4;
  // The search gives up when it would try the divisor after the largest.
  static constexpr std::int32_t largest_divisor = single ? 49 : 89;
  // The last factor may be larger when the factorised length has more room for the first stage.
  static constexpr std::int32_t largest_last(std::int32_t m) {
    return (single ? m % 4 == 0 : m % 2 == 0) ? 150 : single ? 50 : 90;
  }
  // Grouped columns of the work layout, and the scratch of a generic stage over them.
  static constexpr std::int32_t group = single ? 4 : 2;
};

constexpr bool generic(std::int32_t radix) { return radix > 13 && radix % 2 == 1; }

}  // namespace

template <class T>
bool vrx_dft_factor_search(VrxDftSpec<T>* spec, std::int32_t m) {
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
  while (rest % 4 == 0) {
    rest /= 4;
    stages[count++].radix = 4;
  }
  if (rest % 2 == 0) {
    rest /= 2;
    stages[count++].radix = 4;
    stages[0].radix = 2;
  }
  if (rest >= 9) {
    std::int32_t divisor = 3;
    do {
      if (rest % divisor == 0) {
        rest /= divisor;
        append(divisor);
      } else if ((divisor += 2) > Rules<T>::largest_divisor) {
        return false;
      }
    } while (divisor * divisor <= rest);
  }
  if (count == 0 || rest > Rules<T>::largest_last(m)) return false;
  append(rest);
  spec->plan.last_stage = count - 2;
  spec->plan.plan_present = 1;
  return true;
}

namespace {

// The plan's order and lengths, the same for the planner and the builder.
template <class T>
void order_records(VrxDftSpec<T>* spec, std::int32_t n) {
  VrxFactorPlan& plan = spec->plan;
  VrxFactorStage* stages = plan.stages;
  if (stages[1].radix == 4 && stages[0].radix != 6) {
    stages[0].radix *= 4;
    for (int i = 1; i <= plan.last_stage; ++i) stages[i].radix = stages[i + 1].radix;
    --plan.last_stage;
  }
  const int last = plan.last_stage + 1;
  if (const std::int32_t first = stages[0].radix;
      first == 2 || first == 4 || first == 6 || first == 8 || first == 16) {
    std::swap(stages[0].radix, stages[last].radix);
  }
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
  if constexpr (sizeof(T) == 8) {
    return m % 2 == 0 ? VrxTwiddleLayout::column_pairs : VrxTwiddleLayout::columns;
  } else {
    if (m % 4 == 0) return VrxTwiddleLayout::column_quads;
    if (m % 2 == 0) return VrxTwiddleLayout::pair_values;
    return real_plan ? VrxTwiddleLayout::columns : VrxTwiddleLayout::odd_pairs;
  }
}

// W(t, j) = master[t j p N / n] for the stored rows.
template <class T>
void write_stage_twiddles(const VrxFactorStage& stage, bool real_plan, const T* master,
                          std::int64_t step, T* table) {
  const std::int32_t r = stage.radix, m = stage.remaining;
  const int first_row = r > 13 ? 0 : 1;
  const int rows = r - first_row;
  VrxTwiddleLayout layout = layout_of<T>(m, real_plan);
  if (r > 13 && sizeof(T) == 4 && layout != VrxTwiddleLayout::column_quads) {
    layout = VrxTwiddleLayout::columns;
  }
  for (std::int32_t j = layout == VrxTwiddleLayout::odd_pairs ? 1 : 0; j < m; ++j) {
    for (int t = first_row; t < r; ++t) {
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
                           std::byte** cursor, bool radix_matrix) {
  order_records(spec, n);
  VrxFactorPlan& plan = spec->plan;
  VrxFactorStage* stages = plan.stages;
  const int K = plan.last_stage;
  std::int64_t bytes = 0;
  std::int32_t block = 1, last_generic = 1, scratch = 0;
  const void* generic_table = nullptr;
  auto radix_table = [&](std::int32_t p) {
    bytes += vrx_size_radix_table<T>(p, radix_matrix);
    if (!master) return static_cast<const void*>(nullptr);
    const void* table = align64(*cursor);
    *cursor = vrx_dft_build_radix_table(p, master, N, *cursor, radix_matrix);
    return table;
  };
  for (int i = 0; i <= K; ++i) {
    VrxFactorStage& stage = stages[i];
    stage.per_block = block;
    if (generic(stage.radix)) {
      if (stage.radix != last_generic) generic_table = radix_table(stage.radix);
      last_generic = stage.radix;
      stage.generic_table = generic_table;
      scratch = std::max(scratch, stage.radix);
    }
    if (i == K && generic(stage.remaining)) {
      stages[K + 1].generic_table =
          stage.remaining != last_generic ? radix_table(stage.remaining) : generic_table;
      scratch = std::max(scratch, stage.remaining);
    }
    const std::int64_t table_bytes = 2 * std::int64_t{sizeof(T)} * stage.remaining * stage.radix;
    bytes += a64(table_bytes);
    if (master) {
      T* table = reinterpret_cast<T*>(align64(*cursor));
      write_stage_twiddles(stage, spec->real_plan != 0, master, N / n, table);
      stage.twiddles = table;
      *cursor = reinterpret_cast<std::byte*>(table) + table_bytes;
    }
    if (stage.radix > 13 && stage.remaining % Rules<T>::group == 0) {
      scratch = std::max(scratch, Rules<T>::group * stage.radix);
    }
    if (i < K)
      block = stage.remaining * stage.radix <= vrx_block_bound<T> ? block * stage.radix : 1;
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
    for (int i = K - 1; i >= 0; --i) {
      const std::uint32_t r = stages[i].radix;
      if (size < entries) {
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

template <class T>
std::int64_t vrx_dft_plan_factors(VrxDftSpec<T>* spec, std::int32_t n, bool radix_matrix) {
  return complete_plan<T>(spec, n, nullptr, n, nullptr, radix_matrix);
}

template <class T>
void vrx_dft_build_plan(VrxDftSpec<T>* spec, std::int32_t n, const T* master, std::int32_t N,
                        std::byte*& cursor, bool radix_matrix) {
  complete_plan(spec, n, master, N, &cursor, radix_matrix);
}

template bool vrx_dft_factor_search(VrxDftSpec<float>*, std::int32_t);
template bool vrx_dft_factor_search(VrxDftSpec<double>*, std::int32_t);
template std::int64_t vrx_dft_plan_factors(VrxDftSpec<float>*, std::int32_t, bool);
template std::int64_t vrx_dft_plan_factors(VrxDftSpec<double>*, std::int32_t, bool);
template void vrx_dft_build_plan(VrxDftSpec<float>*, std::int32_t, const float*, std::int32_t,
                                 std::byte*&, bool);
template void vrx_dft_build_plan(VrxDftSpec<double>*, std::int32_t, const double*, std::int32_t,
                                 std::byte*&, bool);

}  // namespace zor::primitives
