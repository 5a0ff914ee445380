#include "primitives/factor_driver.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "primitives/call.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/planner.h"
#include "primitives/stages/extended_twiddled.h"
#include "simd/inline.h"

namespace zor::primitives {

namespace {

// Complex values as T pointers: `at` is a position in complex values.
template <class T>
T* at(T* values, std::ptrdiff_t position) {
  return values + 2 * position;
}

// The interleaved or split input of the first stage.
template <class T>
struct Source {
  const T* re;  // the interleaved values, or the real parts
  const T* im;  // null for interleaved values
  Source offset(std::ptrdiff_t position) const {
    return im ? Source{re + position, im + position} : Source{at(re, position), nullptr};
  }
};

// Columns grouped in the work layout: 2 doubles, 4 floats.
template <class T>
constexpr int group = sizeof(T) == 8 ? 2 : 4;

template <class T>
constexpr bool grouped(std::int32_t columns) {
  return columns % group<T> == 0;
}

// Between interleaved values and grouped columns, in place: (re, im) pairs become a group's real
// parts followed by its imaginary parts, or back.
template <class T, bool ToGroups>
void regroup(T* data, std::ptrdiff_t n) {
  constexpr int g = group<T>;
  for (std::ptrdiff_t base = 0; base < n; base += g) {
    T values[2 * g];
    for (int lane = 0; lane < g; ++lane) {
      T& re = ToGroups ? values[lane] : values[2 * lane];
      T& im = ToGroups ? values[g + lane] : values[2 * lane + 1];
      re = data[2 * base + (ToGroups ? 2 * lane : lane)];
      im = data[2 * base + (ToGroups ? 2 * lane + 1 : g + lane)];
    }
    for (int k = 0; k < 2 * g; ++k) data[2 * base + k] = values[k];
  }
}

// The direction and the work form are the driver's constants; split data keep the work layout.
template <class T, VrxDirection Direction, VrxWorkForm Form>
class Driver {
 public:
  // `last_quads`, in quads only: the last stage's twiddles in column quads, or null for the plan's.
  Driver(const VrxStageKernels<T>& kernels, const VrxFactorPlan& plan, T* scratch,
         const T* last_quads = nullptr)
      : kernels_(kernels),
        plan_(plan),
        stages_(plan.stages),
        last_(plan.last_stage),
        scratch_(scratch),
        last_quads_(last_quads) {}

  std::int32_t length() const { return stages_[0].radix * stages_[0].remaining; }

  // Everything before the stage of record 0, into `work`.
  ZOR_INLINE void run_inner(Source<T> src, T* work) {
    if (last_ == 0) {
      first_stage(src, work, 1, plan_.gather_index);
      return;
    }
    if (vrx_plan_recurses(plan_, 0)) {
      cut(kernels_, plan_, scratch_, src, work);
      return;
    }
    stage_loop(src, work, 1);
  }

  // The stage of record 0 from `work` into interleaved values at dst. `Copy` says that the driver
  // has the copy of the last stage's twiddles, so that the call need not test for it.
  template <bool Copy = false>
  ZOR_INLINE void final_stage(T* work, T* dst) {
    const VrxFactorStage& stage = stages_[0];
    if (interleaved_) {
      interleaved_stage(stage, work, dst, 1);
      return;
    }
    enter(0, work, 1);
    if constexpr (quads_) {
      if (Copy || last_quads_) {
        kernels_.last_in_quads[direction_][stage.radix](work, dst, stage.remaining, 0, last_quads_);
      } else {
        own_twiddled(stage.radix)(work, dst, stage.remaining, 0, twiddles(stage));
      }
      return;
    }
    const bool grouped = primitives::grouped<T>(stage.remaining);
    if (auto* own = own_twiddled(stage.radix)) {
      own(work, dst, stage.remaining, grouped ? 0 : 1, twiddles(stage));
      return;
    }
    kernels_.generic_twiddled[direction_](work, dst, stage.radix, stage.remaining,
                                          stage.generic_table, twiddles(stage), scratch_);
    if (grouped) regroup<T, false>(dst, length());
  }

  // Whether several transforms can run each twiddled stage once over the blocks of all of them:
  // where the plan's stages run at once.
  bool takes_rows() const { return last_ == 0 || !vrx_plan_recurses(plan_, 0); }

