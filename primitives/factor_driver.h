// The factorised mixed-radix drivers: decimation in time over a factor plan, the last record first
// and untwiddled. Transforms longer than the block bound are cut by their leading radices and
// finished one sub-transform at a time, depth first; below it all remaining stages run together.
// The parts of the innermost cut share one pass of their untwiddled first stages. Neither
// direction scales.
#pragma once

#include <cstddef>

#include "primitives/dft.h"
#include "primitives/spec.h"
#include "primitives/stage_kernels.h"

namespace zor::primitives {

// How interleaved values keep their work between stages: the work layout of each stage's column
// count, quads of columns where the kernels have every stage of the plan for them, or plain
// interleaved values where the variant's stages keep those. The kernels, the direction and the
// plan fix it, so a caller that keeps a record can work it out once.
enum class VrxWorkForm { layout, quads, interleaved };

// Whether the kernels have every stage of the plan for quads of columns. Where the first radix
// is a multiple of 4, so is every column count, each a multiple of the one before.
template <class T>
inline bool vrx_factor_in_quads(const VrxStageKernels<T>& kernels, VrxDirection to,
                                const VrxFactorPlan& plan) {
  const int direction = static_cast<int>(to);
  const int last = plan.last_stage;
  const std::int32_t first = plan.stages[last].remaining;
  if (first >= vrx_own_radices || !kernels.first_in_quads[direction][first]) return false;
  for (int i = 0; i <= last; ++i) {
    const std::int32_t radix = plan.stages[i].radix;
    if (radix >= vrx_own_radices || !kernels.twiddled_in_quads[direction][radix]) return false;
  }
  return true;
}

template <class T>
inline VrxWorkForm vrx_factor_work_form(const VrxStageKernels<T>& kernels, VrxDirection direction,
                                        const VrxFactorPlan& plan) {
  if (kernels.interleaved) return VrxWorkForm::interleaved;
  return vrx_factor_in_quads(kernels, direction, plan) ? VrxWorkForm::quads : VrxWorkForm::layout;
}

// The kernel that runs both stages of a two-stage plan in quads at once, where the kernels have
// one for its radices; null otherwise. The kernels have none but for plans in quads.
template <class T>
inline auto* vrx_factor_first_and_last(const VrxStageKernels<T>& kernels, VrxDirection to,
                                       const VrxFactorPlan& plan) {
  using FirstAndLast = typename VrxStageKernels<T>::FirstAndLast;
  const VrxFactorStage& stage = plan.stages[0];
  if (plan.last_stage != 0 || stage.radix >= vrx_one_vector_radices ||
      stage.remaining >= vrx_own_radices) {
    return static_cast<FirstAndLast*>(nullptr);
  }
  return kernels.first_and_last_in_quads[static_cast<int>(to)][stage.remaining][stage.radix];
}

// The call of that kernel on the plan's input and twiddles; an empty kernel where there is none.
template <class T>
inline VrxKernelCall<T> vrx_factor_first_and_last_call(const VrxStageKernels<T>& kernels,
                                                       VrxDirection to, const VrxFactorPlan& plan) {
  auto* const both = vrx_factor_first_and_last(kernels, to, plan);
  if (!both) return {};
  return {both, static_cast<std::ptrdiff_t>(plan.gather_index[0]),
          static_cast<const T*>(plan.stages[0].twiddles)};
}

// The kernel of the last stage of a plan in quads over a copy of its twiddles in column quads,
// where the kernels have one; null for the plans that run both stages at once and elsewhere.
// Only double on 32-byte vectors keeps its work in quads.
template <class T>
inline auto* vrx_factor_last_in_quads(const VrxStageKernels<T>& kernels, VrxDirection to,
                                      const VrxFactorPlan& plan) {
  using Twiddled = typename VrxStageKernels<T>::Twiddled;
  if (vrx_factor_work_form(kernels, to, plan) != VrxWorkForm::quads ||
      vrx_factor_first_and_last(kernels, to, plan)) {
    return static_cast<Twiddled*>(nullptr);
  }
  return kernels.last_in_quads[static_cast<int>(to)][plan.stages[0].radix];
}

// What `visit.template operator()<Form>()` gives for the work form as a constant.
template <class Visit>
inline auto vrx_in_work_form(VrxWorkForm form, Visit&& visit) {
  switch (form) {
    case VrxWorkForm::layout: return visit.template operator()<VrxWorkForm::layout>();
    case VrxWorkForm::quads: return visit.template operator()<VrxWorkForm::quads>();
    case VrxWorkForm::interleaved: break;
  }
  return visit.template operator()<VrxWorkForm::interleaved>();
}

// n interleaved complex values; the buffer holds the record's work bytes from a 64-byte boundary.
template <class T>
void vrx_dft_factor_c2c(const VrxStageKernels<T>& kernels, VrxDirection direction,
                        const VrxDftSpec<T>& spec, const T* src, T* dst, std::byte* buffer);

template <class T>
void vrx_dft_factor_split(const VrxStageKernels<T>& kernels, VrxDirection direction,
                          const VrxDftSpec<T>& spec, const T* src_re, const T* src_im, T* dst_re,
                          T* dst_im, std::byte* buffer);

// The route of an interleaved record with a factor plan, for one direction and the work form
// that vrx_factor_work_form gives: the transform on the caller's work buffer or on one of its own,
// then the record's scale. A buffer that cannot be had gives no_memory.
template <class T, VrxDirection direction, VrxWorkForm form>
VrxStatus vrx_factor_route(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);

// `count` rows of such a record, `src_step` and `dst_step` reals apart, each with the bits of its
// route and the record's scale: one work buffer for all of them, and, where the outputs follow
// each other, each stage run once over the blocks of several rows. `last_quads`, in quads only: the
// copy of vrx_factor_last_quads that the route reads, or null for the plan's table.
template <class T, VrxDirection direction, VrxWorkForm form>
VrxStatus vrx_factor_rows(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                          std::ptrdiff_t count, const VrxDftSpec<T>* spec, void* buffer,
                          const T* last_quads);

// The quads route over the copy of the last stage's twiddles that vrx_factor_last_quads lays out,
// for a plan whose vrx_factor_last_in_quads is not null: the same bits.
template <class T, VrxDirection direction>
VrxStatus vrx_factor_route_last_in_quads(const T* src, T* dst, const VrxDftSpec<T>* spec,
                                         void* buffer, const T* last_twiddles);

// The kernel calls of that route over `last_twiddles`, where the plan is three uncut stages; an
// empty program elsewhere. Neither scales.
template <class T>
VrxKernelProgram<T> vrx_factor_program_last_in_quads(const VrxStageKernels<T>& kernels,
                                                     VrxDirection to, const VrxFactorPlan& plan,
                                                     const T* last_twiddles);

// The scalars of that copy, and the copy of the plan's table, row t = 1 ... r - 1 of the quad of
// columns j / 4 at 8 ((r - 1) (j / 4) + t - 1): four real parts, then four imaginary parts.
template <class T>
std::ptrdiff_t vrx_factor_last_quads_size(const VrxFactorPlan& plan);
template <class T>
void vrx_factor_last_quads(const VrxFactorPlan& plan, T* table);

// The same for a plan that vrx_factor_first_and_last runs at once, which needs no work buffer.
template <class T, VrxDirection direction>
VrxStatus vrx_first_and_last_route(const T* src, T* dst, const VrxDftSpec<T>* spec, void* buffer);

}  // namespace zor::primitives
