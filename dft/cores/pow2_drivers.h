// The kernels of a single complex dimension whose length is a power of two from 2^16 to 2^27: the
// power-of-two kernel set (dft/kernels/pow2_single.h) run over 512-value blocks and 16384-value
// groups, with a table that the commit builds in the dimension's first auxiliary buffer. The
// drivers also serve every smaller power of two, which no commit gives them.
#pragma once

#include "dft/interface/descriptor.h"

namespace zor::dft {

// Whether a dimension of this length takes the drivers.
bool pow2_drivers_serve(std::int32_t length);

// Builds the table: 9 above 2^27 points, before anything is allocated; 1, with the owner's plan
// and the whole chain released, when the table cannot be had.
DftStatus zor_dft_pow2_commit_s(DftDescriptor* dimension, DftDescriptor* owner);

// One column of n interleaved values, transformed where it lies, and first copied to `out` when
// that is elsewhere. 0, or 1 with the column untouched when orders 7 to 12 cannot have their
// work buffer of n values.
DftStatus zor_dft_pow2_backward_s(const void* in, void* out, DftDescriptor* dimension, void* work);
DftStatus zor_dft_pow2_forward_s(const void* in, void* out, DftDescriptor* dimension, void* work);

}  // namespace zor::dft