  // `rows` transforms as one: row r from src + r step scalars, its work at work + r n and its
  // output at dst + r n. Each row's first stage runs on its own, which keeps the first pass's
  // runs of interleaving entries whole; then every twiddled stage takes the blocks of every row in
  // one call, so that a column group's roots are taken once for all of them. Each transform runs
  // the same stages on its own blocks, so the bits are each transform's alone.
  void run_rows(const T* src, std::ptrdiff_t step, std::int32_t rows, T* work, T* dst) {
    if (auto* const own = step % 2 == 0 ? first_rows() : nullptr) {
      const VrxFactorStage& stage = stages_[last_];
      own(src, stage.product, work, stage.radix, stage.per_block, plan_.gather_index, rows,
          step / 2);
    } else {
      for (std::int32_t r = 0; r < rows; ++r) {
        first_stage({src + r * step, nullptr}, at(work, std::ptrdiff_t{r} * length()),
                    stages_[last_].per_block, plan_.gather_index);
      }
    }
    for (int i = last_; i >= 1; --i) twiddled(i, work, rows * stages_[i].per_block);
    final_rows(work, dst, rows);
  }

  void final_split(T* work, T* dst_re, T* dst_im) {
    const VrxFactorStage& stage = stages_[0];
    enter(0, work, 1);
    auto* const own =
        stage.radix < vrx_own_radices ? kernels_.split_last[direction_][stage.radix] : nullptr;
    if (own) {
      own(work, dst_re, dst_im, stage.remaining, twiddles(stage));
    } else {
      kernels_.generic_split_last[direction_](work, dst_re, dst_im, stage.radix, stage.remaining,
                                              stage.generic_table, twiddles(stage), scratch_);
    }
  }

 private:
  using Twiddled = typename VrxStageKernels<T>::Twiddled;

  static const T* twiddles(const VrxFactorStage& stage) {
    return static_cast<const T*>(stage.twiddles);
  }

  // The stage of record 0 over the blocks of `rows` transforms, from `work` into interleaved values
  // at dst, each transform's after the one before.
  void final_rows(T* work, T* dst, std::int32_t rows) {
    const VrxFactorStage& stage = stages_[0];
    if (interleaved_) {
      interleaved_stage(stage, work, dst, rows);
      return;
    }
    Twiddled* blocks = nullptr;
    if (stage.radix < vrx_own_radices) {
      blocks =
          (quads_ ? (last_quads_ ? kernels_.last_blocks_over_quads : kernels_.last_blocks_in_quads)
                  : kernels_.last_blocks)[direction_][stage.radix];
    }
    if (!blocks) {
      // The generic radices, one transform at a time.
      for (std::int32_t r = 0; r < rows; ++r) {
        final_stage(at(work, std::ptrdiff_t{r} * length()), at(dst, std::ptrdiff_t{r} * length()));
      }
      return;
    }
    enter(0, work, rows);
    blocks(work, dst, stage.remaining, rows, quads_ && last_quads_ ? last_quads_ : twiddles(stage));
  }

  // In quads, the route was chosen because the kernels have every stage of the plan: never null.
  Twiddled* own_twiddled(std::int32_t radix) const {
    if constexpr (quads_) return kernels_.twiddled_in_quads[direction_][radix];
    if (radix >= vrx_own_radices) return nullptr;
    return (quads_ ? kernels_.twiddled_in_quads : kernels_.twiddled)[direction_][radix];
  }

  // A stage of interleaved values over `count` blocks, from `in` into `out`.
  void interleaved_stage(const VrxFactorStage& stage, const T* in, T* out, std::int32_t count) {
    const std::uint32_t m = stage.remaining;
    if (stage.radix < vrx_extended_radices) {
      kernels_.interleaved->stages[direction_][stage.radix](in, out, m, count, twiddles(stage));
      return;
    }
    const std::ptrdiff_t size = std::ptrdiff_t{stage.radix} * m;
    for (std::int32_t b = 0; b < count; ++b) {
      kernels_.generic_interleaved[direction_](at(in, b * size), at(out, b * size), stage.radix,
                                               stage.remaining, stage.generic_table,
                                               twiddles(stage), scratch_);
    }
  }

