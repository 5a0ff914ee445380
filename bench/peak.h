// A loop that does nothing but arithmetic: the peak that speeds are measured against.
#pragma once

#include "service/dispatch.h"

namespace zor::bench {

// Multiplies and adds full vectors of doubles, fused where the variant fuses. Returns the number of
// floating-point operations done.
using PeakLoop = double(int rounds);
ZOR_DISPATCH(PeakLoop, peak_loop);

}  // namespace zor::bench
