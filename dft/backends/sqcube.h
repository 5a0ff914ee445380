// Small squares and cubes of complex data: n x n or n x n x n with n = 1 to 16 or 32, interleaved,
// the first dimension contiguous on both sides and both scales 1. A transform is a pass of row
// codelets from the input to the output and, for each further dimension, a pass of column
// codelets in place on the output, a register of adjacent columns at a time and the last ones
// masked. No plan and no work area; a batch is dealt out to a team in whole transforms.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T, int Rank>
struct DftSqCubeBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord sqcube_square_record = {DftSqCubeBackend<V, T, 2>::commit,
                                                          DftSqCubeBackend<V, T, 2>::decommit, 0};
template <Variant V, class T>
inline constexpr DftBackendRecord sqcube_cube_record = {DftSqCubeBackend<V, T, 3>::commit,
                                                        DftSqCubeBackend<V, T, 3>::decommit, 0};

}  // namespace zor::dft
