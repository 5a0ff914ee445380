// The pair-list bit reversals of a variant, by element size, for the tests: the in-place ones
// reverse the large orders' blocks, the copies have no caller.
#pragma once

#include <cstdint>

#include "service/dispatch.h"

namespace zor::test {

struct PairListProbe {
  using InPlace = void(void* data, std::int32_t count, const std::uint32_t* list);
  using Copy = void(const void* src, void* dst, std::int32_t count, const std::uint32_t* list);
  InPlace* in_place[3];  // elements of 4, 8 and 16 bytes
  Copy* copy[2];         // of 4 and 8 bytes
};

ZOR_DISPATCH(const PairListProbe, pair_list_probe);

}  // namespace zor::test