  // The untwiddled transforms of the last radix, for `entries` groups of `list`.
  ZOR_INLINE void first_stage(Source<T> src, T* work, std::int32_t entries,
                              const std::uint32_t* list) {
    const VrxFactorStage& stage = stages_[last_];
    const std::int32_t radix = stage.remaining, columns = stage.radix;
    // The AVX-512 first stages write interleaved values, the others the work layout of their
    // radix; the twiddled stages read the one or the other.
    const bool wrote_interleaved = interleaved_first(src, work, entries, list);
    if (!wrote_interleaved) first_in_layout(src, work, entries, list);
    if (grouped<T>(radix) && wrote_interleaved != interleaved_) {
      const std::ptrdiff_t size = std::ptrdiff_t{entries} * columns * radix;
      if (interleaved_) {
        regroup<T, false>(work, size);
      } else {
        regroup<T, true>(work, size);
      }
    }
  }

  // The variant's first stage over several rows where first_stage would run its own first stage
  // of the radix on interleaved values and leave the work in its layout, or null.
  typename VrxStageKernels<T>::FirstRows* first_rows() const {
    const std::int32_t radix = stages_[last_].remaining;
    if constexpr (quads_) return kernels_.first_rows_in_quads[direction_][radix];
    if (interleaved_ || radix >= vrx_own_radices || !kernels_.first[direction_][radix]) {
      return nullptr;
    }
    if (const VrxInterleavedFirst<T>* other = kernels_.interleaved_first;
        other && other->first[direction_][radix]) {
      return nullptr;
    }
    return kernels_.first_rows[direction_][radix];
  }

  // Whether the variant has an interleaved first stage of the radix, and ran it.
  ZOR_INLINE bool interleaved_first(Source<T> src, T* work, std::int32_t entries,
                                    const std::uint32_t* list) {
    // Work in quads is for 32-byte vectors, which have no interleaved first stages.
    if constexpr (quads_) return false;
    const VrxFactorStage& stage = stages_[last_];
    const std::int32_t radix = stage.remaining;
    const VrxInterleavedFirst<T>* interleaved = kernels_.interleaved_first;
    if (!interleaved || src.im || radix >= vrx_own_radices) return false;
    auto* const own = interleaved->first[direction_][radix];
    if (!own) return false;
    own(src.re, stage.product, work, stage.radix, entries, list);
    return true;
  }

  ZOR_INLINE void first_in_layout(Source<T> src, T* work, std::int32_t entries,
                                  const std::uint32_t* list) {
    const VrxFactorStage& stage = stages_[last_];
    const VrxFactorStage& first = stages_[last_ + 1];
    const std::int32_t radix = stage.remaining, columns = stage.radix, stride = stage.product;
    // Split data keep the work layout, and the kernels have the plan's first stage in quads.
    if constexpr (quads_) {
      kernels_.first_in_quads[direction_][radix](src.re, stride, work, columns, entries, list);
      return;
    }
    if (radix < vrx_own_radices) {
      if (src.im) {
        if (auto* own = kernels_.split_first[direction_][radix]) {
          own(src.re, src.im, stride, work, columns, entries, list);
          return;
        }
      } else if (auto* own =
                     (quads_ ? kernels_.first_in_quads : kernels_.first)[direction_][radix]) {
        own(src.re, stride, work, columns, entries, list);
        return;
      }
    }
    for (std::int32_t e = 0; e < entries; ++e) {
      const Source<T> group = src.offset(list[e]);
      T* out = at(work, std::ptrdiff_t{e} * columns * radix);
      if (src.im) {
        kernels_.generic_split_first[direction_](group.re, group.im, stride, out, radix, columns,
                                                 first.generic_table, scratch_);
      } else {
        kernels_.generic_first[direction_](group.re, stride, out, radix, columns,
                                           first.generic_table, scratch_);
      }
    }
  }

  // Each stage leaves its blocks in the work layout of its own column count. Where the plan puts
  // an even radix above odd column counts, the next stage's count is grouped and this one's is
  // not: its blocks are regrouped before it runs.
  void enter(int i, T* work, std::int32_t count) {
    // In quads every column count is a multiple of 4.
    if constexpr (quads_) return;
    if (i < last_ && grouped<T>(stages_[i].remaining) && !grouped<T>(stages_[i + 1].remaining)) {
      regroup<T, true>(work, std::ptrdiff_t{count} * stages_[i].radix * stages_[i].remaining);
    }
  }

