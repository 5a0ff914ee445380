// Factor plans: the radices of a length, their order, and the tables of the factorised drivers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "primitives/spec.h"

namespace zor::primitives {

// Splits m (above 16, not a power of two) into the stage records of `spec`: the power-of-two part
// first (4s, or a 2 and 4s, or a 6 for twice an odd multiple of 3), then odd factors in increasing
// order by trial division up to a bound; the largest last. False, with no plan, when a factor is
// too large.
template <class T>
bool vrx_dft_factor_search(VrxDftSpec<T>* spec, std::int32_t m);

// The bound on a sub-transform of the stages that run together, in points.
template <class T>
constexpr std::int32_t vrx_block_bound = sizeof(T) == 8 ? 500 : 2000;

// Completes the plan of a length n that the search left in `spec`: merges the first two records
// into a radix 8 or 16, swaps an even first radix to the end, so that it runs first, and fills the
// lengths, products and block words. Sets `work_bytes` and returns the bytes of its tables, which
// the builder lays out after `cursor` from a master table of a multiple N of n.
template <class T>
std::int64_t vrx_dft_plan_factors(VrxDftSpec<T>* spec, std::int32_t n, bool radix_matrix);
template <class T>
void vrx_dft_build_plan(VrxDftSpec<T>* spec, std::int32_t n, const T* master, std::int32_t N,
                        std::byte*& cursor, bool radix_matrix);

}  // namespace zor::primitives
