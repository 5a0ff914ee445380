// The processor that this process runs on, as the settings let it appear. Detected once; the first
// query ends the process when the processor is below the library's minimum.
#pragma once

#include <cstdint>

#include "service/detection.h"

namespace zor {

ServCpuType zor_serv_cpu_type();
ServCpuRawCode zor_serv_cpu_raw_code();

// The reproducibility branch in force, and the newest that the processor could run.
ServCbwrBranch zor_serv_cbwr_get();
Branch zor_serv_cbwr_native();

// These answer for the branch where it fixes the processor type.
bool zor_serv_cpu_vendor_test();
bool zor_serv_cpu_has_sse41();
bool zor_serv_cpu_has_fma4();
bool zor_serv_cpu_is_avx512_e1();

// These do not depend on the branch.
bool zor_serv_cpu_has_sse41_native();
bool zor_serv_cpu_is_avx512_e2();
bool zor_serv_cpu_is_avx512_e3();
bool zor_serv_cpu_is_avx512_e4();
bool zor_serv_cpu_is_avx2_e1();
bool zor_serv_cpu_has_f16c();

// No variant is built for these.
constexpr bool zor_serv_cpu_feature_none() { return false; }
constexpr bool zor_serv_cpu_has_amx() { return false; }

// Under any reproducibility branch the sizes are fixed, since blocking decides the rounding.
const ServCacheTable& zor_serv_cache_sizes();

// The bytes of a level; level 0 is the last one. -1 for a level that does not exist.
std::int64_t zor_serv_cache_size(int level);

}  // namespace zor