  // The stage of record i over `count` consecutive blocks, in place.
  ZOR_INLINE void twiddled(int i, T* work, std::int32_t count) {
    const VrxFactorStage& stage = stages_[i];
    if (interleaved_) {
      interleaved_stage(stage, work, work, count);
      return;
    }
    enter(i, work, count);
    auto* const own = own_twiddled(stage.radix);
    if (quads_ || own) {
      own(work, work, stage.remaining, count, twiddles(stage));
      return;
    }
    const std::ptrdiff_t size = std::ptrdiff_t{stage.radix} * stage.remaining;
    for (std::int32_t b = 0; b < count; ++b) {
      kernels_.generic_twiddled[direction_](at(work, b * size), at(work, b * size), stage.radix,
                                            stage.remaining, stage.generic_table, twiddles(stage),
                                            scratch_);
    }
  }

  // Records K down to `lowest`, all of them over one block; `lowest` is never above K. Record K,
  // whose fields the first stage has just read, runs apart from the loop over the others.
  ZOR_INLINE void stage_loop(Source<T> src, T* work, int lowest) {
    first_stage(src, work, stages_[last_].per_block, plan_.gather_index);
    twiddled(last_, work, stages_[last_].per_block);
    for (int i = last_ - 1; i >= lowest; --i) twiddled(i, work, stages_[i].per_block);
  }

  // The sub-transform of record `level`, depth first while it exceeds the bound.
  void block(Source<T> src, T* work, int level) {
    if (level == last_) {
      first_stage(src, work, 1, plan_.gather_index);
      twiddled(level, work, 1);
    } else if (vrx_plan_recurses(plan_, level)) {
      parts(src, work, level);
      twiddled(level, work, 1);
    } else {
      stage_loop(src, work, level);
    }
  }

  // The parts of record 0's cut, on a driver of their own: the stages that run below the bound
  // then keep this driver in registers, where one whose address the recursion takes lives on the
  // stack.
  [[gnu::noinline]] static void cut(const VrxStageKernels<T>& kernels, const VrxFactorPlan& plan,
                                    T* scratch, Source<T> src, T* work) {
    Driver(kernels, plan, scratch).parts(src, work, 0);
  }

  // The r parts of the block that record `level` cuts, part i from src + i p into its m slots,
  // depth first. Where no part is cut again, each runs the first stage over the plan's list and
  // then its twiddled records: their first stages read the inputs of every part through one list
  // instead, part i's entries at i p plus the plan's, since the parts take neighbouring inputs
  // and would each read a fraction of the same lines. Every first-stage transform is the same, so
  // the bits are too, and the twiddled records still run part by part within the bound.
  void parts(Source<T> src, T* work, int level) {
    const VrxFactorStage& stage = stages_[level];
    const int next = level + 1;
    if ((next == last_ || !vrx_plan_recurses(plan_, next)) && shared_first(src, work, level)) {
      for (std::int32_t i = 0; i < stage.radix; ++i) {
        T* part = at(work, i * stage.remaining);
        for (int r = last_; r >= next; --r) twiddled(r, part, stages_[r].per_block);
      }
      return;
    }
    for (std::int32_t i = 0; i < stage.radix; ++i) {
      block(src.offset(i * std::ptrdiff_t{stage.product}), at(work, i * stage.remaining), next);
    }
  }

  // The first stages of every part of record `level`'s cut in one call, unless their list is
  // too long for the stack. Out of line, so that the list takes the stack only while it runs and
  // not at every level of the recursion.
  [[gnu::noinline]] bool shared_first(Source<T> src, T* work, int level) {
    constexpr std::int32_t most = 2048;
    const VrxFactorStage& stage = stages_[level];
    const std::int32_t entries = stages_[last_].per_block;
    if (std::int64_t{stage.radix} * entries > most) return false;
    // The first part takes the plan's entries, and each later part those of the part before,
    // `product` inputs on: one run over the list, where a loop over the parts restarts at each.
    std::uint32_t list[most];
    std::copy_n(plan_.gather_index, entries, list);
    const auto product = static_cast<std::uint32_t>(stage.product);
    for (std::int32_t k = entries; k < stage.radix * entries; ++k) {
      list[k] = list[k - entries] + product;
    }
    first_stage(src, work, stage.radix * entries, list);
    return true;
  }

