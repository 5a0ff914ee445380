// The composite networks by parts on 128-bit vectors of one complex double.
#pragma once

#include "tests/butterflies/networks.h"

namespace zor::test {

inline constexpr int part_network_count = 11;

struct PartNetworks {
  Network list[part_network_count];
};

ZOR_DISPATCH(const PartNetworks, part_networks);

// Prime-factor steps with every transform two to a wide vector, each in the form that hands the
// codelets' frame its parts in pairs and in the plain form; none where a vector holds one complex
// value. The paired form's outputs are NaN where a part was handed over twice or never.
inline constexpr int paired_step_count = 6;

struct PairedSteps {
  int count;
  Network paired[paired_step_count];
  Network plain[paired_step_count];
};

ZOR_DISPATCH(const PairedSteps, paired_steps);

}  // namespace zor::test
