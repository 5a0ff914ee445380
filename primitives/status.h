// The status that every routine of the primitives layer returns.
#pragma once

#include <cstdint>

namespace zor::primitives {

enum class VrxStatus : std::int32_t {
  ok = 0,
  size_error = -6,  // a length, count or order below 1 or above the routine's limit
  null_pointer = -8,
  no_memory = -9,
  wrong_kind = -13,  // a specification of another kind, or a released one
  order_out_of_range = -17,
  bad_scale_flag = -18,    // not 1, 2, 4 or 8
  query_unsupported = 36,  // the processor cannot be asked for its caches
  no_cache_info = 37,
};

}  // namespace zor::primitives