  static constexpr int direction_ = static_cast<int>(Direction);
  static constexpr bool interleaved_ = Form == VrxWorkForm::interleaved;
  static constexpr bool quads_ = Form == VrxWorkForm::quads;

  const VrxStageKernels<T>& kernels_;
  const VrxFactorPlan& plan_;
  const VrxFactorStage* stages_;
  const int last_;
  T* scratch_;
  const T* last_quads_;
};

// The scratch of the generic stages follows the work area of n values.
template <class T>
T* scratch_after(std::byte* buffer, std::int32_t n) {
  return reinterpret_cast<T*>(align64(buffer + 2 * sizeof(T) * std::size_t(n)));
}

}  // namespace

namespace {

// Out of place the destination is the work area; in place the buffer is. Only the generic
// kernels take scratch, and the work in quads never reaches them. `Copy`: see final_stage.
template <class T, VrxDirection direction, VrxWorkForm form, bool Copy = false>
ZOR_INLINE void interleaved_c2c(const VrxStageKernels<T>& kernels, const VrxDftSpec<T>& spec,
                                const T* src, T* dst, std::byte* buffer,
                                const T* last_quads = nullptr) {
  const VrxFactorStage& record = spec.plan.stages[0];
  const std::int32_t n = record.radix * record.remaining;
  const bool in_place = src == dst;
  T* work = in_place ? reinterpret_cast<T*>(buffer) : dst;
  T* scratch = form == VrxWorkForm::quads ? nullptr
               : in_place                 ? scratch_after<T>(buffer, n)
                                          : reinterpret_cast<T*>(buffer);
  Driver<T, direction, form> driver(kernels, spec.plan, scratch, last_quads);
  driver.run_inner({src, nullptr}, work);
  driver.template final_stage<Copy>(work, dst);
}

// Both stages of the plan at once, by the call of vrx_factor_first_and_last_call.
template <class T>
void first_and_last(const VrxKernelCall<T>& call, const T* src, T* dst) {
  call.kernel(at(src, call.first), dst, call.table);
}

// The plans whose stages run at once take their kernel here; the compute entries give them a
// route of their own (vrx_first_and_last_route), and vrx_factor_route never sees them.
template <class T, VrxDirection direction>
void interleaved_in_form(const VrxStageKernels<T>& kernels, const VrxDftSpec<T>& spec, const T* src,
                         T* dst, std::byte* buffer) {
  vrx_in_work_form(vrx_factor_work_form(kernels, direction, spec.plan), [&]<VrxWorkForm form>() {
    if constexpr (form == VrxWorkForm::quads) {
      if (const auto call = vrx_factor_first_and_last_call(kernels, direction, spec.plan);
          call.kernel) {
        first_and_last(call, src, dst);
        return;
      }
    }
    interleaved_c2c<T, direction, form>(kernels, spec, src, dst, buffer);
  });
}

template <class T, VrxDirection direction>
void split_c2c(const VrxStageKernels<T>& kernels, const VrxDftSpec<T>& spec, const T* src_re,
               const T* src_im, T* dst_re, T* dst_im, std::byte* buffer) {
  const VrxFactorStage& record = spec.plan.stages[0];
  const std::int32_t n = record.radix * record.remaining;
  T* work = reinterpret_cast<T*>(buffer);
  Driver<T, direction, VrxWorkForm::layout> driver(kernels, spec.plan, scratch_after<T>(buffer, n));
  driver.run_inner({src_re, src_im}, work);
  driver.final_split(work, dst_re, dst_im);
}

}  // namespace

template <class T>
void vrx_dft_factor_c2c(const VrxStageKernels<T>& kernels, VrxDirection direction,
                        const VrxDftSpec<T>& spec, const T* src, T* dst, std::byte* buffer) {
  if (direction == VrxDirection::forward) {
    interleaved_in_form<T, VrxDirection::forward>(kernels, spec, src, dst, buffer);
  } else {
    interleaved_in_form<T, VrxDirection::backward>(kernels, spec, src, dst, buffer);
  }
}

namespace {

// The transform and the record's scale on a work buffer that is there where the record needs one.
template <class T, VrxDirection direction, VrxWorkForm form, bool Copy>
ZOR_INLINE void factor_transform(const T* src, T* dst, const VrxDftSpec<T>* spec, std::byte* work,
                                 const T* last_quads) {
  interleaved_c2c<T, direction, form, Copy>(*vrx_kernels<T>->stages, *spec, src, dst, work,
                                            last_quads);
  scale(*spec, direction, dst, 2 * spec->length);
}

// A call without a buffer of the caller's, out of line, so that the calls with one keep nothing
// for the free.
template <class T, VrxDirection direction, VrxWorkForm form, bool Copy>
[[gnu::noinline]] VrxStatus factor_route_on_own(const T* src, T* dst, const VrxDftSpec<T>* spec,
                                                const T* last_quads) {
  const CallBuffer<T> work(*spec, nullptr);
  if (work.failed()) return VrxStatus::no_memory;
  factor_transform<T, direction, form, Copy>(src, dst, spec, work.bytes(), last_quads);
  return VrxStatus::ok;
}

template <class T, VrxDirection direction, VrxWorkForm form, bool Copy>
ZOR_INLINE VrxStatus factor_route(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer,
                                  const T* last_quads) {
  // A record that needs no work never reads the buffer, so the caller's serves from its first
  // 64-byte boundary whether it needs one or not.
  if (!buffer && spec->work_bytes > 0) [[unlikely]] {
    return factor_route_on_own<T, direction, form, Copy>(src, dst, spec, last_quads);
  }
  factor_transform<T, direction, form, Copy>(src, dst, spec,
                                             align64(static_cast<std::byte*>(buffer)), last_quads);
  return VrxStatus::ok;
}

}  // namespace

template <class T, VrxDirection direction, VrxWorkForm form>
VrxStatus vrx_factor_route(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer) {
  return factor_route<T, direction, form, false>(src, dst, spec, buffer, nullptr);
}

template <class T, VrxDirection direction>
VrxStatus vrx_factor_route_last_in_quads(const T* src, T* dst, const VrxDftSpec<T>* spec,
                                         void* buffer, const T* last_twiddles) {
  return factor_route<T, direction, VrxWorkForm::quads, true>(src, dst, spec, buffer,
                                                              last_twiddles);
}

namespace {

bool three_uncut_stages(const VrxFactorPlan& plan) {
  return plan.last_stage == 1 && !vrx_plan_recurses(plan, 0);
}

// The bytes of work that the rows run together take, at most: with their inputs and outputs they
// stay in the first-level cache.
constexpr std::ptrdiff_t rows_work_budget = 16 * 1024;
// The fewest rows that run together: fewer would not repay the set-up.
constexpr std::ptrdiff_t fewest_rows = 4;

// Each row alone, on one work buffer.
template <class T, VrxDirection direction, VrxWorkForm form>
VrxStatus rows_alone(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                     std::ptrdiff_t count, const VrxDftSpec<T>& spec, void* buffer,
                     const T* last_quads) {
  const CallBuffer<T> work(spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  const VrxStageKernels<T>& kernels = *vrx_kernels<T>->stages;
  return each_row(src, src_step, dst, dst_step, count, [&](const T* from, T* to) {
    interleaved_c2c<T, direction, form>(kernels, spec, from, to, work.bytes(), last_quads);
    scale(spec, direction, to, 2 * spec.length);
    return VrxStatus::ok;
  });
}

}  // namespace

template <class T, VrxDirection direction, VrxWorkForm form>
VrxStatus vrx_factor_rows(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                          std::ptrdiff_t count, const VrxDftSpec<T>* spec, void* buffer,
                          const T* last_quads) {
  const auto alone = [&] {
    return rows_alone<T, direction, form>(src, src_step, dst, dst_step, count, *spec, buffer,
                                          last_quads);
  };
  if (count < fewest_rows) return alone();
  const std::int32_t n = spec->length;
  const std::ptrdiff_t row = 2 * std::ptrdiff_t{n};
  // Rows run together where their outputs follow each other and their inputs are those outputs
  // or lie apart from them.
  const bool in_place = src == dst && src_step == dst_step;
  std::ptrdiff_t together =
      std::min<std::ptrdiff_t>(count, rows_work_budget / (row * std::ptrdiff_t{sizeof(T)}));
  // The first stage takes the columns that a row's vectors leave a lane to a row: rows in whole
  // vectors of 32 bytes leave none of those alone, and their inputs and work take less of the
  // first level.
  constexpr std::ptrdiff_t rows_a_vector = 32 / sizeof(T);
  if (together > rows_a_vector) together -= together % rows_a_vector;
  if (together < 2 || dst_step != row || src_step < 0) return alone();
  if (!in_place && src + (count - 1) * src_step + row > dst && dst + count * row > src) {
    return alone();
  }
  const VrxStageKernels<T>& kernels = *vrx_kernels<T>->stages;
  const auto rows = static_cast<std::int32_t>(together);
  if (!Driver<T, direction, form>(kernels, spec->plan, nullptr).takes_rows()) return alone();
  // `work` is the rows' work, null where the outputs serve as it; the caller's buffer is the
  // scratch of the generic stages.
  const auto run = [&](T* work, T* scratch) {
    Driver<T, direction, form> driver(kernels, spec->plan, scratch, last_quads);
    for (std::ptrdiff_t r = 0; r < count; r += rows) {
      const auto now = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(rows, count - r));
      T* const to = dst + r * row;
      driver.run_rows(src + r * src_step, src_step, now, work ? work : to, to);
      scale(*spec, direction, to, static_cast<std::int32_t>(row * now));
    }
    return VrxStatus::ok;
  };
  const CallBuffer<T> caller(*spec, buffer);
  if (caller.failed()) return VrxStatus::no_memory;
  if (!in_place) return run(nullptr, caller.get());
  // In place the rows' work lies in the frame, within the budget, and the caller's buffer serves
  // as the scratch of the generic stages: the call allocates nothing that a row alone would not.
  alignas(64) std::byte work[rows_work_budget];
  return run(reinterpret_cast<T*>(work), caller.get());
}

// The calls of the driver's walk over three uncut stages in quads: the first stage over the
// plan's list, record 1 over its blocks, record 0 over the copy.
template <class T>
VrxKernelProgram<T> vrx_factor_program_last_in_quads(const VrxStageKernels<T>& kernels,
                                                     VrxDirection to, const VrxFactorPlan& plan,
                                                     const T* last_twiddles) {
  if (!three_uncut_stages(plan) || !vrx_factor_last_in_quads(kernels, to, plan)) return {};
  const int direction = static_cast<int>(to);
  const VrxFactorStage& last = plan.stages[0];
  const VrxFactorStage& middle = plan.stages[1];
  VrxKernelProgram<T> program{};
  program.first = kernels.first_in_quads[direction][middle.remaining];
  program.gather = plan.gather_index;
  program.stride = middle.product;
  program.columns = middle.radix;
  program.count = middle.per_block;
  program.stages[0] = {kernels.twiddled_in_quads[direction][middle.radix], middle.remaining,
                       middle.per_block, static_cast<const T*>(middle.twiddles)};
  program.stages[1] = {kernels.last_in_quads[direction][last.radix], last.remaining, 0,
                       last_twiddles};
  return program;
}

template <class T>
std::ptrdiff_t vrx_factor_last_quads_size(const VrxFactorPlan& plan) {
  const VrxFactorStage& stage = plan.stages[0];
  return 2 * std::ptrdiff_t{stage.radix - 1} * stage.remaining;
}

// The plan's table of a double stage over an even column count is in column pairs.
template <class T>
void vrx_factor_last_quads(const VrxFactorPlan& plan, T* table) {
  const VrxFactorStage& stage = plan.stages[0];
  const T* pairs = static_cast<const T*>(stage.twiddles);
  const int rows = stage.radix - 1;
  for (int t = 1; t < stage.radix; ++t) {
    for (std::int32_t j = 0; j < stage.remaining; ++j) {
      const VrxTwiddleSlot from = twiddle_slot(VrxTwiddleLayout::column_pairs, rows, 1, t, j);
      const VrxTwiddleSlot to = twiddle_slot(VrxTwiddleLayout::column_quads, rows, 1, t, j);
      table[to.re] = pairs[from.re];
      table[to.im] = pairs[from.im];
    }
  }
}

template <class T, VrxDirection direction>
VrxStatus vrx_first_and_last_route(const T* src, T* dst, const VrxDftSpec<T>* spec,
                                   void* /*buffer*/) {
  first_and_last(vrx_factor_first_and_last_call(*vrx_kernels<T>->stages, direction, spec->plan),
                 src, dst);
  scale(*spec, direction, dst, 2 * spec->length);
  return VrxStatus::ok;
}

template <class T>
void vrx_dft_factor_split(const VrxStageKernels<T>& kernels, VrxDirection direction,
                          const VrxDftSpec<T>& spec, const T* src_re, const T* src_im, T* dst_re,
                          T* dst_im, std::byte* buffer) {
  if (direction == VrxDirection::forward) {
    split_c2c<T, VrxDirection::forward>(kernels, spec, src_re, src_im, dst_re, dst_im, buffer);
  } else {
    split_c2c<T, VrxDirection::backward>(kernels, spec, src_re, src_im, dst_re, dst_im, buffer);
  }
}

template void vrx_dft_factor_c2c(const VrxStageKernels<float>&, VrxDirection,
                                 const VrxDftSpec<float>&, const float*, float*, std::byte*);
template void vrx_dft_factor_c2c(const VrxStageKernels<double>&, VrxDirection,
                                 const VrxDftSpec<double>&, const double*, double*, std::byte*);
template void vrx_dft_factor_split(const VrxStageKernels<float>&, VrxDirection,
                                   const VrxDftSpec<float>&, const float*, const float*, float*,
                                   float*, std::byte*);
template void vrx_dft_factor_split(const VrxStageKernels<double>&, VrxDirection,
                                   const VrxDftSpec<double>&, const double*, const double*, double*,
                                   double*, std::byte*);

#define ZOR_FACTOR_FORM(T, direction, form)                                                   \
  template VrxStatus vrx_factor_route<T, direction, form>(const T*, T*, const VrxDftSpec<T>*, \
                                                          void*);                             \
  template VrxStatus vrx_factor_rows<T, direction, form>(const T*, std::ptrdiff_t, T*,        \
                                                         std::ptrdiff_t, std::ptrdiff_t,      \
                                                         const VrxDftSpec<T>*, void*, const T*);
#define ZOR_FACTOR_ROUTES(T, direction)              \
  ZOR_FACTOR_FORM(T, direction, VrxWorkForm::layout) \
  ZOR_FACTOR_FORM(T, direction, VrxWorkForm::quads)  \
  ZOR_FACTOR_FORM(T, direction, VrxWorkForm::interleaved)

ZOR_FACTOR_ROUTES(float, VrxDirection::forward)
ZOR_FACTOR_ROUTES(float, VrxDirection::backward)
ZOR_FACTOR_ROUTES(double, VrxDirection::forward)
ZOR_FACTOR_ROUTES(double, VrxDirection::backward)
#undef ZOR_FACTOR_ROUTES
#undef ZOR_FACTOR_FORM

template VrxStatus vrx_factor_route_last_in_quads<double, VrxDirection::forward>(
    const double*, double*, const VrxDftSpec<double>*, void*, const double*);
template VrxStatus vrx_factor_route_last_in_quads<double, VrxDirection::backward>(
    const double*, double*, const VrxDftSpec<double>*, void*, const double*);
template VrxKernelProgram<float> vrx_factor_program_last_in_quads(const VrxStageKernels<float>&,
                                                                  VrxDirection,
                                                                  const VrxFactorPlan&,
                                                                  const float*);
template VrxKernelProgram<double> vrx_factor_program_last_in_quads(const VrxStageKernels<double>&,
                                                                   VrxDirection,
                                                                   const VrxFactorPlan&,
                                                                   const double*);
template std::ptrdiff_t vrx_factor_last_quads_size<double>(const VrxFactorPlan&);
template void vrx_factor_last_quads(const VrxFactorPlan&, double*);

template VrxStatus vrx_first_and_last_route<float, VrxDirection::forward>(const float*, float*,
                                                                          const VrxDftSpec<float>*,
                                                                          void*);
template VrxStatus vrx_first_and_last_route<float, VrxDirection::backward>(const float*, float*,
                                                                           const VrxDftSpec<float>*,
                                                                           void*);
template VrxStatus vrx_first_and_last_route<double, VrxDirection::forward>(
    const double*, double*, const VrxDftSpec<double>*, void*);
template VrxStatus vrx_first_and_last_route<double, VrxDirection::backward>(
    const double*, double*, const VrxDftSpec<double>*, void*);

}  // namespace zor::primitives
