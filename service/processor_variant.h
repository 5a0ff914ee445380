// The variant that serves each processor type, for the families that have no reproducible variant.
#pragma once

#include "service/detection.h"
#include "service/variant.h"

namespace zor {

// Types 1 and 2 take SSE2, 4 SSSE3, 5 SSE4.2, 6 AVX, 7 AVX2 and 9 AVX-512. Any other type prints
// message 1226 with the type and ends the process with exit code 1.
Variant zor_serv_variant_of_type(ServCpuType type);

}  // namespace zor
