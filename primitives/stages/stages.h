// The variant's mixed-radix stage kernels (primitives/stage_kernels.h).
//
// Every variant runs the same four frames (first, split first, twiddled, split last) around the
// butterflies of butterflies/small_radix.h. What a variant fixes of their rounding is data: the
// specialisation of `StageOrders` for its Variant in stages.cpp names the order of the prime sums
// (a schedule of butterflies/symmetric_pairs.h), by precision and frame the networks of 8 and 16
// points (`EightPoint`, `SixteenPoint`), and the method of the radices without kernels of their
// own (`Generic`). A variant that rounds as another takes the primary
// template or that variant's specialisation; one that needs a new order adds an `Order` to a
// schedule, or a network to the enumerations and to `small_radix`, never a frame of its own.
// Its test is a row of `fixed_orders` in tests/primitives/stages_test.cpp, against a scalar model.
#pragma once

#include "primitives/stage_kernels.h"
#include "service/dispatch.h"

namespace zor::primitives::ZOR_VARIANT {

ZOR_CONSTANT_BY_PRECISION(VrxStageKernels, stage_kernels);

// AVX-512 only (extended_first.cpp).
ZOR_CONSTANT_BY_PRECISION(VrxInterleavedFirst, interleaved_first_stages);

}  // namespace zor::primitives::ZOR_VARIANT
