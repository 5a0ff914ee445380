// Factor plans: the radices of a length, their order, and the tables of the factorised drivers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "primitives/spec.h"

namespace zor::primitives {

// The rules that a variant's plans follow for a storage. The AVX-512 entries try fewer divisors
// and, in double precision, a smaller last factor, merge 3 3 into 9 and look up presets for
// complex lengths, and order and block their interleaved double plans by rules of their own.
struct VrxPlanRules {
  std::int32_t largest_divisor;   // the last odd trial divisor
  std::int32_t largest_odd_last;  // the last factor's bound when m is odd (single: not 4 k)
  bool nines;                     // two factors 3 become a radix 9
  bool presets;                   // some lengths start from a fixed list of radices
  bool own_order;                 // the AVX-512 double swap and block bound
  bool radix_matrix;              // the radix tables carry the p x p matrix of roots as well
  bool real_groups;               // the odd real stages of 3 and 5 read twiddles by 64 bytes
  // The stages keep plain interleaved values (VrxStageKernels::interleaved): up to radix 16 the
  // twiddles of every 64 bytes of columns lie together, row after row, the last group padded
  // with zeros; above, each column has its run of every row from row 0.
  bool interleaved = false;
};

template <class T>
VrxPlanRules vrx_plan_rules(bool extended, bool radix_matrix, VrxStorage storage, bool odd_real);

// Writes the radices of a preset length into the records of `spec` and returns true: the complex
// kind looks up n, the real kind half of an even n. The caller sets `plan_present`.
template <class T>
bool vrx_dft_preset_factors(VrxDftSpec<T>* spec, std::int32_t n);

// Splits m (above 16, not a power of two) into the stage records of `spec`: the power-of-two part
// first (4s, or a 2 and 4s, or a 6 for twice an odd multiple of 3), then odd factors in increasing
// order by trial division up to a bound; the largest last. False, with no plan, when a factor is
// too large.
template <class T>
bool vrx_dft_factor_search(VrxDftSpec<T>* spec, std::int32_t m, const VrxPlanRules& rules);

// Whether the sub-transform of twiddled record i < last_stage exceeds the block bound of its plan,
// so that the drivers recurse into its parts rather than run the stages below it as one block.
inline bool vrx_plan_recurses(const VrxFactorPlan& plan, int i) {
  return plan.stages[i + 1].per_block == 1;
}

// Completes the plan of a length n that the search left in `spec`: merges the first two records
// into a radix 8 or 16, swaps an even first radix to the end, so that it runs first, and fills the
// lengths, products and block words. Sets `work_bytes` and returns the bytes of its tables, which
// the builder lays out after `cursor` from a master table of a multiple N of n.
template <class T>
std::int64_t vrx_dft_plan_factors(VrxDftSpec<T>* spec, std::int32_t n, const VrxPlanRules& rules);
template <class T>
void vrx_dft_build_plan(VrxDftSpec<T>* spec, std::int32_t n, const T* master, std::int32_t N,
                        std::byte*& cursor, const VrxPlanRules& rules);

}  // namespace zor::primitives
