// The layout test that every transform backend runs: one case is a shape, a storage, a placement,
// strides, a batch and scales, checked in both directions against the long double reference. A
// backend's test lists the cases it should take and names the record that must take them.
#pragma once

#include <string>
#include <vector>

#include "dft/interface/descriptor.h"
#include "service/dispatch.h"

namespace zor::dft::test {

struct LayoutCase {
  std::string name;
  std::vector<int> lengths;  // slowest first, as the caller gives them
  int precision = ZORE_DOUBLE;
  int transforms = 1;
  bool in_place = true;
  bool split = false;
  bool one_dimensional = false;  // created through the _1d constructors
  // The offset, then one stride per dimension; empty for the default strides.
  std::vector<int> strides_in;
  std::vector<int> strides_out;
  int distance_in = 0;  // 0 for the default: the span of one transform
  int distance_out = 0;
  double scale_forward = 1;
  double scale_backward = 1;
  bool destroy_input = false;
  bool avoid_workspace = false;
  // Real data: the strides above are the forward's, real side in and spectrum out; the backward
  // case takes them the other way round. The spectrum is complex pairs (format 0) or, at rank 1,
  // a row of reals in the CCS, PACK or PERM format.
  bool real = false;
  int packed_format = 0;
};

// The record that must take the case; null takes whichever accepts. A list replaces the one that
// the descriptor was created with, and a threading table the machine's.
struct LayoutExpectation {
  const DftBackendRecord* backend = nullptr;
  DftCandidateList candidates = nullptr;
  const TtlInterfaceTable* threading = nullptr;
};

// Creates, commits and computes the case forward and backward on the calling thread's limit, with
// every element around the data marked and each array ending at an unmapped page: right values,
// nothing read or written past an array, nothing written outside the output, and an input left
// as it was when out of place unless the case lets it be overwritten.
void check_layout(const LayoutCase& layout, LayoutExpectation expectation = {});

// pick.template operator()<V>() for the variant V that the process runs as: a backend's record of
// that variant.
template <class Pick>
auto of_running_variant(Pick pick) {
  switch (zor_serv_processor_variant()) {
    case Variant::v1: return pick.template operator()<Variant::v1>();
    case Variant::v2: return pick.template operator()<Variant::v2>();
    case Variant::v3: return pick.template operator()<Variant::v3>();
    case Variant::v4: return pick.template operator()<Variant::v4>();
    case Variant::v5: return pick.template operator()<Variant::v5>();
    default: return pick.template operator()<Variant::v6>();
  }
}

// The cases that every backend of complex transforms should get right.
std::vector<LayoutCase> complex_layout_cases();

// The cases that every backend of real transforms should get right.
std::vector<LayoutCase> real_layout_cases();

}  // namespace zor::dft::test
