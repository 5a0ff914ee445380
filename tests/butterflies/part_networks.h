// The composite networks by parts on 128-bit vectors of one complex double.
#pragma once

#include "tests/butterflies/networks.h"

namespace zor::test {

inline constexpr int part_network_count = 11;

struct PartNetworks {
  Network list[part_network_count];
};

ZOR_DISPATCH(const PartNetworks, part_networks);

}  // namespace zor::test
