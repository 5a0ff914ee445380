// One two-dimensional single complex transform, unscaled, whose lengths and slower strides are
// multiples of eight, on AVX2 and AVX: the rows from the input to the output, a team barrier,
// then the columns in blocks of 4 (rows of 16 or fewer) or 8 adjacent ones, each block gathered
// into a buffer of the thread's own, transformed there line by line and put back. Lengths 8, 16,
// 32 and 64 run the primitives layer's whole-transform codelets, the others its complex
// transforms. The record stands in both precisions' lists of the wide variants; it declines
// double precision, and on AVX-512 every descriptor.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftEightsBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord eights_record = {DftEightsBackend<V, T>::commit,
                                                   DftEightsBackend<V, T>::decommit, 0};

}  // namespace zor::dft
