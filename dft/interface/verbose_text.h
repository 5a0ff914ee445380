// The verbose line of a compute call.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/verbose.h"

namespace zor::dft {

// Words the transform as the caller configured it: lengths, strides and batch where they are not
// the defaults, scales, layout, threads and the alignment of the arrays.
void describe_compute(CallText& text, const DftDescriptor* d, bool forward, const void* first,
                      const void* second);

}  // namespace zor::dft
