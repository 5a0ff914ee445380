// The commit of a real descriptor on the running variant, after the generic commit has built its
// chain: the thread decision, each dimension's kernels, and the compute entries.
#pragma once

#include "dft/interface/candidates.h"

namespace zor::dft {

template <class T>
DftStatus zor_dft_commit_real(DftDescriptor* descriptor, DftCreation creation);

// The entries of one precision, by direction.
template <class T>
DftComputeFn* real_entry(bool forward);

}  // namespace zor::dft
